// The parts of the application's look that do not need a window: the theme in force, the
// selection text colour for an accent, and the palette and style sheet of the system look.
#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

namespace tk::main {

// The theme in force: -2 before the first one is applied, negative to follow the system,
// 0 light, positive dark. Written only by MainWindow::nightMode.
extern int currentTheme;

// "black" when the accent's luminance (0.2126 red + 0.7152 green + 0.0722 blue, components
// 0 to 1) is above one half, else "white"; exactly one half stays "white".
QString selectionTextColour(const QColor &accent);

// The dark palette of the system look over base: window, button, frame shades, text and base
// colours of the dark table, bright text in the accent colour, button text like the text.
QPalette darkSystemPalette(const QPalette &base, const QColor &accent);

// The short style sheet of the system look, with the selection text colour and the accent.
QString systemStyleSheet(const QString &selectionText, const QString &accent);

} // namespace tk::main

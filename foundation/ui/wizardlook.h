// The look the wizards of both programs share: the style sheet of their explanatory help lines
// and the sizes of their pictures.
#pragma once

#include <QSize>
#include <QString>

// Explanatory help lines under the questions of a wizard page.
inline const QString helplinesStyle
    = QStringLiteral("QLabel{color: black; font-family: Arial; font-size: 12px;}");

// Option icons and the pictures of the summary pages.
inline constexpr QSize pixmapSize(150, 150);

// A wizard's logo in its page header.
inline constexpr QSize logoSize(48, 48);

// The interface language and the colour look of the whole application.
#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTranslator>

#include "app/audioio/chooseaudioio.h"
#include "app/editor/choosename.h"
#include "app/editor/edit.h"
#include "app/editor/upload/upload.h"
#include "app/live/callwarning.h"
#include "app/live/info.h"
#include "app/live/logviewer.h"
#include "app/live/sipmessage.h"
#include "app/live/studiowindow.h"
#include "app/main/about.h"
#include "app/main/look.h"
#include "app/main/mainwindow.h"
#include "app/main/swupdate.h"
#include "app/player/answer.h"
#include "app/player/player.h"
#include "app/settings/ui/settingsdialog.h"
#include "app/stations/ui/choosestation.h"
#include "app/stations/ui/connectionwizard.h"
#include "foundation/ui/keycommandsdialog.h"
#include "foundation/ui/messagebox.h"
#include "foundation/ui/xplatform.h"
#include "ui_mainwindow.h"

namespace tk::main {

// Switches language and look while the program runs. retranslate exchanges the installed
// translator through loadLanguage, then has the form and the windows that exist set their texts
// again. nightMode sets one application-wide style sheet, built from resources or, for a negative
// theme, from the desktop's accent colour together with a palette, and passes the dark flag to the
// live panel. Both return at once if the value asked for is already the remembered one; the start
// value -2 here lets a first request for -1, 0 or 1 through.
int currentTheme = -2;

QString selectionTextColour(const QColor &accent)
{
    // In whole numbers (weights times 10000, components 0 to 255), so that a luminance of
    // exactly one half is not pushed either way by rounding.
    const QColor rgb = accent.toRgb();
    const long weighted = 2126L * rgb.red() + 7152L * rgb.green() + 722L * rgb.blue();
    // The limit is half of white's 10000 * 255 = 2550000. Pure green gives 7152 * 255 = 1823760
    // and so black text, pure red 542130 and so white; exactly half counts as dark and gets white.
    return weighted > 1275000L ? QStringLiteral("black") : QStringLiteral("white");
}

QPalette darkSystemPalette(const QPalette &base, const QColor &accent)
{
    // Roles missing from the table below keep the colours of the base palette in all three groups.
    QPalette p = base;
    const QColor gray(Qt::gray);
    const QColor inactiveText(0xcc, 0xcc, 0xcc);
    const QColor frame(0x2a, 0x2a, 0x2e);
    const QColor button(0x3d, 0x3d, 0x3f);
    struct Row
    {
        QPalette::ColorRole role;
        QColor active, inactive, disabled;
    };
    const Row rows[] = {
        { QPalette::WindowText, Qt::white, inactiveText, gray },
        { QPalette::Button, button, button, frame },
        { QPalette::Light, button, button, frame },
        { QPalette::Dark, QColor(0x05, 0x05, 0x05), QColor(0x05, 0x05, 0x05), frame },
        { QPalette::Mid, QColor(0x10, 0x10, 0x10), QColor(0x10, 0x10, 0x10), frame },
        { QPalette::Text, Qt::white, inactiveText, gray },
        { QPalette::BrightText, accent, accent, accent },
        { QPalette::Base, Qt::black, Qt::black, QColor(0x10, 0x10, 0x10) },
        { QPalette::Window, frame, frame, frame },
        // Not left at the light desktop's black, which would not be readable on the buttons.
        { QPalette::ButtonText, Qt::white, inactiveText, gray },
    };
    for (const Row &r : rows) {
        p.setColor(QPalette::Active, r.role, r.active);
        p.setColor(QPalette::Inactive, r.role, r.inactive);
        p.setColor(QPalette::Disabled, r.role, r.disabled);
    }
    return p;
}

QString systemStyleSheet(const QString &selectionText, const QString &accent)
{
    // Both values go in with a single arg call, which fills every %1 and %2 in one pass, so a
    // literal percent sign followed by a digit must not be added to this text.
    return QStringLiteral(
        "QWidget { font-family:\"Neo Sans\"; selection-color: %1; selection-background-color: "
        "%2;}QAbstractItemView::item { min-height: 1.2em; padding: 0.1em; }QDialog "
        "QAbstractButton{ min-height: 1.2em;  min-width: 1.2em; }QCheckBox { spacing: "
        "0.3em;}QRadioButton { spacing: 0.3em;}QAbstractItemView::item:selected { outline: none; "
        "color: %1; background-color: %2; }QAbstractButton[autoRepeatDelay=\"0\"] { border: none; "
        "}QSlider::handle:vertical:disabled {image:none;}")
        .arg(selectionText, accent);
}

} // namespace tk::main

namespace {

// The wait cursor for as long as the look is being changed.
struct WaitCursor
{
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. A copy of this
    // object would restore twice, which is why copying is deleted.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

void MainWindow::retranslate(QLocale::Language language)
{
    if (language == m_language)
        return;
    // Set before loadLanguage, which reads the field to decide whether a missing translation is
    // reported and may put it back to English.
    m_language = language;
    loadLanguage(language == QLocale::AnyLanguage ? QLocale::system().language() : language);

    // The form's texts, tool tips, shortcut letters and menu titles; the title stays the
    // instance's.
    const QString title = windowTitle();
    ui->retranslateUi(this);
    setWindowTitle(title);
    applyNativeShortcuts();

    if (m_live)
        m_live->retranslate();
    if (m_about)
        m_about->retranslate(true);
    if (m_chooseStation)
        m_chooseStation->retranslate();
    if (m_audioIO)
        m_audioIO->retranslate();
    if (m_options)
        m_options->retranslate();
    if (m_swupdate)
        m_swupdate->retranslate();
    if (m_info)
        m_info->retranslate(false);
    if (m_editor)
        m_editor->retranslate();
    // The wizard sets its texts only when it is built: the next use builds it in the new
    // language. Later, because a language change may come while one of its pages is at work.
    if (m_wizard) {
        // deleteLater destroys the wizard only once control is back in an event loop; until then
        // hide keeps it off the screen and the null pointer keeps this window from using it.
        m_wizard->hide();
        m_wizard->deleteLater();
        m_wizard = nullptr;
    }
    if (m_player)
        m_player->retranslate();
    if (m_answer)
        m_answer->retranslate();
    if (m_logViewer)
        m_logViewer->retranslate();
    if (m_keyCommands)
        m_keyCommands->retranslate();
    // The smaller dialogs the window keeps between uses.
    if (m_upload)
        m_upload->retranslate();
    if (m_askToCall)
        m_askToCall->retranslate();
    if (m_sipMessage)
        m_sipMessage->retranslate();
    if (m_nameDialog)
        m_nameDialog->retranslate();
}

void MainWindow::loadLanguage(QLocale::Language language)
{
    clearTranslation();
    if (language == QLocale::English)
        return; // the source texts
    auto *translator = new QTranslator(this);
    // German, for example, gives "de" and so the resource ":/translation_de.qm".
    const QString name = QLocale(language).bcp47Name();
    if (translator->load(QStringLiteral(":/translation_%1.qm").arg(name))) {
        m_translator = translator;
        QCoreApplication::installTranslator(translator);
        return;
    }
    delete translator;
    // Only a language the user chose is worth a word; the system's falls back silently.
    if (m_language != QLocale::AnyLanguage) {
        QMessageBox box(QMessageBox::Warning, tr("Language"),
            tr("Cannot find %1 Translation Resource").arg(QLocale::languageToString(language)),
            QMessageBox::Ok, this);
        CenterBox(&box);
        box.exec();
    }
    // The field now matches the source texts on screen, so asking again for the missing language
    // is a real change and is tried afresh.
    m_language = QLocale::English;
    // The box above runs its own event loop; should a translator have been installed meanwhile, it
    // goes too, in keeping with English.
    clearTranslation();
}

void MainWindow::clearTranslation()
{
    if (!m_translator)
        return;
    QCoreApplication::removeTranslator(m_translator);
    delete m_translator;
    // A null pointer means that the source texts are in use, and makes a second call harmless.
    m_translator = nullptr;
}

// A negative theme follows the desktop, 0 is light and anything above 0 is dark.
void MainWindow::nightMode(int theme)
{
    using tk::main::currentTheme;
    if (theme == currentTheme)
        return;
    currentTheme = theme;

    if (theme >= 0) {
        const bool dark = theme > 0;
        QString sheet = loadStyleSheet(QStringLiteral(":/baseDesktop"));
        sheet += loadStyleSheet(
            (dark ? QStringLiteral(":/darkStyle%1") : QStringLiteral(":/lightStyle%1"))
                .arg(QStringLiteral("TeskStudio")));
        {
            WaitCursor wait;
            qApp->setStyleSheet(sheet);
        }
        isDarkStyle = dark;
        if (m_live)
            m_live->setDarkMode(dark);
        return;
    }

    // Here the wait cursor stays until the function returns, so it also covers the live panel's
    // change. Either palette starts from m_palette, not from the one in force, so dark colours do
    // not linger after a change to light.
    WaitCursor wait;
    const bool dark = platform.systemInDarkMode();
    const QString accent = platform.systemAccentColor();
    const QString selection = tk::main::selectionTextColour(QColor(accent));
    if (dark)
        QApplication::setPalette(tk::main::darkSystemPalette(m_palette, QColor(accent)));
    else
        QApplication::setPalette(m_palette);
    qApp->setStyleSheet(tk::main::systemStyleSheet(selection, accent));
    isDarkStyle = dark;
    if (m_live)
        m_live->setDarkMode(dark);
}

QString MainWindow::loadStyleSheet(const QString &resource)
{
    if (resource.isEmpty())
        return QString();
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Style sheet not found !!");
        return QString();
    }
    // Each byte becomes one character, so the sheets must stay within Latin-1; UTF-8 text beyond
    // ASCII would come out garbled. A sheet that cannot be opened counts as empty, and nightMode
    // still applies the other one.
    return QString::fromLatin1(file.readAll());
}

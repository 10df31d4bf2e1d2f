// Pictures of the main window and the settings dialog in each look, for review: light, dark, the
// system look on a light and on a dark desktop, and the dark look in German with the connection
// wizard.
// look_screenshots <folder> writes look-*.png there (tools/screenshot-look.sh).
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "app/main/mainwindow.h"
#include "app/main/programglobals.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingsmodel.h"
#include "app/settings/ui/settingsdialog.h"
#include "foundation/crypto/cryptaes.h"
#include "tests/app/main/freshhome.h"

namespace {

bool save(const QString &folder, const QString &name)
{
    for (int i = 0; i < 15; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
    const QString path = folder + QStringLiteral("/look-") + name + QStringLiteral(".png");
    const bool ok = QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    qInfo("%s %s", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    if (!home.isValid() || argc < 2)
        return 2;
    tk::test::useHome(home.path());
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("fusion"));
    tk::settingsfile::applyApplicationNames();
    initAesCloak();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    commandline = { QByteArrayLiteral("TeskStudio") };

    int written = 0;
    {
        MainWindow window;
        window.move(40, 40);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return 1;
        if (!QTest::qWaitFor([] { return MainWindow::startupDone(); }, 5000))
            return 1;
        const QPalette desktop = QGuiApplication::palette();
        QPalette darkDesktop = desktop;
        darkDesktop.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));

        struct Look
        {
            const char *name;
            int theme;
            bool darkDesktop;
            QLocale::Language language;
        };
        const Look looks[] = {
            { "light", 0, false, QLocale::English },
            { "dark", 1, false, QLocale::English },
            { "system", -1, false, QLocale::English },
            { "system-dark", -1, true, QLocale::English },
            { "dark-de", 1, false, QLocale::German },
        };
        for (const Look &look : looks) {
            // From another theme, so that the look is applied afresh; then as the settings
            // dialog would.
            window.nightMode(look.theme == 0 ? 1 : 0);
            QGuiApplication::setPalette(look.darkDesktop ? darkDesktop : desktop);
            tk::SettingsModel &m = window.settingsDialog()->model();
            m.themeStyle = look.theme;
            m.languageSet6 = int(look.language);
            window.SetOptions();
            window.settingsDialog()->hide();
            written += save(folder, QString::fromLatin1(look.name) + QStringLiteral("-window"));
            window.ShowOptions();
            window.settingsDialog()->move(320, 40);
            written += save(folder, QString::fromLatin1(look.name) + QStringLiteral("-settings"));
        }
        // The connection wizard, built anew in the language of the last look.
        window.settingsDialog()->hide();
        window.on_actionConnection_Wizard_triggered();
        written += save(folder, QStringLiteral("dark-de-wizard"));
    }
    return written > 0 ? 0 : 1;
}

// Pictures of the main window with each hosted dialog open, for review: the whole screen, so
// the main window and the dialog are seen together.
// mainwindow_screenshots <folder> writes main-*.png there (tools/screenshot-dialogs.sh).
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "app/audioio/chooseaudioio.h"
#include "app/editor/edit.h"
#include "app/editor/upload/upload.h"
#include "app/live/callwarning.h"
#include "app/live/info.h"
#include "app/main/about.h"
#include "app/main/mainwindow.h"
#include "app/main/programglobals.h"
#include "app/main/swupdate.h"
#include "app/player/answer.h"
#include "app/player/player.h"
#include "app/settings/settingsfile.h"
#include "app/stations/ui/addstation.h"
#include "app/stations/ui/choosestation.h"
#include "app/stations/ui/chooseurl.h"
#include "app/stations/ui/connectionwizard.h"
#include "foundation/crypto/cryptaes.h"
#include "foundation/ui/keycommandsdialog.h"
#include "tests/app/main/freshhome.h"

namespace {

// Gives the windows at least 15 × 20 ms = 300 ms to lay out and paint, then stores a picture of
// the whole primary screen. The result is added to a counter by the caller, so a failed write is
// logged and the run goes on.
bool save(const QString &folder, const char *name)
{
    for (int i = 0; i < 15; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
    const QString path
        = folder + QStringLiteral("/main-") + QLatin1String(name) + QStringLiteral(".png");
    // Window id 0 stands for the whole screen, which is how a dialog and the main window behind it
    // get into one picture. The .png suffix selects the image format.
    const bool ok = QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    qInfo("%s %s", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

} // namespace

// Prepares a temporary home and settings, brings up one main window, then opens, pictures and
// hides its dialogs in turn. Exit code 2 means no folder argument or no temporary directory; 1
// means the window did not come up in time or no picture was written.
int main(int argc, char *argv[])
{
    // Declared first and so destroyed last: the directory is removed only after the window and the
    // application are gone.
    QTemporaryDir home;
    if (!home.isValid() || argc < 2)
        return 2;
    // Has to stay ahead of QApplication and of the settings file opened below.
    tk::test::useHome(home.path());
    QApplication app(argc, argv);
    tk::settingsfile::applyApplicationNames();
    initAesCloak();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    // Holds just a program name, so the folder argument does not reach code that reads this
    // global.
    commandline = { QByteArrayLiteral("TeskStudio") };
    {
        // An answer of the update check from an earlier start, shown on request below; no
        // check at start.
        QSettings pre(tk::settingsfile::defaultInstanceFile(), QSettings::IniFormat);
        // QSettings writes pending values at the latest when it is destroyed, so this block must
        // end before MainWindow is built.
        pre.setValue(QStringLiteral("Options/AutoCheckUpdates"), false);
        // A loopback address, so a request to this server stays on the machine.
        pre.setValue(QLatin1String(swupdate::kServerKey), QStringLiteral("http://127.0.0.1:9/"));
        pre.setValue(QStringLiteral("Update check/lastversion"), QStringLiteral("6.4.2"));
        pre.setValue(QStringLiteral("Update check/lastdownload"),
            QStringLiteral("https://dl.teskstudio.net/TeskStudio-6.4.2.dmg"));
        pre.setValue(QStringLiteral("Update check/lastinstructions"),
            QStringLiteral("After downloading, just install the new version over the old one."));
        pre.setValue(QStringLiteral("Update check/lasthistory"),
            QStringLiteral("6.4.2\n- Opus streams keep their delay after a re-INVITE\n- The log "
                           "analyser opens files of any size\n"));
    }

    int written = 0;
    {
        MainWindow window;
        window.move(40, 40);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return 1;
        // Waits up to 5 s for startup to finish, since an exposed window alone does not mean that
        // it has.
        if (!QTest::qWaitFor([] { return MainWindow::startupDone(); }, 5000))
            return 1;
        written += save(folder, "window");

        struct Shot
        {
            const char *name;
            std::function<void()> open;
            // Called after open(), so a dialog that is created on demand can be found. The casts
            // in the table need the complete dialog classes, hence their headers.
            std::function<QWidget *()> dialog;
        };
        // The lambdas copy this pointer; it stays valid because the window outlives the table in
        // the same block.
        MainWindow *w = &window;
        const Shot shots[] = {
            { "stations", [w] { w->ChooseStations(); },
                [w] { return static_cast<QWidget *>(w->stationChooser()); } },
            { "addstation", [w] { w->AddStation(); },
                [w] { return static_cast<QWidget *>(w->stationEditor()); } },
            { "url", [w] { w->PhonebookFromInternet(QString()); },
                [w] { return static_cast<QWidget *>(w->urlDialog()); } },
            { "audioio", [w] { w->SelectAudioIO(); },
                [w] { return static_cast<QWidget *>(w->audioDialog()); } },
            { "editor", [w] { w->AddEditor(); },
                [w] { return static_cast<QWidget *>(w->editor()); } },
            { "upload", [w] { w->OpenFTP(QString(), 0); },
                [w] { return static_cast<QWidget *>(w->uploadDialog()); } },
            { "player", [w] { w->ShowPlayer(); },
                [w] { return static_cast<QWidget *>(w->player()); } },
            { "answer", [w] { w->ShowAnswerMachine(); },
                [w] { return static_cast<QWidget *>(w->answerMachine()); } },
            { "calltostation", [w] { w->AskToCall(QStringLiteral("Studio A"), QString()); },
                [w] { return static_cast<QWidget *>(w->callConfirmation()); } },
            { "keycommands", [w] { w->ShowKeyboardEditor(); },
                [w] { return static_cast<QWidget *>(w->keyCommands()); } },
            { "wizard", [w] { w->on_actionConnection_Wizard_triggered(); },
                [w] { return static_cast<QWidget *>(w->connectionWizard()); } },
            { "info", [w] { w->ShowInfo(true); },
                [w] { return static_cast<QWidget *>(w->infoWindow()); } },
            { "about", [w] { w->ShowAboutWindow(); },
                [w] { return static_cast<QWidget *>(w->aboutDialog()); } },
            { "update", [w] { w->updateChecker()->TestAndShow(); },
                [w] { return static_cast<QWidget *>(w->updateChecker()); } },
        };
        // open() has to return with its dialog still showing: a call that ran the dialog's own
        // event loop would hold up the picture until someone closed it.
        for (const Shot &shot : shots) {
            shot.open();
            written += save(folder, shot.name);
            // Hidden before the next round so that it does not cover the following dialog; a null
            // pointer is skipped.
            if (QWidget *d = shot.dialog())
                d->hide();
        }
    }
    // One saved picture is enough for exit code 0, for example when the window was written and the
    // 14 dialogs were not.
    return written > 0 ? 0 : 1;
}

// End to end: the main window writes an instance start file through its menu, and a manager core
// starts the real TeskStudio program (TK_TESKSTUDIO, offscreen) with that file: the instance
// reports the name of the settings and selects its station from the phonebook copied beside
// the file.
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/main/mainwindow.h"
#include "app/main/programglobals.h"
#include "app/settings/settingsfile.h"
#include "app/stations/phonebookio.h"
#include "foundation/bus/multicastsocketserver.h"
#include "foundation/crypto/cryptaes.h"
#include "manager/service/processlauncher.h"
#include "tests/app/main/freshhome.h"
#include "tests/app/main/modalscript.h"
#include "tests/app/stations/storefixture.h"
#include "tests/manager/service/managertestfixture.h"
#include "tests/support/filedialog.h"
#include "ui_mainwindow.h"

// One test slot runs the chain from start to end: it seeds the settings, lets a MainWindow in this
// process write the start file, passes that path to the fixture's manager through two ini files,
// and then polls the manager's instance record until the child has reported. The fixture m_fx is
// shared by the stages and supplies the folder, the bus key and the manager. Before any of this,
// main prepares the home and the environment that the child inherits.
class TstInstanceStartFile : public QObject
{
    Q_OBJECT

    tk::test::ManagerFixture m_fx;

private slots:
    void managerStartsTheWrittenFile()
    {
        const QString program = qEnvironmentVariable("TK_TESKSTUDIO");
        QVERIFY2(QFileInfo(program).isExecutable(), "TK_TESKSTUDIO names no program");
        QVERIFY(m_fx.dir.isValid());
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        {
            // The inner scope matters: QSettings writes pending values out in its destructor, so
            // they are on disk before the window is built.
            QSettings pre(tk::settingsfile::defaultInstanceFile(), QSettings::IniFormat);
            pre.setValue(QStringLiteral("System/BusKey"), QString::fromLatin1(m_fx.key));
            pre.setValue(QStringLiteral("Options/Ember/Name"), QStringLiteral("Studio West"));
        }

        // The start file, written by the menu of a main window.
        const QString startFile = m_fx.path(QStringLiteral("starts/Studio West.tkup"));
        QVERIFY(QDir().mkpath(QFileInfo(startFile).absolutePath()));
        {
            commandline = { QByteArrayLiteral("TeskStudio") };
            auto window = std::make_unique<MainWindow>();
            phonebookIO *store = window->phonebooks();
            QVERIFY(store->AddStation(0, tk::test::station(QStringLiteral("Start Station")), -1));
            // Selects the last entry of book 0. With one station in the book, count() is 1 and
            // index 0 is chosen.
            store->SetProfile(0, store->book(0)->count() - 1);
            QString title, text;
            tk::test::ModalScript script;
            script
                .then<QFileDialog>(
                    [&](QFileDialog *d) { QVERIFY(tk::test::answerFileDialog(d, startFile)); })
                .then<QMessageBox>(tk::test::answerBox(&title, &text));
            // The answers are armed before the trigger because the dialogs are modal: trigger()
            // does not return until something inside their event loop has closed them.
            script.start();
            window->form()->actionCreate_Instance_File->trigger();
            QCOMPARE(title, QStringLiteral("Done"));
        }
        QVERIFY(QFile::exists(m_fx.path(QStringLiteral("starts/Phonebooks/local.csv"))));

        // bounded(20000) gives 0 to 19999, so the port lies between 20000 and 39999. It is kept to
        // compare with the manager's record below.
        const int port = 20000 + QRandomGenerator::global()->bounded(20000);
        const QString tkma = m_fx.path(QStringLiteral("studios.tkma"));
        {
            QSettings t(tkma, QSettings::IniFormat);
            t.setValue(QStringLiteral("Instances/Instance0"), startFile);
            t.setValue(QStringLiteral("Instances/Instance0_emberport"), port);
            t.setValue(QStringLiteral("Instances/Instance0_inactivitytime"), 20);
            QSettings ini(m_fx.path(QStringLiteral("manager.ini")), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Path_To_Exe"), program);
            ini.setValue(QStringLiteral("Path_To_TKMA"), tkma);
        }
        m_fx.start();
        Manager &m = *m_fx.manager;
        // The lookup uses the same path string that was stored as Instance0.
        const uint id = m.instanceUIUD(startFile);
        QVERIFY(m.instance(id));
        // The QTRY macros below run the event loop while they wait, which lets this timer fire.
        m.watchdogTimer->start(1000);
        QTRY_VERIFY_WITH_TIMEOUT(m.instance(id)->process->pid() != 0, 60000);
        // Ties the record to this child: the pid it holds has to equal that of the launched
        // process.
        QTRY_COMPARE_WITH_TIMEOUT(m.instance(id)->pid, m.instance(id)->process->pid(), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(
            QString::fromUtf8(m.instance(id)->name), QStringLiteral("Studio West"), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(
            QString::fromUtf8(m.instance(id)->station), QStringLiteral("Start Station"), 30000);
        QCOMPARE(m.instance(id)->emberPort, port);

        MacProcess *process = m.instance(id)->process;
        m.bus->sendDataTo(m.instance(id)->busClient, QByteArrayLiteral("TKTERMINATE"));
        // The child must have ended before the fixture stops the manager.
        QTRY_COMPARE_WITH_TIMEOUT(process->state(), QProcess::NotRunning, 15000);
        m_fx.stop();
    }
};

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    // This process and the instance it starts share a home of their own, offscreen.
    QDir().mkpath(home.path() + "/run");
    // The XDG base directory rules want the runtime folder to be open to its owner only.
    QFile::setPermissions(home.path() + "/run",
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    tk::test::useHome(home.path());
    qputenv("XDG_RUNTIME_DIR", (home.path() + "/run").toLocal8Bit());
    // Set before the application object exists, since Qt picks its platform plugin when that
    // object is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return tk::test::runAsTheProgram<TstInstanceStartFile>(argc, argv);
}
#include "tst_instancestartfile.moc"

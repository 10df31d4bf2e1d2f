// A new user's first start of the manager, in a process of its own with a fresh home folder: the
// start script starts the program; with no configuration the instances wizard opens by itself;
// the user picks the three paths with the file dialogs, adds a setup file with watchdog 3 and an
// Ember+ port, and the real TeskStudio program starts and reports into its row.
// With --screenshot FOLDER the same walk is run once and every page, the window and the about
// box are written as pictures (tools/screenshot-manager.sh).
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <memory>

#include "manager/service/manager.h"
#include "manager/service/processlauncher.h"
#include "manager/ui/about.h"
#include "manager/ui/instanceswizard.h"
#include "manager/ui/managerwindow.h"
#include "manager/ui/singlestart.h"
#include "tests/manager/ui/managerfixture.h"
#include "tests/support/filedialog.h"
#include "tests/support/testsupport.h"

using namespace tk::manager;

namespace {

const QString kSetupName = QStringLiteral("Studio 1.tkup");

// Chooses path in the next file dialog that opens, as a user would: the dialog is found, the
// path typed in once the name field has the keyboard focus (at most a second's wait) and the
// dialog accepted. False when no dialog opened or it refused the path.
bool chooseInFileDialog(QAbstractButton *opener, const QString &path)
{
    bool seen = false;
    int waited = 0;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        const auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (name && !name->hasFocus() && ++waited < 50)
            return;
        poll.stop();
        seen = tk::test::answerFileDialog(dialog, path);
    });
    poll.start();
    QTest::mouseClick(opener, Qt::LeftButton);
    return seen;
}

void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

QStringList rowTexts(const QTableWidget *table, int row)
{
    QStringList texts;
    for (int c = 0; c < table->columnCount(); ++c) {
        const QTableWidgetItem *item = table->item(row, c);
        texts << (item ? item->text() : QString());
    }
    return texts;
}

bool processAlive(qint64 pid)
{
    return pid > 0 && tk::proc::isAlive(pid);
}

// The walk, in the child. Writes what it saw as JSON to the report file; a picture of each step
// into shots when that is not empty. The child's home is fresh: the paths are made below it.
int walk(const QString &program, int port, const QString &reportPath, const QString &shots)
{
    QJsonObject r;
    auto report = [&](int status) {
        QFile out(reportPath);
        if (out.open(QIODevice::WriteOnly))
            out.write(QJsonDocument(r).toJson());
        return status;
    };
    auto shoot = [&](QWidget *w, const char *name) {
        if (shots.isEmpty())
            return;
        QTest::qWait(150);
        if (!w->grab().save(shots + QStringLiteral("/manager-") + QLatin1String(name)))
            r[QStringLiteral("shotFailed")] = QLatin1String(name);
    };

    // What the program's entry point sets up before its window.
    const auto lock = acquireSingleStart();
    r[QStringLiteral("lock")] = bool(lock);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setQuitOnLastWindowClosed(false);
    QCoreApplication::setOrganizationName(QStringLiteral("VornhalAudio"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("vornhalaudio.example"));
    QCoreApplication::setApplicationName(QStringLiteral("TESK Studio Manager"));
    QCoreApplication::setApplicationVersion(QStringLiteral("6.4.6"));

    const QString home = QDir::homePath();
    const QString tkma = home + QStringLiteral("/Documents/studios.tkma");
    const QString logs = home + QStringLiteral("/manager-logs");
    const QString setup = home + QLatin1Char('/') + kSetupName;
    QDir().mkpath(home + QStringLiteral("/Documents"));
    QDir().mkpath(logs);
    r[QStringLiteral("tkma")] = tkma;
    r[QStringLiteral("setup")] = setup;

    tk::test::BoxAnswerer boxes;
    auto window = std::make_unique<ManagerWindow>();
    InstancesWizard *wizard = window->instancesWizard();
    r[QStringLiteral("wizardOpened")]
        = QTest::qWaitFor([wizard] { return wizard->isVisible(); }, 5000);
    r[QStringLiteral("firstPage")] = wizard->currentId();
    if (!wizard->isVisible())
        return report(1);
    if (!shots.isEmpty())
        wizard->resize(wizard->sizeHint().expandedTo(QSize(900, 640)));

    // Page 0: the three paths, each through its file dialog.
    auto *intro = static_cast<IntroPage *>(wizard->page(InstancesWizard::Page_Intro));
    QJsonArray dialogs;
    dialogs << chooseInFileDialog(intro->tkmaButton, tkma);
    dialogs << chooseInFileDialog(intro->exeButton, program);
    dialogs << chooseInFileDialog(intro->logButton, logs);
    r[QStringLiteral("dialogs")] = dialogs;
    r[QStringLiteral("introEdits")] = QJsonArray::fromStringList(
        { intro->tkmaEdit->text(), intro->exeEdit->text(), intro->logEdit->text() });
    shoot(wizard, "wizard-intro.png");
    QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
    r[QStringLiteral("afterIntro")] = wizard->currentId();

    // Page 1: adding is proposed for a first instance.
    auto *step = static_cast<InstancesPage *>(wizard->page(InstancesWizard::Page_Instances));
    r[QStringLiteral("addProposed")] = step->addButton->isChecked();
    shoot(wizard, "wizard-instances.png");
    QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
    r[QStringLiteral("afterStep")] = wizard->currentId();

    // Page 3: the setup file, watchdog 3 and the port, typed in.
    auto *settings
        = static_cast<InstanceSettingsPage *>(wizard->page(InstancesWizard::Page_Settings));
    r[QStringLiteral("settingsProgram")] = settings->exeEdit->text();
    r[QStringLiteral("setupDialog")] = chooseInFileDialog(settings->tkupButton, setup);
    r[QStringLiteral("setupEdit")] = settings->tkupEdit->text();
    if (!settings->watchdogBox->isChecked())
        QTest::mouseClick(settings->watchdogBox, Qt::LeftButton);
    typeInto(settings->inactivityEdit, QStringLiteral("3"));
    if (!settings->emberBox->isChecked())
        QTest::mouseClick(settings->emberBox, Qt::LeftButton);
    typeInto(settings->portEdit, QString::number(port));
    shoot(wizard, "wizard-settings.png");
    QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
    r[QStringLiteral("afterSettings")] = wizard->currentId();

    // Page 4: the overview, then Finish.
    auto *overview = static_cast<ConclusionPage *>(wizard->page(InstancesWizard::Page_Conclusion));
    r[QStringLiteral("overview")] = QJsonArray::fromStringList(
        { overview->startLine->text(), overview->guardLine->text(), overview->emberLine->text() });
    r[QStringLiteral("finishEnabled")] = wizard->button(QWizard::FinishButton)->isEnabled();
    shoot(wizard, "wizard-overview.png");
    QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
    r[QStringLiteral("wizardClosed")] = !wizard->isVisible();

    // The instance starts and reports: its row shows its name and port, the clients and both
    // status columns.
    Manager *m = window->manager();
    const uint id = m->instanceUIUD(setup);
    const QString named = QStringLiteral("Studio 1 , port: %1").arg(port);
    const bool reported = QTest::qWaitFor(
        [&] {
            const TK_Instance *rec = m->instance(id);
            const QStringList row = rowTexts(window->table(), 0);
            return rec && rec->pid > 0 && rec->watchdogCount >= 0 && row.value(0) == named
                && !row.value(1).isEmpty() && !row.value(2).isEmpty() && !row.value(3).isEmpty();
        },
        90000);
    r[QStringLiteral("reported")] = reported;
    r[QStringLiteral("rows")] = window->table()->rowCount();
    r[QStringLiteral("row")] = QJsonArray::fromStringList(rowTexts(window->table(), 0));
    if (const TK_Instance *rec = m->instance(id)) {
        r[QStringLiteral("pid")] = rec->pid;
        r[QStringLiteral("launched")] = rec->process ? rec->process->pid() : 0;
        r[QStringLiteral("emberPort")] = rec->emberPort;
        r[QStringLiteral("inactivity")] = rec->inactivityTime;
        r[QStringLiteral("exe")] = rec->exePath;
        r[QStringLiteral("alive")] = processAlive(rec->pid);
    }
    r[QStringLiteral("title")] = window->windowTitle();
    r[QStringLiteral("trayTip")] = window->trayIcon()->toolTip();

    // It keeps reporting: the watchdog (3 s) lets it run past its limit and a later record
    // replaces the start state.
    QSignalSpy ticks(m->watchdogTimer, &QTimer::timeout);
    const bool later = QTest::qWaitFor(
        [&] {
            return ticks.count() >= 3 + 2 + 1
                && rowTexts(window->table(), 0).value(3) != QLatin1String("Started..");
        },
        30000);
    r[QStringLiteral("laterRow")] = QJsonArray::fromStringList(rowTexts(window->table(), 0));
    r[QStringLiteral("later")] = later;
    r[QStringLiteral("ticks")] = int(ticks.count());
    if (const TK_Instance *rec = m->instance(id)) {
        r[QStringLiteral("laterPid")] = rec->pid;
        r[QStringLiteral("laterAlive")] = processAlive(rec->pid);
    }

    // The configuration written for the next start.
    QSettings written(tkma, QSettings::IniFormat);
    written.beginGroup(QStringLiteral("Instances"));
    QJsonObject keys;
    for (const QString &key : written.childKeys())
        keys[key] = written.value(key).toString();
    written.endGroup();
    r[QStringLiteral("written")] = keys;

    if (!shots.isEmpty()) {
        // Again, to the page that lists the instances.
        wizard->show();
        QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
        step->changeButton->setChecked(true);
        QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
        shoot(wizard, "wizard-change.png");
        wizard->reject();
        window->resize(900, 300);
        shoot(window.get(), "window.png");
        QTimer::singleShot(0, window.get(), [&] {
            shoot(window->about(), "about.png");
            window->about()->accept();
        });
        window->slotAbout();
    }
    r[QStringLiteral("boxes")] = QJsonArray::fromStringList(boxes.texts);

    // Quit: the manager ends the instance it started.
    const qint64 pid = r.value(QStringLiteral("pid")).toInteger();
    window->action(QStringLiteral("Quit"))->trigger();
    window.reset();
    r[QStringLiteral("endedWithManager")]
        = QTest::qWaitFor([pid] { return !processAlive(pid); }, 20000);
    {
        QSettings ini;
        r[QStringLiteral("iniTkma")] = ini.value(QStringLiteral("Path_To_TKMA")).toString();
        r[QStringLiteral("iniExe")] = ini.value(QStringLiteral("Path_To_Exe")).toString();
        r[QStringLiteral("iniLog")] = ini.value(QStringLiteral("Path_To_Log")).toString();
    }

    // The next start finds everything in place: no wizard, the instance back in the table.
    window = std::make_unique<ManagerWindow>();
    QTest::qWait(200);
    r[QStringLiteral("nextStartWizard")] = window->instancesWizard()->isVisible();
    r[QStringLiteral("nextStartInstances")] = int(window->manager()->instances.size());
    r[QStringLiteral("nextStartRow")]
        = QJsonArray::fromStringList(rowTexts(window->table(), 0)).at(0);
    window.reset();
    return report(0);
}

// The environment of a user who never ran the program: a home folder of their own, with the
// settings, data, run and temporary folders below it (the manager bus lives in the temporary
// folder, so no other test's manager is met).
QProcessEnvironment freshUser(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *folder : { "/.config", "/.local/share", "/.cache", "/tmp" })
        QDir().mkpath(home + QLatin1String(folder));
    QDir().mkpath(home + QStringLiteral("/run"));
    QFile::setPermissions(home + QStringLiteral("/run"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    env.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
    env.remove(QStringLiteral("QT_QPA_PLATFORMTHEME"));
    return env;
}

bool portIsFree(quint16 port)
{
    QTcpServer probe;
    return probe.listen(QHostAddress::Any, port);
}

quint16 freePort()
{
    QTcpServer probe;
    for (int attempt = 0; attempt < 20; ++attempt) {
        const quint16 port = quint16(20000 + QRandomGenerator::global()->bounded(30000));
        if (probe.listen(QHostAddress::Any, port))
            return port;
    }
    return 0;
}

} // namespace

class TstManagerWalk : public QObject
{
    Q_OBJECT

private slots:
    // The README's start command: the script starts the program of the build folder, which
    // holds its single-start guard; a second start through the script ends at once with 0.
    void startScriptStartsTheManager()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = dir.filePath(QStringLiteral("home"));
        QProcessEnvironment env = freshUser(home);
        env.insert(QStringLiteral("TK_BUILD_DIR"), QStringLiteral(TK_BUILD_FOLDER));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        QProcess first;
        first.setProcessEnvironment(env);
        first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        first.start(QStringLiteral(TK_START_SCRIPT), {});
        QVERIFY(first.waitForStarted());
        const QString lock = home + QStringLiteral("/run/teskstudiomanager.lock");
        QVERIFY2(QTest::qWaitFor(
                     [&] { return QFile::exists(lock) || first.state() == QProcess::NotRunning; },
                     30000),
            "the manager never took its guard");
        QCOMPARE(first.state(), QProcess::Running);
        QVERIFY(QFile::exists(lock));
        // The guard names the started program's process: the script ended in an exec.
        const QByteArray held = tk::test::readWholeFile(lock);
        QCOMPARE(held.split('\n').value(0).toLongLong(), first.processId());

        QProcess second;
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(TK_START_SCRIPT), {});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        first.terminate();
        if (!first.waitForFinished(10000)) {
            first.kill();
            first.waitForFinished(5000);
        }
    }

    // The same start on an X server, as the user sees it: the program's window and, since
    // there is no configuration, the instances wizard are on the screen.
    void startScriptOpensTheWizardOnScreen()
    {
        TK_REQUIRE_PROGRAM(xvfbRun, "xvfb-run", "xvfb");
        TK_REQUIRE_PROGRAM(xwininfo, "xwininfo", "x11-utils");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = dir.filePath(QStringLiteral("home"));
        QProcessEnvironment env = freshUser(home);
        env.insert(QStringLiteral("TK_BUILD_DIR"), QStringLiteral(TK_BUILD_FOLDER));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Inside the X session: start the program, wait until the wizard's window is mapped
        // (at most 30 s), write the window tree, end the program.
        const QString tree = dir.filePath(QStringLiteral("tree.txt"));
        const QString driver = tk::test::makeFile(dir.filePath(QStringLiteral("driver.sh")),
            "\"$1\" & pid=$!\n"
            "i=0\n"
            "while [ $i -lt 300 ] && ! xwininfo -root -tree | grep -q '\"TESK STUDIO Instances "
            "Wizard\"'; do\n"
            "  sleep 0.1; i=$((i + 1))\n"
            "done\n"
            "xwininfo -root -tree > \"$2\"\n"
            "kill $pid; wait $pid\n"
            "exit 0\n");
        QVERIFY(!driver.isEmpty());
        QProcess x;
        x.setProcessEnvironment(env);
        x.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        x.start(xvfbRun,
            { QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
                QStringLiteral("/bin/sh"), driver, QStringLiteral(TK_START_SCRIPT), tree });
        QVERIFY(x.waitForStarted());
        QVERIFY2(x.waitForFinished(90000), "the X session did not end");
        QCOMPARE(x.exitCode(), 0);
        const QByteArray windows = tk::test::readWholeFile(tree);
        QVERIFY2(windows.contains("\"TESK STUDIO Instances Wizard\""), windows.constData());
        QVERIFY2(windows.contains("\"TESK Studio Manager\""), windows.constData());
        // Nothing was written on the way: the wizard was left unanswered.
        QVERIFY(!QFile::exists(home + QStringLiteral("/Documents/studios.tkma")));
    }

    void newUserAddsAnInstance_data()
    {
        QTest::addColumn<int>("port");
        QTest::newRow("port 9000") << 9000;
        QTest::newRow("a free port") << 0;
    }

    void newUserAddsAnInstance()
    {
        QFETCH(int, port);
        if (port == 9000 && !portIsFree(9000))
            QSKIP("port 9000 is taken on this machine: the free-port case stands in");
        if (port == 0)
            port = freePort();
        QVERIFY(port > 0);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = dir.filePath(QStringLiteral("home"));
        QProcessEnvironment env = freshUser(home);
        // The setup file the user adds: an instance settings file, named after the studio.
        QVERIFY(!tk::test::makeFile(home + QLatin1Char('/') + kSetupName, "[Options]\n").isEmpty());
        const QString reportPath = dir.filePath(QStringLiteral("report.json"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--walk"), QString::number(port), reportPath });
        QVERIFY(child.waitForStarted());
        QVERIFY2(child.waitForFinished(150000), "the walk did not end");
        const QJsonObject r = QJsonDocument::fromJson(tk::test::readWholeFile(reportPath)).object();
        // A walk that stopped half-way still leaves no instance behind.
        const qint64 pid = r.value(QStringLiteral("pid")).toInteger();
        if (processAlive(pid))
            ::kill(pid_t(pid), SIGKILL);
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(!r.isEmpty(), "the walk wrote no report");
        QCOMPARE(child.exitCode(), 0);

        const QString program = QStringLiteral(TK_TESKSTUDIO_PROGRAM);
        const QString tkma = r.value(QStringLiteral("tkma")).toString();
        const QString setup = r.value(QStringLiteral("setup")).toString();
        QVERIFY(r.value(QStringLiteral("lock")).toBool());
        QVERIFY2(r.value(QStringLiteral("wizardOpened")).toBool(), "no wizard at the first start");
        QCOMPARE(r.value(QStringLiteral("firstPage")).toInt(), int(InstancesWizard::Page_Intro));
        QCOMPARE(r.value(QStringLiteral("dialogs")).toArray(), (QJsonArray { true, true, true }));
        QCOMPARE(r.value(QStringLiteral("introEdits")).toArray(),
            QJsonArray::fromStringList({ tkma, program, home + QStringLiteral("/manager-logs") }));
        QCOMPARE(
            r.value(QStringLiteral("afterIntro")).toInt(), int(InstancesWizard::Page_Instances));
        QVERIFY(r.value(QStringLiteral("addProposed")).toBool());
        QCOMPARE(r.value(QStringLiteral("afterStep")).toInt(), int(InstancesWizard::Page_Settings));
        QCOMPARE(r.value(QStringLiteral("settingsProgram")).toString(), program);
        QVERIFY(r.value(QStringLiteral("setupDialog")).toBool());
        QCOMPARE(r.value(QStringLiteral("setupEdit")).toString(), setup);
        QCOMPARE(r.value(QStringLiteral("afterSettings")).toInt(),
            int(InstancesWizard::Page_Conclusion));
        const QJsonArray overview = r.value(QStringLiteral("overview")).toArray();
        QCOMPARE(overview.at(0).toString(),
            QStringLiteral(
                "- The Manager will start <br><b>%1</b> with the setup file <br><b>%2</b>")
                .arg(program, setup));
        QCOMPARE(overview.at(1).toString(),
            QStringLiteral("- The Manager will guard the instance and will restart it when there "
                           "is no activity detected within <b>3</b> seconds."));
        QCOMPARE(overview.at(2).toString(),
            QStringLiteral("- The Manager will start an Ember+ service so that Ember+ Clients can "
                           "controll this instance through port <b>%1</b>.")
                .arg(port));
        QVERIFY(r.value(QStringLiteral("finishEnabled")).toBool());
        QVERIFY(r.value(QStringLiteral("wizardClosed")).toBool());
        // No box asked the user anything on the way.
        QCOMPARE(r.value(QStringLiteral("boxes")).toArray(), QJsonArray());

        // The real program runs, was started by the manager and reports into row 0.
        const QJsonArray row = r.value(QStringLiteral("row")).toArray();
        qInfo().noquote() << "row:" << QJsonDocument(row).toJson(QJsonDocument::Compact);
        QVERIFY2(r.value(QStringLiteral("reported")).toBool(), "the instance never reported");
        QCOMPARE(r.value(QStringLiteral("rows")).toInt(), 1);
        QCOMPARE(row.at(0).toString(), QStringLiteral("Studio 1 , port: %1").arg(port));
        if (port == 9000 && row.at(1).toString() == QLatin1String("Port Busy Error")
            && !portIsFree(9000))
            QSKIP("port 9000 was taken by another program during the walk");
        QVERIFY2(QRegularExpression(QStringLiteral("^(no ember\\+|E\\+\\(\\d+\\))$"))
                     .match(row.at(1).toString())
                     .hasMatch(),
            qPrintable(row.at(1).toString()));
        QVERIFY(!row.at(2).toString().isEmpty());
        QVERIFY(!row.at(3).toString().isEmpty());
        QCOMPARE(r.value(QStringLiteral("trayTip")).toString(),
            QStringLiteral("TESK Studio Manager : 1 Instances"));
        QVERIFY(r.value(QStringLiteral("title"))
                    .toString()
                    .startsWith(QStringLiteral("TESK Studio Manager at ")));
        QCOMPARE(r.value(QStringLiteral("pid")).toInteger(),
            r.value(QStringLiteral("launched")).toInteger());
        QVERIFY(r.value(QStringLiteral("alive")).toBool());
        QCOMPARE(r.value(QStringLiteral("emberPort")).toInt(), port);
        QCOMPARE(r.value(QStringLiteral("inactivity")).toInt(), 3);
        QCOMPARE(r.value(QStringLiteral("exe")).toString(), program);
        // Still the same process past the watchdog's limit, and reporting.
        qInfo().noquote() << "later:"
                          << QJsonDocument(r.value(QStringLiteral("laterRow")).toArray())
                                 .toJson(QJsonDocument::Compact);
        QVERIFY2(r.value(QStringLiteral("later")).toBool(),
            qPrintable(QStringLiteral("%1 watchdog ticks").arg(r.value("ticks").toInt())));
        QCOMPARE(r.value(QStringLiteral("laterPid")).toInteger(), r.value("pid").toInteger());
        QVERIFY(r.value(QStringLiteral("laterAlive")).toBool());
        const QJsonArray laterRow = r.value(QStringLiteral("laterRow")).toArray();
        QCOMPARE(laterRow.at(0).toString(), QStringLiteral("Studio 1 , port: %1").arg(port));
        QVERIFY(!laterRow.at(2).toString().isEmpty());
        QVERIFY(!laterRow.at(3).toString().isEmpty());

        // What the next start reads.
        const QJsonObject written = r.value(QStringLiteral("written")).toObject();
        QCOMPARE(written.value(QStringLiteral("Instance0")).toString(), setup);
        QCOMPARE(written.value(QStringLiteral("Instance0_exe")).toString(), program);
        QCOMPARE(written.value(QStringLiteral("Instance0_inactivitytime")).toString(),
            QStringLiteral("3"));
        QCOMPARE(
            written.value(QStringLiteral("Instance0_emberport")).toString(), QString::number(port));
        QCOMPARE(r.value(QStringLiteral("iniTkma")).toString(), tkma);
        QCOMPARE(r.value(QStringLiteral("iniExe")).toString(), program);
        QCOMPARE(
            r.value(QStringLiteral("iniLog")).toString(), home + QStringLiteral("/manager-logs"));

        // Quitting the manager ended the instance it had started.
        QVERIFY(r.value(QStringLiteral("endedWithManager")).toBool());
        QVERIFY(!r.value(QStringLiteral("nextStartWizard")).toBool());
        QCOMPARE(r.value(QStringLiteral("nextStartInstances")).toInt(), 1);
        QVERIFY(r.value(QStringLiteral("nextStartRow"))
                    .toString()
                    .endsWith(QStringLiteral(" , port: %1").arg(port)));
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--walk"))
        return walk(QStringLiteral(TK_TESKSTUDIO_PROGRAM), args.at(2).toInt(), args.at(3), {});
    if (args.size() == 3 && args.at(1) == QLatin1String("--screenshot")) {
        // The walk as the script's user meets it (the script gives the fresh home folder).
        QTemporaryDir dir;
        const QString report = dir.filePath(QStringLiteral("report.json"));
        const QString setup = QDir::homePath() + QLatin1Char('/') + kSetupName;
        if (tk::test::makeFile(setup, "[Options]\n").isEmpty())
            return 1;
        const int status = walk(QStringLiteral(TK_TESKSTUDIO_PROGRAM), 9000, report, args.at(2));
        const QJsonObject r = QJsonDocument::fromJson(tk::test::readWholeFile(report)).object();
        if (!r.value(QStringLiteral("reported")).toBool()) {
            qWarning("the instance never reported into its row");
            return 1;
        }
        return r.contains(QStringLiteral("shotFailed")) ? 1 : status;
    }
    TstManagerWalk test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_managerwalk.moc"

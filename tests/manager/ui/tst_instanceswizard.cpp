// The instances wizard driven as a user would: its pages, fields and texts, the checks of page 0,
// adding, changing and removing instances, the overview's port checks, "Done", the instance
// editor opened from the window, and the import of an older INI file.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include <QtTest/qtestspontaneevent.h>

#include <unistd.h>

#include "manager/service/manager.h"
#include "manager/ui/configurationfile.h"
#include "manager/ui/instanceswizard.h"
#include "manager/ui/wizards/managerlook.h"
#include "tests/manager/ui/managerfixture.h"
#include "tests/support/testsupport.h"

using namespace tk::manager;
using tk::test::BoxAnswerer;

namespace {

// A core over its own INI file in a folder of its own, with a program that passes for the
// instance program and a log folder.
struct Rig
{
    // The folder and its files go when this member is destroyed, which is after the destructor
    // body has deleted the settings, so nothing is still writing into the folder when it is
    // removed.
    QTemporaryDir dir;
    QString exe;
    QString logs;
    // Only a path until there is a file behind it: the constructor writes one when it is given
    // content, otherwise the wizard is the first to hand this path to the manager.
    QString tkma;
    std::unique_ptr<Manager> manager;
    // The wizard is given the raw pointer of the manager above, so it must never outlive it.
    std::unique_ptr<InstancesWizard> wizard;

    // The default is a null array, which means "no configuration file known yet". An array that is
    // empty but not null still writes a file, of no bytes, and names it in the settings.
    explicit Rig(const QByteArray &tkmaContent = QByteArray())
    {
        exe = tk::test::makeProgram(dir.path());
        logs = dir.filePath(QStringLiteral("logs"));
        QDir().mkpath(logs);
        tkma = dir.filePath(QStringLiteral("setup.tkma"));
        // iniSettings is not a member but a pointer shared by the whole program, and the Rig owns
        // what it points to while it lives. Two Rigs at the same time would replace and delete
        // each other's settings, so each test makes only one.
        iniSettings
            = new QSettings(dir.filePath(QStringLiteral("manager.ini")), QSettings::IniFormat);
        // bounded() leaves out its upper limit, so the key runs from 10000000 to 99999998 and
        // always has eight digits.
        iniSettings->setValue(QStringLiteral("System/BusKey"), // a bus of this test's own
            QString::number(10000000 + QRandomGenerator::global()->bounded(89999999)));
        iniSettings->setValue(QStringLiteral("Path_To_Exe"), exe);
        iniSettings->setValue(QStringLiteral("Path_To_Log"), logs);
        // Without this key the manager starts with no configuration file; pagesAndLook and
        // importWithoutConfiguration rely on that.
        if (!tkmaContent.isNull()) {
            tk::test::makeFile(tkma, tkmaContent);
            iniSettings->setValue(QStringLiteral("Path_To_TKMA"), tkma);
        }
        // Made only after all keys are set, so that whatever it reads while being built is already
        // there. The wizard comes last because it needs the manager.
        manager = std::make_unique<Manager>();
        wizard = std::make_unique<InstancesWizard>(nullptr, manager.get());
    }
    ~Rig()
    {
        // Taken down in the reverse order of use: the wizard points to the manager, and the
        // settings stay until both are gone. The pointer is then cleared so that none to deleted
        // settings is left for the next Rig.
        wizard.reset();
        manager.reset();
        delete iniSettings;
        iniSettings = nullptr;
    }

    // The five accessors below cast without a check, so the numbers must match the page classes
    // the wizard registers under 0 to 4. A page moved to another id has to be moved here too.
    IntroPage *intro() const { return static_cast<IntroPage *>(wizard->page(0)); }
    InstancesPage *choice() const { return static_cast<InstancesPage *>(wizard->page(1)); }
    ChangeInstancePage *change() const
    {
        return static_cast<ChangeInstancePage *>(wizard->page(2));
    }
    InstanceSettingsPage *settings() const
    {
        return static_cast<InstanceSettingsPage *>(wizard->page(3));
    }
    ConclusionPage *overview() const { return static_cast<ConclusionPage *>(wizard->page(4)); }

    // Gives the full path of a one-byte file, or a null string when it cannot be written.
    QString setupFile(const QString &name) const { return tk::test::makeFile(dir.filePath(name)); }

    // Page 0 filled in with usable paths and left with Next.
    bool passIntro()
    {
        // Some tests come here a second time after Finish or Done, so showing the wizard again has
        // to open it at page 0.
        wizard->show();
        // This field is read-only for the user, but setText() still works on it, which spares the
        // tests a file dialog.
        intro()->tkmaEdit->setText(tkma);
        intro()->exeEdit->setText(exe);
        intro()->logEdit->setText(logs);
        wizard->next();
        // next() returns nothing, so the page reached is the only sign that page 0 accepted its
        // paths.
        return wizard->currentId() == InstancesWizard::Page_Instances;
    }

    // Through page 3 to the overview, adding setup with the given page-3 values.
    bool toOverview(
        const QString &setup, bool watchdog, const QString &time, bool ember, const QString &port)
    {
        if (!passIntro())
            return false;
        // Checked by hand because the page preselects adding only while there are no instances.
        choice()->addButton->setChecked(true);
        wizard->next();
        if (wizard->currentId() != InstancesWizard::Page_Settings)
            return false;
        settings()->tkupEdit->setText(setup);
        // The box comes before the time because switching it rewrites the time field: off puts 0
        // there and on puts 3. A time set first would be lost.
        settings()->watchdogBox->setChecked(watchdog);
        // A null time leaves what the page shows, which is 3 on a new wizard.
        if (!time.isNull())
            settings()->inactivityEdit->setText(time);
        settings()->emberBox->setChecked(ember);
        settings()->portEdit->setText(port);
        // A bad port does not hold page 3 back. With 999 the wizard still reaches the overview,
        // and it is there that Finish is refused.
        wizard->next();
        return wizard->currentId() == InstancesWizard::Page_Conclusion;
    }

    // A new object over the same file for each call, returned without a copy since QSettings
    // cannot be copied. Qt shares pending changes between QSettings objects on one file within a
    // process, so this gives the values as the process sees them, even if they have not reached
    // the disk.
    QSettings written() const { return QSettings(tkma, QSettings::IniFormat); }
};

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name. Tests of the wizard and the import build their
// own Rig, so no instance or setting passes from one to the next.
class TstInstancesWizard : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so the name is set before any wizard or
    // manager exists.
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("TESK Studio Manager"));
    }

    void pagesAndLook()
    {
        Rig rig;
        InstancesWizard &w = *rig.wizard;
        QCOMPARE(w.windowTitle(), QStringLiteral("TESK STUDIO Instances Wizard"));
        QCOMPARE(w.wizardStyle(), QWizard::ModernStyle);
        // The length and both ends stand in for the whole style sheet. An edit in the middle that
        // changes its length has to change 978 as well.
        QCOMPARE(w.styleSheet().size(), 978);
        QVERIFY(w.styleSheet().startsWith(QStringLiteral("QWidget{ font: 15px \"Arial\";}")));
        QVERIFY(w.styleSheet().endsWith(QStringLiteral("QLineEdit{ padding: 0.5em; }")));
        QCOMPARE(w.pixmap(QWizard::LogoPixmap).size(), logoSize);
        QVERIFY(w.testOption(QWizard::HaveHelpButton));
        QVERIFY(w.testOption(QWizard::CancelButtonOnLeft));
        QVERIFY(w.testOption(QWizard::HaveCustomButton1));
        QCOMPARE(w.buttonText(QWizard::CustomButton1), QStringLiteral("Done"));
        QCOMPARE(w.startId(), 0);
        // The position in this list is the page id, so the order matters. The texts are compared
        // exactly, markup included.
        const QList<QPair<QString, QString>> titles = {
            { "Introduction",
                "The TESK STUDIO Manager can start all your <i>TESK STUDIO</i> instances and guard "
                "them,<br>and maintain the communication between Ember+ clients and the TESK "
                "STUDIO instances." },
            { "Select the next step", "Add, Change or Remove a TESK STUDIO Instance ?" },
            { "Select the instance", "Change or Remove the selected TESK STUDIO Instance" },
            { "Add / Change an Instance", "Fill in the right settings for this instance" },
            { "Overview", "The edited instance settings" },
        };
        QCOMPARE(w.pageIds(), (QList<int> { 0, 1, 2, 3, 4 }));
        for (int id = 0; id < 5; ++id) {
            QCOMPARE(w.page(id)->title(), titles[id].first);
            QCOMPARE(w.page(id)->subTitle(), titles[id].second);
            QCOMPARE(w.page(id)->pixmap(QWizard::WatermarkPixmap).size(), pixmapSize);
        }
        // The images the four wizards name are there, at the sizes they are shown.
        for (const char *name :
            { ":/Wizard/Server", ":/Wizard/Snmp", ":/Wizard/Osc", ":/Wizard/Filter" })
            QCOMPARE(QPixmap(QLatin1String(name)).size(), pixmapSize);
        // A resource that is missing gives a null pixmap of size 0 by 0, so comparing sizes also
        // finds an image left out of the resources.
        for (const char *name : { ":/Wizard/Check", ":/Wizard/UnCheck" })
            QCOMPARE(QPixmap(QLatin1String(name)).size(), QSize(32, 32));
        QVERIFY(!QPixmap(QStringLiteral(":/logo")).isNull());

        // Fields at construction.
        QCOMPARE(w.field(QStringLiteral("intro.tkmapath")).toString(), QString());
        // Fields read their widgets directly, so these are the values a user meets before any page
        // has been shown. The other tests build on them: adding is preselected, the time is 3 and
        // the port 9000.
        QCOMPARE(w.field(QStringLiteral("intro.doadd")).toBool(), true);
        QCOMPARE(w.field(QStringLiteral("intro.dochange")).toBool(), false);
        QCOMPARE(w.field(QStringLiteral("inst.watchdog")).toBool(), true);
        QCOMPARE(w.field(QStringLiteral("inst.inactivitytime")).toString(), QStringLiteral("3"));
        QCOMPARE(w.field(QStringLiteral("inst.ember")).toBool(), true);
        QCOMPARE(w.field(QStringLiteral("inst.emberport")).toString(), QStringLiteral("9000"));
        QCOMPARE(
            rig.intro()->tkmaEdit->accessibleName(), QStringLiteral("Manager configuration file"));
        QCOMPARE(rig.intro()->exeEdit->accessibleName(),
            QStringLiteral("TeskStudio application location"));
        QCOMPARE(rig.intro()->logEdit->accessibleName(), QStringLiteral("Log file location"));
        QCOMPARE(rig.settings()->portEdit->accessibleName(), QStringLiteral("Ember+ port number"));
        // The two read-only fields cannot be typed into, while the setup file can be.
        QVERIFY(rig.intro()->tkmaEdit->isReadOnly());
        QVERIFY(rig.settings()->exeEdit->isReadOnly());
        QVERIFY(!rig.settings()->tkupEdit->isReadOnly());
    }

    // The temporary folder is known only once the Rig exists, so the rows use the words EXE, LOGS
    // and DIR, which the test replaces with real paths in the fields and in the expected message
    // alike.
    void introRefusesAndApplies_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::newRow("all usable") << "EXE"
                                    << "LOGS"
                                    << "DIR/new.tkma"
                                    << "";
        QTest::newRow("program not executable") << "DIR/TeskStudio.txt"
                                                << "LOGS"
                                                << "DIR/new.tkma"
                                                << "Not a valid program: DIR/TeskStudio.txt";
        QTest::newRow("program of another name") << "DIR/Other"
                                                 << "LOGS"
                                                 << "DIR/new.tkma"
                                                 << "Not a valid program: DIR/Other";
        // An empty path is refused like a wrong one, and the message then ends right after the
        // colon and space.
        QTest::newRow("program missing") << ""
                                         << "LOGS"
                                         << "DIR/new.tkma"
                                         << "Not a valid program: ";
        // The message names the log folder itself, although it is the folders above it that do not
        // exist.
        QTest::newRow("log parent missing") << "EXE"
                                            << "DIR/no/such/logs"
                                            << "DIR/new.tkma"
                                            << "Directory is not writable: DIR/no/such/logs";
        // Here the message names the folder and not the file: for DIR/none/x.tkma it is DIR/none.
        QTest::newRow("config folder missing") << "EXE"
                                               << "LOGS"
                                               << "DIR/none/x.tkma"
                                               << "Directory is not writable: DIR/none";
    }

    // Fills page 0 with one row and presses Next. An accepted row must move to page 1 without a
    // box and reach the manager; a refused one must show exactly one box and stay on page 0.
    void introRefusesAndApplies()
    {
        QFETCH(QString, program);
        QFETCH(QString, log);
        QFETCH(QString, config);
        QFETCH(QString, message);
        Rig rig;
        tk::test::makeFile(rig.dir.filePath(QStringLiteral("TeskStudio.txt")));
        // This file can be run and differs from the real program only in its name, so only the
        // name can be the reason to turn it down.
        tk::test::makeProgram(rig.dir.path(), QStringLiteral("Other"));
        // Takes its string by value because replace() changes the string it is called on.
        auto fill = [&](QString s) {
            return s.replace(QLatin1String("EXE"), rig.exe)
                .replace(QLatin1String("LOGS"), rig.logs)
                .replace(QLatin1String("DIR"), rig.dir.path());
        };
        const QString before = rig.manager->exePath;
        rig.wizard->show();
        rig.intro()->exeEdit->setText(fill(program));
        rig.intro()->logEdit->setText(fill(log));
        rig.intro()->tkmaEdit->setText(fill(config));
        // Has to exist before next(): a modal box keeps next() from returning until it is closed,
        // and the answerer's timer goes on firing inside the box's own event loop.
        BoxAnswerer boxes;
        rig.wizard->next();
        if (message.isEmpty()) {
            QCOMPARE(boxes.titles, QStringList());
            QCOMPARE(rig.wizard->currentId(), 1);
            QCOMPARE(rig.manager->exePath, rig.exe);
            QCOMPARE(rig.manager->logPath, rig.logs);
            QCOMPARE(rig.manager->tkmaFileName(), fill(config));
        } else {
            QCOMPARE(boxes.titles, QStringList { QStringLiteral("Wizard Help") });
            QCOMPARE(boxes.texts.value(0), fill(message));
            QCOMPARE(rig.wizard->currentId(), 0);
            // Only the rows with a bad program can show this. The log and configuration rows carry
            // the usable program, so the path would tell nothing there.
            if (message.startsWith(QLatin1String("Not a valid")))
                QCOMPARE(rig.manager->exePath, before);
        }
    }

    void unwritableLogParentIsRefused()
    {
        Rig rig;
        // A folder without write permission; as root, whom permissions do not stop, a folder
        // of a file system that refuses writing.
        QString locked = rig.dir.filePath(QStringLiteral("locked"));
        if (geteuid() == 0) {
            locked = QStringLiteral("/proc/sys");
            if (QFileInfo(locked).isWritable())
                QSKIP("no folder here refuses root's writing");
        } else {
            // The inner folder is made while its parent can still be written. It exists and is
            // itself writable, so the refusal has to come from looking at the parent.
            QVERIFY(QDir().mkpath(locked + QStringLiteral("/logs")));
            QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        rig.wizard->show();
        rig.intro()->exeEdit->setText(rig.exe);
        rig.intro()->logEdit->setText(locked + QStringLiteral("/logs"));
        rig.intro()->tkmaEdit->setText(rig.tkma);
        BoxAnswerer boxes;
        rig.wizard->next();
        // Write permission is given back before the first check. A failing check leaves the
        // function at once, and the temporary folder could not then remove what lies in a locked
        // folder.
        if (geteuid() != 0)
            QFile::setPermissions(
                locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(boxes.titles, QStringList { QStringLiteral("Wizard Help") });
        QCOMPARE(boxes.texts,
            QStringList { QStringLiteral("Directory is not writable: %1/logs").arg(locked) });
        QCOMPARE(rig.wizard->currentId(), 0);
        QVERIFY(rig.manager->logPath != locked + QStringLiteral("/logs"));
    }

    // Follows one instance from the page fields through the overview texts to the manager's list
    // and the file, then adds it again to show that the setup file decides which instance is
    // meant.
    void addingWritesTheInstance()
    {
        Rig rig;
        const QString setup = rig.setupFile(QStringLiteral("studio1.tkup"));
        // The null time keeps the page's own value, which is where the 3 in the guard line, the
        // instance and the file comes from.
        QVERIFY(rig.toOverview(setup, true, QString(), true, QStringLiteral("9000")));
        QVERIFY(rig.overview()->isComplete());
        QCOMPARE(rig.overview()->startLine->text(),
            QStringLiteral(
                "- The Manager will start <br><b>%1</b> with the setup file <br><b>%2</b>")
                .arg(rig.exe, setup));
        QCOMPARE(rig.overview()->guardLine->text(),
            QStringLiteral(
                "- The Manager will guard the instance and will restart it when there is "
                "no activity detected within <b>3</b> seconds."));
        QCOMPARE(rig.overview()->emberLine->text(),
            QStringLiteral("- The Manager will start an Ember+ service so that Ember+ Clients can "
                           "controll this instance through port <b>9000</b>."));
        // click() does nothing on a disabled button, so this also needs the overview to be
        // complete.
        rig.wizard->button(QWizard::FinishButton)->click();
        QVERIFY(!rig.wizard->isVisible());
        QCOMPARE(rig.wizard->result(), int(QDialog::Accepted));
        QCOMPARE(rig.manager->instances.size(), 1);
        // Refers into the manager's list, so it is read only before the second Finish, which may
        // change that list.
        const TK_Instance &r = rig.manager->instances.first();
        QCOMPARE(r.inactivityTime, 3);
        QCOMPARE(r.emberPort, 9000);
        // Guarded comes from the watchdog box; watchdogOff ends with kConfigured alone.
        QCOMPARE(r.flags, TK_Instance::kConfigured | TK_Instance::kGuarded);
        QSettings s(rig.tkma, QSettings::IniFormat);
        // The key without a suffix holds the setup file, and the other values add _exe,
        // _inactivitytime or _emberport to the same name. Numbering starts at 0.
        QCOMPARE(s.value(QStringLiteral("Instances/Instance0")).toString(), setup);
        QCOMPARE(s.value(QStringLiteral("Instances/Instance0_exe")).toString(), rig.exe);
        QCOMPARE(s.value(QStringLiteral("Instances/Instance0_inactivitytime")).toString(),
            QStringLiteral("3"));
        QCOMPARE(s.value(QStringLiteral("Instances/Instance0_emberport")).toString(),
            QStringLiteral("9000"));

        // The same setup file added again stays one instance.
        QVERIFY(rig.toOverview(setup, true, QStringLiteral("7"), true, QStringLiteral("9000")));
        // The instance already holds port 9000. Finish works only because an instance's own port
        // does not count as taken when it is set again.
        rig.wizard->button(QWizard::FinishButton)->click();
        QCOMPARE(rig.manager->instances.size(), 1);
        QCOMPARE(rig.manager->instances.first().inactivityTime, 7);
        QCOMPARE(
            rig.written().value(QStringLiteral("Instances/Instance0_inactivitytime")).toString(),
            QStringLiteral("7"));
        // A second entry would mean the repeated setup file had been taken for a new instance.
        QVERIFY(!rig.written().contains(QStringLiteral("Instances/Instance1")));
    }

    // With the watchdog off the time is 0, the instance is neither started nor guarded, and it is
    // still kept in the list and in the file.
    void watchdogOff()
    {
        Rig rig;
        const QString setup = rig.setupFile(QStringLiteral("quiet.tkup"));
        QVERIFY(rig.passIntro());
        // No choice is made on page 1, since adding is preselected while there are no instances.
        rig.wizard->next();
        InstanceSettingsPage *p = rig.settings();
        // isVisible() is true only when the page around the notice is showing too, so this can be
        // checked only once page 3 is the current page.
        QVERIFY(!p->notice->isVisible());
        p->watchdogBox->setChecked(false);
        QCOMPARE(p->inactivityEdit->text(), QStringLiteral("0"));
        QVERIFY(p->notice->isVisible());
        QCOMPARE(p->notice->text(),
            QStringLiteral("<b>Instance is only started if watchdog has controll</b>"));
        p->watchdogBox->setChecked(true);
        QCOMPARE(p->inactivityEdit->text(), QStringLiteral("3"));
        // A time typed by the user gives way to 0 as well when the watchdog goes off; it is not
        // only the default 3 that is replaced.
        p->inactivityEdit->setText(QStringLiteral("12"));
        p->watchdogBox->setChecked(false);
        QCOMPARE(p->inactivityEdit->text(), QStringLiteral("0"));
        p->tkupEdit->setText(setup);
        rig.wizard->next();
        QCOMPARE(rig.overview()->startLine->text(),
            QStringLiteral(
                "- The Manager will <b>not</b> automatically start the instance<br><b>%1</b>")
                .arg(setup));
        QCOMPARE(rig.overview()->guardLine->text(),
            QStringLiteral("- The Manager will not guard the instance."));
        rig.wizard->button(QWizard::FinishButton)->click();
        QCOMPARE(rig.manager->instances.size(), 1);
        QCOMPARE(rig.manager->instances.first().inactivityTime, 0);
        QCOMPARE(rig.manager->instances.first().flags, TK_Instance::kConfigured);
        QCOMPARE(
            rig.written().value(QStringLiteral("Instances/Instance0_inactivitytime")).toString(),
            QStringLiteral("0"));
    }

    // The rows stand on both sides of each limit: 999 is refused and 1000 taken, 65535 is taken
    // and 65536 refused. The setup name decides whose port is checked, as the test gives 9100 to
    // other.tkup beforehand.
    void overviewPortTexts_data()
    {
        QTest::addColumn<bool>("ember");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("setupName"); // the instance being added
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("finish");
        const QString invalid = "<span style=\"color:red;\">- Error: the Ember port has an invalid "
                                "value <b>%1</b></span>";
        const QString taken = "<span style=\"color:red;\">- Error: the Ember port is already taken "
                              "<b>%1</b></span>";
        const QString ok = "- The Manager will start an Ember+ service so that Ember+ Clients can "
                           "controll this instance through port <b>%1</b>.";
        QTest::newRow("999") << true << "999"
                             << "new.tkup" << invalid.arg("999") << false;
        QTest::newRow("1000") << true << "1000"
                              << "new.tkup" << ok.arg("1000") << true;
        QTest::newRow("65535") << true << "65535"
                               << "new.tkup" << ok.arg("65535") << true;
        QTest::newRow("65536") << true << "65536"
                               << "new.tkup" << invalid.arg("65536") << false;
        QTest::newRow("70000") << true << "70000"
                               << "new.tkup" << invalid.arg("70000") << false;
        QTest::newRow("negative") << true << "-9000"
                                  << "new.tkup" << invalid.arg("-9000") << false;
        QTest::newRow("text") << true << "abc"
                              << "new.tkup" << invalid.arg("abc") << false;
        QTest::newRow("taken by another") << true << "9100"
                                          << "new.tkup" << taken.arg("9100") << false;
        // The same port as in the row above, but now the instance being set up is the one that
        // holds it, so it is no clash.
        QTest::newRow("its own port") << true << "9100"
                                      << "other.tkup" << ok.arg("9100") << true;
        // Port 1 would be refused with Ember+ on. With it off the port is not judged, and Finish
        // stays open.
        QTest::newRow("off") << false << "1"
                             << "new.tkup"
                             << "- The Manager will not start an Ember+ service for this instance"
                             << true;
    }

    void overviewPortTexts()
    {
        QFETCH(bool, ember);
        QFETCH(QString, port);
        QFETCH(QString, setupName);
        QFETCH(QString, line);
        QFETCH(bool, finish);
        Rig rig;
        const QString other = rig.setupFile(QStringLiteral("other.tkup"));
        // Put straight into the manager, without the wizard, so that port 9100 is in use before
        // the overview looks. The numbers are the port and then the inactivity time.
        rig.manager->instanceCreate(rig.manager->instanceUIUD(other), rig.exe, other, 9100, 3,
            TK_Instance::kConfigured | TK_Instance::kGuarded);
        // In the row with other.tkup this writes the same file again and gives the same path, so
        // the wizard meets the existing instance.
        const QString setup = rig.setupFile(setupName);
        QVERIFY(rig.toOverview(setup, true, QString(), ember, port));
        QCOMPARE(rig.overview()->emberLine->text(), line);
        QCOMPARE(rig.overview()->isComplete(), finish);
        // The button has to follow the page's isComplete(), otherwise a refused port could still
        // be saved.
        QCOMPARE(rig.wizard->button(QWizard::FinishButton)->isEnabled(), finish);
    }

    // The same button means something different on each page, so one wizard is led through all of
    // them. The steps build on each other: page 2 can be reached only because the instance was
    // added before.
    void doneButtonPerPage()
    {
        Rig rig;
        const QString before = rig.manager->exePath;
        InstancesWizard &w = *rig.wizard;
        // Page 0: closes as accepted without taking page 0's edits.
        w.show();
        rig.intro()->exeEdit->setText(rig.dir.filePath(QStringLiteral("Elsewhere/TeskStudio")));
        w.button(QWizard::CustomButton1)->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(rig.manager->exePath, before);
        QVERIFY(rig.manager->instances.isEmpty());

        // Page 1: acts as Next.
        QVERIFY(rig.passIntro());
        // Goes from page 1 to page 3, as page 2 is only for changing or removing.
        w.button(QWizard::CustomButton1)->click();
        QCOMPARE(w.currentId(), 3);
        // Page 3: Next, refused while the setup file is empty.
        w.button(QWizard::CustomButton1)->click();
        // Nothing here answers message boxes, so the refusal has to come without a modal one.
        QCOMPARE(w.currentId(), 3);
        rig.settings()->tkupEdit->setText(rig.setupFile(QStringLiteral("d.tkup")));
        w.button(QWizard::CustomButton1)->click();
        QCOMPARE(w.currentId(), 4);
        // Page 4: nothing.
        w.button(QWizard::CustomButton1)->click();
        QCOMPARE(w.currentId(), 4);
        QVERIFY(w.isVisible());
        w.button(QWizard::FinishButton)->click();
        QCOMPARE(rig.manager->instances.size(), 1);

        // Page 2 without a current row: nothing; with one: Next to page 3.
        QVERIFY(rig.passIntro());
        QVERIFY(!rig.choice()->addButton->isChecked()); // there is an instance now
        QVERIFY(!rig.choice()->changeButton->isChecked());
        // Once there is an instance neither choice is preselected, and Next must not guess one.
        w.next();
        QCOMPARE(w.currentId(), 1); // no choice yet
        rig.choice()->changeButton->setChecked(true);
        w.button(QWizard::CustomButton1)->click();
        QCOMPARE(w.currentId(), 2);
        QCOMPARE(rig.change()->table->rowCount(), 1);
        w.button(QWizard::CustomButton1)->click();
        QCOMPARE(w.currentId(), 2);
        // Choosing a row is what makes page 2 complete; its setup file then fills page 3.
        rig.change()->table->setCurrentCell(0, 0);
        w.button(QWizard::CustomButton1)->click();
        QCOMPARE(w.currentId(), 3);
        QCOMPARE(rig.settings()->tkupEdit->text(), rig.dir.filePath(QStringLiteral("d.tkup")));
        w.reject();
    }

    void editInstanceLocksPathsAndUpdatesInPlace()
    {
        // EditInstance opens at page 3 and so never passes page 0. The configuration file has to
        // be known from the start for Finish to have somewhere to write.
        Rig rig(QByteArray("[Instances]\n"));
        const QString a = rig.setupFile(QStringLiteral("a.tkup"));
        const QString b = rig.setupFile(QStringLiteral("b.tkup"));
        Manager &m = *rig.manager;
        // Port 0 stands for no Ember+ service, which is why the box is expected to be off for this
        // instance and on 9200 for the other.
        m.instanceCreate(
            m.instanceUIUD(a), rig.exe, a, 0, 5, TK_Instance::kConfigured | TK_Instance::kGuarded);
        m.instanceCreate(m.instanceUIUD(b), rig.exe, b, 9200, 3,
            TK_Instance::kConfigured | TK_Instance::kGuarded);
        // The running instance b reported itself.
        m.instance(m.instanceUIUD(b))->pid = 4242;

        rig.wizard->EditInstance(0);
        QCOMPARE(rig.wizard->currentId(), 3);
        InstanceSettingsPage *p = rig.settings();
        QCOMPARE(p->tkupEdit->text(), a);
        QVERIFY(p->watchdogBox->isChecked());
        QCOMPARE(p->inactivityEdit->text(), QStringLiteral("5"));
        QVERIFY(!p->notice->isVisible());
        QVERIFY(!p->emberBox->isChecked());
        // The casts give the list a single element type, which a loop over braces needs when the
        // widgets are of different classes.
        for (QWidget *locked :
            { static_cast<QWidget *>(p->exeEdit), static_cast<QWidget *>(p->tkupEdit),
                static_cast<QWidget *>(p->exeButton), static_cast<QWidget *>(p->tkupButton) })
            QVERIFY(!locked->isEnabled());
        rig.wizard->reject();

        // A new port for b: b is updated where it is, not ended and made again.
        rig.wizard->EditInstance(1);
        QCOMPARE(p->tkupEdit->text(), b);
        QCOMPARE(p->portEdit->text(), QStringLiteral("9200"));
        p->portEdit->setText(QStringLiteral("9300"));
        rig.wizard->next();
        QVERIFY(rig.overview()->isComplete());
        rig.wizard->button(QWizard::FinishButton)->click();
        const TK_Instance *r = m.instance(m.instanceUIUD(b));
        QVERIFY(r);
        QCOMPARE(r->emberPort, 9300);
        // The number is also part of the key in the file, so keeping 1 means Instance1_emberport
        // is changed and no new entry appears.
        QCOMPARE(r->instanceNr, 1);
        // The mark set above is still there. An instance ended and made again would have lost it.
        QCOMPARE(r->pid, 4242);
        QCOMPARE(m.instances.size(), 2);
        QCOMPARE(rig.written().value(QStringLiteral("Instances/Instance1_emberport")).toString(),
            QStringLiteral("9300"));
        // Accept set the start page back: the next run opens at page 0 with the paths free.
        QCOMPARE(rig.wizard->startId(), 0);

        // A row no instance has keeps the instance being edited.
        rig.wizard->EditInstance(7);
        // Only rows 0 and 1 exist, so row 7 must neither crash nor empty the page.
        QCOMPARE(p->tkupEdit->text(), b);
        rig.wizard->reject();
    }

    // Closing the window takes over page 0's paths, unlike the Done button there, which leaves
    // them.
    void closingAppliesIntroAndRemembersSize()
    {
        Rig rig;
        rig.wizard->show();
        rig.intro()->tkmaEdit->setText(rig.tkma);
        rig.intro()->exeEdit->setText(rig.exe);
        rig.intro()->logEdit->setText(rig.logs);
        rig.wizard->resize(880, 610);
        QCloseEvent e;
        // Marks the event as sent by the window system, as when a user closes the window. The
        // helper is made for key events but sets the flag on any event.
        QSpontaneKeyEvent::setSpontaneous(&e);
        // event() is protected in the widget classes and public in QObject. The call is virtual,
        // so it still reaches the wizard's own handling.
        static_cast<QObject *>(rig.wizard.get())->event(&e);
        QVERIFY(e.isAccepted());
        QCOMPARE(rig.manager->tkmaFileName(), rig.tkma);
        QCOMPARE(rig.manager->exePath, rig.exe);
        // The Rig was made without content, so the file can exist only because closing created it.
        QVERIFY(QFileInfo::exists(rig.tkma));
        rig.wizard->hide();
        // A different size in between, so that 880 by 610 can come only from what was remembered
        // and not from a window left as it was.
        rig.wizard->resize(400, 300);
        rig.wizard->show();
        QCOMPARE(rig.wizard->size(), QSize(880, 610));
        QCOMPARE(rig.wizard->currentId(), 0);
        QCOMPARE(rig.intro()->tkmaEdit->text(), rig.tkma);
        rig.wizard->reject();
    }

    void removeOnPage2SurvivesCancel()
    {
        Rig rig(QByteArray("[Instances]\n"));
        const QString a = rig.setupFile(QStringLiteral("a.tkup"));
        Manager &m = *rig.manager;
        m.instanceCreate(
            m.instanceUIUD(a), rig.exe, a, 0, 3, TK_Instance::kConfigured | TK_Instance::kGuarded);
        // Puts the instance into the file first, so that its entry there can be seen to outlast
        // the removal at the end.
        m.settingsWriteTKMA();
        QVERIFY(rig.passIntro());
        rig.choice()->changeButton->setChecked(true);
        rig.wizard->next();
        QCOMPARE(rig.change()->table->item(0, 0)->text(), a);
        rig.change()->table->setCurrentCell(0, 0);
        {
            // The block ends this answerer before the next one starts. With both alive, either
            // timer could answer the box.
            BoxAnswerer no(QMessageBox::No);
            rig.change()->removeButton->click();
            QCOMPARE(no.texts,
                QStringList {
                    QStringLiteral("Are you sure to stop handling instance:\n%1").arg(a) });
        }
        QCOMPARE(m.instances.size(), 1);
        // Answering No also clears the current row, so the row has to be chosen again before the
        // next try.
        QCOMPARE(rig.change()->table->currentRow(), -1);
        rig.change()->table->setCurrentCell(0, 0);
        {
            BoxAnswerer yes(QMessageBox::Yes);
            rig.change()->removeButton->click();
        }
        QCOMPARE(rig.change()->table->rowCount(), 0);
        QVERIFY(m.instances.isEmpty());
        // Cancel does not bring the instance back: the removal took effect in the manager as soon
        // as Yes was answered.
        rig.wizard->reject();
        QVERIFY(m.instances.isEmpty());
        // Not written yet.
        QVERIFY(rig.written().contains(QStringLiteral("Instances/Instance0")));
    }

    // The imported file takes the place of the whole configuration file, after the old one has
    // been set aside. Imports that fail must leave both the file and the list as they were.
    void importOldIniFile()
    {
        Rig rig(QByteArray("[Instances]\nInstance0=/old/one.tkup\n"));
        Manager &m = *rig.manager;
        m.tkmaSettings->setValue(QStringLiteral("Options/Pending"), 1); // not yet on disk
        const QString old = rig.dir.filePath(QStringLiteral("old.ini"));
        const QString setup = rig.setupFile(QStringLiteral("imp.tkup"));
        QString winSetup = setup;
        // Paths as Windows writes them. The file is put together as plain text because QSettings
        // would double each backslash on writing.
        winSetup.replace(QLatin1Char('/'), QLatin1Char('\\'));
        QVERIFY(!tk::test::makeFile(old,
            QStringLiteral(
                "[Instances]\nInstance0=%1\nInstance0_emberport=9400\nInstance0_inactivitytime=4\n")
                .arg(winSetup)
                .toUtf8())
                     .isEmpty());
        QCOMPARE(importOldIni(&m, old), ImportResult::Done);
        // The file it replaced is kept, with what the core had set.
        const QByteArray backup = tk::test::readWholeFile(rig.tkma + QStringLiteral(".bak"));
        QVERIFY(backup.contains("Instance0=/old/one.tkup"));
        // This value was set but never saved by the test, so the import has to write out pending
        // settings before it makes the backup.
        QVERIFY(backup.contains("Pending=1"));
        // The imported instances are live and the file holds them with slashes.
        QCOMPARE(m.tkmaFileName(), rig.tkma);
        QCOMPARE(m.instances.size(), 1);
        QCOMPARE(m.instances.first().setupPath, setup);
        QCOMPARE(m.instances.first().emberPort, 9400);
        QCOMPARE(rig.written().value(QStringLiteral("Instances/Instance0")).toString(), setup);
        // Shows that the old content is replaced and not merged, since a merge would have kept
        // this key.
        QVERIFY(!rig.written().contains(QStringLiteral("Options/Pending")));

        // What cannot be read, or is no INI file, changes nothing.
        const QByteArray now = tk::test::readWholeFile(rig.tkma);
        QCOMPARE(importOldIni(&m, rig.dir.filePath(QStringLiteral("missing.ini"))),
            ImportResult::Unreadable);
        QVERIFY(!tk::test::makeFile(rig.dir.filePath(QStringLiteral("empty.ini")), "").isNull());
        // The file exists and can be read, but an empty one does not count as an INI file, so the
        // result differs from that for a missing file.
        QCOMPARE(
            importOldIni(&m, rig.dir.filePath(QStringLiteral("empty.ini"))), ImportResult::NotIni);
        QCOMPARE(tk::test::readWholeFile(rig.tkma), now);
        QCOMPARE(m.instances.size(), 1);
    }

    void importWithoutConfiguration()
    {
        Rig rig;
        const QString old = tk::test::makeFile(
            rig.dir.filePath(QStringLiteral("old.ini")), "[Instances]\nInstance0=x\n");
        // The old file is a proper INI file, so the missing target is the only reason for this
        // result, and nothing may be loaded.
        QCOMPARE(importOldIni(rig.manager.get(), old), ImportResult::NoConfiguration);
        QVERIFY(rig.manager->instances.isEmpty());
    }

    void programCheck_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("TeskStudio") << "TeskStudio" << true << true;
        QTest::newRow("not executable") << "TeskStudio" << false << false;
        // The name has to match in upper and lower case too.
        QTest::newRow("other name") << "teskstudio" << true << false;
        QTest::newRow("folder") << "TeskStudioDir" << true << false;
    }

    void programCheck()
    {
        QFETCH(QString, name);
        QFETCH(bool, executable);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        QString path = dir.filePath(name);
        // A name ending in Dir asks for a folder; otherwise the second column decides between a
        // file that can be run and one that cannot.
        if (name.endsWith(QLatin1String("Dir")))
            QVERIFY(QDir().mkpath(path));
        else if (executable)
            path = tk::test::makeProgram(dir.path(), name);
        else
            QVERIFY(!tk::test::makeFile(path).isEmpty());
        QCOMPARE(isTeskStudioProgram(path), accepted);
    }
};

// Makes the QApplication that widgets need and runs the slots above. The include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TstInstancesWizard)
#include "tst_instanceswizard.moc"

// The main window's instance identity (title, NDI publication through the stand-in runtime,
// group tag, dialog titles), the quality display, the reload of the current station, the
// connection wizard, the instance start file and backup and restore of all the instance's data,
// on one main window as the program builds it.
#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/audioio/chooseaudioio.h"
#include "app/controller/clivelib.h"
#include "app/controller/ndi/ndiaudiobackend.h"
#include "app/editor/choosename.h"
#include "app/live/studiowindow.h"
#include "app/main/backuprestore.h"
#include "app/main/mainwindow.h"
#include "app/main/programglobals.h"
#include "app/main/remote.h"
#include "app/settings/backupseal.h"
#include "app/settings/settingsfile.h"
#include "app/settings/ui/settingsdialog.h"
#include "app/stations/phonebookio.h"
#include "app/stations/ui/choosestation.h"
#include "app/stations/ui/connectionwizard.h"
#include "foundation/archive/ziparchive.h"
#include "foundation/crypto/cryptaes.h"
#include "foundation/crypto/messagescrambler.h"
#include "tests/app/controller/fakendicontrol.h"
#include "tests/app/main/freshhome.h"
#include "tests/app/main/modalscript.h"
#include "tests/app/stations/storefixture.h"
#include "tests/support/filedialog.h"
#include "tests/support/testsupport.h"
#include "ui_choosename.h"
#include "ui_mainwindow.h"
#include "ui_studiowindow.h"

using tk::test::answerBox;
using tk::test::ModalScript;
using tk::test::typePassword;

namespace {

// Checks how one main window presents itself under its instance name, and how its settings and
// phonebooks are copied, backed up and restored. The slots share the window, the program's
// settings and the phonebook store, and run in the order of their declaration; later ones build on
// what earlier ones leave, such as the instance name Studio Nord or the second settings file.
// Blocking dialogs are answered by a ModalScript, whose steps are queued and started before the
// call that opens the first dialog. For restores, the settings folder is turned into a map of file
// states before and after, and the two maps are compared.
const QString kPassword = QStringLiteral("backup password of 30 bytes ok");

QByteArray checksum(const QString &path)
{
    return QCryptographicHash::hash(tk::test::readWholeFile(path), QCryptographicHash::Sha256);
}

// Every file below folder with its checksum.
QMap<QString, QByteArray> folderState(const QString &folder)
{
    QMap<QString, QByteArray> state;
    // Hidden files count too, so a leftover with a leading dot would show up as a difference.
    // Folders themselves are not listed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keys are relative, such as Phonebooks/local.csv, and the map sorts them, so the order in
        // which the iterator finds the files has no effect on a comparison.
        state.insert(QDir(folder).relativeFilePath(path), checksum(path));
    }
    return state;
}

// What a restore may change: every file below folder with its checksum, settings files by
// their keys. The dialogs' places (group "Geometry") are left out: the password dialog keeps its
// own there.
QMap<QString, QByteArray> dataState(const QString &folder)
{
    QMap<QString, QByteArray> state = folderState(folder);
    for (auto it = state.begin(); it != state.end(); ++it) {
        if (!it.key().endsWith(QLatin1String(".tkup")))
            continue;
        // Settings files are compared by content and not by bytes, because writing one again may
        // change its layout without changing a value.
        QSettings s(folder + QLatin1Char('/') + it.key(), QSettings::IniFormat);
        QByteArray keys;
        // Each key gives one line: the key Options/RestoreCheck with the value after becomes
        // "Options/RestoreCheck=after".
        for (const QString &key : s.allKeys()) {
            if (!key.startsWith(QLatin1String("Geometry/")))
                keys += key.toUtf8() + '=' + s.value(key).toString().toUtf8() + '\n';
        }
        // Replaces the checksum in place; no entry is added or removed, so the iterator stays
        // valid.
        it.value() = keys;
    }
    return state;
}

QStringList stagingFolders()
{
    // Matches files as well as folders, hidden ones included. The temporary location follows
    // TMPDIR, which main() points at a folder of this run.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
        .entryList({ QStringLiteral("TESKBCK*") }, QDir::AllEntries | QDir::Hidden);
}

} // namespace

// The production link's rename check stands in here: it notes the name under which the
// instance was published when the check ran.
class IdentityWindow : public MainWindow
{
    Q_OBJECT
public:
    // One entry for each run of the check, so its length tells how often the check ran.
    QStringList namesAtRenameCheck;

public slots:
    void testProdNewInstanceName()
    {
        // Without an NDI backend the cast gives null and an empty name is noted, so the list still
        // shows that the check ran.
        auto *ndi = dynamic_cast<NdiAudioBackend *>(controller()->ndiBackend());
        namesAtRenameCheck << (ndi ? QString::fromUtf8(ndi->base().senderName()) : QString());
    }
};

class TstMainWindowIdentity : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<IdentityWindow> m_window;
    // Counts the quits a restore asks for; the hook set in initTestCase raises it instead of
    // ending the program.
    int m_quits = 0;

    QSettings &settings() { return tk::settingsfile::inisettings(); }
    // The path ends in a slash: the tests append names such as Phonebooks/local.csv directly.
    QString settingsFolder() const { return inipath; }
    tk::SettingsModel &model() { return m_window->settingsDialog()->model(); }
    // Null when the controller runs another backend. initTestCase verifies it once, and the later
    // slots use the result without a check.
    NdiAudioBackend *ndi()
    {
        return dynamic_cast<NdiAudioBackend *>(m_window->controller()->ndiBackend());
    }

    // Runs the backup of the main window into archive with password; the final box's title and
    // text come back.
    QPair<QString, QString> backup(const QString &archive, const QString &password)
    {
        QString title, text;
        ModalScript script;
        // The steps answer in this order: first the password dialog, then the closing box, whether
        // it reports success or an error.
        script.then<choosename>(typePassword(password)).then<QMessageBox>(answerBox(&title, &text));
        script.start();
        // Blocks until the box is answered, so title and text are filled when it returns.
        m_window->doBackupData(archive);
        return { title, text };
    }

    // The backup archive of the current settings and phonebooks.
    void makeBackup(const QString &archive)
    {
        // A failed compare returns from this helper alone: the test is marked as failed, but the
        // calling slot goes on.
        const auto [title, text] = backup(archive, kPassword);
        QCOMPARE(title, QStringLiteral("Backup data done"));
        QCOMPARE(text, QStringLiteral("All Data Saved to:\n%1").arg(archive));
    }

    void addStation(const QString &name)
    {
        phonebookIO *store = m_window->phonebooks();
        // The station goes into book 0 and is expected at its end, where reLoadProfile picks it up
        // at count() - 1.
        QVERIFY(store->AddStation(0, tk::test::station(name), -1));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        {
            // Closed before the window is built, so that the values are in the file when the
            // program reads its settings.
            QSettings pre(tk::settingsfile::defaultInstanceFile(), QSettings::IniFormat);
            // The upper bound is exclusive, so the number lies between 10000000 and 99999998 and
            // has eight digits in every run.
            pre.setValue(QStringLiteral("System/BusKey"),
                QString::number(10000000 + QRandomGenerator::global()->bounded(89999999)));
            pre.setValue(QStringLiteral("Options/LogDir"), m_dir.path());
            pre.setValue(QStringLiteral("Options/Ember/Name"), QStringLiteral("Studio Nord"));
        }
        // Set before the window exists and before any restore, as a restore would otherwise end
        // the test program.
        tk::main::setRestoreQuit([this] { ++m_quits; });
        commandline = { QByteArrayLiteral("TeskStudio") };
        m_window = std::make_unique<IdentityWindow>();
        // Before the first show there is no manager link: the instance name is never the title.
        model().emberNameAsTitle = true;
        m_window->SetEmberOptions();
        QVERIFY(!remote);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("TESK STUDIO"));
        // isHidden() reads the widget's own flag. isVisible() would be false here in any case,
        // since the window has not been shown yet.
        QVERIFY(m_window->livePanel()->form()->EmberTag->isHidden());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // The link comes up from the event loop some time after the show, hence the wait. The
        // title and rename tests use remote without checking it again.
        QTRY_VERIFY(remote != nullptr);
        QVERIFY2(ndi() && ndi()->isAvailable(), "the stand-in NDI runtime is not loaded");
    }

    void cleanupTestCase()
    {
        // The window goes first, while the hook is still in place; the hook is cleared afterwards
        // because its lambda holds a pointer to this object.
        m_window.reset();
        tk::main::setRestoreQuit(nullptr);
    }

    void title_data()
    {
        // Each row sets both flags, so neither depends on the row before. What the last row sets
        // stays in the model for the slots that follow.
        QTest::addColumn<bool>("nameAsTitle");
        QTest::addColumn<bool>("nameAsTag");
        QTest::addColumn<QString>("title");
        QTest::newRow("name as title") << true << false << QStringLiteral("Studio Nord");
        QTest::newRow("settings file name") << false << true << QStringLiteral("TESK STUDIO");
    }

    // Under the manager link: the title, the group tag and the two dialogs' titles.
    void title()
    {
        QFETCH(bool, nameAsTitle);
        QFETCH(bool, nameAsTag);
        QFETCH(QString, title);
        model().emberNameAsTitle = nameAsTitle;
        model().emberNameAsTag = nameAsTag;
        // The flags are plain fields of the model; this call is what brings them to the window,
        // the panel and the dialogs.
        m_window->SetEmberOptions();
        QCOMPARE(m_window->windowTitle(), title);
        QCOMPARE(m_window->settingsDialog()->windowTitle(), title + QStringLiteral(" / Options"));
        QCOMPARE(m_window->stationChooser()->windowTitle(),
            title + QStringLiteral(" / Select a station"));
        StudioWindow *panel = m_window->livePanel();
        QCOMPARE(panel->form()->EmberTag->isHidden(), !nameAsTag);
        // The text is the instance name in both rows, even where the tag itself is hidden.
        QCOMPARE(panel->form()->EmberTag->text(), QStringLiteral("Studio Nord"));
        // The window has to take over the panel's height limits, with the tag shown as well as
        // hidden.
        QCOMPARE(m_window->maximumHeight(), panel->maximumHeight());
        QCOMPARE(m_window->minimumHeight(), panel->minimumHeight());
        QCOMPARE(remote->instanceName(), QStringLiteral("Studio Nord"));
    }

    // A rename reaches the production link's check while the old name is still published; the
    // new name and metadata go out after it, and a sender of the runtime carries them.
    void renamePublishesAfterTheProductionCheck()
    {
        // Earlier calls of SetEmberOptions may have left entries; from here on the list holds what
        // this rename causes.
        m_window->namesAtRenameCheck.clear();
        model().emberName = QStringLiteral("Studio Süd");
        m_window->SetEmberOptions();
        // Comparing the whole list proves two things: the check ran exactly once, and Studio Nord
        // was still the sender's name at that moment.
        QCOMPARE(m_window->namesAtRenameCheck, QStringList { QStringLiteral("Studio Nord") });
        QCOMPARE(QString::fromUtf8(ndi()->base().senderName()), QStringLiteral("Studio Süd"));
        const QString session = m_window->controller()->getConnectionInfo();
        // An empty session would turn the expected text into session="" and could match metadata
        // that carries no session at all.
        QVERIFY(!session.isEmpty());
        const QString expected
            = QStringLiteral("long_name=\"TESK STUDIO\" short_name=\"TESK STUDIO\" "
                             "manufacturer=\"VornhalAudio\" version=\"6.4.1\" session=\"%1\"")
                  .arg(session);
        QVERIFY2(QString::fromUtf8(ndi()->base().productMetadata()).contains(expected),
            ndi()->base().productMetadata().constData());
        // The metadata is read between StartSend and StopSend, while the runtime has a sender that
        // carries it.
        ndi()->base().StartSend(1);
        auto metadata = fakeControl<const char *(*)()>("fakendi_metadata");
        QVERIFY(metadata);
        QVERIFY2(QString::fromUtf8(metadata()).contains(expected), metadata());
        ndi()->base().StopSend(1);
        QCOMPARE(remote->instanceName(), QStringLiteral("Studio Süd"));

        // Puts the old name back, since createInstanceFile expects Studio Nord in the copied
        // settings. The way back is a rename too, so the check now notes Studio Süd.
        model().emberName = QStringLiteral("Studio Nord");
        m_window->SetEmberOptions();
        QCOMPARE(m_window->namesAtRenameCheck.last(), QStringLiteral("Studio Süd"));
    }

    void qualityEye_data()
    {
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<bool>("eye");
        QTest::newRow("maximized, eye on") << true << true;
        QTest::newRow("maximized, eye off") << true << false;
        QTest::newRow("minimal, eye on") << false << true;
        QTest::newRow("minimal, eye off") << false << false;
    }

    // The window keeps the largest or the smallest size of its page.
    void qualityEye()
    {
        QFETCH(bool, maximized);
        QFETCH(bool, eye);
        // Triggering the maximize action flips it, so it is triggered just when its state differs
        // from the row; otherwise a row that already matches would end in the opposite view.
        Ui::MainWindow *form = m_window->form();
        // As the menu does it: the window goes to its page's largest or smallest size.
        if (form->actionView_Maximized->isChecked() != maximized)
            form->actionView_Maximized->trigger();
        QCOMPARE(form->actionView_Maximized->isChecked(), maximized);
        // setChecked() emits nothing when the state stays the same. Going through the opposite
        // value first makes the second call a real change: with the eye already on, the action
        // goes off and on again and its handler runs.
        form->actionShow_Quality_Eye->setChecked(!eye);
        form->actionShow_Quality_Eye->setChecked(eye);
        StudioWindow *panel = m_window->livePanel();
        QCOMPARE(panel->form()->qualityEye->isHidden(), !eye);
        QCOMPARE(settings().value(QStringLiteral("Geometry/ShowQualityEye")).toBool(), eye);
        QCOMPARE(m_window->maximumWidth(), panel->maximumWidth());
        QCOMPARE(m_window->minimumWidth(), panel->minimumWidth());
        const QSize page = maximized ? panel->maximumSize() : panel->minimumSize();
        // The window system may deliver the new size later, so the size is waited for, while the
        // limits above must hold at once.
        QTRY_COMPARE(m_window->size(), page);
    }

    // The live panel's reload hands the phonebook's current station to the controller again.
    void reLoadProfile()
    {
        addStation(QStringLiteral("Reload Me"));
        phonebookIO *store = m_window->phonebooks();
        // Makes the station just added the current one; it is the last of book 0.
        store->SetProfile(0, store->book(0)->count() - 1);
        CLiveLib *ctl = m_window->controller();
        QVERIFY(ctl->isCurrentStationProfile(&store->currentProfile));
        // Changes the controller's own copy and leaves the phonebook's profile alone, so the two
        // differ until the reload.
        tk::stations::setFieldText(ctl->stationProfile.stationName, QStringLiteral("Changed"));
        QVERIFY(!ctl->isCurrentStationProfile(&store->currentProfile));
        // The signal is emitted as the panel would do it. The checks follow without a wait, so the
        // reload has to be complete when emit returns.
        emit m_window->livePanel()->reLoadProfile();
        QVERIFY(ctl->isCurrentStationProfile(&store->currentProfile));
        QCOMPARE(
            tk::stations::fieldText(ctl->stationProfile.stationName), QStringLiteral("Reload Me"));
    }

    // Built once, connected, and started from its first page at each use.
    void connectionWizard()
    {
        m_window->form()->actionConnection_Wizard->trigger();
        // A guarded pointer, so a wizard deleted in between would read as null and not match the
        // one compared after the second trigger.
        QPointer<ConnectionWizard> wizard = m_window->connectionWizard();
        QVERIFY(wizard && wizard->isVisible());
        const int first = wizard->currentId();
        wizard->next();
        QVERIFY(wizard->currentId() != first);
        // Hidden away from its first page: the second trigger has to bring back the same object
        // and also restart it.
        wizard->hide();
        m_window->form()->actionConnection_Wizard->trigger();
        QCOMPARE(m_window->connectionWizard(), wizard.data());
        QCOMPARE(wizard->currentId(), first);
        // The wizard asks for other dialogs by signal. They must open without blocking, because
        // their visibility is checked as soon as emit returns.
        emit wizard->SelectAudio();
        QVERIFY(m_window->audioDialog()->isVisible());
        m_window->audioDialog()->hide();
        emit wizard->SelectNetwork();
        QVERIFY(m_window->settingsDialog()->isVisible());
        m_window->settingsDialog()->hide();
        wizard->hide();
    }

    // Cancel writes nothing and leaves the next dialog without a proposed name; a chosen file
    // gets the settings, written first, and every phonebook file beside it.
    void createInstanceFile()
    {
        QTemporaryDir out;
        QString proposed, secondProposed, title, text;
        {
            ModalScript script;
            script.then<QFileDialog>([&](QFileDialog *d) {
                // value(0) gives an empty string for an empty list, where an index would assert.
                proposed = d->selectedFiles().value(0);
                title = d->windowTitle();
                d->reject();
            });
            script.start();
            m_window->form()->actionCreate_Instance_File->trigger();
            // Proves that the dialog came up and was answered; without it the strings below could
            // simply be unset.
            QVERIFY(script.done());
        }
        QCOMPARE(title, QStringLiteral("Choose Destination for Instance Start File"));
        QCOMPARE(proposed,
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                + QStringLiteral("/TESK STUDIO.tkup"));

        QFile::remove(settingsFolder() + QStringLiteral("Phonebooks/extra/more.csv"));
        QDir().mkpath(settingsFolder() + QStringLiteral("Phonebooks/extra"));
        // A file one folder deeper, to show that the copy takes subfolders of the phonebooks
        // along.
        QFile more(settingsFolder() + QStringLiteral("Phonebooks/extra/more.csv"));
        QVERIFY(more.open(QIODevice::WriteOnly));
        more.write("Name\n");
        more.close();
        addStation(QStringLiteral("Copied Along"));
        // Left without a sync on purpose of the check below: the copy holds 41 only if the program
        // writes its settings out before it copies the file.
        settings().setValue(QStringLiteral("Options/CopyCheck"), 41);
        const QString chosen = out.filePath(QStringLiteral("Studio West.tkup"));
        {
            ModalScript script;
            script
                .then<QFileDialog>([&](QFileDialog *d) {
                    // Read from the edit field itself, as selectedFiles() can name the current
                    // folder when the field is empty. The object name belongs to Qt's own file
                    // dialog, not to a native one.
                    secondProposed
                        = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
                    QVERIFY(tk::test::answerFileDialog(d, chosen));
                })
                .then<QMessageBox>(answerBox(&title, &text));
            script.start();
            m_window->form()->actionCreate_Instance_File->trigger();
            QVERIFY(script.done());
        }
        // After the cancelled dialog the next one proposes no name; a null and an empty string
        // compare as equal here.
        QCOMPARE(secondProposed, QString());
        QCOMPARE(title, QStringLiteral("Done"));
        QCOMPARE(text, QStringLiteral("Instance Starting file succesfully created"));
        QSettings copy(chosen, QSettings::IniFormat);
        QCOMPARE(copy.value(QStringLiteral("Options/CopyCheck")).toInt(), 41);
        QCOMPARE(copy.value(QStringLiteral("Options/Ember/Name")).toString(),
            QStringLiteral("Studio Nord"));
        QCOMPARE(tk::test::readWholeFile(out.filePath(QStringLiteral("Phonebooks/local.csv"))),
            tk::test::readWholeFile(settingsFolder() + QStringLiteral("Phonebooks/local.csv")));
        QVERIFY(QFile::exists(out.filePath(QStringLiteral("Phonebooks/extra/more.csv"))));
        // The copy is limited to the settings and the phonebooks; ids.ini must not go with them.
        QVERIFY(!QFile::exists(out.filePath(QStringLiteral("ids.ini"))));
    }

    void backupWithoutPassword()
    {
        const QString archive = m_dir.filePath(QStringLiteral("nopw/backup.zip"));
        // The password dialog is still accepted, just with no text, so the refusal comes from the
        // backup and arrives in the second box.
        const auto [title, text] = backup(archive, QString());
        QCOMPARE(title, QStringLiteral("Backup data error"));
        QCOMPARE(text, QStringLiteral("Password Needed"));
        QVERIFY(!QFile::exists(archive));
        // The error path has to clear its staging folder as well.
        QVERIFY(stagingFolders().isEmpty());
    }

    // The archive of a backup: the header, the phonebooks and every settings file, read by
    // unzip. A wrong password changes nothing; the right one brings back every setting and
    // phonebook, and the program ends after the box.
    void backupAndRestore()
    {
        TK_REQUIRE_PROGRAM(unzip, "unzip", "unzip");
        addStation(QStringLiteral("Backed Up"));
        {
            // A second settings file beside the program's own. It is written when the scope ends,
            // and the backup has to pick it up although no window uses it.
            QSettings second(
                settingsFolder() + QStringLiteral("Studio B.tkup"), QSettings::IniFormat);
            second.setValue(QStringLiteral("Options/Ember/Name"), QStringLiteral("B"));
        }
        settings().setValue(QStringLiteral("Options/RestoreCheck"), QStringLiteral("before"));
        settings().sync();
        const QByteArray bookBefore
            = tk::test::readWholeFile(settingsFolder() + QStringLiteral("Phonebooks/local.csv"));
        // The folder backups does not exist yet; the backup has to make it.
        const QString archive = m_dir.filePath(QStringLiteral("backups/all.zip"));
        makeBackup(archive);
        QVERIFY(stagingFolders().isEmpty());

        // With -Z1 unzip lists one entry name per line and nothing else, so the output can be
        // split at the line ends.
        const tk::test::ProgramRun list
            = tk::test::runProgram(unzip, { QStringLiteral("-Z1"), archive });
        QCOMPARE(list.exitCode, 0);
        const QStringList names = QString::fromUtf8(list.out).split('\n', Qt::SkipEmptyParts);
        for (const char *name :
            { "info.bak", "Phonebooks/local.csv", "TESK STUDIO.tkup", "Studio B.tkup" })
            QVERIFY2(names.contains(QLatin1String(name)), name);
        QVERIFY(!names.contains(QStringLiteral("ids.ini")));
        // The -t option unpacks every entry in memory and checks its CRC; exit code 0 means that
        // no error was found.
        QCOMPARE(tk::test::runProgram(unzip, { QStringLiteral("-t"), archive }).exitCode, 0);

        // Changes after the backup.
        settings().setValue(QStringLiteral("Options/RestoreCheck"), QStringLiteral("after"));
        settings().sync();
        // Three kinds of change are now in place for the restore to undo: a changed value, a
        // missing settings file and, with the next line, an extra station.
        QVERIFY(QFile::remove(settingsFolder() + QStringLiteral("Studio B.tkup")));
        addStation(QStringLiteral("Added Later"));
        // Taken after the changes, so the wrong password is shown to keep the present state and
        // not to bring back part of the backup.
        const QMap<QString, QByteArray> changed = dataState(settingsFolder());

        QString title, text;
        {
            ModalScript script;
            script.then<choosename>(typePassword(QStringLiteral("not the password")))
                .then<QMessageBox>(answerBox(&title, &text));
            script.start();
            m_window->doRestoreData(archive);
        }
        QCOMPARE(title, QStringLiteral("Restore data error"));
        QCOMPARE(text, QStringLiteral("Wrong password"));
        QCOMPARE(dataState(settingsFolder()), changed);
        QVERIFY(stagingFolders().isEmpty());

        QString passwordTitle;
        const int quitsBefore = m_quits;
        {
            ModalScript script;
            script.then<choosename>(typePassword(kPassword, &passwordTitle))
                .then<QMessageBox>([&](QMessageBox *box) {
                    // Read while the box is still open; it is closed by the timer, 400 ms later.
                    title = box->windowTitle();
                    text = box->text();
                    // The program goes on while the box is open.
                    QTimer::singleShot(400, box, [box] { box->done(QMessageBox::Ok); });
                });
            script.start();
            m_window->doRestoreData(archive);
        }
        QCOMPARE(passwordTitle, QStringLiteral("Restore data"));
        QCOMPARE(title, QStringLiteral("Restore data done"));
        QCOMPARE(text, QStringLiteral("All Data Restored\n\nApplication needs to restart"));
        // No quit may come during the 400 ms the box is open, nor before doRestoreData returns. It
        // follows from the event loop, which the next line runs while it waits for the count to
        // rise by one.
        QCOMPARE(m_quits, quitsBefore);
        QTRY_COMPARE(m_quits, quitsBefore + 1);
        QVERIFY(stagingFolders().isEmpty());

        // The restore replaced the file on disk; sync() makes the open settings object read it
        // again, where it could still hold the value after.
        settings().sync();
        QCOMPARE(settings().value(QStringLiteral("Options/RestoreCheck")).toString(),
            QStringLiteral("before"));
        QSettings second(settingsFolder() + QStringLiteral("Studio B.tkup"), QSettings::IniFormat);
        QCOMPARE(
            second.value(QStringLiteral("Options/Ember/Name")).toString(), QStringLiteral("B"));
        // Equal bytes also mean that the station Added Later is gone.
        QCOMPARE(tk::test::readWholeFile(settingsFolder() + QStringLiteral("Phonebooks/local.csv")),
            bookBefore);
        QDir leftovers(settingsFolder());
        // Files with something after .tkup in their name would be remains of the replacement of a
        // settings file; none may stay behind.
        QCOMPARE(leftovers.entryList({ QStringLiteral("*.tkup.*") }, QDir::Files), QStringList());
    }

    // The folder named in the archive is only shown: No restores into the program's own folder,
    // Yes lets the user pick a folder; the archive's folder is never made.
    void restoreFromAnotherFolder()
    {
        const QString archive = m_dir.filePath(QStringLiteral("moved/own.zip"));
        // The settings still hold the value before from the slot above, so that is what this
        // archive carries.
        makeBackup(archive);
        // The same backup as made on another machine: its header names another folder.
        QTemporaryDir unpacked;
        // Nothing creates this path, so finding even its parent folder later would mean that the
        // restore had made it.
        const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere/tkm"));
        QVERIFY(tk::archive::unpackArchive(archive, unpacked.path()).files > 0);
        {
            // The header is a version line followed by the folder, sealed with the backup
            // password. Just this entry is replaced, so the one password typed later opens the
            // header and the rest.
            const QByteArray header = tk::backupseal::seal(
                QByteArrayLiteral("version 1.1\n") + elsewhere.toUtf8(), kPassword);
            QFile info(unpacked.filePath(QStringLiteral("info.bak")));
            QVERIFY(info.open(QIODevice::WriteOnly | QIODevice::Truncate));
            info.write(header);
        }
        const QString moved = m_dir.filePath(QStringLiteral("moved/other.zip"));
        QVERIFY(tk::archive::packFolder(unpacked.path(), moved, {}, {}, true).ok);

        // Differs from the archive's value, so that reading before after the restore proves that
        // the program's own folder was written.
        settings().setValue(QStringLiteral("Options/RestoreCheck"), QStringLiteral("local"));
        settings().sync();
        QString question, title, text;
        {
            ModalScript script;
            script.then<choosename>(typePassword(kPassword))
                .then<QMessageBox>([&](QMessageBox *box) {
                    question = box->text();
                    box->done(QMessageBox::No);
                })
                .then<QMessageBox>(answerBox(&title, &text));
            script.start();
            m_window->doRestoreData(moved);
        }
        // The user must see the foreign folder in the question before choosing.
        QVERIFY2(question.contains(elsewhere), qPrintable(question));
        QCOMPARE(title, QStringLiteral("Restore data done"));
        settings().sync();
        QCOMPARE(settings().value(QStringLiteral("Options/RestoreCheck")).toString(),
            QStringLiteral("before"));
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("elsewhere"))));

        // Yes: a fresh folder the user picks gets the settings and the phonebooks.
        QTemporaryDir fresh;
        // Taken after the first restore and compared at the end: a restore into the picked folder
        // must leave the program's own data alone.
        const QMap<QString, QByteArray> own = dataState(settingsFolder());
        {
            ModalScript script;
            script.then<choosename>(typePassword(kPassword))
                .then<QMessageBox>([](QMessageBox *box) { box->done(QMessageBox::Yes); })
                .then<QFileDialog>([&](QFileDialog *d) {
                    d->setDirectory(fresh.path());
                    // accept() is protected in QFileDialog but public in QDialog. The call through
                    // the base is still virtual, so the file dialog's own version runs.
                    static_cast<QDialog *>(d)->accept();
                })
                .then<QMessageBox>(answerBox(&title, &text));
            script.start();
            m_window->doRestoreData(moved);
        }
        QCOMPARE(title, QStringLiteral("Restore data done"));
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("elsewhere"))));
        QSettings restored(
            fresh.filePath(QStringLiteral("TESK STUDIO.tkup")), QSettings::IniFormat);
        QCOMPARE(restored.value(QStringLiteral("Options/RestoreCheck")).toString(),
            QStringLiteral("before"));
        QCOMPARE(restored.value(QStringLiteral("Options/Ember/Name")).toString(),
            settings().value(QStringLiteral("Options/Ember/Name")).toString());
        QCOMPARE(tk::test::readWholeFile(fresh.filePath(QStringLiteral("Phonebooks/local.csv"))),
            tk::test::readWholeFile(settingsFolder() + QStringLiteral("Phonebooks/local.csv")));
        // This file was added by backupAndRestore and has been part of the settings folder, and so
        // of each backup, since then.
        QVERIFY(QFile::exists(fresh.filePath(QStringLiteral("Studio B.tkup"))));
        QCOMPARE(dataState(settingsFolder()), own);
        // Points the store at the program's own phonebooks again for the slots that follow; the
        // picked folder is deleted when this slot ends.
        m_window->phonebooks()->phonebookPath = settingsFolder() + QStringLiteral("Phonebooks/");
    }

    // A backup that holds no phonebook file brings back the settings and leaves the
    // phonebooks as they are.
    void restoreWithoutPhonebookFiles()
    {
        const QString archive = m_dir.filePath(QStringLiteral("nobooks/own.zip"));
        makeBackup(archive);
        QTemporaryDir unpacked;
        QVERIFY(tk::archive::unpackArchive(archive, unpacked.path()).files > 0);
        // The folder itself stays in the archive, emptied of the files directly in it.
        QDir books(unpacked.filePath(QStringLiteral("Phonebooks")));
        for (const QString &name : books.entryList(QDir::Files))
            QVERIFY(books.remove(name));
        const QString bare = m_dir.filePath(QStringLiteral("nobooks/bare.zip"));
        QVERIFY(tk::archive::packFolder(unpacked.path(), bare, {}, {}, true).ok);

        settings().setValue(QStringLiteral("Options/RestoreCheck"), QStringLiteral("changed"));
        settings().sync();
        // Read just before the restore: phonebooks cleared ahead of a copy that brings nothing
        // would show up as a difference.
        const QByteArray book
            = tk::test::readWholeFile(settingsFolder() + QStringLiteral("Phonebooks/local.csv"));
        QString title, text;
        ModalScript script;
        script.then<choosename>(typePassword(kPassword))
            .then<QMessageBox>(answerBox(&title, &text));
        script.start();
        m_window->doRestoreData(bare);
        QCOMPARE(title, QStringLiteral("Restore data done"));
        settings().sync();
        QCOMPARE(settings().value(QStringLiteral("Options/RestoreCheck")).toString(),
            QStringLiteral("before"));
        QCOMPARE(tk::test::readWholeFile(settingsFolder() + QStringLiteral("Phonebooks/local.csv")),
            book);
    }

    // An archive as older versions wrote it: header, credentials and phonebooks scrambled
    // under the first 24 bytes of the password, which is all that is checked there.
    void restoreOfAnOlderArchive()
    {
        // The password has 30 bytes, so the last six are cut off and the key is "backup password
        // of 30 by".
        const QByteArray key = kPassword.toLocal8Bit().left(24);
        const auto scrambled = [&key](const QByteArray &plain) {
            // A new scrambler for each text, so no state is carried from one to the next.
            MessageScrambler scrambler;
            scrambler.setKeyText(key.constData(), size_t(key.size()));
            const unsigned char *out = scrambler.scramble(plain.constData(), size_t(plain.size()));
            // The length is passed along because scrambled bytes may include zeros, and the bytes
            // are copied while the scrambler still exists.
            return QByteArray(reinterpret_cast<const char *>(out), int(scrambler.outputLength()));
        };
        QTemporaryDir staging;
        // The header names the program's own folder, so no question about another folder comes up
        // and the script below has no step for one.
        const QString folder = QFileInfo(settings().fileName()).absolutePath();
        {
            QFile info(staging.filePath(QStringLiteral("info.bak")));
            QVERIFY(info.open(QIODevice::WriteOnly));
            info.write(scrambled(QByteArrayLiteral("version 1.1\n") + folder.toUtf8()));
            // Like the two files, this object is closed by the end of the scope, so everything is
            // on disk before the folder is packed.
            QSettings old(
                staging.filePath(QStringLiteral("TESK STUDIO.tkup")), QSettings::IniFormat);
            old.setValue(QStringLiteral("Options/Ember/Name"), QStringLiteral("Studio Old"));
            // Scrambled bytes are not text, so the settings file holds them in Base64.
            old.setValue(QStringLiteral("Options/eDefaultPassword"),
                QString::fromLatin1(scrambled("pa55word").toBase64()));
            QVERIFY(QDir(staging.path()).mkpath(QStringLiteral("Phonebooks")));
            QFile book(staging.filePath(QStringLiteral("Phonebooks/local.csv")));
            QVERIFY(book.open(QIODevice::WriteOnly));
            book.write(scrambled(tk::test::csvOf({ tk::test::station("Old Station") })));
        }
        const QString archive = m_dir.filePath(QStringLiteral("older/backup.zip"));
        QDir().mkpath(QFileInfo(archive).absolutePath());
        QVERIFY(tk::archive::packFolder(staging.path(), archive).ok);

        QString title, text;
        ModalScript script;
        // The typed password is "backup password of 30 byother tail": it differs from the real one
        // after byte 24 and must still be accepted for this kind of archive.
        script.then<choosename>(typePassword(kPassword.left(24) + QStringLiteral("other tail")))
            .then<QMessageBox>(answerBox(&title, &text));
        script.start();
        m_window->doRestoreData(archive);
        QCOMPARE(title, QStringLiteral("Restore data done"));
        settings().sync();
        QCOMPARE(settings().value(QStringLiteral("Options/Ember/Name")).toString(),
            QStringLiteral("Studio Old"));
        // The restore has to convert the credential as well: the stored text is not the plain
        // word, yet the settings dialog's decrypt() gives it back.
        const QString stored
            = settings().value(QStringLiteral("Options/eDefaultPassword")).toString();
        QVERIFY(stored != QLatin1String("pa55word"));
        QCOMPARE(m_window->settingsDialog()->decrypt(stored), QStringLiteral("pa55word"));
        // The station name is found as plain text, so the phonebook was unscrambled on its way in.
        QVERIFY(tk::test::readWholeFile(settingsFolder() + QStringLiteral("Phonebooks/local.csv"))
                    .contains("Old Station"));
    }

    // A hostile archive through the settings dialog's signal: refused, nothing written.
    void hostileArchiveRefused()
    {
        TK_REQUIRE_PROGRAM(python, "python3", "python3");
        const QString archive = m_dir.filePath(QStringLiteral("hostile/evil.zip"));
        QDir().mkpath(QFileInfo(archive).absolutePath());
        // Python's zipfile keeps the entry name as given, so two ordinary entries are followed by
        // one whose path climbs out of the target folder. One such entry has to stop the whole
        // restore, including the two before it.
        const tk::test::ProgramRun run = tk::test::runProgram(python,
            { QStringLiteral("-c"),
                QStringLiteral("import sys, zipfile\n"
                               "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                               "    z.writestr('Phonebooks/local.csv', b'Name\\n')\n"
                               "    z.writestr('TESK STUDIO.tkup', b'[Options]\\n')\n"
                               "    z.writestr('../../evil.tkup', b'x')\n"),
                archive });
        QCOMPARE(run.exitCode, 0);
        const QMap<QString, QByteArray> before = dataState(settingsFolder());
        QString title, text;
        ModalScript script;
        // The password dialog comes up here too and is accepted with no text; the refusal is
        // expected in the box after it.
        script.then<choosename>(typePassword(QString()))
            .then<QMessageBox>(answerBox(&title, &text));
        script.start();
        emit m_window->settingsDialog()->signalRestoreData(archive);
        // Waits for the script, so the test also holds if the signal is handled later from the
        // event loop.
        QTRY_VERIFY(script.done());
        QCOMPARE(title, QStringLiteral("Restore data error"));
        QCOMPARE(text, QStringLiteral("The archive holds unsafe entries: nothing is restored"));
        QCOMPARE(dataState(settingsFolder()), before);
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("evil.tkup"))));
        QVERIFY(stagingFolders().isEmpty());
    }
};

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    // Without a temporary home the tests would work on the user's own settings, so the program
    // ends with code 2 instead.
    if (!home.isValid())
        return 2;
    tk::test::useHome(home.path());
    // A temporary folder of its own: the staging folders of this run are seen alone.
    QDir().mkpath(home.path() + "/tmp");
    // Set before the test object is made: its own temporary folder and the staging folders both go
    // where TMPDIR points. The home folder was created earlier and outlives the run, as it is
    // removed when main() returns.
    qputenv("TMPDIR", (home.path() + "/tmp").toLocal8Bit());
    return tk::test::runAsTheProgram<TstMainWindowIdentity>(argc, argv);
}
#include "tst_mainwindow_identity.moc"

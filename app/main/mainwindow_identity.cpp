// The main window's instance identity (window title, manager link, NDI publication, group tag),
// the instance start file, the quality display, the reload of the current station, and backup
// and restore of the instance's data.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/controller/clivelib.h"
#include "app/controller/ndi/ndiaudiobackend.h"
#include "app/editor/choosename.h"
#include "app/live/studiowindow.h"
#include "app/main/backuprestore.h"
#include "app/main/mainwindow.h"
#include "app/main/programglobals.h"
#include "app/main/remote.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingsmodel.h"
#include "app/settings/ui/settingsdialog.h"
#include "app/stations/phonebookio.h"
#include "app/stations/ui/choosestation.h"
#include "foundation/ui/messagebox.h"
#include "ui_mainwindow.h"

namespace {

constexpr char kNdiProduct[] = "TESK STUDIO";
// Milliseconds between the user closing the restore message and the quit, so doRestoreData has
// returned to the event loop before the program ends.
constexpr int kQuitAfterRestoreMs = 250;

// Where the next start-file dialog opens: first the documents folder with the settings file's
// name, then whatever the last dialog answered (empty after a cancel). For the run only.
QString &startFilePath()
{
    static QString path;
    // The flag is kept apart from the path: a cancelled dialog leaves the path empty, and testing
    // for an empty path would bring the documents folder back.
    static bool set = false;
    if (!set) {
        set = true;
        // The documents folder may not exist yet on a fresh desktop.
        const QString documents
            = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QDir().mkpath(documents);
        // With a settings file /conf/studio1.tkup the first suggestion is studio1.tkup in the
        // documents folder.
        path
            = documents + QLatin1Char('/') + QFileInfo(tk::settingsfile::instanceFile()).fileName();
    }
    return path;
}

void showBox(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    // exec() blocks until the user answers, so callers go on only after the box is closed. The box
    // lives on the stack and must be centred before that.
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    CenterBox(&box);
    box.exec();
}

// The production link leaves producer mode when the instance was renamed, before the new NDI
// name goes out. It is reached by name: the check belongs to the production link's part of the
// main window.
void checkProductionRename(QObject *window)
{
    // The lookup finds only signals, slots and invokable methods with exactly this signature;
    // without one the step is skipped. The direct call finishes before control returns, which
    // keeps the order ahead of the NDI name.
    if (window->metaObject()->indexOfMethod("testProdNewInstanceName()") >= 0)
        QMetaObject::invokeMethod(window, "testProdNewInstanceName", Qt::DirectConnection);
}

// A settings file restored beside its final place, renamed over it once everything is ready.
struct PreparedSettings
{
    // The temporary file deletes itself with this object unless auto-remove is switched off, so a
    // dropped entry leaves nothing behind. The pointer lets the entry move into a vector, as a
    // QTemporaryFile itself cannot be moved.
    std::unique_ptr<QTemporaryFile> file;
    QString finalPath;
};

// QFile::rename refuses a target that exists, whereas the POSIX rename replaces it in one step.
// Both paths have to be on the same file system.
bool renameOver(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

void MainWindow::connectIdentityParts()
{
    if (m_options) {
        // Queued, so the code that emits the signal has returned before the modal password dialog
        // opens; the same goes for the restore below.
        connect(m_options, &Options::signalBackupData, this, &MainWindow::doBackupData,
            Qt::QueuedConnection);
        connect(m_options, &Options::signalRestoreData, this, &MainWindow::doRestoreData,
            Qt::QueuedConnection);
    }
    if (m_live)
        connect(m_live, &StudioWindow::reLoadProfile, this, &MainWindow::ReLoadProfile);
}

// Pushes the instance name from the settings model to everything that shows or sends it. The order
// matters: the window title is set early because the titles of the options and station windows are
// built from it, and the panel gets its tag before its height limits are read. Without options
// there is no model, so nothing is changed.
void MainWindow::SetEmberOptions()
{
    if (!m_options)
        return;
    const tk::SettingsModel &m = m_options->model();
    if (remote)
        remote->setIdentity(m.emberName, m.emberPort, m.emberGroupTag);

    // The instance name as the title only under a manager; else the settings file's name.
    setWindowTitle(remote && m.emberNameAsTitle ? m.emberName : m_title);

    checkProductionRename(this);

    if (m_controller) {
        // The cast gives null for a missing or different backend, and then nothing is published.
        if (auto *ndi = dynamic_cast<NdiAudioBackend *>(m_controller->ndiBackend()))
            ndi->base().setMetaData(QLatin1String(kNdiProduct), QLatin1String(tk::main::kVersion),
                m.emberName, m_controller->getConnectionInfo());
    }

    if (m_live) {
        // The group tag only under a manager; the window's height follows the panel's.
        m_live->setShowEmberTag(
            remote && m.emberNameAsTag, m.emberName, m_options->EmberTagColor());
        // resize() is held within the window's limits, so the new limits go in before the resize
        // to the page's maximum.
        setMaximumHeight(m_live->maximumHeight());
        setMinimumHeight(m_live->minimumHeight());
        if (ui->actionView_Maximized->isChecked() && m_stack && m_stack->currentWidget())
            resize(m_stack->currentWidget()->maximumSize());
    }
    // Reads the title set above: a window called "Studio 1" gives "Studio 1 / Options", with the
    // second part translated.
    m_options->setWindowTitle(QStringLiteral("%1 / %2").arg(
        windowTitle(), QCoreApplication::translate("Options", "Options")));
    if (m_chooseStation)
        m_chooseStation->setWindowTitle(QStringLiteral("%1 / %2").arg(
            windowTitle(), QCoreApplication::translate("choosestation", "Select a station")));
}

void MainWindow::on_actionCreate_Instance_File_triggered()
{
    // A reference, so the assignment below also changes what the next dialog starts from.
    QString &remembered = startFilePath();
    remembered = QFileDialog::getSaveFileName(this,
        tr("Choose Destination for Instance Start File"), remembered, tr("settings (*.tkup)"));
    if (remembered.isEmpty())
        return;
    QSettings &settings = tk::settingsfile::inisettings();
    BackupRestore copy(QStringLiteral("*.csv"));
    // absolutePath() ends without a slash, so one is added. The copy works directly on the live
    // settings folder, with no staging in between.
    copy.dataPath = QFileInfo(settings.fileName()).absolutePath() + QLatin1Char('/');
    copy.settings = &settings;
    if (copy.InstanceTo(remembered))
        showBox(this, QMessageBox::Information, tr("Done"),
            tr("Instance Starting file succesfully created"));
    else
        showBox(this, QMessageBox::Critical, tr("Error"), copy.errorText);
}

void MainWindow::on_actionShow_Quality_Eye_toggled(bool checked)
{
    // Stored before the panel is checked, so the choice is kept even when there is no live panel.
    tk::settingsfile::inisettings().setValue(
        QStringLiteral("Geometry/ShowQualityEye"), ui->actionShow_Quality_Eye->isChecked());
    if (!m_live)
        return;
    m_live->setShowQualityEye(checked);
    // The limits are read after the panel has switched the display, and set before the resize
    // below.
    setMaximumWidth(m_live->maximumWidth());
    setMinimumWidth(m_live->minimumWidth());
    QWidget *page = m_stack ? m_stack->currentWidget() : nullptr;
    if (!page)
        return;
    // Unlike SetEmberOptions, this resizes in both view states: to the page's maximum when
    // maximized, otherwise to its minimum.
    resize(ui->actionView_Maximized->isChecked() ? page->maximumSize() : page->minimumSize());
}

void MainWindow::ReLoadProfile()
{
    if (!m_controller)
        return;
    m_controller->unsetCallUser();
    // The station is set again from the book and index already current, and only if the controller
    // does not report that profile as its own.
    if (m_phonebooks && !m_controller->isCurrentStationProfile(&m_phonebooks->currentProfile))
        m_phonebooks->SetProfile(m_phonebooks->currentBook, m_phonebooks->currentIndex);
}

// Gathers phonebooks and settings in a staging folder, then packs them into the named file. The
// error text carries the state: each failed step fills it, and the archive is written only while
// it is empty.
void MainWindow::doBackupData(QString filename)
{
    if (filename.isEmpty())
        return;
    // Without a receiver ChooseName runs the dialog modally and returns its answer; false ends the
    // backup without a message.
    if (!ChooseName(nullptr, nullptr, tr("Backup data"), tr("Password"),
            tr("Enter an unique password for encrypting the data.\n\nKeep it save, you'll need "
               "it on Restore."),
            QString(), QStringLiteral("pw")))
        return;
    // The dialog outlives ChooseName, but the next naming request deletes it, so the text is
    // copied out at once.
    const QString password = m_nameDialog ? m_nameDialog->theText() : QString();

    // A private staging folder of its own, removed with everything in it at the end.
    QTemporaryDir staging(tk::main::backupStagingTemplate());
    BackupRestore backup(QStringLiteral("*.tkup;*.csv"));
    backup.dataPath = staging.path() + QLatin1Char('/');
    QSettings &settings = tk::settingsfile::inisettings();
    if (!staging.isValid()) {
        backup.errorText = tr("Cannot create the staging folder");
    } else if (password.isEmpty()) {
        // A backup insists on a password, whereas a restore passes a blank one on for older files.
        backup.errorText = tr("Password Needed");
    } else if (!m_phonebooks
        || !m_phonebooks->BackupPhoneBooks(
            backup.dataPath + QStringLiteral("Phonebooks/"), password)) {
        backup.errorText = tr("Cannot write Phonebooks");
    } else {
        // Writes pending changes to disk before the folder is listed and its files are read.
        settings.sync();
        const QDir folder = QFileInfo(settings.fileName()).absoluteDir();
        backup.infoPath = folder.absolutePath();
        // Takes every settings file in the folder, so those of other instances kept there are
        // backed up too.
        const QFileInfoList files
            = folder.entryInfoList({ QStringLiteral("*.tkup") }, QDir::Files, QDir::Name);
        for (const QFileInfo &file : files) {
            QSettings source(file.absoluteFilePath(), QSettings::IniFormat);
            if (!m_options
                || !m_options->BackupSettings(
                    &source, backup.dataPath + file.fileName(), password)) {
                backup.errorText = tr("Cannot write Settings");
                break;
            }
        }
    }
    if (backup.errorText.isEmpty() && backup.backupTo(filename, password))
        showBox(this, QMessageBox::Information, tr("Backup data done"),
            tr("All Data Saved to:\n%1").arg(filename));
    else
        showBox(this, QMessageBox::Critical, tr("Backup data error"), backup.errorText);
}

// Works in stages: unpack into staging, choose the target folder, prepare each settings file
// beside its final place, restore the phonebooks, then rename the prepared files into place. Each
// stage runs only while the error text is empty, and success ends with the program quitting.
void MainWindow::doRestoreData(QString filename)
{
    if (filename.isEmpty())
        return;
    if (!ChooseName(nullptr, nullptr, tr("Restore data"), tr("Password"),
            tr("Restoring all data from:\n%1\n\nEnter the password for the data as set when the "
               "Backup was created,\nor leave blank if it's an older backup file.")
                .arg(filename),
            QString(), QStringLiteral("pw")))
        return;
    const QString password = m_nameDialog ? m_nameDialog->theText() : QString();

    QTemporaryDir staging(tk::main::backupStagingTemplate());
    BackupRestore restore(QStringLiteral("*.tkup;*.csv;"));
    restore.dataPath = staging.path() + QLatin1Char('/');
    QSettings &settings = tk::settingsfile::inisettings();
    QString target = QFileInfo(settings.fileName()).absolutePath();
    QString bookFolder = m_phonebooks ? m_phonebooks->phonebookPath : QString();
    std::vector<PreparedSettings> prepared;

    if (!staging.isValid()) {
        restore.errorText = tr("Cannot create the staging folder");
    } else if (restore.restoreFrom(filename, password)) {
        const QStringList files
            = QDir(restore.dataPath)
                  .entryList({ QStringLiteral("*.tkup") }, QDir::Files, QDir::Name);
        if (files.isEmpty())
            restore.errorText = tr("Not a Tesk Studio Backup");
        // The folder named in the archive is only shown: the data go into the program's own
        // settings folder unless the user picks another one.
        if (restore.errorText.isEmpty() && !restore.infoPath.isEmpty()
            && QDir::cleanPath(restore.infoPath) != QDir::cleanPath(target)) {
            QMessageBox question(QMessageBox::Question, tr("Restore to Path"),
                tr("\nThe Backup was made from Path %1\nDo you want to Restore to another "
                   "Directory ?\n")
                    .arg(restore.infoPath),
                QMessageBox::Yes | QMessageBox::No, this);
            // No is the default, so pressing Enter keeps the program's own folder.
            question.setDefaultButton(QMessageBox::No);
            CenterBox(&question);
            if (question.exec() == QMessageBox::Yes) {
                const QString chosen = QFileDialog::getExistingDirectory(
                    this, tr("Choose Directory to Restore to"), target);
                // Cancelling the folder dialog keeps both the settings target and the phonebook
                // folder as they were.
                if (!chosen.isEmpty()) {
                    target = QDir(chosen).absolutePath();
                    // Settings and phonebooks move together: choosing /srv/b puts the phonebooks
                    // in /srv/b/Phonebooks/. Creating that path creates the target as well if
                    // needed.
                    bookFolder = target + QStringLiteral("/Phonebooks/");
                    if (!QDir().mkpath(bookFolder)) {
                        restore.errorText = tr("Cannot create Directory %1").arg(target);
                    }
                }
            }
        }
        // Each settings file is restored into a file beside its place first; nothing of the
        // instance changes until every file and the phonebooks have been checked.
        for (const QString &name : files) {
            if (!restore.errorText.isEmpty())
                break;
            PreparedSettings p;
            p.finalPath = target + QLatin1Char('/') + name;
            // The X's are replaced by random characters, as in studio1.tkup.kPzQaB. Being in the
            // target folder keeps the later rename on one file system, and the ending keeps the
            // file out of *.tkup listings.
            p.file = std::make_unique<QTemporaryFile>(p.finalPath + QStringLiteral(".XXXXXX"));
            bool ok = p.file->open();
            // The present settings are copied in first, so RestoreSettings works on top of them
            // and not on an empty store. The flush gets the bytes to disk before QSettings opens
            // the file by name.
            if (ok && QFile::exists(p.finalPath)) {
                QFile current(p.finalPath);
                ok = current.open(QIODevice::ReadOnly) && p.file->write(current.readAll()) >= 0
                    && p.file->flush();
            }
            if (ok) {
                // Closing keeps the file on disk; it is removed only when its object is destroyed.
                p.file->close();
                QSettings store(p.file->fileName(), QSettings::IniFormat);
                ok = m_options
                    && m_options->RestoreSettings(restore.dataPath + name, &store, password);
                // Forces the write now, so that status() can report a failure to write.
                store.sync();
                ok = ok && store.status() == QSettings::NoError;
            }
            if (!ok) {
                restore.errorText = tr("Cannot Write Settings");
                break;
            }
            // Ownership passes to the list, which keeps the file alive until the rename.
            prepared.push_back(std::move(p));
        }
    }
    if (restore.errorText.isEmpty() && m_phonebooks) {
        // A backup without phonebook files holds only the folder: nothing to restore there.
        QDir().mkpath(restore.dataPath + QStringLiteral("Phonebooks"));
        // RestorePhoneBooks is given only the source folder, so the destination is set through
        // this member; the old path returns if the call fails.
        const QString before = m_phonebooks->phonebookPath;
        m_phonebooks->phonebookPath = bookFolder;
        if (!m_phonebooks->RestorePhoneBooks(
                restore.dataPath + QStringLiteral("Phonebooks/"), password)) {
            restore.errorText = tr("Cannot write Phonebooks");
            m_phonebooks->phonebookPath = before;
        }
    }
    if (restore.errorText.isEmpty()) {
        for (PreparedSettings &p : prepared) {
            if (!renameOver(p.file->fileName(), p.finalPath)) {
                restore.errorText = tr("Cannot Write Settings");
                break;
            }
            // The file now belongs to the instance under its final name, so the temporary object
            // gives up deleting it.
            p.file->setAutoRemove(false);
        }
        // sync() also reloads what changed on disk, so the running settings object picks up a
        // replaced file.
        settings.sync();
    }
    // Deletes prepared files that were not renamed. This and the staging folder go before the
    // message box, which may stay open for long.
    prepared.clear();
    staging.remove();

    if (!restore.errorText.isEmpty()) {
        showBox(this, QMessageBox::Critical, tr("Restore data error"), restore.errorText);
        return;
    }
    showBox(this, QMessageBox::Information, tr("Restore data done"),
        tr("All Data Restored\n\nApplication needs to restart"));
    // The timer hangs on the application object, so the quit does not depend on this window still
    // existing.
    QTimer::singleShot(
        kQuitAfterRestoreMs, QCoreApplication::instance(), [] { tk::main::quitAfterRestore(); });
}

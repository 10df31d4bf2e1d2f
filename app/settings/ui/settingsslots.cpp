// The settings dialog's small control slots and the values the main window sets from outside.
// CFStringtoQString, the conversion of Core Foundation strings, belongs to the macOS build and
// is not part of this one: Core Foundation does not exist here.
#include <QDesktopServices>
#include <QFileDialog>
#include <QSettings>
#include <QUrl>

#include "app/settings/settingkeys.h"
#include "app/settings/ui/settingsdialog.h"
#include "foundation/log/tracelog.h"
#include "foundation/ui/xplatform.h"
#include "ui_settingsdialog.h"

namespace keys = tk::keys;

namespace {

// The controller's recording check: a test file name and pattern in the chosen folder.
const char *const kProbeName = "testikel";
const char *const kProbePattern = "%b_%n";

} // namespace

// Takes effect at once in the model, the settings and the controls, without waiting for the
// dialog's OK.
void Options::changeEmberName(const QString &name, int tag)
{
    m_model.emberName = name;
    m_model.emberGroupTag = tag;
    m_settings.setValue(keys::kEmberName.key(), name);
    m_settings.setValue(keys::kEmberGroupTag.key(), tag);
    // An open dialog shows them too, so that its OK keeps them.
    m_form->embername->setText(name);
    // Receives no argument, so the new tag has to be in the model before this call.
    paintTagColor();
}

// A port fixed from outside is shown but locked: the field is disabled here so that the user
// cannot change it.
void Options::setFixedEmberPort(int port)
{
    m_model.emberPort = port;
    m_form->emberport->setText(QString::number(port));
    m_form->emberport->setEnabled(false);
    m_settings.setValue(keys::kEmberPort.key(), port);
}

void Options::setFixedAutoGrid(int columns)
{
    // A negative count is ignored, and an unchanged one causes no write to the settings.
    if (columns < 0 || columns == m_model.autoGrid)
        return;
    m_model.autoGrid = columns;
    // Zero switches the grid off but leaves the column field alone: after 4 and then 0 the field
    // still shows 4, the box is unchecked and 0 is stored.
    if (columns != 0)
        m_form->poscolumns->setText(QString::number(columns));
    m_form->checkAutoGrid->setChecked(columns > 0);
    m_settings.setValue(keys::kAutoGrid.key(), columns);
}

// Reads the control and not the model, so a folder that has been chosen but not yet confirmed is
// already returned.
QString Options::recordinglocation() const
{
    return m_form->recordinglocation->text();
}

// Brings the dialog to the front even when folder is empty. With a folder it then takes the same
// steps as on_ChooseLocation_clicked.
void Options::NewDefaultFolder(const QString &folder)
{
    show();
    activateWindow();
    raise();
    setFocus();
    if (folder.isEmpty())
        return;
    // The field is set before the host and on_RecordingFormatChanged are called, so
    // recordinglocation() already gives the new folder to code they run.
    m_form->recordinglocation->setText(folder);
    if (m_host) {
        m_host->SetRecordFile(
            folder, QString::fromLatin1(kProbeName), -1, QString::fromLatin1(kProbePattern));
    }
    on_RecordingFormatChanged();
}

// Runs a modal dialog and returns an empty string when it is cancelled; the callers take that as
// "keep the present folder". The exec call runs its own event loop, so other slots can run before
// it returns.
QString Options::chooseFolder(const QString &title, const QString &start)
{
    QFileDialog dialog(this, title, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setObjectName(QStringLiteral("folderDialog"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void Options::on_ChooseLocation_Log_clicked()
{
    const QString folder = chooseFolder(
        tr("Choose Log files base location for all Instances"), m_form->logfilelocation->text());
    if (!folder.isEmpty())
        m_form->logfilelocation->setText(folder);
}

// The choice goes to the field and the host; the model and the settings are not changed here.
void Options::on_ChooseLocation_clicked()
{
    const QString folder
        = chooseFolder(tr("Choose location to record to"), m_form->recordinglocation->text());
    if (folder.isEmpty())
        return;
    m_form->recordinglocation->setText(folder);
    // The host is optional: without one the folder is still shown and the format slot still runs.
    if (m_host) {
        m_host->SetRecordFile(
            folder, QString::fromLatin1(kProbeName), -1, QString::fromLatin1(kProbePattern));
    }
    on_RecordingFormatChanged();
}

void Options::on_StoryDir_clicked()
{
    const QString folder
        = chooseFolder(tr("Choose Cloud Directory"), m_form->STORY_Cloud_dest->text());
    if (!folder.isEmpty())
        m_form->STORY_Cloud_dest->setText(folder);
}

void Options::on_presence_toggled(bool on)
{
    m_form->stationsNrMax_label->setVisible(on);
    m_form->stationsNrMax->setVisible(on);
}

// Controls the same two stationsNrMax widgets as on_presence_toggled, so their visibility follows
// whichever box was toggled last.
void Options::on_checkSipPlus_toggled(bool on)
{
    m_form->frameSipPlus->setVisible(on);
    m_form->stationsNrMax_label->setVisible(on);
    m_form->stationsNrMax->setVisible(on);
}

void Options::on_STORY_on_toggled(bool on)
{
    Ui::Options &f = *m_form;
    // The casts give the list a single element type, without which the loop over different widget
    // classes would not compile.
    for (QWidget *w : { static_cast<QWidget *>(f.StoryDir),
             static_cast<QWidget *>(f.STORY_Cloud_dest), static_cast<QWidget *>(f.STORY_Cloud_on),
             static_cast<QWidget *>(f.STORY_FTP_on), static_cast<QWidget *>(f.STORY_FTP_dest),
             static_cast<QWidget *>(f.STORY_author), static_cast<QWidget *>(f.STORY_author_label),
             static_cast<QWidget *>(f.STORY_organisation),
             static_cast<QWidget *>(f.STORY_organisation_label) }) {
        w->setVisible(on);
    }
}

// The clicked signal comes from the user and not from setChecked, so clearing the other box does
// not set off its slot. Both boxes may be off, but a click cannot leave both on.
void Options::on_autoloadrec_clicked(bool checked)
{
    if (checked)
        m_form->autoplayfile->setChecked(false);
}

void Options::on_autoplayfile_clicked(bool checked)
{
    if (checked)
        m_form->autoloadrec->setChecked(false);
}

// Unchecking this box does not check the other one, so neither needs to be selected.
void Options::on_checkMXlocal_clicked()
{
    if (m_form->checkMXlocal->isChecked())
        m_form->checkMXremote->setChecked(false);
}

void Options::on_checkMXremote_clicked()
{
    if (m_form->checkMXremote->isChecked())
        m_form->checkMXlocal->setChecked(false);
}

void Options::on_playRingTone_clicked()
{
    // Uses the data stored with the selected item, not its visible text; with no selection this is
    // an empty string.
    platform.xPlaySound(true, false, m_form->ringtones->currentData().toString());
}

void Options::on_gotoLog_clicked()
{
    TraceL(0, nullptr);
    // A local-file URL of the folder ("file:///" and the absolute path).
    QDesktopServices::openUrl(QUrl::fromLocalFile(platform.WritableLocation(8, QString())));
}

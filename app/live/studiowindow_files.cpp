// The live panel's two files: the play file that the Play button plays into the stream and the
// recording set-up (folder, name, template, number) that the Record button records to. The
// choices go to the controller and into the settings; the buttons PlayFile and RecordFile
// show them.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonValue>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QtDebug>

#include "app/controller/clivelib.h"
#include "app/live/studiowindow.h"
#include "app/settings/settingsfile.h"
#include "foundation/filenames.h"
#include "foundation/ui/messagebox.h"
#include "ui_studiowindow.h"

namespace {

QSettings &settings()
{
    return tk::settingsfile::inisettings();
}

bool endsWith(const QString &file, const char *suffix)
{
    return file.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

// A critical box without buttons of its own, not kept in the message history.
void showLoadFailure(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::NoButton, nullptr);
    CenterBox(&box);
    box.exec();
}

} // namespace

void StudioWindow::connectFileReports(CLiveLib *ctl)
{
    connect(ctl, &CLiveLib::PlayListFileNrUpdated, this, &StudioWindow::PlayListFileNrUpdated);
    connect(ctl, &CLiveLib::RecordFileIncremented, this, &StudioWindow::RecordFileIncremented);
}

void StudioWindow::showNoPlayFile()
{
    ui->PlayFile->setText(tr("Play from... press me"));
    AutoSizeFont(ui->PlayFile);
    settings().setValue(QStringLiteral("Files/Play"), QString());
    redrawPlay();
}

// --- play file ----------------------------------------------------------------------------

void StudioWindow::NewPlayName(const QString &file)
{
    CLiveLib *ctl = ControlLiveLib.load();
    if (buttonFlags & FlagPlay) {
        // A new file replaces the list that play-out reads: play-out stops first, also when
        // the player, the editor or the answering machine started it, and they hear of it.
        if (!file.isEmpty())
            StopPlay();
        else if (ui->PlayButton->isChecked())
            ui->PlayButton->setChecked(false);
    }
    if (!ctl)
        return;

    if (!file.isEmpty()) {
        if (ctl->SetPlayFile(file) == 0) {
            ui->PlayFile->setText(ctl->playFileDisplayName());
            AutoSizeFont(ui->PlayFile);
            settings().setValue(QStringLiteral("Files/Play"), ctl->playFileName);
            redrawPlay();
            emit UpdateUploadFile(file);
            emit ActivateMainWindow();
            CheckDisplayIndicators();
            return;
        }
        ctl->SetPlayFile(QString());
        showNoPlayFile();
        emit UpdateUploadFile(QString());
        const bool missing = !QFileInfo(file).isFile();
        if (endsWith(file, ".lpl"))
            showLoadFailure(tr("Can not load playlist"),
                missing ? tr("The file does not exist.")
                        : tr("Maybe a referred file doesn't exist?"));
        else if (endsWith(file, ".wav") || endsWith(file, ".bwf"))
            showLoadFailure(tr("Can not load file"),
                missing ? tr("The file does not exist.")
                        : tr("Only 16, 24 or 32-bit files allowed."));
        CheckDisplayIndicators();
        return;
    }

    if (ctl->SetPlayFile(QString()) == 0) {
        ui->PlayFile->setText(ctl->playFileDisplayName());
        AutoSizeFont(ui->PlayFile);
        emit UpdateUploadFile(ctl->playFileName);
    } else {
        emit UpdateUploadFile(QString());
        showNoPlayFile();
    }
    redrawPlay();
    CheckDisplayIndicators();
}

void StudioWindow::on_PlayFile_clicked()
{
    if (buttonFlags & FlagPlay)
        return;
    CLiveLib *ctl = ControlLiveLib.load();
    QString start;
    if (ctl)
        start = ctl->playFileName.left(ctl->playFileName.lastIndexOf(QLatin1Char('/')));
    if (!recordFolder.isEmpty())
        start = recordFolder + QLatin1Char('/');
    const QString chosen = QFileDialog::getOpenFileName(this, tr("Open file for playing"), start,
        tr("All supported files (*.wav *.bwf *.lpl);;Audio files (*.wav *.bwf);;Playlist "
           "(*.lpl)"));
    NewPlayName(chosen);
}

void StudioWindow::PlayListFileNrUpdated(int)
{
    CLiveLib *ctl = ControlLiveLib.load();
    if (!ctl)
        return;
    ui->PlayFile->setText(ctl->playFileDisplayName());
    AutoSizeFont(ui->PlayFile);
    settings().setValue(QStringLiteral("Files/Play"), ctl->playFileName);
    redrawPlay();
    emit UpdateUploadFile(ctl->playFileName);
}

// --- record naming ------------------------------------------------------------------------

void StudioWindow::on_RecordFile_clicked()
{
    if (buttonFlags & FlagRecord)
        return;
    // The member in the form SLOT() gives it.
    emit ChooseName(this, "1NewRecordName(QString,QString)", tr("Choose file to record to..."),
        tr("Project Name"), tr("Construct a name for your new recordings:"),
        settings().value(QStringLiteral("Files/Record"), QStringLiteral("Recording")).toString(),
        recordFormat);
}

void StudioWindow::NewRecordName(const QString &name, const QString &format)
{
    CLiveLib *ctl = ControlLiveLib.load();
    if (!ctl)
        return;
    // The name becomes part of a file path: it must stay one file name in the record folder.
    QString clean = name;
    if (!sanitizeFileName(clean))
        return;
    if (ctl->recordName == clean && ctl->recordFolder == recordFolder && recordFormat == format)
        return;
    // The controller answers false when it took the set-up.
    if (ctl->SetRecordFile(recordFolder, clean, -1, format))
        return;
    UpdateRecFileName(ctl->recordNameTemplateText());
    recordFormat = format;
    settings().setValue(QStringLiteral("Files/RecordFormat"), format);
    settings().setValue(QStringLiteral("Files/Record"), clean);
    settings().setValue(QStringLiteral("Files/RecordNr"), ctl->recordNumber);
    NewPlayName(QString());
}

void StudioWindow::RecordFileIncremented(int number)
{
    CLiveLib *ctl = ControlLiveLib.load();
    if (!ctl)
        return;
    UpdateRecFileName(ctl->recordNameTemplateText());
    ui->recordcounter->setText(ctl->recordTimeText());
    settings().setValue(QStringLiteral("Files/RecordNr"), number);
    const QString shown = ctl->playFileDisplayName();
    if (!shown.isEmpty()) {
        ui->PlayFile->setText(shown);
        AutoSizeFont(ui->PlayFile);
        redrawPlay();
        settings().setValue(QStringLiteral("Files/Play"), ctl->playFileName);
    }
}

void StudioWindow::updateWithJSON(const QJsonObject &config)
{
    if (!config.contains(QLatin1String("opt_rec_name")))
        return;
    const QString name = config.value(QLatin1String("opt_rec_name")).toVariant().toString();
    // Outside input: a path or a parent reference is refused, not cleaned into a name.
    QString clean = name;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || QDir::isAbsolutePath(name) || name.trimmed() == QLatin1String("..")
        || !sanitizeFileName(clean)) {
        qWarning() << "remote configuration: record name refused";
        return;
    }
    NewRecordName(clean, recordFormat);
}

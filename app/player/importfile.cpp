/*
 * Runs the modal import dialog. askOptions stores the file, decides from its suffix which buttons
 * appear and enters exec(). The main buttons' slots pass their choice to handleImport, which
 * converts the file, hands on its path or clears the result, and then ends the dialog with that
 * choice. The result code and m_resultPath belong together, so a caller reads both after
 * askOptions returns. The window rectangle is kept in the settings between runs.
 */
#include "app/player/importfile.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QShowEvent>
#include <QStringList>
#include <QtDebug>

#include "app/controller/clivelib.h"
#include "app/settings/settingsfile.h"
#include "foundation/ui/messagebox.h"
#include "ui_importfile.h"

namespace {

const QLatin1String kGeometryKey("Geometry/ImportFile");

// Goes by the suffix alone, in any case: "Take.WAV" counts as sound, while the file's content is
// not looked at.
bool isSoundSuffix(const QString &suffix)
{
    static const QStringList sound { QStringLiteral("wav"), QStringLiteral("mus"),
        QStringLiteral("mp2"), QStringLiteral("mp3"), QStringLiteral("bwf") };
    return sound.contains(suffix.toLower());
}

} // namespace

ImportFile::ImportFile(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::ImportFile>())
{
    ui->setupUi(this);
    QRect fallback(QPoint(0, 0), size());
    if (parent)
        fallback.moveCenter(parent->geometry().center());
    m_geometry = tk::settingsfile::inisettings().value(kGeometryKey, fallback).toRect();
    // Keeps the top edge at 20 or lower on the screen. A stored top of 5 becomes 20; moveTop
    // shifts the rectangle, so its size is unchanged.
    if (m_geometry.top() <= 19)
        m_geometry.moveTop(20);
    setSizeGripEnabled(true);
    ui->pushButton_STORY->hide();
}

ImportFile::~ImportFile() = default;

// The labels that depend on the file are set again only after askOptions has supplied one; before
// that the form's own texts are enough.
void ImportFile::retranslate()
{
    ui->retranslateUi(this);
    if (!m_file.filePath().isEmpty())
        showChoices();
}

int ImportFile::askOptions(const QString &path, const QString &text, bool showStory, bool, bool)
{
    m_file = QFileInfo(path);
    m_resultPath = text;
    ui->labelFilename->setText(m_file.fileName());
    m_isAudio = isSoundSuffix(m_file.suffix());
    ui->progressBar->hide();
    ui->pushButton_STORY->setVisible(showStory);
    ui->pushButton_PLAYEDIT->setVisible(m_isAudio);
    ui->pushButton_Notes->hide();
    ui->pushButton_WebView->hide();
    showChoices();
    return exec();
}

void ImportFile::showChoices()
{
    setWindowTitle(m_isAudio ? tr("Audio file import") : tr("File import"));
    // isHidden() tells whether the button itself was hidden. isVisible() would not do here:
    // askOptions calls this before exec(), when the dialog is not on screen and no child counts as
    // visible.
    const bool none = ui->pushButton_PLAYEDIT->isHidden() && ui->pushButton_STORY->isHidden()
        && ui->pushButton_Notes->isHidden() && ui->pushButton_WebView->isHidden();
    ui->label->setText(none ? tr("File format is not supported") : tr("What do you want to do ?"));
}

void ImportFile::handleImport(int choice)
{
    switch (choice) {
    case ToRecordings: {
        ui->progressBar->show();
        ui->progressBar->reset();
        CLiveLib *ctl = ControlLiveLib.load();
        m_resultPath.clear();
        if (ctl) {
            // The connection lasts for this one conversion. Left in place, a second import would
            // set the progress bar twice for each signal.
            const QMetaObject::Connection progress = connect(
                ctl, &CLiveLib::convertProgress, ui->progressBar, &QProgressBar::setValue);
            m_resultPath = ctl->ConvertFile(m_file.absoluteFilePath());
            disconnect(progress);
        }
        if (m_resultPath.isEmpty()) {
            // Nothing was imported: say so instead of offering the source as a recording.
            qWarning() << "import failed:" << m_file.absoluteFilePath();
            QMessageBox box(QMessageBox::Critical, tr("Import failed"),
                tr("%1 could not be imported into the recordings.").arg(m_file.fileName()),
                QMessageBox::NoButton, this);
            CenterBox(&box);
            box.exec();
        }
        break;
    }
    case ForFT:
        m_resultPath = m_file.absoluteFilePath();
        break;
    case Cancelled:
        m_resultPath.clear();
        break;
    default:
        break;
    }
    // The dialog also ends with ToRecordings after a failed conversion, so an empty resultPath()
    // is the sign of failure, not the result code.
    done(choice);
}

void ImportFile::on_pushButton_PLAYEDIT_clicked()
{
    handleImport(ToRecordings);
}

void ImportFile::on_pushButton_STORY_clicked()
{
    handleImport(ForFT);
}

void ImportFile::on_Cancel_clicked()
{
    handleImport(Cancelled);
}

void ImportFile::on_pushButton_Notes_clicked()
{
    done(Notes);
}

void ImportFile::on_pushButton_WebView_clicked()
{
    done(WebView);
}

void ImportFile::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    AdjustWindowPosition(this, &m_geometry);
    AutoSizeFont(ui->labelFilename);
}

void ImportFile::closeEvent(QCloseEvent *event)
{
    m_geometry = getWindowPosition(this);
    tk::settingsfile::inisettings().setValue(kGeometryKey, m_geometry);
    QDialog::closeEvent(event);
}

// Scales the font by label width over text width in 1/256 steps. With a label 200 wide, a text 300
// wide and a 16 px font, s is 170 and n is 10. A text that fits keeps its font.
void ImportFile::AutoSizeFont(QLabel *label)
{
    if (!label || label->text().isEmpty() || label->isHidden())
        return;
    // A size set here before is undone first; the label's font then still reads the size the
    // sheet gave until it is polished again, so the font it had before is taken instead.
    QFont font = label->font();
    if (!label->styleSheet().isEmpty()) {
        if (label->styleSheet() == m_sizedSheet)
            font = m_sizedFrom;
        label->setStyleSheet(QString());
    }
    const int w = QFontMetrics(font).horizontalAdvance(label->text());
    const int b = label->width();
    if (w <= b || w <= 0)
        return;
    const int s = b * 256 / w;
    int n = font.pixelSize() * s / 256;
    if (n < 8)
        n = 7;
    // A font given in points reports a pixel size of -1, so n becomes 7 and this test fails,
    // leaving the font alone. The sheet and the font it replaced are stored together, for the next
    // call to undo.
    if (n < font.pixelSize()) {
        m_sizedFrom = font;
        m_sizedSheet = QStringLiteral("QLabel{font: normal %1px; } ").arg(n);
        label->setStyleSheet(m_sizedSheet);
    }
}

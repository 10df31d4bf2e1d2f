// The answering machine's window: construction and wiring, settings, play controls, the loaded
// file and the table selections, the level slider, keys, closing; and the greeting and message
// files with their tables. The sequencer is in answer_sequencer.cpp.
#include "app/player/answer.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemWatcher>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstring>
#include <vector>

#include "app/controller/clivelib.h"
#include "app/controller/engineseam.h"
#include "app/player/playerfont.h"
#include "app/player/playerwidget.h"
#include "app/settings/settingsfile.h"
#include "engine/codecs/filetopublish.h"
#include "engine/codecs/recordfile.h"
#include "engine/core/filepublish.h"
#include "foundation/filenames.h"
#include "foundation/ui/messagebox.h"
#include "foundation/ui/xplatform.h"
#include "ui_answer.h"

namespace {

QSettings &settings()
{
    return tk::settingsfile::inisettings();
}

const QString kTableStyle = QStringLiteral(
    "QLabel { min-height: 1.0em; margin: 0;}QAbstractItemView:item { color: transparent; "
    "}QAbstractItemView:item::selected { color: transparent; background-color: #66b4f0; "
    "}QLineEdit { min-height: 1.0em; font-size: 11px;}");
const QString kPlayImage = QStringLiteral("image: url(:/EditPlay);");
const QString kPauseImage = QStringLiteral("image: url(:/EditPause);");
// The switch faces as border images with the ":pressed" and ":checked" states: an "image" on a
// tool button and the "::checked" form of the states are not drawn by Qt, and the switch would
// not show whether it is on.
const QString kSwitchStyle = QStringLiteral(
    "QToolButton{border-image: url(theme:ButtonOff); background-color: transparent; }"
    "QToolButton:pressed{border-image: url(theme:ButtonTrying);}"
    "QToolButton:checked{border-image: url(theme:ButtonOn);}");

playerWidget *rowOf(QTableWidgetItem *item)
{
    if (!item || item->type() != QTableWidgetItem::UserType)
        return nullptr;
    return static_cast<playerWidgetItem *>(item)->widget();
}

CLiveLib *controller()
{
    return ControlLiveLib.load();
}

// A sound file the engine can play: a header-only publish finds frames, a rate and channels.
bool isPlayableWave(const QString &path)
{
    std::vector<FileToPublish> files(1);
    const QByteArray local = QFile::encodeName(path);
    if (local.isEmpty() || local.size() >= static_cast<int>(sizeof(files[0].path)))
        return false;
    std::memcpy(files[0].path, local.constData(), static_cast<size_t>(local.size()));
    initpublish request;
    request.outputKind = -1;
    request.fileIndex = -1;
    request.startMs = -1;
    request.fileCount = 1;
    request.files = files.data();
    {
        filepublish reader(&request);
    }
    return request.error == 0 && request.totalFrames > 0 && files[0].sampleRate > 0
        && files[0].channels > 0;
}

// Copies all bytes of source over target through a temporary file beside it, so a failed
// copy leaves the target as it was.
bool replaceFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        qWarning() << "Cannot open for reading" << source;
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        qWarning() << "Cannot open for writing" << target;
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 16);
        if (block.isEmpty() && in.error() != QFile::NoError) {
            qWarning() << "Cannot open for reading" << source;
            out.cancelWriting();
            return false;
        }
        if (out.write(block) != block.size()) {
            qWarning() << "Cannot open for writing" << target;
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
}

} // namespace

Answer::Answer(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::Answer)
{
    qRegisterMetaType<Answer::e_playmode>("Answer::e_playmode");
    tk::player::useMonospaceFont();
    m_ui->setupUi(this);
    setWindowFlags((windowFlags() & Qt::WindowType_Mask) | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    m_valueLabel = new QLabel(this);
    m_valueLabel->setGeometry(0, 0, 50, 28);
    m_valueLabel->setAlignment(Qt::AlignCenter);
    m_valueLabel->hide();

    m_removeAction = new QAction(QIcon(QStringLiteral(":/Minus")), QString(), this);
    m_ui->toolRemoveMessage->setDefaultAction(m_removeAction);
    m_removeAction->setEnabled(false);
    connect(m_removeAction, &QAction::triggered, this, &Answer::on_RemoveMessage);
    m_defaultAction = new QAction(QIcon(QStringLiteral(":/Reload")), QString(), this);
    m_ui->toolDefault->setDefaultAction(m_defaultAction);
    connect(m_defaultAction, &QAction::triggered, this, &Answer::on_DefaultMessage);
    m_importAction = new QAction(QIcon(QStringLiteral(":/Import")), QString(), this);
    m_ui->toolImport->setDefaultAction(m_importAction);
    m_importAction->setEnabled(false);
    connect(m_importAction, &QAction::triggered, this, &Answer::on_ImportMessage);

    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &Answer::on_dirContentsChanged);

    m_ui->GreetingsTable->setStyleSheet(kTableStyle);
    m_ui->MessageTable->setStyleSheet(m_ui->GreetingsTable->styleSheet());
    retranslate();
    readSettings();

    m_playing = false;
    m_playPosition = -1;
    for (QTableWidget *table : { m_ui->GreetingsTable, m_ui->MessageTable }) {
        connect(
            table, &QTableWidget::currentItemChanged, this, &Answer::on_currentMessageItemChanged);
        connect(table, &QTableWidget::itemPressed, this, &Answer::on_itemMessagePressed);
        connect(
            table, &QTableWidget::itemDoubleClicked, this, &Answer::on_itemMessageDoublePressed);
    }

    m_greetingsFolder = platform.WritableLocation(1, QStringLiteral("Greetings"));
    m_messagesFolder = platform.WritableLocation(4, QStringLiteral("/Messages"));
    initGreetingsTable();
    updateTable(m_messagesFolder, m_ui->MessageTable);
    for (const QString &folder : { m_greetingsFolder, m_messagesFolder })
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            m_watcher->addPath(folder);

    m_machineState = 1;
    m_pendingOperation = OP_NONE;
    m_nextOpTimer = new QTimer(this);
    m_nextOpTimer->setSingleShot(true);
    connect(m_nextOpTimer, &QTimer::timeout, this, &Answer::onNextOpTimer);
    m_recordTimer = new QTimer(this);
    m_recordTimer->setSingleShot(true);
    connect(m_recordTimer, &QTimer::timeout, this, &Answer::onRecordTimer);
    redrawPlay();
}

Answer::~Answer()
{
    saveSettings();
    // The form's widgets go after this object's own part: none of them may call back.
    const QList<QObject *> children = findChildren<QObject *>();
    for (QObject *child : children)
        QObject::disconnect(child, nullptr, this, nullptr);
    delete m_ui;
}

// --- standard greetings ---------------------------------------------------------------------

QString Answer::greetingFileName(Greeting which)
{
    switch (which) {
    case StartGreeting:
        return QStringLiteral("1-Start message.wav");
    case Beep:
        return QStringLiteral("2-Beep.wav");
    case EndGreeting:
        break;
    }
    return QStringLiteral("3-End message.wav");
}

QString Answer::greetingDisplayName(Greeting which)
{
    switch (which) {
    case StartGreeting:
        return tr("1-Start message") + QStringLiteral(".wav");
    case Beep:
        return tr("2-Beep") + QStringLiteral(".wav");
    case EndGreeting:
        break;
    }
    return tr("3-End message") + QStringLiteral(".wav");
}

QString Answer::greetingResource(Greeting which)
{
    switch (which) {
    case StartGreeting:
        return QStringLiteral(":/files/greetings.wav");
    case Beep:
        return QStringLiteral(":/files/beep.wav");
    case EndGreeting:
        break;
    }
    return QStringLiteral(":/files/goodbye.wav");
}

bool Answer::isRecorderBackup(const QString &fileName)
{
    static const QRegularExpression backup(QStringLiteral("_Backup_\\d{6}_\\d{6}(_\\d+)?\\.wav$"),
        QRegularExpression::CaseInsensitiveOption);
    return backup.match(fileName).hasMatch();
}

QFileInfoList Answer::listSoundFiles(const QString &folder)
{
    QDir dir(folder);
    dir.setNameFilters({ QStringLiteral("*.wav") });
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    QFileInfoList out;
    const QFileInfoList all = dir.entryInfoList();
    for (const QFileInfo &f : all)
        if (!isRecorderBackup(f.fileName()))
            out << f;
    return out;
}

// --- settings, showing, moving ----------------------------------------------------------------

void Answer::retranslate()
{
    m_ui->retranslateUi(this);
    m_ui->MessageTable->setHorizontalHeaderLabels({ QStringLiteral("Messages") });
    m_ui->GreetingsTable->setHorizontalHeaderLabels({ tr("Greetings Files") });
    m_ui->PlayLevel->setToolTip(
        tr("Play level\n%1 dB")
            .arg(QString::number(m_ui->PlayLevel->value(), 'f', 0), 3, QLatin1Char(' ')));
    nameStandardGreetings();
}

void Answer::nameStandardGreetings()
{
    // The standard greetings keep their file names; only the names shown follow the language.
    for (int i = 0; i < m_ui->GreetingsTable->rowCount(); ++i)
        if (playerWidget *row = rowOf(m_ui->GreetingsTable->item(i, 0)))
            for (Greeting g : { StartGreeting, Beep, EndGreeting })
                if (QFileInfo(row->filePath()).fileName() == greetingFileName(g)
                    && row->name() != greetingDisplayName(g))
                    row->setName(greetingDisplayName(g));
}

void Answer::readSettings()
{
    QSettings &s = settings();
    QRect fallback(QPoint(0, 0), size());
    if (QWidget *main = parentWidget()) {
        const QRect g = getWindowPosition(main);
        fallback = QRect(g.right() + 5, g.top(), width(), height());
    }
    QRect geometry = s.value(QStringLiteral("Geometry/Answer"), fallback).toRect();
    AdjustWindowPosition(this, &geometry);
    m_maxTime
        = std::clamp(s.value(QStringLiteral("Answer/maxTime"), 60).toInt(), 0, kMaxMessageSeconds);
    m_ui->editMaxTime->setText(QString::number(m_maxTime));
    // The play level and routing are shared with the player and the editor: opening this
    // window only shows the level; the slider writes it when the user moves it.
    if (CLiveLib *ctl = controller()) {
        const int level = std::clamp(static_cast<int>(ctl->playLevel), m_ui->PlayLevel->minimum(),
            m_ui->PlayLevel->maximum());
        const QSignalBlocker block(m_ui->PlayLevel);
        m_ui->PlayLevel->setSliderPosition(level);
        m_ui->PlayLevel->setValue(level);
        m_ui->PlayLevel->setToolTip(
            tr("Play level\n%1 dB").arg(QString::number(level, 'f', 0), 3, QLatin1Char(' ')));
    }
}

void Answer::saveSettings()
{
    QSettings &s = settings();
    s.setValue(QStringLiteral("Geometry/Answer"), geometry());
    s.setValue(QStringLiteral("Answer/maxTime"), m_maxTime);
    if (CLiveLib *ctl = controller())
        s.setValue(QStringLiteral("Buttons/PlayLevel"), ctl->playLevel);
}

void Answer::moveAnswer(QPoint offset)
{
    move(pos() + offset);
}

void Answer::saveState()
{
    if (CLiveLib *ctl = controller()) {
        m_savedPlayFile = ctl->playFileName;
        m_savedRecordFolder = ctl->recordFolder;
        m_savedRecordName = ctl->recordName;
        m_savedRecordNumber = ctl->recordNumber;
        m_savedRecordTemplate = ctl->recordTemplate;
        m_savedRecordFormat = ctl->recordMode;
        m_savedPlayHpMode = ctl->playHpMode;
    }
    // Square, so the round switch faces keep their shape.
    for (QToolButton *button : { m_ui->RecButton, m_ui->pushON }) {
        button->setFixedHeight(50);
        button->setMinimumWidth(50);
    }
    m_ui->RecButton->setIconSize(QSize(18, 18));
    m_ui->pushON->setIconSize(QSize(24, 24));
    if (settings().value(QStringLiteral("Options/ThemeStyle"), 1).toInt() != -1) {
        m_ui->RecButton->setStyleSheet(kSwitchStyle);
        m_ui->pushON->setStyleSheet(kSwitchStyle);
    }
    m_ui->RecButton->setIcon(QIcon(QStringLiteral(":/RecordButton")));
    m_ui->pushON->setIcon(QIcon(QStringLiteral(":/OnOffButton")));
}

void Answer::closeEvent(QCloseEvent *event)
{
    if (m_machineState >= 3)
        doOperation(OP_CANCEL, 0);
    if (m_machineState >= 2)
        doOperation(OP_SET_OFF, 0);
    doOperation(OP_RESTORE, 0);
    saveSettings();
    emit hideme();
    event->accept();
}

void Answer::keyPressEvent(QKeyEvent *event)
{
    // Escape never closes the machine's window: only its close button does.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaPause:
        PlayCurrent(PM_TOGGLE);
        break;
    case Qt::Key_MediaStop:
        on_StopButton_pressed();
        break;
    default:
        break;
    }
}

// --- play controls --------------------------------------------------------------------------

void Answer::redrawPlay()
{
    const qint64 p = m_playPosition < 0 ? 0 : m_playPosition;
    m_ui->playcounter->setText(QStringLiteral("%1:%2.%3")
                                   .arg(p / 60000)
                                   .arg((p / 1000) % 60, 2, 10, QLatin1Char('0'))
                                   .arg(p % 1000, 3, 10, QLatin1Char('0')));
}

void Answer::newPlayingSample(int ms)
{
    if (m_playing || m_playPosition >= 0)
        m_playPosition = ms;
    redrawPlay();
}

void Answer::PlayCurrent(Answer::e_playmode mode)
{
    switch (mode) {
    case PM_PLAYSTOP:
    case PM_LOOPSTOP:
        if (m_playing || m_playPosition >= 0)
            m_playPosition = -1;
        redrawPlay();
        [[fallthrough]];
    case PM_TOGGLE:
        if (m_playing) {
            m_playing = false;
            emit MessageStop();
        } else {
            m_playing = true;
            emit MessagerPlay(m_playPosition);
        }
        break;
    case PM_PLAYONHIT:
        m_playing = true;
        m_playPosition = -1;
        redrawPlay();
        emit MessagerPlay(-1);
        break;
    default:
        break;
    }
    m_ui->PlayButton->setStyleSheet(m_playing ? kPauseImage : kPlayImage);
    if (sender() != m_ui->PlayButton) {
        const QSignalBlocker block(m_ui->PlayButton);
        m_ui->PlayButton->setChecked(m_playing);
    }
}

void Answer::on_PlayButton_pressed()
{
    PlayCurrent(PM_TOGGLE);
}

void Answer::on_StopButton_pressed()
{
    if (m_playing)
        PlayCurrent(PM_PLAYSTOP);
    if (m_playing || m_playPosition >= 0)
        m_playPosition = -1;
    redrawPlay();
}

void Answer::on_itemMessagePressed(QTableWidgetItem *)
{
    PlayCurrent(PM_REFRESH);
}

void Answer::on_itemMessageDoublePressed(QTableWidgetItem *)
{
    PlayCurrent(PM_PLAYSTOP);
}

void Answer::PlayerStarted()
{
    if (m_playing)
        return;
    m_ui->PlayButton->setStyleSheet(kPauseImage);
    {
        const QSignalBlocker block(m_ui->PlayButton);
        m_ui->PlayButton->setChecked(true);
    }
    m_playing = true;
}

void Answer::PlayerStopped()
{
    if (!m_playing)
        return;
    m_playPosition = -1;
    redrawPlay();
    m_ui->PlayButton->setStyleSheet(kPlayImage);
    {
        const QSignalBlocker block(m_ui->PlayButton);
        m_ui->PlayButton->setChecked(false);
    }
    m_playing = false;
    if (isRunning())
        doNext();
}

// --- the loaded file and the selections --------------------------------------------------------

void Answer::clearCurrentFile()
{
    m_loadedFile.clear();
    m_loadedFileLength = 0;
}

void Answer::newfileselected(QString file, int)
{
    if (file == m_loadedFile)
        return;
    clearCurrentFile();
    m_ui->GreetingsTable->setCurrentItem(nullptr);
    m_ui->MessageTable->setCurrentItem(nullptr);
    const QFileInfo info(file);
    if (file.isEmpty() || !info.exists())
        return;
    m_loadedFile = info.absoluteFilePath();
    if (CLiveLib *ctl = controller()) {
        const std::vector<FileToPublish> &list = ctl->playList;
        const size_t count = list.size();
        const size_t index = static_cast<size_t>(std::max(0, ctl->playIndex));
        if (index < count && list[index].sampleRate > 0) {
            std::uint64_t frames = 0;
            if (count < 2) {
                for (const FileToPublish &f : list)
                    frames += static_cast<std::uint64_t>(std::max<std::int64_t>(f.totalFrames, 0));
            } else if (!list[index].parts.empty()) {
                frames = static_cast<std::uint64_t>(std::max<std::int64_t>(
                    list[index].parts[0].end - list[index].parts[0].start, 0));
            } else {
                frames = static_cast<std::uint64_t>(
                    std::max<std::int64_t>(list[index].totalFrames, 0));
            }
            m_loadedFileLength = frames * 1000u / list[index].sampleRate;
        }
    }
    selectPlayerItem(m_loadedFile);
    if (m_playing || m_playPosition >= 0)
        m_playPosition = -1;
    redrawPlay();
    if (isRunning())
        doNext();
}

QTableWidgetItem *Answer::selectPlayerItem(const QString &path)
{
    for (QTableWidget *table : { m_ui->MessageTable, m_ui->GreetingsTable }) {
        for (int i = 0; i < table->rowCount(); ++i) {
            playerWidget *row = rowOf(table->item(i, 0));
            if (!row || row->filePath() != path)
                continue;
            QTableWidgetItem *item = table->item(i, 0);
            table->setCurrentItem(item);
            if (path == m_loadedFile)
                row->setFileLenght(static_cast<unsigned long>(m_loadedFileLength), true);
            return item;
        }
        table->setCurrentItem(nullptr);
    }
    return nullptr;
}

void Answer::on_currentMessageItemChanged(QTableWidgetItem *current, QTableWidgetItem *)
{
    if (m_playing)
        emit MessageStop();
    m_playing = false;
    if (m_playPosition >= 0)
        m_playPosition = -1;
    redrawPlay();
    m_ui->PlayButton->setStyleSheet(kPlayImage);
    {
        const QSignalBlocker block(m_ui->PlayButton);
        m_ui->PlayButton->setChecked(false);
    }
    playerWidget *row = rowOf(current);
    if (!row) {
        m_removeAction->setEnabled(false);
        m_importAction->setEnabled(false);
        return;
    }
    const bool message = current->tableWidget() == m_ui->MessageTable;
    m_removeAction->setEnabled(message);
    m_importAction->setEnabled(!message);
    if (row->filePath() != m_loadedFile)
        emit NewPlayFile(row->filePath());
}

// --- level and maximum message time ------------------------------------------------------------

void Answer::on_PlayLevel_valueChanged(int value)
{
    if (CLiveLib *ctl = controller())
        ctl->setPlayLevel(value, 1);
    m_ui->PlayLevel->setToolTip(
        tr("Play level\n%1 dB").arg(QString::number(value, 'f', 0), 3, QLatin1Char(' ')));
    setValueLabel(m_ui->PlayLevel, m_valueLabel, value);
    showValueLabel(m_valueLabel);
}

void Answer::setValueLabel(QSlider *slider, QLabel *label, double value)
{
    const bool whole = value == static_cast<double>(static_cast<long long>(value));
    label->setText(QStringLiteral("%1 dB").arg(QString::number(value, 'f', whole ? 0 : 1)));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setStyleSheet(
        QStringLiteral("color: black; font-size: %1px; background-color:none; border: none; ")
            .arg(static_cast<int>(0.4 * label->height()))
        + QStringLiteral("image: url(:/sliderValueUp);"));
    const QPoint g = slider->mapToGlobal(QPoint(0, 0));
    const int range = std::max(1, slider->maximum() - slider->minimum());
    int x = g.x() + (slider->width() - label->width()) / 2;
    int y = g.y() + slider->height() / 2
        - static_cast<int>((slider->sliderPosition() - slider->minimum() - range / 2.0)
            * slider->height() * 0.82 / range)
        - static_cast<int>(label->height() * 1.4);
    if (y < 0) {
        y = 0;
        x -= label->width();
    }
    QPoint target(x, y);
    if (QWidget *p = label->parentWidget())
        target = p->mapFromGlobal(target);
    label->move(target);
}

void Answer::showValueLabel(QLabel *label)
{
    if (!isVisible())
        return;
    label->raise();
    label->show();
    if (!m_valueTimer) {
        m_valueTimer = new QTimer(this);
        m_valueTimer->setSingleShot(true);
        connect(m_valueTimer, &QTimer::timeout, label, &QLabel::hide);
    }
    m_valueTimer->start(1500);
}

void Answer::on_editMaxTime_editingFinished()
{
    bool ok = false;
    const int seconds = m_ui->editMaxTime->text().trimmed().toInt(&ok);
    // A message is at most an hour long; text that is no number records nothing.
    m_maxTime = ok ? std::clamp(seconds, 0, kMaxMessageSeconds) : 0;
    m_ui->editMaxTime->setText(QString::number(m_maxTime));
}

// --- greeting and message files -----------------------------------------------------------------

bool Answer::filesLocked() const
{
    const CLiveLib *ctl = controller();
    return m_playing || (ctl && ctl->recordOn) || isRunning();
}

void Answer::writeStandardGreetings(bool replace)
{
    for (Greeting g : { StartGreeting, Beep, EndGreeting }) {
        const QString target = m_greetingsFolder + QLatin1Char('/') + greetingFileName(g);
        if (!replace && QFileInfo::exists(target))
            continue;
        replaceFile(greetingResource(g), target);
    }
}

void Answer::initGreetingsTable()
{
    QTableWidget *table = m_ui->GreetingsTable;
    table->clearContents();
    table->setRowCount(0);
    if (m_greetingsFolder.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QDir().mkpath(m_greetingsFolder);
    writeStandardGreetings(false);
    const QFileInfoList files = listSoundFiles(m_greetingsFolder);
    for (const QFileInfo &f : files)
        addItemToTable(table, new playerWidgetItem(f, false), f.absoluteFilePath() == m_loadedFile);
    nameStandardGreetings();
    QApplication::restoreOverrideCursor();
    const CLiveLib *ctl = controller();
    if (QTableWidgetItem *current = table->currentItem())
        if (!ctl || !ctl->recordOn) {
            clearCurrentFile();
            on_currentMessageItemChanged(current, nullptr);
        }
}

void Answer::updateTable(const QString &folder, QTableWidget *table)
{
    if (folder.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QDir().mkpath(folder);
    const QFileInfoList listed = listSoundFiles(folder);
    QStringList listedPaths;
    for (const QFileInfo &f : listed)
        listedPaths << f.absoluteFilePath();
    QStringList shown;
    for (int i = table->rowCount() - 1; i >= 0; --i) {
        playerWidget *row = rowOf(table->item(i, 0));
        if (!row)
            continue;
        if (!listedPaths.contains(row->filePath()))
            table->removeRow(i);
        else
            shown << row->filePath();
    }
    for (const QFileInfo &f : listed)
        if (!shown.contains(f.absoluteFilePath()) && f.exists())
            addItemToTable(
                table, new playerWidgetItem(f, false), f.absoluteFilePath() == m_loadedFile);
    if (table == m_ui->GreetingsTable)
        nameStandardGreetings();
    table->sortItems(0, Qt::AscendingOrder);
    table->scrollToItem(table->currentItem());
    QApplication::restoreOverrideCursor();
}

void Answer::addItemToTable(QTableWidget *table, playerWidgetItem *item, bool select)
{
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, 0, item);
    table->setCellWidget(row, 0, item->widget());
    if (select)
        table->setCurrentItem(item);
}

void Answer::on_dirContentsChanged(const QString &path)
{
    if (path == m_greetingsFolder)
        updateTable(m_greetingsFolder, m_ui->GreetingsTable);
    else if (path == m_messagesFolder)
        updateTable(m_messagesFolder, m_ui->MessageTable);
    // A folder removed and made again is watched anew.
    for (const QString &folder : { m_greetingsFolder, m_messagesFolder })
        if (!folder.isEmpty() && !m_watcher->directories().contains(folder)
            && QFileInfo(folder).isDir())
            m_watcher->addPath(folder);
}

void Answer::on_ImportMessage()
{
    if (filesLocked())
        return;
    QTableWidgetItem *current = m_ui->GreetingsTable->currentItem();
    playerWidget *row = rowOf(current);
    if (!row)
        return;
    const QFileInfo greeting(row->filePath());
    FileChooser choose = m_fileChooser;
    if (!choose)
        choose = [](QWidget *parent, const QString &caption, const QString &folder,
                     const QString &filter) {
            return QFileDialog::getOpenFileName(parent, caption, folder, filter);
        };
    const QString chosen
        = choose(this, tr("Choose PCM WAV File for replacing %1").arg(greeting.completeBaseName()),
            QStandardPaths::writableLocation(QStandardPaths::MusicLocation), tr("pcm wav (*.wav)"));
    if (chosen.isEmpty())
        return;
    // Only a sound file the engine plays may replace a greeting: anything else would leave the
    // machine without it.
    if (!isPlayableWave(chosen)) {
        qWarning() << "Not a PCM WAV file:" << chosen;
        return;
    }
    if (!replaceFile(chosen, greeting.absoluteFilePath()))
        return;
    clearCurrentFile();
    on_currentMessageItemChanged(current, nullptr);
}

void Answer::on_DefaultMessage()
{
    if (filesLocked())
        return;
    QMessageBox box(QMessageBox::Question, tr("Revert To Default Messages"),
        tr("This reverts to the Standard Messages\n\nAre you sure ?"),
        QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    CenterBox(&box);
    if (box.exec() != QMessageBox::Yes)
        return;
    // Only the three standard greetings are put back; the user's own greetings stay.
    QDir().mkpath(m_greetingsFolder);
    writeStandardGreetings(true);
    initGreetingsTable();
}

void Answer::on_RemoveMessage()
{
    if (filesLocked())
        return;
    playerWidget *row = rowOf(m_ui->MessageTable->currentItem());
    if (!row)
        return;
    const QString path = row->filePath();
    QMessageBox box(QMessageBox::Question, tr("Delete Message"),
        tr("Delete the message %1 ?").arg(QFileInfo(path).fileName()),
        QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    CenterBox(&box);
    if (box.exec() != QMessageBox::Yes)
        return;
    if (!QFile::remove(path)) {
        qWarning() << "Cannot delete" << path;
        return;
    }
    // The play file goes only when it was this message; the live panel reloads and so shows
    // that nothing is loaded.
    const CLiveLib *ctl = controller();
    if (ctl && QFileInfo(ctl->playFileName).absoluteFilePath() == path) {
        clearCurrentFile();
        emit NewPlayFile(QString());
    }
}

void Answer::on_RecButton_toggled(bool checked)
{
    if (checked)
        recordGreeting();
    else
        stopGreetingRecording();
}

void Answer::recordGreeting()
{
    CLiveLib *ctl = controller();
    playerWidget *row = rowOf(m_ui->GreetingsTable->currentItem());
    const auto refuse = [this] {
        const QSignalBlocker block(m_ui->RecButton);
        m_ui->RecButton->setChecked(false);
    };
    if (!ctl || !row || ctl->recordOn || m_machineState > 1 || m_playing) {
        refuse();
        return;
    }
    const QFileInfo greeting(row->filePath());
    const QString name = greeting.completeBaseName();
    // The recorder writes blanks for "_" and "." in a name; a template without fields keeps the
    // name as it is, so the greeting itself is recorded over.
    const bool literal = name.contains(QLatin1Char('_')) || name.contains(QLatin1Char('.'));
    if (name.contains(QLatin1Char('%')) || greeting.suffix() != QLatin1String("wav")) {
        refuse();
        return;
    }
    if (!ctl->Mic(true).isEmpty()) {
        refuse();
        return;
    }
    // The record file before the format, as for a message: the recorder made anew for a new
    // format is then the greeting's, not one in the user's own folder.
    ctl->SetRecordFile(m_greetingsFolder, name, 1, literal ? name : QStringLiteral("%b"));
    ctl->setRecordFormat(0);
    if (!ctl->recorder
        || QFileInfo(ctl->recorder->FullFileName()).absoluteFilePath()
            != greeting.absoluteFilePath()) {
        qWarning() << "The greeting cannot be recorded under its own name:" << name;
        if (!streamIsLive())
            ctl->Mic(false);
        refuse();
        return;
    }
    emit ctl->RecordFileIncremented(1);
    raiseRecordSwitch(QStringLiteral("On"));
}

void Answer::stopGreetingRecording()
{
    CLiveLib *ctl = controller();
    if (!ctl || !ctl->recordOn)
        return;
    raiseRecordSwitch(QStringLiteral("Off"));
    if (!streamIsLive())
        ctl->Mic(false);
}

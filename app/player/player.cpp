/*
 * Shows folders ("containers"), the sound files of the selected folder and a table of pinned
 * files, and turns clicks and keys into play requests. It plays nothing itself: it emits
 * NewPlayFile, PlayerPlay and PlayerStop, and learns the outcome through newfileselected,
 * PlayerStarted, PlayerStopped and newPlayingSample. m_playing and m_position (-1 for the start)
 * carry the play state between them. Selecting a container refills the file table and moves the
 * folder watcher to it. Containers, pinned files and window state live in the shared settings,
 * whose groups must be closed before another method uses full keys.
 */
#include "app/player/player.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemWatcher>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSettings>
#include <QShortcut>
#include <QTimer>
#include <QUrl>

#include "app/controller/clivelib.h"
#include "app/controller/engineseam.h"
#include "app/player/playerfont.h"
#include "app/player/playerwidget.h"
#include "app/settings/settingsfile.h"
#include "foundation/ui/messagebox.h"
#include "foundation/ui/xplatform.h"
#include "ui_player.h"

namespace {

QSettings &settings()
{
    return tk::settingsfile::inisettings();
}

const QString kFilesGroup = QStringLiteral("Player/Files");
// The item's own text is transparent because the cell widget set by addPlayerItemToTable lies over
// it and shows the row.
const QString kTableStyle = QStringLiteral(
    "QLabel { min-height: 1.0em; margin: 0;}QAbstractItemView:item { color: transparent; "
    "}QAbstractItemView:item::selected { color: transparent; background-color: #66b4f0; "
    "}QLineEdit { min-height: 1.0em; }");
const QString kPlayImage = QStringLiteral("image: url(:/EditPlay);");
const QString kPauseImage = QStringLiteral("image: url(:/EditPause);");
// These are QDir's own bits, so listFolder can cast m_sortFlags straight to QDir::SortFlags. 0
// means by name; 9 (1 + 8) means by time reversed, which puts the oldest first. The number is also
// what the settings store.
constexpr int kSortTime = QDir::Time; // 1
constexpr int kSortSize = QDir::Size; // 2
constexpr int kSortReversed = QDir::Reversed; // 8
const QString kUnavailable = QStringLiteral("unavailable");

// The type test guards the cast: only items created with UserType may be treated as
// playerWidgetItem. A missing item gives nullptr, so callers can pass currentItem() or item()
// unchecked.
playerWidget *rowOf(QTableWidgetItem *item)
{
    if (!item || item->type() != QTableWidgetItem::UserType)
        return nullptr;
    return static_cast<playerWidgetItem *>(item)->widget();
}

playerWidget *rowAt(QTableWidget *table, int row)
{
    return rowOf(table->item(row, 0));
}

// The settings group of the files directly inside a folder.
QString folderFilesPrefix(const QString &folder)
{
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return playerSettingsKey(path);
}

// True for files directly in the folder, not in its subfolders. With "/" stored as %2F, the folder
// /a/b has the prefix %2Fa%2Fb%2F; a rest of "c.wav" matches, a rest of "c%2Fd.wav" does not.
bool isFileOfFolder(const QString &group, const QString &folderPrefix)
{
    return group.startsWith(folderPrefix)
        && !group.mid(folderPrefix.size()).contains(QLatin1String("%2F"));
}

} // namespace

float Player::fontSize = 13.0f;

Player::Player(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::Player)
{
    // Registration lets e_playmode be passed through queued signal connections.
    qRegisterMetaType<e_playmode>("e_playmode");
    tk::player::useMonospaceFont();
    m_ui->setupUi(this);
    // Keeps the window type but replaces all hints, which leaves the title, the system menu and
    // the close button.
    setWindowFlags((windowFlags() & Qt::WindowType_Mask) | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    m_valueLabel = new QLabel(this);
    m_valueLabel->setGeometry(0, 0, 50, 28);
    m_valueLabel->setAlignment(Qt::AlignCenter);
    m_valueLabel->hide();

    m_addContainer = new QAction(QIcon(QStringLiteral(":/Plus")), QString(), this);
    m_ui->toolAddContainer->setDefaultAction(m_addContainer);
    connect(m_addContainer, &QAction::triggered, this, &Player::on_AddContainer);
    m_removeContainer = new QAction(QIcon(QStringLiteral(":/Minus")), QString(), this);
    m_ui->toolRemoveContainer->setDefaultAction(m_removeContainer);
    connect(m_removeContainer, &QAction::triggered, this, &Player::on_RemoveContainer);
    m_removeContainer->setEnabled(false);
    m_addPinned = new QAction(QIcon(QStringLiteral(":/Plus")), QString(), this);
    m_ui->toolAddPinned->setDefaultAction(m_addPinned);
    connect(m_addPinned, &QAction::triggered, this, &Player::on_AddPinned);
    m_removePinned = new QAction(QIcon(QStringLiteral(":/Minus")), QString(), this);
    m_ui->toolRemovePinned->setDefaultAction(m_removePinned);
    connect(m_removePinned, &QAction::triggered, this, &Player::on_RemovePinned);

    m_sortMenu = new QMenu(this);
    m_sortTime = m_sortMenu->addAction(QString());
    m_sortSize = m_sortMenu->addAction(QString());
    m_sortReversed = m_sortMenu->addAction(QString());
    for (QAction *a : { m_sortTime, m_sortSize, m_sortReversed })
        a->setCheckable(true);
    connect(m_sortTime, &QAction::triggered, this, &Player::selectSortTime);
    connect(m_sortSize, &QAction::triggered, this, &Player::selectSortSize);
    connect(m_sortReversed, &QAction::triggered, this, &Player::selectSortReversed);
    m_ui->toolSort->setMenu(m_sortMenu);

    m_playMenu = new QMenu(this);
    m_modeGroup = new QActionGroup(this);
    m_modeGroup->setExclusive(true);
    // The index stored as data is cast back to e_playmode in selectPlayMode, and retranslate sets
    // the texts by the same index. The order of the actions must therefore stay that of the enum's
    // values.
    for (int i = 0; i < 4; ++i) {
        m_modes[i] = m_playMenu->addAction(QString());
        m_modes[i]->setCheckable(true);
        m_modes[i]->setData(i);
        m_modeGroup->addAction(m_modes[i]);
    }
    connect(m_modeGroup, &QActionGroup::triggered, this, &Player::selectPlayMode);
    m_ui->toolPlay->setMenu(m_playMenu);

    m_rowMenu = new QMenu(this);
    m_rowHeading = m_rowMenu->addAction(QString());
    m_rowHeading->setEnabled(false);
    m_rowMenu->addSeparator();
    m_colourGroup = new QActionGroup(this);
    m_colourGroup->setExclusive(true);
    static const char *const colours[8][2] = { { "None", "transparent" }, { "Khaki", "DarkKhaki" },
        { "Sienna", "Sienna" }, { "Indianred", "indianred" }, { "DarkRed", "DarkRed" },
        { "Olive", "DarkOliveGreen " }, { "Teal", "Teal" }, { "SteelBlue", "SteelBlue" } };
    for (int i = 0; i < 8; ++i) {
        QAction *a = m_rowMenu->addAction(QString::fromLatin1(colours[i][0]));
        a->setCheckable(true);
        a->setData(QString::fromLatin1(colours[i][1]));
        if (i > 0) {
            QPixmap swatch(16, 16);
            swatch.fill(Qt::transparent);
            QPainter painter(&swatch);
            const QColor c(QString::fromLatin1(colours[i][1]).trimmed());
            painter.setPen(c);
            painter.setBrush(c);
            painter.drawRect(0, 0, 15, 15);
            painter.end();
            a->setIcon(QIcon(swatch));
        }
        m_colourGroup->addAction(a);
        m_colours[i] = a;
    }
    m_rowMenu->addSeparator();
    m_setAlias = m_rowMenu->addAction(QString());
    m_setAlias->setData(0);
    m_setKey = m_rowMenu->addAction(QString());
    m_setKey->setData(1);
    // The menu is shared by the rows through a static pointer, so it has to be set before
    // readSettings creates the first pinned rows.
    playerWidget::itemMenu = m_rowMenu;

    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &Player::on_dirContentsChanged);

    m_ui->PlayerTable->setStyleSheet(kTableStyle);
    m_ui->PinnedTable->setStyleSheet(kTableStyle);
    m_ui->splitterV->setCollapsible(1, true);
    m_ui->splitterV->setSizes({ 1000, 1 });
    m_ui->splitterH->setSizes({ 10, 1000 });
    m_ui->PinnedTable->hide();

    // The actions above were created without text and get it here. readSettings comes next because
    // it checks some of these actions and fills the container and pinned tables.
    retranslate();
    readSettings();
    m_playing = false;
    m_position = -1;

    // Without any stored container the list starts with the folder of the current play file:
    // "/rec/a.wav" gives "/rec". A name without a folder part, or a file directly under "/", falls
    // back to the recordings folder.
    if (m_ui->ContainerTable->rowCount() == 0) {
        QString folder;
        if (CLiveLib *ctl = ControlLiveLib.load()) {
            const int slash = ctl->playFileName.lastIndexOf(QLatin1Char('/'));
            if (slash > 0)
                folder = ctl->playFileName.left(slash);
            if (folder.isEmpty())
                folder = ctl->recordFolder;
        }
        if (!folder.isEmpty())
            addContainer(folder);
    }

    // Connected only now, after readSettings, so that filling the pinned table from the settings
    // does not select or announce a file to play.
    for (QTableWidget *table : { m_ui->PlayerTable, m_ui->PinnedTable }) {
        connect(
            table, &QTableWidget::currentItemChanged, this, &Player::on_currentPlayerItemChanged);
        connect(table, &QTableWidget::itemPressed, this, &Player::on_itemPlayerPressed);
        connect(table, &QTableWidget::itemDoubleClicked, this, &Player::on_itemPlayerDoublePressed);
        connect(table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            &Player::on_ItemNameChanged);
    }

    // The pointer images are square with a side of twice the font size, 26 pixels while fontSize
    // is 13. The hot spot is their top left corner.
    const int side = static_cast<int>(2 * fontSize);
    const auto pointer = [side](const char *name) {
        const QPixmap image
            = QPixmap(QString::fromLatin1(name))
                  .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return QCursor(image, 0, 0);
    };
    m_playPointer = pointer(":/PlayPointer");
    m_stopPointer = pointer(":/StopPointer");

    setPlayMode(m_playMode);
    m_ui->PlayerTable->setSelectionBehavior(QAbstractItemView::SelectRows);

    QFont headerFont = QApplication::font();
    m_ui->ContainerTable->horizontalHeader()->setFont(headerFont);
    m_ui->PlayerTable->horizontalHeader()->setFont(headerFont);
    QFont counterFont = QApplication::font();
    // A font set in pixels reports a point size of -1 and is left as it is. Otherwise the counter
    // is a tenth larger, cut to whole points: 12 becomes 13.
    if (counterFont.pointSizeF() > 0)
        counterFont.setPointSize(static_cast<int>(counterFont.pointSizeF() * 1.1));
    m_ui->playcounter->setFont(counterFont);
    QFont bold = counterFont;
    bold.setWeight(QFont::Bold);
    m_ui->labelFavorite->setFont(bold);
    m_ui->labelPinned->setFont(bold);

    // readSettingsContainer ran with the table's signals blocked, so the file table has not been
    // filled for the stored containers yet. This call does it once for the current one.
    on_ContainerTable_currentItemChanged();
    // Has to follow the reading of containers and pinned files, which moves old keys to their
    // present form; the cleaning decides by those entries what to keep.
    repairFileCache();
}

Player::~Player()
{
    // Must come first, as it reads the splitters from the form that is deleted below.
    saveSettings();
    // The form's widgets go after this object's own part: none of them may call back.
    const QList<QObject *> children = findChildren<QObject *>();
    for (QObject *child : children)
        QObject::disconnect(child, nullptr, this, nullptr);
    // The menu is a child of this object and goes with it. The static pointer is cleared only if
    // it still points to this menu, so a menu set by another player is not lost.
    if (playerWidget::itemMenu == m_rowMenu)
        playerWidget::itemMenu = nullptr;
    delete m_ui;
}

void Player::retranslate()
{
    m_ui->retranslateUi(this);
    m_sortMenu->setTitle(tr("Sort List.."));
    m_sortSize->setText(tr("by Size"));
    m_sortTime->setText(tr("by Date"));
    m_sortReversed->setText(tr("Reversed"));
    m_playMenu->setTitle(tr("Play Mode.."));
    m_modes[0]->setText(tr("Double click"));
    m_modes[1]->setText(tr("Play - Stop"));
    m_modes[2]->setText(tr("Play on Hit"));
    m_modes[3]->setText(tr("Loop - Stop"));
    m_rowHeading->setText(tr("Set:"));
    m_setAlias->setText(tr("Set Alias"));
    m_setKey->setText(tr("Set Shortkey"));
    m_colours[0]->setText(tr("None"));
}

// Restores window, sorting, play mode and level, then containers and pinned files. The form, the
// menus and the watcher must exist already. Missing values fall back to name order, mode 0 and a
// place beside the parent window.
void Player::readSettings()
{
    QSettings &s = settings();
    QRect fallback(QPoint(0, 0), size());
    if (QWidget *main = parentWidget()) {
        // The default place is 5 pixels past the parent's right edge, level with its top. A parent
        // at x 100 with a width of 400 has right() 499, so the player opens at x 504.
        const QRect g = getWindowPosition(main);
        fallback = QRect(g.right() + 5, g.top(), width(), height());
    }
    m_geometry = s.value(QStringLiteral("Geometry/Player"), fallback).toRect();
    AdjustWindowPosition(this, &m_geometry);
    const QByteArray v = s.value(QStringLiteral("Player/SplitterV")).toByteArray();
    if (!v.isEmpty())
        m_ui->splitterV->restoreState(v);
    const QByteArray h = s.value(QStringLiteral("Player/SplitterH")).toByteArray();
    if (!h.isEmpty())
        m_ui->splitterH->restoreState(h);
    m_sortFlags = s.value(QStringLiteral("Player/SortFiles"), 0).toInt();
    m_sortSize->setChecked(m_sortFlags & kSortSize);
    m_sortTime->setChecked(m_sortFlags & kSortTime);
    m_sortReversed->setChecked(m_sortFlags & kSortReversed);
    int mode = s.value(QStringLiteral("Player/Playmode"), 0).toInt();
    // The value indexes m_modes, which has four entries, so a number outside 0 to 3 in the
    // settings becomes 0.
    if (mode < 0 || mode > 3)
        mode = 0;
    m_modes[mode]->setChecked(true);
    setPlayMode(static_cast<e_playmode>(mode));
    if (CLiveLib *ctl = ControlLiveLib.load()) {
        // Without the block, checking the button would run on_SoloButton_stateChanged, which
        // writes the slider's present value into ctl->playLevel. The stored level would be gone
        // before the next lines read it.
        const QSignalBlocker block(m_ui->SoloButton);
        m_ui->SoloButton->setChecked(ctl->playHpMode == 1);
        const int level = static_cast<int>(ctl->playLevel);
        // Moving the slider to another position fires on_PlayLevel_valueChanged by itself. If it
        // already stands there no signal comes, so the slot is called directly; otherwise the
        // engine and the tool tip would not get the level.
        if (m_ui->PlayLevel->sliderPosition() != level)
            m_ui->PlayLevel->setSliderPosition(level);
        else
            on_PlayLevel_valueChanged(level);
    }
    readSettingsContainer();
    readSettingsPinned();
}

void Player::saveSettings()
{
    QSettings &s = settings();
    s.setValue(QStringLiteral("Geometry/Player"), geometry());
    s.setValue(QStringLiteral("Player/SplitterH"), m_ui->splitterH->saveState());
    s.setValue(QStringLiteral("Player/SplitterV"), m_ui->splitterV->saveState());
    s.setValue(QStringLiteral("Player/SortFiles"), m_sortFlags);
    s.setValue(QStringLiteral("Player/Playmode"), static_cast<int>(m_playMode));
    if (CLiveLib *ctl = ControlLiveLib.load()) {
        s.setValue(QStringLiteral("Buttons/PlayLevel"), ctl->playLevel);
        s.setValue(QStringLiteral("Buttons/playHpMode"), ctl->playHpMode);
    }
}

void Player::closeWindow()
{
    saveSettings();
    emit hideme();
}

void Player::closeEvent(QCloseEvent *event)
{
    saveSettings();
    emit hideme();
    QDialog::closeEvent(event);
}

void Player::movePlayer(QPoint &displacement)
{
    move(pos() + displacement);
}

// --- Play control ---

void Player::setPlayMode(e_playmode mode)
{
    m_playMode = mode;
    for (QTableWidget *table : { m_ui->PlayerTable, m_ui->PinnedTable }) {
        if (mode == PM_DOUBLECLICK)
            table->unsetCursor();
        else
            table->setCursor(mode != PM_PLAYONHIT && m_playing ? m_stopPointer : m_playPointer);
    }
}

void Player::selectPlayMode(QAction *action)
{
    setPlayMode(action ? static_cast<e_playmode>(action->data().toInt()) : m_playMode);
}

// The one place where a user's action starts or stops play. PM_PLAYSTOP and PM_LOOPSTOP go back to
// the start and then toggle; PM_TOGGLE keeps m_position, so it pauses and resumes; PM_PLAYONHIT
// starts from the beginning even while playing. PM_DOUBLECLICK falls to the default and changes
// nothing, which is why a single press has no effect in that mode.
void Player::PlayCurrent(e_playmode mode)
{
    switch (mode) {
    case PM_PLAYSTOP:
    case PM_LOOPSTOP:
        m_position = -1;
        redrawPlay();
        [[fallthrough]];
    case PM_TOGGLE:
        if (m_playing) {
            // Cleared before the signal, so that PlayerStopped finds m_playing false. It then
            // keeps m_position for a later resume and does not start a new loop.
            m_playing = false;
            emit PlayerStop();
        } else {
            m_playing = true;
            emit PlayerPlay(m_position);
        }
        break;
    case PM_PLAYONHIT:
        m_playing = true;
        m_position = -1;
        redrawPlay();
        emit PlayerPlay(-1);
        break;
    default:
        break;
    }
    m_ui->PlayButton->setStyleSheet(m_playing ? kPauseImage : kPlayImage);
    // A press on the button itself is left alone, since Qt changes a button's check state on
    // release. For any other caller the state is set here, with signals blocked so that nothing
    // reacts to it as a click.
    if (sender() != m_ui->PlayButton) {
        const QSignalBlocker block(m_ui->PlayButton);
        m_ui->PlayButton->setChecked(m_playing);
    }
}

void Player::on_itemPlayerPressed(QTableWidgetItem *)
{
    PlayCurrent(m_playMode);
    setPlayMode(m_playMode);
}

// In PM_DOUBLECLICK mode this is the action that plays or stops. In the other modes the double
// click counts as a further hit and repeats the mode's own action.
void Player::on_itemPlayerDoublePressed(QTableWidgetItem *)
{
    PlayCurrent(m_playMode == PM_DOUBLECLICK ? PM_PLAYSTOP : m_playMode);
    setPlayMode(m_playMode);
}

void Player::on_PlayButton_pressed()
{
    PlayCurrent(PM_TOGGLE);
    setPlayMode(m_playMode);
}

void Player::on_StopButton_pressed()
{
    // PM_PLAYSTOP toggles, so without this test the stop button would start a file that is not
    // playing. When paused, only the position goes back to the start.
    if (m_playing)
        PlayCurrent(PM_PLAYSTOP);
    m_position = -1;
    redrawPlay();
    setPlayMode(m_playMode);
}

// Also covers play that was not started by PlayCurrent: the button and m_playing then follow the
// report. After a start from here m_playing is already true and only the pointer is refreshed.
void Player::PlayerStarted()
{
    if (!m_playing) {
        m_ui->PlayButton->setStyleSheet(kPauseImage);
        const QSignalBlocker block(m_ui->PlayButton);
        m_ui->PlayButton->setChecked(true);
        m_playing = true;
    }
    setPlayMode(m_playMode);
}

void Player::PlayerStopped()
{
    // True when play ended without a request from PlayCurrent, for example at the end of the file.
    // A stop that PlayCurrent asked for has cleared m_playing already and skips this block.
    if (m_playing) {
        m_position = -1;
        redrawPlay();
        m_ui->PlayButton->setStyleSheet(kPlayImage);
        {
            const QSignalBlocker block(m_ui->PlayButton);
            m_ui->PlayButton->setChecked(false);
        }
        // Must be cleared before the loop is restarted: PlayCurrent(PM_LOOPSTOP) toggles, and with
        // m_playing still true it would stop instead of play. A hidden player does not loop.
        m_playing = false;
        if (m_playMode == PM_LOOPSTOP && isVisible())
            PlayCurrent(PM_LOOPSTOP);
    }
    setPlayMode(m_playMode);
}

void Player::newPlayingSample(int ms)
{
    // Takes the position while playing or paused. After a stop m_position is -1 and m_playing
    // false, so a late report cannot move the counter away from zero.
    if (m_playing || m_position >= 0)
        m_position = ms;
    redrawPlay();
}

// Shows minutes, seconds and milliseconds; 83456 ms reads 1:23.456. The start mark -1 shows as
// 0:00.000.
void Player::redrawPlay()
{
    const qint64 p = m_position < 0 ? 0 : m_position;
    m_ui->playcounter->setText(QStringLiteral("%1:%2.%3")
                                   .arg(p / 60000)
                                   .arg((p / 1000) % 60, 2, 10, QLatin1Char('0'))
                                   .arg(p % 1000, 3, 10, QLatin1Char('0')));
}

void Player::on_currentPlayerItemChanged(QTableWidgetItem *current, QTableWidgetItem *)
{
    if (playerWidget *row = rowOf(current)) {
        if (row->filePath() != m_currentFile) {
            if (m_playing)
                emit PlayerStop();
            m_playing = false;
            m_position = -1;
            redrawPlay();
            emit NewPlayFile(row->filePath());
        }
    }
    emit NewPlayFile(QString());
}

void Player::clearCurrentFile()
{
    m_currentFile.clear();
    m_length = 0;
}

// Takes over the file now loaded, whichever side chose it, and brings the tables in line with it.
// It stores the path and the length first, because selectPlayerItem hands the length to the
// matching row. A file that does not exist leaves nothing selected.
void Player::newfileselected(QString nf, int)
{
    if (nf == m_currentFile)
        return;
    clearCurrentFile();
    m_ui->PlayerTable->setCurrentItem(nullptr);
    m_ui->PinnedTable->setCurrentItem(nullptr);
    const QFileInfo file(nf);
    if (!file.exists())
        return;
    m_currentFile = file.absoluteFilePath();
    if (CLiveLib *ctl = ControlLiveLib.load()) {
        const std::vector<FileToPublish> &list = ctl->playList;
        const size_t index = static_cast<size_t>(std::max(0, ctl->playIndex));
        if (index < list.size() && list[index].sampleRate > 0) {
            std::int64_t frames = list[index].totalFrames;
            if (list.size() >= 2 && !list[index].parts.empty())
                frames = list[index].parts[0].end - list[index].parts[0].start;
            else if (list.size() < 2) {
                std::int64_t total = 0;
                for (const FileToPublish &f : list)
                    total += f.totalFrames;
                frames = total;
            }
            // Milliseconds from frames: 96000 frames at 48000 Hz give 2000. Multiplying before
            // dividing keeps the fraction of a second, and the lower bound of 0 stops a negative
            // count from turning into a huge unsigned one.
            m_length = static_cast<quint64>(std::max<std::int64_t>(frames, 0)) * 1000u
                / list[index].sampleRate;
        }
    }
    QTableWidgetItem *row = selectPlayerItem(m_currentFile);
    // selectPlayerItem looks in the pinned table first. A pinned file needs no change of folder;
    // for any other file its folder becomes the current container, which may be new, and the row
    // is then looked up again because the table may have been refilled.
    if (!row || row->tableWidget() == m_ui->PlayerTable) {
        addContainer(file.absolutePath());
        row = selectPlayerItem(m_currentFile);
        if (!row) {
            if (m_ui->PlayerTable->rowCount() > 0)
                updatePlayerTable();
            else
                on_ContainerTable_currentItemChanged();
        }
    } else if (m_ui->PlayerTable->rowCount() == 0) {
        on_ContainerTable_currentItemChanged();
    }
}

// Sends level and solo mode together, so the solo button uses this slot too. Without an engine the
// values still stay in the controller, from where saveSettings takes them.
void Player::on_PlayLevel_valueChanged(int value)
{
    const int hpMode = m_ui->SoloButton->isChecked() ? 1 : 0;
    if (CLiveLib *ctl = ControlLiveLib.load()) {
        ctl->playHpMode = hpMode;
        ctl->playLevel = value;
        if (EngineApi *engine = ctl->currentEngine())
            engine->setPlayLevel(value, value, hpMode);
    }
    m_ui->PlayLevel->setToolTip(
        tr("Play level\n%1 dB").arg(QString::number(value, 'f', 0), 3, QLatin1Char(' ')));
    setValueLabel(m_ui->PlayLevel, m_valueLabel, value);
    showValueLabel(m_valueLabel);
}

void Player::on_SoloButton_stateChanged(int)
{
    on_PlayLevel_valueChanged(m_ui->PlayLevel->value());
}

void Player::setValueLabel(QSlider *slider, QLabel *label, double value)
{
    const bool whole = value == static_cast<double>(static_cast<long long>(value));
    label->setText(QStringLiteral("%1 dB").arg(QString::number(value, 'f', whole ? 0 : 1)));
    const QPoint g = slider->mapToGlobal(QPoint(0, 0));
    // At least 1, because the range is a divisor below and a slider with equal ends would divide
    // by zero.
    const int range = std::max(1, slider->maximum() - slider->minimum());
    int x = g.x() + (slider->width() - label->width()) / 2;
    // Starts at the slider's middle, moves by the handle's distance from mid-range over 82 % of
    // the height, then up by 1.4 label heights. For a slider 200 high running from -60 to 0,
    // standing at 0, with a label 28 high: 86 - 82 - 39 puts the bubble 35 pixels above the
    // slider's top.
    int y = g.y() + (slider->height() - label->height()) / 2
        - (slider->sliderPosition() - (slider->minimum() + range / 2))
            * static_cast<int>(0.82 * slider->height()) / range
        - static_cast<int>(1.4 * label->height());
    // Above the screen's top the bubble stays at 0 and moves left by its own width, so it does not
    // cover the handle.
    if (y < 0) {
        y = 0;
        x -= label->width();
    }
    QPoint target(x, y);
    if (QWidget *p = label->parentWidget())
        target = p->mapFromGlobal(target);
    label->move(target);
    label->setStyleSheet(
        QStringLiteral("color: black; font-size: %1px; background-color:none; border: none; ")
            .arg(static_cast<int>(0.4 * label->height()))
        + QStringLiteral("image: url(:/sliderValueUp);"));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void Player::showValueLabel(QLabel *label)
{
    // The level is also set while the constructor reads the settings, when there is no window to
    // show the bubble in.
    if (!isVisible())
        return;
    label->raise();
    label->show();
    if (!m_valueTimer) {
        m_valueTimer = new QTimer(this);
        m_valueTimer->setSingleShot(true);
        connect(m_valueTimer, &QTimer::timeout, label, &QLabel::hide);
    }
    // Starting a running timer restarts it, so the bubble disappears 1.5 seconds after the last
    // change rather than the first.
    m_valueTimer->start(1500);
}

// Returns 1 for a handled key, 0 for one that means nothing here and -1 while a text field has the
// focus, so that typing a name does not control play. Commands are tried first, then the rows' own
// shortcuts.
int Player::KeyCmdEvent(KeyCmd cmd, QKeyEvent *event)
{
    if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
        if (!edit->isHidden())
            return -1;
    switch (cmd) {
    case KeyCmd::PlayPause:
    case KeyCmd::PlayStop:
        on_PlayButton_pressed();
        return 1;
    case KeyCmd::Stop:
        on_StopButton_pressed();
        return 1;
    case KeyCmd::PlayVolumeUp:
        m_ui->PlayLevel->setValue(m_ui->PlayLevel->value() + 1);
        return 1;
    case KeyCmd::PlayVolumeDown:
        m_ui->PlayLevel->setValue(m_ui->PlayLevel->value() - 1);
        return 1;
    case KeyCmd::Previous:
    case KeyCmd::Next: {
        QTableWidget *table = nullptr;
        if (m_ui->PlayerTable->selectionModel()->hasSelection())
            table = m_ui->PlayerTable;
        else if (m_ui->PinnedTable->selectionModel()->hasSelection())
            table = m_ui->PinnedTable;
        if (table) {
            // Leaving the table at either end is refused: Previous on row 0 gives -1 and nothing
            // moves. The key still counts as handled.
            const int row = table->currentRow() + (cmd == KeyCmd::Next ? 1 : -1);
            if (row >= 0 && row < table->rowCount())
                table->selectRow(row);
        }
        return 1;
    }
    default:
        break;
    }
    if (!event)
        return 0;
    // Built from the key code without modifiers. The file table is searched before the pinned one,
    // and the first row with this shortcut wins.
    const QKeySequence pressed(event->key());
    for (QTableWidget *table : { m_ui->PlayerTable, m_ui->PinnedTable })
        for (int i = 0; i < table->rowCount(); ++i)
            if (playerWidget *row = rowAt(table, i))
                if (!row->key().isEmpty() && row->shortcut()->key() == pressed) {
                    row->on_iconButton();
                    return 1;
                }
    return 0;
}

void Player::keyPressEvent(QKeyEvent *event)
{
    // Escape never closes the player; its release ends a row's editing.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Player::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget())) {
            edit->undo();
            emit edit->editingFinished();
        }
        return;
    }
    QDialog::keyReleaseEvent(event);
    if (event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control
        || event->key() == Qt::Key_Alt)
        setPlayMode(m_playMode);
}

// --- Containers and file lists ---

QString Player::containerSettingsKey(const QString &path)
{
    if (!path.isEmpty())
        m_containerKey = containerSettingsGroup() + QLatin1Char('/') + playerSettingsKey(path);
    return m_containerKey;
}

QString Player::currentContainerPath() const
{
    QTableWidgetItem *item = m_ui->ContainerTable->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

// The row's path must be stored under UserRole before this is called, since the tool tip is made
// from it. The role after it holds the state, empty for an available folder.
void Player::setContainerAvailable(QTableWidgetItem *row, bool available)
{
    row->setData(Qt::UserRole + 1, available ? QString() : kUnavailable);
    row->setForeground(available ? QBrush() : QBrush(Qt::gray));
    row->setToolTip(available ? row->data(Qt::UserRole).toString()
                              : tr("%1 (not available)").arg(row->data(Qt::UserRole).toString()));
}

// Selects the folder's row, creating and storing it if needed. Paths are compared as text, so a
// known path gives its existing row and no duplicate. Returns nullptr for a folder that does not
// exist or lies within the greetings folder.
QTableWidgetItem *Player::addContainer(const QString &path)
{
    QTableWidget *table = m_ui->ContainerTable;
    for (int i = 0; i < table->rowCount(); ++i)
        if (QTableWidgetItem *item = table->item(i, 0))
            if (item->data(Qt::UserRole).toString() == path) {
                table->setCurrentItem(item);
                return item;
            }
    const QFileInfo info(path);
    if (!info.exists())
        return nullptr;
    const QString greetings = platform.WritableLocation(1, QStringLiteral("Greetings"));
    if (!greetings.isEmpty() && path.contains(greetings, Qt::CaseSensitive))
        return nullptr;
    auto *item = new QTableWidgetItem(info.fileName());
    item->setData(Qt::UserRole, path);
    QFileIconProvider provider;
    QDir dir(info.absoluteFilePath());
    QIcon icon;
    // Climbs from the folder to the nearest parent whose name contains "Music" or "Drive" and
    // takes its icon: /home/me/Music/Takes gets that of Music. Without such a name the loop ends
    // at the root, whose icon is used.
    while (true) {
        if (dir.dirName().contains(QLatin1String("Music"))
            || dir.dirName().contains(QLatin1String("Drive"))) {
            icon = provider.icon(QFileInfo(dir.absolutePath()));
            break;
        }
        if (dir.isRoot() || !dir.cdUp()) {
            icon = provider.icon(QFileInfo(dir.absolutePath()));
            break;
        }
    }
    item->setIcon(icon);
    item->setToolTip(path);
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, 0, item);
    // Unless the table's signals are blocked, this runs on_ContainerTable_currentItemChanged and
    // so fills the file table for the new folder.
    table->setCurrentItem(item);
    // The last container cannot be removed by the button, which needs at least two rows.
    m_removeContainer->setEnabled(table->rowCount() > 1);
    settings().setValue(containerSettingsKey(path), path);
    return item;
}

void Player::on_AddContainer()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Add a wav file container"), QString(), QFileDialog::ShowDirsOnly);
    if (!folder.isEmpty())
        addContainer(folder);
}

void Player::on_RemoveContainer()
{
    QTableWidget *table = m_ui->ContainerTable;
    QTableWidgetItem *item = table->currentItem();
    if (!item)
        return;
    const QString path = item->data(Qt::UserRole).toString();
    containerSettingsKey(path);
    // The part after the last "/" is the path's own key without its group, the form
    // clearSettingContainer decodes. The settings go first, while the row still supplies the path.
    clearSettingContainer(m_containerKey.mid(m_containerKey.lastIndexOf(QLatin1Char('/')) + 1));
    table->removeRow(table->row(item));
    m_removeContainer->setEnabled(table->rowCount() > 1);
    // With no row left there is no current item, and on_ContainerTable_currentItemChanged would
    // return without doing anything. The watcher and the file table are therefore emptied here.
    if (table->rowCount() == 0) {
        m_watcher->removePaths(m_watcher->directories());
        m_ui->PlayerTable->clearContents();
        m_ui->PlayerTable->setRowCount(0);
    }
}

// Forgets a folder and the stored records of the files directly in it; subfolders keep theirs, as
// they may be containers themselves. The key is the percent-encoded path without its group.
void Player::clearSettingContainer(QString key)
{
    QSettings &s = settings();
    const QString path = QUrl::fromPercentEncoding(key.toLatin1());
    const QString prefix = folderFilesPrefix(path);
    s.beginGroup(kFilesGroup);
    const QStringList groups = s.childGroups();
    for (const QString &g : groups)
        if (isFileOfFolder(g, prefix))
            s.remove(g);
    // The group has to be closed first: the next line uses a full key, which would otherwise be
    // looked up inside the files group.
    s.endGroup();
    s.remove(containerSettingsGroup() + QLatin1Char('/') + key);
}

// Removes the stored records of files that are neither pinned nor directly inside a stored
// container. It decides by the settings and not by the disk, so records of a folder that is away
// for now are kept.
void Player::repairFileCache()
{
    QSettings &s = settings();
    s.beginGroup(containerSettingsGroup());
    QStringList prefixes, legacy;
    const QStringList keys = s.childKeys();
    for (const QString &k : keys) {
        prefixes << folderFilesPrefix(s.value(k).toString());
        legacy << legacyPlayerSettingsKey(s.value(k).toString());
    }
    s.endGroup();
    s.beginGroup(pinnedSettingsGroup());
    const QStringList pinned = s.childKeys();
    s.endGroup();
    s.beginGroup(kFilesGroup);
    const QStringList groups = s.childGroups();
    for (const QString &g : groups) {
        bool keep = pinned.contains(g);
        for (const QString &p : prefixes)
            keep = keep || isFileOfFolder(g, p);
        // A record of an earlier version (no "%" in its name) stays while it names a container;
        // its row carries it over when it is first shown.
        if (!g.contains(QLatin1Char('%')))
            for (const QString &l : legacy)
                keep = keep || (!l.isEmpty() && g.contains(l));
        if (!keep)
            s.remove(g);
    }
    s.endGroup();
}

// Rebuilds the container list. Signals stay blocked so that the file table is not filled once per
// folder; the constructor fills it afterwards for the row that is current at the end.
void Player::readSettingsContainer()
{
    QTableWidget *table = m_ui->ContainerTable;
    const QSignalBlocker block(table);
    QSettings &s = settings();
    s.beginGroup(containerSettingsGroup());
    const QStringList keys = s.childKeys();
    QStringList paths;
    // All paths are read before the group is closed and the rows are added, because addContainer
    // writes full keys that would land inside an open group.
    for (const QString &k : keys)
        paths << s.value(k).toString();
    s.endGroup();
    for (int i = 0; i < keys.size(); ++i) {
        const QString &path = paths.at(i);
        if (path.isEmpty())
            continue;
        // A key of an earlier version is stored again under the path's own key.
        if (keys.at(i) != playerSettingsKey(path)) {
            s.remove(containerSettingsGroup() + QLatin1Char('/') + keys.at(i));
            s.setValue(containerSettingsKey(path), path);
        }
        if (addContainer(path))
            continue;
        if (!QFileInfo::exists(path)) {
            // A folder that is away for a while (an unmounted drive) keeps its place and settings.
            auto *item = new QTableWidgetItem(QFileInfo(path).fileName());
            item->setData(Qt::UserRole, path);
            setContainerAvailable(item, false);
            const int row = table->rowCount();
            table->insertRow(row);
            table->setItem(row, 0, item);
            table->setCurrentItem(item);
            m_removeContainer->setEnabled(table->rowCount() > 1);
            continue;
        }
        // Reached when the folder exists but addContainer refused it, as it does for the greetings
        // folder. Its entry is removed together with its files' records.
        clearSettingContainer(playerSettingsKey(path));
    }
}

// Rebuilds the pinned table and moves entries stored under another key to the key of the file's
// absolute path. A file that is not there loses its entry, unlike a container, which is kept while
// its folder is away.
void Player::readSettingsPinned()
{
    QTableWidget *table = m_ui->PinnedTable;
    table->clearContents();
    table->setRowCount(0);
    QSettings &s = settings();
    s.beginGroup(pinnedSettingsGroup());
    const QStringList keys = s.childKeys();
    QStringList paths;
    for (const QString &k : keys)
        paths << s.value(k).toString();
    s.endGroup();
    for (int i = 0; i < keys.size(); ++i) {
        QFileInfo file(paths.at(i));
        const QString own = playerSettingsKey(file.absoluteFilePath());
        if (keys.at(i) != own && !paths.at(i).isEmpty()) {
            s.remove(pinnedSettingsGroup() + QLatin1Char('/') + keys.at(i));
            s.setValue(pinnedSettingsGroup() + QLatin1Char('/') + own, file.absoluteFilePath());
        }
        if (!addPinedItem(file)) {
            s.remove(pinnedSettingsGroup() + QLatin1Char('/') + keys.at(i));
            s.remove(pinnedSettingsGroup() + QLatin1Char('/') + own);
        }
    }
    // The table takes up room only while it has rows; the methods that add or remove pinned rows
    // apply the same rule.
    table->setVisible(table->rowCount() > 0);
    table->sortItems(0, Qt::AscendingOrder);
    table->scrollToItem(table->currentItem());
}

// Lists the folder's wav, bwf and lpl files in the order of m_sortFlags. Files of length 0, such
// as a recording just created, are left out until they have content.
QFileInfoList Player::listFolder(const QString &path) const
{
    QDir dir(path);
    dir.setNameFilters(QStringLiteral("*.wav;*.bwf;*.lpl").split(QLatin1Char(';')));
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::SortFlags(m_sortFlags) | QDir::IgnoreCase);
    QFileInfoList out;
    const QFileInfoList all = dir.entryInfoList();
    for (const QFileInfo &f : all)
        if (f.exists() && f.size() > 0)
            out << f;
    return out;
}

// The stored path must equal the file's path; finding a key is not enough. Without an entry the
// value is empty and the answer is false.
bool Player::isPinned(const QFileInfo &file) const
{
    return settings()
               .value(pinnedSettingsGroup() + QLatin1Char('/')
                   + playerSettingsKey(file.absoluteFilePath()))
               .toString()
        == file.absoluteFilePath();
}

// Doubles as the refresh of the file table: called without arguments, it takes the current
// container again. The watcher follows only that folder, so the old path is removed before the new
// one is added.
void Player::on_ContainerTable_currentItemChanged(QTableWidgetItem *current, QTableWidgetItem *)
{
    if (!current)
        current = m_ui->ContainerTable->currentItem();
    if (!current)
        return;
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    const QString path = current->data(Qt::UserRole).toString();
    setContainerAvailable(current, QFileInfo::exists(path));
    initPlayerTable(path);
    if (QFileInfo::exists(path))
        m_watcher->addPath(path);
}

void Player::on_ContainerTable_itemDoubleClicked(QTableWidgetItem *item)
{
    if (item)
        QDesktopServices::openUrl(QUrl::fromLocalFile(item->data(Qt::UserRole).toString()));
}

// Fills the table from scratch. With signals blocked, marking the row of the current file does not
// announce it as a new choice. A missing folder leaves the table empty and returns before the wait
// cursor is set, so each override has its restore.
void Player::initPlayerTable(const QString &path, int)
{
    QTableWidget *table = m_ui->PlayerTable;
    const QSignalBlocker block(table);
    table->clearContents();
    table->setRowCount(0);
    containerSettingsKey(path);
    if (!QFileInfo::exists(path))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QFileInfoList files = listFolder(path);
    for (const QFileInfo &f : files) {
        // A pinned file has its row in the pinned table; leaving it out here keeps a file from
        // appearing twice.
        if (isPinned(f))
            continue;
        auto *item = new playerWidgetItem(f, true);
        addPlayerItemToTable(table, item, f.absoluteFilePath() == m_currentFile);
    }
    sortTable();
    QApplication::restoreOverrideCursor();
}

// Brings the tables in line with the folder without rebuilding them, so unchanged rows keep their
// widgets and their selection. Changed files are updated in place, vanished ones removed and new
// ones added, in that order.
void Player::updatePlayerTable()
{
    QTableWidgetItem *container = m_ui->ContainerTable->currentItem();
    if (!container)
        return;
    const QString folder = container->data(Qt::UserRole).toString();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QFileInfoList listed = listFolder(folder);
    QStringList listedPaths;
    for (const QFileInfo &f : listed)
        listedPaths << f.absoluteFilePath();
    // Pinned rows are counted as known as well, so a pinned file is not added to the file table.
    QStringList known;
    for (QTableWidget *table : { m_ui->PlayerTable, m_ui->PinnedTable })
        for (int i = 0; i < table->rowCount(); ++i)
            if (playerWidget *row = rowAt(table, i)) {
                known << row->filePath();
                const int at = listedPaths.indexOf(row->filePath());
                if (at >= 0
                    && listed.at(at).fileTime(QFileDevice::FileModificationTime) != row->modified())
                    row->update();
            }
    const QString absFolder = QFileInfo(folder).absoluteFilePath();
    // Only pinned files from this very folder are judged, since the listing says nothing about
    // others. Like the next loop it runs from the last row to the first, because removeRow moves
    // the rows after it up by one.
    for (int i = m_ui->PinnedTable->rowCount() - 1; i >= 0; --i)
        if (playerWidget *row = rowAt(m_ui->PinnedTable, i))
            if (QFileInfo(row->filePath()).absolutePath() == absFolder
                && !listedPaths.contains(row->filePath())) {
                settings().remove(
                    pinnedSettingsGroup() + QLatin1Char('/') + row->setSettingGroup());
                m_ui->PinnedTable->removeRow(i);
            }
    for (int i = m_ui->PlayerTable->rowCount() - 1; i >= 0; --i)
        if (playerWidget *row = rowAt(m_ui->PlayerTable, i))
            if (!listedPaths.contains(row->filePath()))
                m_ui->PlayerTable->removeRow(i);
    for (QFileInfo f : listed)
        if (!known.contains(f.absoluteFilePath()))
            addPlayerItem(f);
    sortTable();
    m_ui->PinnedTable->setVisible(m_ui->PinnedTable->rowCount() > 0);
    QApplication::restoreOverrideCursor();
}

// Ignores a late report about a folder that is no longer the current container.
void Player::on_dirContentsChanged(const QString &path)
{
    QTableWidgetItem *container = m_ui->ContainerTable->currentItem();
    if (!container || container->data(Qt::UserRole).toString() != path)
        return;
    if (QFileInfo::exists(path)) {
        setContainerAvailable(container, true);
        updatePlayerTable();
        return;
    }
    // The folder went away (a drive unmounted): the container stays, with its settings, and
    // shows as unavailable until the folder is back.
    setContainerAvailable(container, false);
    // Emptying the table would otherwise report a change of the current item, which
    // on_currentPlayerItemChanged takes for a choice.
    const QSignalBlocker block(m_ui->PlayerTable);
    m_ui->PlayerTable->clearContents();
    m_ui->PlayerTable->setRowCount(0);
}

void Player::addPlayerItem(QFileInfo &file)
{
    if (!file.exists() || file.size() == 0 || isPinned(file))
        return;
    addPlayerItemToTable(m_ui->PlayerTable, new playerWidgetItem(file, true),
        file.absoluteFilePath() == m_currentFile);
}

bool Player::addPinedItem(QFileInfo &file)
{
    if (!file.exists())
        return false;
    addPlayerItemToTable(m_ui->PinnedTable, new playerWidgetItem(file, true),
        file.absoluteFilePath() == m_currentFile);
    return true;
}

// Item and widget both pass into the table's ownership, and removeRow destroys them. The row is
// made current last, when it is complete, because the slot called by that reads it.
void Player::addPlayerItemToTable(QTableWidget *table, playerWidgetItem *item, bool makeCurrent)
{
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, 0, item);
    table->setCellWidget(row, 0, item->widget());
    if (makeCurrent)
        table->setCurrentItem(item);
}

// Searches the pinned table first and makes the found row current. The row of the loaded file also
// gets the length in milliseconds that newfileselected worked out.
QTableWidgetItem *Player::selectPlayerItem(const QString &path)
{
    for (QTableWidget *table : { m_ui->PinnedTable, m_ui->PlayerTable })
        for (int i = 0; i < table->rowCount(); ++i)
            if (playerWidget *row = rowAt(table, i))
                if (row->filePath() == path) {
                    QTableWidgetItem *item = table->item(i, 0);
                    table->setCurrentItem(item);
                    if (path == m_currentFile)
                        row->setFileLenght(static_cast<unsigned long>(m_length), true);
                    return item;
                }
    return nullptr;
}

// Moves the current row by creating a new one in the other table. The file info is taken first,
// since removeRow destroys the old row and its widget, and the row pointer must not be used after
// it.
void Player::swapItemInTables(QTableWidget *from, QTableWidget *to)
{
    QTableWidgetItem *current = from->currentItem();
    playerWidget *row = rowOf(current);
    if (!row)
        return;
    QFileInfo file(row->filePath());
    {
        const QSignalBlocker block(from);
        from->setCurrentItem(nullptr);
        from->removeRow(from->row(current));
    }
    // With m_currentFile empty, making the new row current counts as a change in
    // on_currentPlayerItemChanged, even if the moved file was the one loaded.
    clearCurrentFile();
    addPlayerItemToTable(to, new playerWidgetItem(file, true), true);
}

void Player::on_AddPinned()
{
    playerWidget *row = rowOf(m_ui->PlayerTable->currentItem());
    if (!row)
        return;
    // Written before the move, because the row that supplies the key and path is gone after it.
    settings().setValue(
        pinnedSettingsGroup() + QLatin1Char('/') + row->setSettingGroup(), row->filePath());
    swapItemInTables(m_ui->PlayerTable, m_ui->PinnedTable);
    QTableWidget *pinned = m_ui->PinnedTable;
    pinned->setVisible(pinned->rowCount() > 0);
    pinned->sortItems(0, Qt::AscendingOrder);
    pinned->scrollToItem(pinned->currentItem());
}

void Player::on_RemovePinned()
{
    playerWidget *row = rowOf(m_ui->PinnedTable->currentItem());
    if (!row)
        return;
    // The entry must go before the table is listed again below, or isPinned would still leave the
    // file out. By time or size the folder has to be listed anew to place the row; by name sorting
    // the rows is enough.
    settings().remove(pinnedSettingsGroup() + QLatin1Char('/') + row->setSettingGroup());
    swapItemInTables(m_ui->PinnedTable, m_ui->PlayerTable);
    m_ui->PinnedTable->setVisible(m_ui->PinnedTable->rowCount() > 0);
    if (m_sortFlags & (kSortTime | kSortSize))
        on_ContainerTable_currentItemChanged();
    else
        sortTable();
}

// Sorts the rows themselves, which can give name order only. Order by time or size comes from
// listFolder, so changing to or from it needs the folder listed again.
void Player::sortFileTable()
{
    m_ui->PlayerTable->sortItems(
        0, (m_sortFlags & kSortReversed) ? Qt::DescendingOrder : Qt::AscendingOrder);
    m_ui->PlayerTable->scrollToItem(m_ui->PlayerTable->currentItem());
}

// Returns false and leaves the rows as they are while time or size is selected, so the order given
// by listFolder is not lost.
bool Player::sortTable()
{
    if (m_sortFlags & (kSortTime | kSortSize))
        return false;
    sortFileTable();
    return true;
}

void Player::selectSortSize(bool on)
{
    const int before = m_sortFlags;
    m_sortFlags = on ? (m_sortFlags | kSortSize) : (m_sortFlags & ~kSortSize);
    // Switching size off while time is not selected leaves plain name order, which the rows can be
    // sorted into without reading the folder. The other cases need a new listing.
    if ((before & kSortTime) || on)
        on_ContainerTable_currentItemChanged();
    else
        sortFileTable();
}

void Player::selectSortTime(bool on)
{
    const int before = m_sortFlags;
    m_sortFlags = on ? (m_sortFlags | kSortTime) : (m_sortFlags & ~kSortTime);
    if (on || (before & kSortSize))
        on_ContainerTable_currentItemChanged();
    else
        sortFileTable();
}

// Reverses the order in use. Flags 2 (size) become 10 and the folder is listed again; flags 0
// become 8 and the rows are only sorted descending.
void Player::selectSortReversed(bool on)
{
    const int before = m_sortFlags;
    m_sortFlags = on ? (m_sortFlags | kSortReversed) : (m_sortFlags & ~kSortReversed);
    if (before & (kSortTime | kSortSize))
        on_ContainerTable_currentItemChanged();
    else
        sortFileTable();
}

// Serves the headers of both tables, so sender() tells which one changed. The pinned table goes
// back to ascending order whatever the header asked for, as the sort menu applies to the file
// table alone.
void Player::on_ItemNameChanged(int, Qt::SortOrder)
{
    if (sender() == m_ui->PinnedTable->horizontalHeader()) {
        m_ui->PinnedTable->sortItems(0, Qt::AscendingOrder);
        m_ui->PinnedTable->scrollToItem(m_ui->PinnedTable->currentItem());
    } else if (sender() == m_ui->PlayerTable->horizontalHeader()) {
        sortTable();
    }
}

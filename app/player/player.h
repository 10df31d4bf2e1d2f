// The sound-file player dialog: containers (folders) with their sound files, pinned files, the
// play modes and play control, the play counter, the play level and the player's key commands.
// The dialog plays nothing itself: the main window connects its requests to the live panel.
#pragma once

#include <QCursor>
#include <QDialog>
#include <QFileInfo>
#include <QRect>
#include <QString>

#include "foundation/keycommands.h"

// Declares a dialog that keeps its own view of playback while another object makes the sound.
// Requests leave through the NewPlayFile, PlayerPlay and PlayerStop signals, and the public slots
// PlayerStarted, PlayerStopped and newPlayingSample are the way in for the answers. The file,
// playing flag, position, length and play mode are held as plain members that the getters expose
// read-only. Container and pinned entries have separate settings groups. Qt classes are only
// forward-declared where pointers suffice, so code that uses those objects needs the Qt headers
// itself.
class QAction;
class QActionGroup;
class QFileSystemWatcher;
class QKeyEvent;
class QLabel;
class QMenu;
class QSlider;
class QTableWidget;
class QTableWidgetItem;
class QTimer;
class playerWidgetItem;

namespace Ui {
class Player;
}

enum e_playmode {
    PM_DOUBLECLICK = 0,
    PM_PLAYSTOP = 1,
    PM_PLAYONHIT = 2,
    PM_LOOPSTOP = 3,
    PM_TOGGLE = 4
};
// Lets a mode travel inside a QVariant, such as the data of a menu action. It has to stay at
// global scope, after the full enum.
Q_DECLARE_METATYPE(e_playmode)

class Player : public QDialog
{
    Q_OBJECT

public:
    // The program's base font size in points, which the main window sets (13); the table
    // cursors are squares of twice that many pixels.
    static float fontSize;

    explicit Player(QWidget *parent = nullptr);
    ~Player() override;

    int KeyCmdEvent(KeyCmd cmd, QKeyEvent *event);
    void movePlayer(QPoint &displacement);
    void retranslate();
    void setPlayMode(e_playmode mode);
    void readSettings();
    void saveSettings();
    void setValueLabel(QSlider *slider, QLabel *label, double value);
    void showValueLabel(QLabel *label);

    QTableWidgetItem *addContainer(const QString &path);
    void initPlayerTable(const QString &path, int unused = 0);
    void updatePlayerTable();
    void addPlayerItem(QFileInfo &file);
    bool addPinedItem(QFileInfo &file);
    void addPlayerItemToTable(QTableWidget *table, playerWidgetItem *item, bool makeCurrent);
    QTableWidgetItem *selectPlayerItem(const QString &path);
    void swapItemInTables(QTableWidget *from, QTableWidget *to);
    bool sortTable();
    void readSettingsContainer();
    void readSettingsPinned();
    QString containerSettingsKey(const QString &path);
    // QSettings reads the slash as nesting, so this and the pinned group are siblings below
    // "Player". Changing either text leaves entries stored under the old group unread.
    static QString containerSettingsGroup() { return QStringLiteral("Player/Containers"); }
    static QString pinnedSettingsGroup() { return QStringLiteral("Player/Pinned"); }
    void clearSettingContainer(QString key);
    void repairFileCache();
    void clearCurrentFile();

    Ui::Player *form() const { return m_ui; }
    QLabel *valueLabel() const { return m_valueLabel; }
    QFileSystemWatcher *watcher() const { return m_watcher; }
    QMenu *sortMenu() const { return m_sortMenu; }
    QMenu *playMenu() const { return m_playMenu; }
    QMenu *rowMenu() const { return m_rowMenu; }
    // This is a reference to the member, not a snapshot: take a copy if the old path is still
    // needed after the selection may have changed.
    const QString &currentFile() const { return m_currentFile; }
    bool playing() const { return m_playing; }
    qint64 position() const { return m_position; }
    int sortFlags() const { return m_sortFlags; }
    e_playmode playMode() const { return m_playMode; }
    const QCursor &playPointer() const { return m_playPointer; }
    const QCursor &stopPointer() const { return m_stopPointer; }

signals:
    void hideme();
    void NewPlayFile(QString path);
    void PlayerPlay(long long ms);
    void PlayerStop();

public slots:
    void closeWindow();
    void newfileselected(QString nf, int index);
    void newPlayingSample(int ms);
    void PlayerStarted();
    void PlayerStopped();
    void redrawPlay();

    void on_AddContainer();
    void on_RemoveContainer();
    // Either item can be null: Qt passes null when there is no previous or current cell, and the
    // defaults allow a call with no arguments.
    void on_ContainerTable_currentItemChanged(
        QTableWidgetItem *current = nullptr, QTableWidgetItem *previous = nullptr);
    void on_ContainerTable_itemDoubleClicked(QTableWidgetItem *item);
    void on_dirContentsChanged(const QString &path);
    void selectSortSize(bool on);
    void selectSortTime(bool on);
    void selectSortReversed(bool on);
    void on_AddPinned();
    void on_RemovePinned();
    void on_ItemNameChanged(int column, Qt::SortOrder order);

private slots:
    void selectPlayMode(QAction *action);
    void on_PlayButton_pressed();
    void on_StopButton_pressed();
    void PlayCurrent(e_playmode mode);
    void on_itemPlayerPressed(QTableWidgetItem *item);
    void on_itemPlayerDoublePressed(QTableWidgetItem *item);
    void on_currentPlayerItemChanged(QTableWidgetItem *current, QTableWidgetItem *previous);
    // Qt sends valueChanged for setValue() in code as well as for a drag, so moving the slider
    // from the program can also get here.
    void on_PlayLevel_valueChanged(int value);
    void on_SoloButton_stateChanged(int state);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    QFileInfoList listFolder(const QString &path) const;
    bool isPinned(const QFileInfo &file) const;
    void sortFileTable();
    void setContainerAvailable(QTableWidgetItem *row, bool available);
    QString currentContainerPath() const;

    // The form class is no QObject, so Qt's parent ownership won't free it. Deleting it needs the
    // full type, which this header lacks.
    Ui::Player *m_ui;
    QLabel *m_valueLabel;
    QFileSystemWatcher *m_watcher;
    QRect m_geometry;
    int m_sortFlags = 0;
    e_playmode m_playMode = PM_DOUBLECLICK;
    QString m_currentFile;
    QString m_containerKey;
    bool m_playing = false;
    qint64 m_position = -1;
    // Unsigned, while m_position is signed and starts at -1. In a direct comparison -1 converts to
    // 18446744073709551615 and exceeds any real length, so test for a negative position first.
    quint64 m_length = 0;
    QAction *m_addContainer, *m_removeContainer, *m_sortSize, *m_sortTime, *m_sortReversed;
    // Valid indexes are 0 to 3, so PM_TOGGLE, whose value is 4, can't be used as an index here.
    QAction *m_modes[4];
    QActionGroup *m_modeGroup;
    QAction *m_addPinned, *m_removePinned, *m_rowHeading;
    QAction *m_colours[8];
    QActionGroup *m_colourGroup;
    QAction *m_setAlias, *m_setKey;
    QMenu *m_sortMenu, *m_playMenu, *m_rowMenu;
    QCursor m_playPointer, m_stopPointer;
    // Starts as null, unlike the other pointers here, which have no initial value until the
    // constructor sets them.
    QTimer *m_valueTimer = nullptr;
};

// The audio editor window: the file list of a folder, the playlist list, the waveform with its
// selection, the transport, the level slider and the File, Edit and Publish menus. The editor
// plays nothing itself: the main window connects its requests to the live panel.
//
// Edits never touch the chosen file: the first edit copies it into the editor's own private
// folder (a temporary folder of this process, mode 0700), and every later edit, undo and redo
// works on that working copy. While there are unsaved edits the engine reads the working copy
// (CLiveLib::setPlayFileCopy), but every name the editor hands out is the original's. The
// original is replaced, atomically, only when the user keeps the changes on leaving or on a
// change of file.
#pragma once

#include <QDialog>
#include <QModelIndex>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/editor/tempfilestack.h"
#include "engine/codecs/filetopublish.h"
#include "foundation/keycommands.h"

class QAction;
class QKeyEvent;
class QMenu;
class QStandardItem;
class QTimer;
class PlaylistModel;
class fileview;
class playlist;
struct initpublish;

namespace Ui {
class Edit;
}

// A time of the editor's counters: "1h:22m:23s.75", "22m:23s.75" or "0s.00".
QString editorTimeText(qint64 ms);

class Edit : public QDialog
{
    Q_OBJECT

public:
    explicit Edit(QWidget *parent = nullptr);
    ~Edit() override;
    Edit(const Edit &) = delete;
    Edit &operator=(const Edit &) = delete;

    void setPath(QString path);
    void setFTP(bool on);
    void setAFT(bool on);
    void retranslate();
    // 1 when the command is the editor's, 0 when not, -1 while a line edit has the focus.
    int KeyCmdEvent(KeyCmd command, QKeyEvent *event);
    void scrollToPath();

    // The edit transaction of the editing operations: render writes the edited file to the
    // path it is given (in the private folder); on success the result replaces the working
    // copy (made from the original at the first edit), the state before it goes on the undo
    // stack and the file is reloaded. False, with nothing changed, when the render fails, no
    // sound file is loaded, or a render is already running.
    bool commitEdit(const std::function<bool(const QString &output)> &render);
    bool rendering() const { return m_rendering; }

    // Fade curve of the fade operations (0 to 2), set by the main window.
    int fadeType = 0;

    Ui::Edit *form() const { return ui.get(); }
    fileview *fileModel() const { return m_fileModel; }
    PlaylistModel *playlistModel() const { return m_playlistModel.get(); }
    const QString &currentFile() const { return m_currentFile; }
    const QString &rootFolder() const { return m_rootFolder; }
    const QString &currentItemFile() const { return m_currentItemFile; }
    int itemCount() const { return m_itemCount; }
    int currentItem() const { return m_currentItem; }
    FileToPublish *currentRecord() const { return m_currentRecord; }
    const std::vector<FileToPublish> &items() const { return m_items; }
    int focusedList() const { return m_focusedList; }
    bool isPlaying() const { return m_playing; }
    const QRect &windowRect() const { return m_windowRect; }
    // The process's own folder of working copies and stacks.
    QString privateFolder() const { return m_sharedFolder; }
    // The working copy of the file shown, empty while it has no unsaved edit.
    QString workingCopy() const { return m_workingCopy; }
    bool hasUnsavedEdits() const { return !m_workingCopy.isEmpty() && !undoStack.isEmpty(); }
    const TempFileStack &undo() const { return undoStack; }
    const TempFileStack &redo() const { return redoStack; }
    QMenu *fileMenuWidget() const { return fileMenu; }
    QMenu *editMenuWidget() const { return editMenu; }
    QMenu *publishMenuWidget() const { return publishMenu; }
    QAction *doneAction() const { return m_doneAction; }
    QAction *acceptAction() const { return m_acceptAction; }

signals:
    void EditPlay(long long ms);
    void EditShow(long long ms);
    void EditStop();
    void NewPlayFile(QString path);
    void OpenFTP(QString path, int update);
    void OpenAFT(QString path, int update);
    void ChooseNewFile();
    void NewPlaylistStart(int index);
    void importFile(QString path);
    void ChooseName(QObject *receiver, QString slot, QString title, QString label, QString comment,
        QString name, QString format);
    void hideme();

public slots:
    void newfileselected(QString path, int index);
    void reloadTheme(int) { }
    void newPlayingSample(int ms);
    void EditStopped();
    void DisableEditWindow();
    // Stores the geometry, stops playing and keeps or reverts the edits; false, with the edits
    // kept in the working copy, when they could not be written to the original.
    bool closeWindow();

    void on_fileView_clicked(const QModelIndex &index);
    void on_fileView_doubleClicked(const QModelIndex &index);
    void on_Playlistview_clicked(const QModelIndex &index);
    void on_AVsplitter_splitterMoved(int, int) { }
    void on_OpenAction();
    void on_UndoAction();
    void on_RedoAction();
    void on_CancelAction();
    void on_DoneAction();
    void on_UploadFTPAction();
    void on_UploadAFTAction();
    void on_Play_pressed();
    void on_Play_released();
    void on_Stop_pressed();
    void on_PlayStopAction();
    void on_ZoomIn_pressed();
    void on_ZoomOut_pressed();
    void on_envslider_valueChanged(int value);
    void resetAdjustLevel();
    void Envelope_clicked(qint64 ms);
    void Envelope_NewTime();
    void Envelope_NewLength(qint64 ms);
    void NewZoomDisplay(int x, int totalw, int displayw);
    // --- begin transport and editing
    void on_Rew_clicked();
    void on_FFwd_clicked();
    void myfasttimer();
    void on_SetStart_clicked();
    void on_SetEnd_clicked();
    void on_KickBack_clicked();
    void on_KickFwd_clicked();
    void on_Previous_clicked();
    void on_Next_clicked();
    void on_envslider_actionTriggered(int action);
    void on_envslider_sliderMoved(int) { }
    void PlayListFileNrUpdated(int index);
    void on_CopyAction();
    void on_CutAction();
    void on_DelAction();
    void on_CropAction();
    void on_InsertAction();
    void on_FadeInAction();
    void on_FadeOutAction();
    void on_ApplyLevelAction();
    void on_sliderAdjustLevel_valueChanged(int dB);
    // --- end transport and editing

    // --- begin file management and playlists
    void on_RenderAction();
    void newRendername(QString name, QString format);
    void on_SaveAction();
    void saveAsname(QString name, QString format);
    void on_RenameAction();
    void onfileRenamed(QString name, QString format);
    void fileRenamed(const QString &folder, const QString &oldName, const QString &newName);
    void on_TrashcanAction();
    void toBeRemoved(const QModelIndex &parent, int first, int last);
    void rowsInserted(const QModelIndex &parent, int first, int last);
    void on_AddAction();
    void on_CreateplaylistAction();
    void newPlaylistname(QString name, QString format);
    void filesdropped(QList<QUrl> urls);
    void PlaylistChanged();
    void rowsRemoved(const QModelIndex &parent, int first, int last);
    void PlayListItemChanged(QStandardItem *item);
    void PlaylistselectionChanged();
    void onNameRenamed(QString name, QString format);
    // --- end file management and playlists

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Escape never closes the window past the leave question: it is the Revert key.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createActions();
    void createMenus();
    void translateMenuActions();
    void initModel();
    void setEnvToSelected();
    void reloadFile();
    void reformEditMenu();
    bool askCancelAtLeave();
    // Brings the file back to its state before the first edit: drops the working copy.
    void revertEdits();
    // Writes the working copy over the original; false (and a message) when it cannot.
    bool saveEdits();
    // Forgets the working copy and the history of the file shown.
    void dropWorkingCopy();
    bool ensureWorkingCopy();
    // The header-only publish over the records, reading files with unsaved edits from their
    // working copies.
    void readHeaders(std::vector<FileToPublish> &records, int count);
    bool testOnApplyLevel();
    void showNothingLoaded();
    void setListsEnabled(bool on);
    // --- begin transport and editing
public:
    void CheckPlayingButtons(bool playing);
    void CheckKickColor();
    // The render of a request into file: every write checked, and the frames written compared
    // with the total the render announced. False (and the file removed) on any shortfall.
    bool helper_publishToFile(QFile &file, initpublish &request);
    // The clipboard in place of the selection (replace) or at the cursor, rendered to output.
    bool InsertReplace(bool replace, const QString &output);
    // The last error of an edit, for the trace and the tests.
    const QString &editError() const { return m_editError; }
    QTimer *scanTimer() const { return fastTimer; }
    qint64 lastPlayStart() const { return playStartMs; }
    const TempFileStack &clipboard() const { return copyStack; }

private:
    void setupTransport();
    // Stores a changed selection: in the playlist file, or in the working copy of a sound file
    // (never in the original, never while the engine plays it).
    // True when stored now (false: nothing to store, or held until the play stops).
    bool storeSelection();
    bool insertFrom(const QString &clip, bool replace, const QString &output);
    // The edit transaction with the checks of the editing operations and their messages.
    bool runEdit(const std::function<bool(const QString &)> &render);
    bool selectionOf(std::int64_t &start, std::int64_t &end, std::int64_t &total) const;
    void applyPreviewLevel(bool playing);
    bool renderRecords(const QString &output, std::vector<FileToPublish> records, int gainDb,
        std::uint32_t fadeIn, std::uint32_t fadeOut);
    bool renderFormatKept(QString *why) const;
    void showEditError(const QString &text);
    bool m_selectionPending = false;
    struct ShownSelection
    {
        const FileToPublish *file = nullptr;
        std::int64_t start = 0;
        std::int64_t end = 0;
    } m_shownSelection;
    bool m_levelSaved = false;
    double m_savedPlayLevel = 0.0;
    int m_savedHpMode = 1;
    QString m_editError;
    // --- end transport and editing
    // --- begin file management and playlists
    void connectFileManagement();
    void connectPlaylistModel();
    // Gives every playlist row without one a stable id, and the records the ids of their rows.
    void tagPlaylistRows();
    void removePlaylistItems();
    void deleteFiles();
    // The question of a render whose files mix mono and stereo: 1, 2, or 0 for Cancel.
    int askMixedChannels();
    // Writes the rendered records into target; false (and nothing left at target) on failure.
    bool renderToFile(std::vector<FileToPublish> &records, int channels, const QString &target);
    // --- end file management and playlists

    std::unique_ptr<Ui::Edit> ui;
    std::unique_ptr<PlaylistModel> m_playlistModel;
    fileview *m_fileModel = nullptr;
    QRect m_windowRect;
    QString m_currentFile;
    QString m_rootFolder;
    QString m_currentItemFile;
    int m_itemCount = 0;
    std::vector<FileToPublish> m_items;
    FileToPublish *m_currentRecord = nullptr;
    int m_focusedList = -1;
    QTimer *fastTimer = nullptr;
    int scanDirection = 0;
    std::unique_ptr<playlist> m_playlistFile;
    QString m_sharedFolder;
    int m_currentItem = 0;
    bool openNextInserted = false;
    bool removingPlaylistRows = false;
    qint64 playStartMs = 0;
    bool m_playing = false;
    bool m_loadingFile = false; // a load (newfileselected) is running

    QAction *setStartAction = nullptr, *setEndAction = nullptr, *previousAction = nullptr,
            *nextAction = nullptr, *kickFwdAction = nullptr, *kickBackAction = nullptr,
            *fastForwardAction = nullptr, *rewindAction = nullptr, *stopAction = nullptr,
            *playStopAction = nullptr, *zoomInAction = nullptr, *zoomOutAction = nullptr;
    QMenu *fileMenu = nullptr;
    QAction *openAction = nullptr, *importAction = nullptr, *saveAsAction = nullptr,
            *createPlaylistAction = nullptr, *renameAction = nullptr, *trashcanAction = nullptr;
    QMenu *editMenu = nullptr;
    QAction *undoAction = nullptr, *redoAction = nullptr, *cropAction = nullptr,
            *delAction = nullptr, *cutAction = nullptr, *copyAction = nullptr,
            *insertAction = nullptr, *fadeInAction = nullptr, *fadeOutAction = nullptr,
            *cancelAction = nullptr;
    QMenu *publishMenu = nullptr;
    QAction *uploadFTPAction = nullptr, *uploadAFTAction = nullptr, *renderAction = nullptr;
    QAction *m_doneAction = nullptr;
    QAction *m_acceptAction = nullptr;

    TempFileStack undoStack;
    TempFileStack redoStack;
    TempFileStack copyStack;
    TempFileStack tempStack;

    // The private folder; removed with everything in it when the editor goes.
    std::unique_ptr<QTemporaryDir> m_privateDir;
    QString m_workingCopy; // working copy of m_workingOriginal, or empty
    QString m_workingOriginal;
    int m_workingCopies = 0; // names the next working copy
    bool m_rendering = false;
    // A reload that arrived during a render, run when the render ends.
    bool m_reloadHeld = false;
    QString m_heldPath;
    int m_heldIndex = 0;
    // The item an edit reloads, which the echo of the reload returns to.
    int m_reloadItem = -1;
    // --- begin file management and playlists
    std::vector<qint64> m_itemIds; // the id of the playlist row of each record
    qint64 m_nextRowId = 1;
    // --- end file management and playlists
};

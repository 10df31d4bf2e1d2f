/*
 * Shows a wave file or the items of a playlist in a waveform view, and makes edits on a private
 * copy with undo, redo, revert and save. A load enters through newfileselected, which fills
 * m_items and hands them to the view in setEnvToSelected. An edit goes through commitEdit, which
 * makes the working copy when needed, stores undo states, swaps in the rendered result and asks
 * for a reload, which comes back through newfileselected. saveEdits writes the original, on
 * leaving the window or on changing to another file. m_workingCopy and m_workingOriginal are set
 * and cleared as a pair.
 */
#include "app/editor/edit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <cstring>

#include "app/controller/clivelib.h"
#include "app/editor/editorviews.h"
#include "app/settings/settingsfile.h"
#include "engine/codecs/playlist.h"
#include "engine/core/filepublish.h"
#include "foundation/ui/messagebox.h"
#include "ui_edit.h"

namespace {

QSettings &settings()
{
    return tk::settingsfile::inisettings();
}

const char kSliderSheet[] = "QSlider::groove:vertical { border-image:url(theme:SliderGroove); }"
                            "QSlider::handle:vertical { border: 0; height: %1px; "
                            "image:url(theme:SliderKnob); }";

const QString kLeavingKey = QStringLiteral("Options/onLeavingEditor");

// The field is cleared first, so its unused tail is zeros. A path that does not fit together with
// its closing zero leaves the field empty instead of cut short, as a cut path could name a
// different file.
void copyPath(FileToPublish &record, const QString &path)
{
    const QByteArray local = path.toLocal8Bit();
    std::memset(record.path, 0, sizeof(record.path));
    if (local.size() < static_cast<int>(sizeof(record.path)))
        std::memcpy(record.path, local.constData(), static_cast<size_t>(local.size()));
}

// Stops at the first zero or after 255 characters, so a title without a closing zero still ends.
QString titleOf(const FileToPublish &record)
{
    int n = 0;
    while (n < 255 && record.title[n] != 0)
        ++n;
    return QString::fromUcs4(record.title, n);
}

} // namespace

// Cuts off what is below a hundredth instead of rounding, and leaves out leading units that are
// zero: 3725678 ms gives 1h:02m:05s.67, 65430 ms gives 1m:05s.43 and 999 ms gives 0s.99. Negative
// times show as 0s.00.
QString editorTimeText(qint64 ms)
{
    if (ms < 0)
        ms = 0;
    const qint64 h = ms / 3600000;
    const int m = static_cast<int>((ms / 60000) % 60);
    const int s = static_cast<int>((ms / 1000) % 60);
    const int cs = static_cast<int>((ms % 1000) / 10);
    if (h > 0)
        return QString::asprintf("%dh:%02dm:%02ds.%02d", static_cast<int>(h), m, s, cs);
    if (m > 0)
        return QString::asprintf("%dm:%02ds.%02d", m, s, cs);
    return QString::asprintf("%ds.%02d", s, cs);
}

Edit::Edit(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Edit)
    , m_currentFile(QStringLiteral("."))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    ui->sliderAdjustLevel->setStyleSheet(QString::fromLatin1(kSliderSheet).arg(36));

    // A QRect made from two points includes both corners, so the size used when nothing is stored
    // is 801 by 581.
    m_windowRect
        = settings()
              .value(QStringLiteral("Geometry/Editor"), QRect(QPoint(0, 20), QPoint(800, 600)))
              .toRect();

    // The working copies and the stacks live in a folder of this process alone, so instances
    // that share a settings folder never touch each other's copies.
    m_privateDir
        = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/TeskEdit-XXXXXX"));
    // Without a private folder m_sharedFolder gets no path, and ensureWorkingCopy refuses an empty
    // one: files can still be shown, but commitEdit fails.
    if (m_privateDir->isValid())
        m_sharedFolder = m_privateDir->path();
    else
        qWarning() << "editor: no private folder:" << m_privateDir->errorString();
    undoStack.init(m_sharedFolder, QStringLiteral("undo_%1.wav"));
    redoStack.init(m_sharedFolder, QStringLiteral("redo_%1.wav"));
    copyStack.init(m_sharedFolder, QStringLiteral("copy.wav"));
    tempStack.init(m_sharedFolder, QStringLiteral("temp.wav"));

    // The actions come first, because createMenus ends in translateMenuActions, which sets texts
    // on m_acceptAction and, through reformEditMenu, on m_doneAction.
    createActions();
    createMenus();

    m_playlistModel = std::make_unique<PlaylistModel>();
    initModel();
    ui->fileView->setColumnWidth(0, 200);
    ui->fileView->hideColumn(1);
    ui->fileView->hideColumn(2);
    ui->Playlistview->setModel(m_playlistModel.get());
    ui->Playlistview->hide();
    // --- begin file management and playlists
    connectPlaylistModel();
    // --- end file management and playlists

    connect(ui->env, &Envelope::Clicked, this, &Edit::Envelope_clicked);
    connect(ui->env, &Envelope::NewTime, this, &Edit::Envelope_NewTime);
    connect(ui->env, &Envelope::NewLength, this, &Edit::Envelope_NewLength);
    connect(ui->env, &Envelope::NewZoomDisplay, this, &Edit::NewZoomDisplay);
    connect(ui->labelAdjustLevel, &QLabel::linkActivated, this, &Edit::resetAdjustLevel);

    fastTimer = new QTimer(this);
    scanDirection = 0;
    // --- begin transport and editing
    setupTransport();
    // --- end transport and editing

    // Extra width goes to the waveform.
    ui->Csplitter->setStretchFactor(2, 1);
    // These widths hold when no splitter state is stored, since restoreState changes nothing when
    // given an empty one.
    ui->Csplitter->setSizes({ 220, 120, 600 });
    ui->Csplitter->restoreState(
        settings().value(QStringLiteral("Geometry/CSplitter6")).toByteArray());
    reformEditMenu();
}

Edit::~Edit()
{
    QSettings &s = settings();
    s.setValue(QStringLiteral("Editor/sortColumn"), ui->fileView->header()->sortIndicatorSection());
    s.setValue(QStringLiteral("Editor/sortOrder"),
        static_cast<int>(ui->fileView->header()->sortIndicatorOrder()));
    // The engine must not keep reading a working copy that goes with the private folder.
    CLiveLib *ctl = ControlLiveLib.load();
    // Read before dropWorkingCopy, which empties the name tested here.
    const bool hadCopy = !m_workingCopy.isEmpty();
    // The controller's signals are cut before the calls below, so its answers to them do not reach
    // a window that is being destroyed.
    if (ctl)
        QObject::disconnect(ctl, nullptr, this, nullptr);
    dropWorkingCopy();
    if (ctl && hadCopy && !ctl->playFileName.isEmpty())
        ctl->SetPlayFile(QString());
    // The view holds a pointer into m_items, which is destroyed after this body, so the pointer is
    // taken back first.
    ui->env->SetFile(nullptr, 0, 0);
    delete m_fileModel;
    m_fileModel = nullptr;
}

// --- actions and menus -------------------------------------------------------------------------

void Edit::createActions()
{
    auto transport = [this](QPushButton *button, const QKeySequence &key) {
        auto *action = new QAction(this);
        action->setShortcut(key);
        button->addAction(action);
        // An action without a key, as for Stop and Play, leaves the tooltip empty; keyboard
        // commands for those two come in through KeyCmdEvent.
        button->setToolTip(key.toString(QKeySequence::PortableText));
        return action;
    };
    setStartAction = transport(ui->SetStart, QKeySequence(Qt::Key_Home));
    setEndAction = transport(ui->SetEnd, QKeySequence(Qt::Key_End));
    previousAction = transport(ui->Previous, QKeySequence(Qt::Key_BracketLeft));
    nextAction = transport(ui->Next, QKeySequence(Qt::Key_BracketRight));
    kickFwdAction = transport(ui->KickFwd, QKeySequence(Qt::Key_Right));
    kickBackAction = transport(ui->KickBack, QKeySequence(Qt::Key_Left));
    fastForwardAction = transport(ui->FFwd, QKeySequence(Qt::Key_F));
    rewindAction = transport(ui->Rew, QKeySequence(Qt::Key_R));
    stopAction = transport(ui->Stop, QKeySequence());
    playStopAction = transport(ui->Play, QKeySequence());
    zoomInAction = transport(ui->ZoomIn, QKeySequence(QKeySequence::ZoomIn));
    zoomOutAction = transport(ui->ZoomOut, QKeySequence(QKeySequence::ZoomOut));
    connect(stopAction, &QAction::triggered, this, &Edit::on_Stop_pressed);
    connect(playStopAction, &QAction::triggered, this, &Edit::on_PlayStopAction);
    connect(zoomInAction, &QAction::triggered, this, &Edit::on_ZoomIn_pressed);
    connect(zoomOutAction, &QAction::triggered, this, &Edit::on_ZoomOut_pressed);

    m_doneAction = new QAction(this);
    // As the default action it supplies the button's text, so reformEditMenu changes the button by
    // changing the action.
    ui->DoneEdit->setDefaultAction(m_doneAction);
    connect(m_doneAction, &QAction::triggered, this, &Edit::on_DoneAction);
    m_acceptAction = new QAction(this);
    ui->toolApplyLevel->setDefaultAction(m_acceptAction);
}

void Edit::createMenus()
{
    auto menu = [this](QToolButton *button) {
        auto *m = new QMenu(this);
        m->setToolTipsVisible(true);
        m->setFont(QApplication::font());
        button->setMenu(m);
        return m;
    };
    // Menu entries are also the window's own, so their keys work while the menu is closed.
    auto entry = [this](QMenu *m, const QKeySequence &key = QKeySequence()) {
        auto *action = new QAction(this);
        if (!key.isEmpty()) {
            action->setShortcut(key);
            action->setShortcutVisibleInContextMenu(true);
        }
        m->addAction(action);
        addAction(action);
        return action;
    };

    fileMenu = menu(ui->toolFile);
    openAction = entry(fileMenu);
    importAction = entry(fileMenu);
    fileMenu->addSeparator();
    saveAsAction = entry(fileMenu);
    fileMenu->addSeparator();
    createPlaylistAction = entry(fileMenu);
    fileMenu->addSeparator();
    renameAction = entry(fileMenu);
    trashcanAction = entry(fileMenu);
    connect(openAction, &QAction::triggered, this, &Edit::on_OpenAction);

    editMenu = menu(ui->toolEdit);
    undoAction = entry(editMenu, QKeySequence::Undo);
    redoAction = entry(editMenu, QKeySequence::Redo);
    editMenu->addSeparator();
    // Qt::CTRL is the Command key on macOS.
    cropAction = entry(editMenu, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    delAction = entry(editMenu, QKeySequence::Delete);
    cutAction = entry(editMenu, QKeySequence::Cut);
    copyAction = entry(editMenu, QKeySequence::Copy);
    insertAction = entry(editMenu, QKeySequence::Paste);
    editMenu->addSeparator();
    fadeInAction = entry(editMenu, QKeySequence(Qt::Key_F1));
    fadeOutAction = entry(editMenu, QKeySequence(Qt::Key_F4));
    editMenu->addSeparator();
    cancelAction = entry(editMenu, QKeySequence::Cancel);
    for (QAction *a : editMenu->actions())
        a->setShortcutVisibleInContextMenu(true);
    connect(undoAction, &QAction::triggered, this, &Edit::on_UndoAction);
    connect(redoAction, &QAction::triggered, this, &Edit::on_RedoAction);
    connect(cancelAction, &QAction::triggered, this, &Edit::on_CancelAction);

    publishMenu = menu(ui->toolPublish);
    uploadFTPAction = entry(publishMenu);
    // Both upload entries start hidden; setFTP and setAFT show them.
    uploadFTPAction->setVisible(false);
    uploadAFTAction = entry(publishMenu);
    uploadAFTAction->setVisible(false);
    publishMenu->addSeparator();
    renderAction = entry(publishMenu);
    publishMenu->addSeparator();
    connect(uploadFTPAction, &QAction::triggered, this, &Edit::on_UploadFTPAction);
    connect(uploadAFTAction, &QAction::triggered, this, &Edit::on_UploadAFTAction);

    translateMenuActions();
}

// Also called on show and on a change of language. The undo, redo and done texts depend on the
// stacks and a setting, so they are left to reformEditMenu at the end.
void Edit::translateMenuActions()
{
    fileMenu->setTitle(tr("File ..."));
    editMenu->setTitle(tr("Edit ..."));
    publishMenu->setTitle(tr("Publish ..."));
    ui->toolFile->setText(fileMenu->title());
    ui->toolEdit->setText(editMenu->title());
    ui->toolPublish->setText(publishMenu->title());

    openAction->setText(tr("Open"));
    importAction->setText(tr("Import"));
    saveAsAction->setText(tr("Save as.."));
    createPlaylistAction->setText(tr("Create playlist"));
    renameAction->setText(tr("Rename"));
    trashcanAction->setText(tr("Delete file"));

    cropAction->setText(tr("Crop"));
    cropAction->setToolTip(QStringLiteral("x[..]x"));
    delAction->setText(tr("Delete"));
    delAction->setToolTip(QStringLiteral("..[x].."));
    cutAction->setText(tr("Cut"));
    cutAction->setToolTip(QStringLiteral("..[x].. -> C"));
    copyAction->setText(tr("Copy"));
    copyAction->setToolTip(QStringLiteral("[..] -> C"));
    insertAction->setText(tr("Insert"));
    insertAction->setToolTip(QStringLiteral("..|C.."));
    fadeInAction->setText(tr("Fade In"));
    fadeInAction->setToolTip(QStringLiteral("x[/].."));
    fadeOutAction->setText(tr("Fade Out"));
    fadeOutAction->setToolTip(QStringLiteral("..[\\]x"));
    cancelAction->setText(tr("Revert"));
    cancelAction->setToolTip(tr("to original file"));

    uploadFTPAction->setText(tr("FTP"));
    uploadAFTAction->setText(QStringLiteral("VuroRevaroz"));
    renderAction->setText(tr("Render"));

    m_acceptAction->setText(tr("Accept"));
    m_acceptAction->setToolTip(QStringLiteral("[---]"));
    reformEditMenu();
}

void Edit::retranslate()
{
    ui->retranslateUi(this);
    translateMenuActions();
}

// Brings the edit entries in line with the stacks, so it has to run after a change to them. The
// bottom entry of undoStack is the untouched file and not an edit, hence the count minus one:
// three entries read Undo (2). With one entry left Undo is hidden, while Revert stays visible.
void Edit::reformEditMenu()
{
    for (QAction *a : { m_acceptAction, fadeInAction, fadeOutAction, cutAction, copyAction,
             delAction, cropAction, insertAction, undoAction, redoAction })
        a->setEnabled(true);
    cancelAction->setVisible(!undoStack.isEmpty());
    undoAction->setText(tr("Undo (%1)").arg(undoStack.count() - 1));
    undoAction->setVisible(undoStack.count() >= 2);
    redoAction->setText(tr("Redo (%1)").arg(redoStack.count()));
    redoAction->setVisible(redoStack.count() >= 1);
    insertAction->setVisible(!copyStack.isEmpty());
    // The setting is 0 to revert, 1 to save and 2, the default, to ask; the button tells the user
    // which of these leaving will do.
    const int leaving = settings().value(kLeavingKey, 2).toInt();
    m_doneAction->setText(leaving == 0 ? tr("Revert") : leaving == 1 ? tr("Save") : tr("Done"));
}

void Edit::setFTP(bool on)
{
    uploadFTPAction->setVisible(on);
}

void Edit::setAFT(bool on)
{
    uploadAFTAction->setVisible(on);
}

// --- the file list -----------------------------------------------------------------------------

void Edit::initModel()
{
    auto *model = new fileview();
    model->setReadOnly(false);
    model->setRootPath(m_rootFolder);
    model->setNameFilters(
        { QStringLiteral("*.wav"), QStringLiteral("*.bwf"), QStringLiteral("*.lpl") });
    // Files that do not match the filters are hidden instead of greyed out.
    model->setNameFilterDisables(false);
    model->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    ui->fileView->setModel(model);
    const int column = settings().value(QStringLiteral("Editor/sortColumn"), 3).toInt();
    // The destructor saves the order as the number of its Qt::SortOrder value: 0 is ascending, 1
    // descending.
    const int order = settings().value(QStringLiteral("Editor/sortOrder"), 1).toInt();
    ui->fileView->sortByColumn(column, order == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    // The old model goes after the view has the new one, so the view is not left pointing at a
    // deleted model.
    delete m_fileModel;
    m_fileModel = model;
    // --- begin file management and playlists
    connectFileManagement();
    // --- end file management and playlists
}

// Takes a file or a folder and falls back to the music folder when the path is empty. A path with
// a suffix counts as a file unless it is an existing folder: a folder named Show.2 stays a folder,
// and a path without a suffix is handled as one.
void Edit::setPath(QString path)
{
    if (path.isEmpty())
        path = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    const QFileInfo info(path);
    // A folder stays a folder even when its name holds a dot.
    const bool isFile = !info.isDir() && !info.suffix().isEmpty();
    if (isFile) {
        m_rootFolder = info.absolutePath();
        if (m_fileModel) {
            initModel();
            ui->fileView->setRootIndex(m_fileModel->index(m_rootFolder));
            const QModelIndex index = m_fileModel->index(path);
            ui->fileView->setCurrentIndex(index);
            ui->fileView->scrollTo(index);
        }
        // newfileselected sets m_currentFile before it calls this method, so the test ends that
        // round trip instead of loading the file again.
        if (path == m_currentFile)
            return;
        newfileselected(path, 0);
        return;
    }
    m_rootFolder = path;
    if (m_fileModel) {
        initModel();
        ui->fileView->setRootIndex(m_fileModel->index(m_rootFolder));
    }
    // A current file whose path contains the new folder stays current and is scrolled to;
    // otherwise the folder's path takes its place in m_currentFile.
    if (!m_currentFile.contains(m_rootFolder)) {
        m_currentFile = path;
    } else if (m_fileModel) {
        const QModelIndex index = m_fileModel->index(m_currentFile);
        ui->fileView->setCurrentIndex(index);
        ui->fileView->scrollTo(index);
    }
}

void Edit::scrollToPath()
{
    if (m_fileModel && QFileInfo::exists(m_currentFile))
        ui->fileView->scrollTo(m_fileModel->index(m_currentFile));
}

void Edit::on_fileView_clicked(const QModelIndex &index)
{
    // 0 stands for the file list and 1 for the playlist; showNothingLoaded sets -1 for neither.
    m_focusedList = 0;
    openNextInserted = false;
    // While playing, a single click loads nothing. The double click handler has no such test, so
    // it can change the file during play.
    if (!m_playing && m_fileModel)
        emit NewPlayFile(m_fileModel->filePath(index));
}

void Edit::on_fileView_doubleClicked(const QModelIndex &index)
{
    if (m_fileModel)
        emit NewPlayFile(m_fileModel->filePath(index));
    m_focusedList = 0;
}

void Edit::on_Playlistview_clicked(const QModelIndex &)
{
    m_focusedList = 1;
}

void Edit::on_OpenAction()
{
    emit ChooseNewFile();
}

// --- showing and leaving -----------------------------------------------------------------------

void Edit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Run again on show because the Done text follows a setting that may have changed while the
    // window was hidden.
    translateMenuActions();
    AdjustWindowPosition(this, &m_windowRect);
    QTimer::singleShot(100, Qt::PreciseTimer, this, &Edit::Envelope_NewTime);
    openNextInserted = false;
    resetAdjustLevel();
    ui->fileView->setFocus();
}

// closeWindow settles the edits first; if it returns false the window stays open. After that a
// visible window still ignores the event and leaves the hiding to its owner through hideme.
void Edit::closeEvent(QCloseEvent *event)
{
    if (!closeWindow()) {
        event->ignore();
        return;
    }
    if (isVisible()) {
        event->ignore();
        emit hideme();
    } else {
        event->accept();
    }
}

void Edit::keyPressEvent(QKeyEvent *event)
{
    // QDialog answers Escape with reject, which would hide the window without closeWindow and
    // leave the edits unsettled, so a plain Escape ends here.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Settles the edits and tells whether the window may go. It returns false when saving failed, and
// then the copy and the stacks are kept.
bool Edit::closeWindow()
{
    // A maximized window is not stored, so the settings keep the last normal rectangle and
    // splitter state.
    if (!isMaximized()) {
        m_windowRect = getWindowPosition(this);
        settings().setValue(QStringLiteral("Geometry/Editor"), m_windowRect);
        settings().setValue(QStringLiteral("Geometry/CSplitter6"), ui->Csplitter->saveState());
    }
    if (m_playing)
        on_Stop_pressed();
    emit EditShow(-1);
    // Kept in a flag because both branches below clear m_workingCopy, while the reload after them
    // depends on whether there was a copy.
    const bool hadCopy = !m_workingCopy.isEmpty();
    if (askCancelAtLeave()) {
        revertEdits();
    } else if (hadCopy) {
        // A failed save keeps the edits: the window stays, the user can try again or revert.
        if (undoStack.count() >= 2 && !saveEdits())
            return false;
        // With fewer than two undo states the edits have been undone and there is nothing to
        // write, so the copy is dropped without a save.
        dropWorkingCopy();
        reformEditMenu();
    }
    // The engine reads the original again.
    if (hadCopy) {
        reloadFile();
        // Lets events queued by the reload run before the window goes, with user input held back
        // so that a key or click cannot start something new halfway.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

// Returns true when the edits are to be given up, which is the value 0. The value 1 keeps them,
// and a question closed without one of its four answers leaves 2, which returns false as well.
// With an empty undo stack there is nothing to ask.
bool Edit::askCancelAtLeave()
{
    if (undoStack.isEmpty())
        return false;
    QSettings &s = settings();
    int value = s.value(kLeavingKey, 2).toInt();
    if (value == 2) {
        QMessageBox box(QMessageBox::Question, tr("Closing Editor"),
            tr("Save the changes on closing the Editor?"),
            QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll,
            this);
        CenterBox(&box);
        const int answer = box.exec();
        value = answer == QMessageBox::Yes || answer == QMessageBox::YesToAll ? 1
            : answer == QMessageBox::No || answer == QMessageBox::NoToAll     ? 0
                                                                              : 2;
        // The answers for all become the setting, so the question is not asked next time; a plain
        // Yes or No counts for this time.
        if (answer == QMessageBox::YesToAll || answer == QMessageBox::NoToAll) {
            s.setValue(kLeavingKey, value);
            reformEditMenu();
        }
    }
    return value == 0;
}

void Edit::on_DoneAction()
{
    if (closeWindow())
        emit hideme();
}

void Edit::on_CancelAction()
{
    if (undoStack.isEmpty())
        return;
    // One key reverts every edit: ask first.
    QMessageBox box(QMessageBox::Question, tr("Revert"),
        tr("Discard all changes and go back to the original file?"),
        QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    CenterBox(&box);
    if (box.exec() != QMessageBox::Yes)
        return;
    revertEdits();
    // Dropping the copy does not change what the view shows, so the original has to be loaded
    // again.
    reloadFile();
}

// A slider away from 0 is a level change that has been set but not accepted, so an upload would go
// out without it. The upload actions go on when this returns true.
bool Edit::testOnApplyLevel()
{
    if (ui->sliderAdjustLevel->value() == 0)
        return true;
    QMessageBox box(QMessageBox::Warning, tr("Action needed"),
        tr("You have not applied the level-change yet"), QMessageBox::Cancel, this);
    CenterBox(&box);
    box.exec();
    return false;
}

void Edit::on_UploadFTPAction()
{
    if (testOnApplyLevel())
        emit OpenFTP(m_currentFile, 0);
}

void Edit::on_UploadAFTAction()
{
    if (testOnApplyLevel())
        emit OpenAFT(m_currentFile, 0);
}

// The slider and the view's level are reset together, so a newly loaded file is not drawn with the
// level set for the one before.
void Edit::resetAdjustLevel()
{
    ui->sliderAdjustLevel->setValue(0);
    ui->env->SetLevel(0);
}

// --- keyboard and transport --------------------------------------------------------------------

int Edit::KeyCmdEvent(KeyCmd command, QKeyEvent *)
{
    // Returns -1 while a text field has the focus, so that typing does not run the transport; 1
    // means the command was carried out and 0 that it is not handled here.
    if (qobject_cast<QLineEdit *>(focusWidget()))
        return -1;
    switch (command) {
    case KeyCmd::Stop:
        on_Stop_pressed();
        return 1;
    case KeyCmd::PlayPause:
        if (m_playing) {
            on_Stop_pressed();
            return 1;
        }
        on_Play_pressed();
        return 1;
    case KeyCmd::Play:
        on_Play_pressed();
        return 1;
    default:
        return 0;
    }
}

// --- begin transport and editing
// The transport, the selection and the time displays are in edit_transport.cpp, the editing
// operations in edit_operations.cpp.
// --- end transport and editing

// --- loading -----------------------------------------------------------------------------------

void Edit::readHeaders(std::vector<FileToPublish> &records, int count)
{
    // Below this test count is used as it comes, so it must not be larger than the number of
    // records.
    if (count <= 0 || records.empty())
        return;
    // Files with unsaved edits are measured from their working copies.
    std::vector<int> substituted;
    // A playlist can name the same file more than once, so the search goes through the whole list
    // and notes the index of each record it changes.
    if (!m_workingCopy.isEmpty()) {
        for (int i = 0; i < count; ++i) {
            if (QString::fromLocal8Bit(records[static_cast<size_t>(i)].path) == m_workingOriginal) {
                copyPath(records[static_cast<size_t>(i)], m_workingCopy);
                substituted.push_back(i);
            }
        }
    }
    initpublish request;
    request.outputKind = -1;
    request.fileIndex = -1;
    request.startMs = -1;
    request.fileCount = count;
    request.files = records.data();
    {
        // The inner block ends the reader before the original paths are put back, so the records
        // do not change under it.
        filepublish reader(&request);
    }
    for (int i : substituted)
        copyPath(records[static_cast<size_t>(i)], m_workingOriginal);
}

void Edit::showNothingLoaded()
{
    createPlaylistAction->setVisible(true);
    createPlaylistAction->setEnabled(false);
    for (QAction *a : { renderAction, renameAction, saveAsAction, uploadFTPAction, uploadAFTAction,
             trashcanAction })
        a->setEnabled(false);
    ui->filename->clear();
    // One blank record stays in m_items while m_itemCount is 0, so m_currentRecord will not be
    // null. A test for a loaded file has to look at m_itemCount, as commitEdit does.
    m_items.assign(1, FileToPublish());
    m_itemCount = 0;
    ui->Playlistview->hide();
    m_playlistModel->removeRows(0, m_playlistModel->rowCount());
    ui->fileView->setCurrentIndex(QModelIndex());
    m_focusedList = -1;
}

// Loads a playlist or a single wave file and shows the item at index. The order matters: the view
// lets go, the records are replaced, the view gets the new ones, and pending events run after
// that.
void Edit::newfileselected(QString path, int index)
{
    // Row changes the load itself makes, and play reports queued before it, do not choose the
    // item: the load does.
    const QScopedValueRollback<bool> loading(m_loadingFile, true);
    if (m_rendering) {
        // The records are in use by the render: load once it has ended.
        m_reloadHeld = true;
        // Another load during the same render overwrites these values, so commitEdit runs the last
        // one asked for.
        m_heldPath = path;
        m_heldIndex = index;
        return;
    }
    // The echo of an edit's reload returns to the edited playlist item, which the controller
    // then plays from as well.
    bool restartAtItem = false;
    // After an edit of playlist item 3, an echo that arrives with index 0 is turned back to 3, and
    // restartAtItem makes NewPlaylistStart go out with 3 at the end. An echo that already carries
    // 3 needs no restart.
    if (m_reloadItem >= 0 && path == m_currentFile) {
        restartAtItem = index != m_reloadItem;
        index = m_reloadItem;
    }
    // Used up by the first load that gets this far, even one of another file, so a later load
    // keeps its own index.
    m_reloadItem = -1;

    resetAdjustLevel();
    m_currentItem = index;
    m_currentFile = path;
    const QFileInfo info(path);
    if (m_rootFolder.isEmpty() || (info.exists() && info.absolutePath() != m_rootFolder))
        setPath(path);

    // The view lets go of the records before they are freed.
    ui->env->SetFile(nullptr, 0, 0);
    m_currentRecord = nullptr;
    m_playlistFile.reset();
    m_items.clear();
    m_itemCount = 0;

    bool loaded = false;
    const QString suffix = info.suffix().toLower();
    if (info.isFile() && suffix == QLatin1String("lpl")) {
        createPlaylistAction->setVisible(false);
        createPlaylistAction->setEnabled(false);
        ui->filename->setText(info.baseName());
        ui->Playlistview->show();
        m_playlistModel->removeRows(0, m_playlistModel->rowCount());
        auto list = std::make_unique<playlist>();
        if (list->LoadFile(path, false) > 0) {
            m_items = list->items();
            m_itemCount = static_cast<int>(m_items.size());
            readHeaders(m_items, m_itemCount);
            for (int i = 0; i < m_itemCount; ++i) {
                FileToPublish &record = m_items[static_cast<size_t>(i)];
                // The parts are taken from the playlist again after readHeaders, so the playlist
                // decides them whatever the header read left there.
                record.parts = list->items()[static_cast<size_t>(i)].parts;
                const QString itemPath = QString::fromLocal8Bit(record.path);
                const QString title = titleOf(record);
                auto *row
                    = new QStandardItem(title.isEmpty() ? QFileInfo(itemPath).fileName() : title);
                row->setData(itemPath, PlaylistModel::kPathRole);
                // Without this flag a row dragged in the list cannot be dropped onto another row.
                row->setFlags(row->flags() & ~Qt::ItemIsDropEnabled);
                m_playlistModel->appendRow(row);
            }
            m_playlistFile = std::move(list);
            m_focusedList = 1;
            loaded = true;
        } else {
            ui->Playlistview->hide();
            m_playlistModel->removeRows(0, m_playlistModel->rowCount());
        }
    } else if (info.isFile()
        && (suffix == QLatin1String("wav") || suffix == QLatin1String("bwf"))) {
        createPlaylistAction->setVisible(true);
        createPlaylistAction->setEnabled(true);
        ui->filename->setText(info.baseName());
        m_items.assign(1, FileToPublish());
        copyPath(m_items[0], path);
        ui->Playlistview->hide();
        m_playlistModel->removeRows(0, m_playlistModel->rowCount());
        m_itemCount = 1;
        readHeaders(m_items, 1);
        FileToPublish &record = m_items[0];
        // A file that brings no parts gets one covering it up to totalFrames, so the record has at
        // least one. This has to follow readHeaders, which works on the record's total.
        if (record.parts.empty()) {
            FilePart whole;
            whole.end = record.totalFrames;
            record.parts.push_back(whole);
        }
        m_focusedList = 0;
        loaded = true;
    }
    // The limit is the width hint plus a quarter and 8 pixels: a hint of 160 gives 208.
    if (m_playlistModel)
        ui->Playlistview->setMaximumWidth(ui->Playlistview->sizeHintForColumn(0)
            + ui->Playlistview->sizeHintForColumn(0) / 4 + 8);

    // --- begin file management and playlists
    tagPlaylistRows();
    // --- end file management and playlists
    if (!loaded)
        showNothingLoaded();
    // An index past the end becomes the last item: 5 in a list of 3 becomes 2. With no items it
    // becomes -1, which setEnvToSelected turns into 0.
    if (m_currentItem >= m_itemCount)
        m_currentItem = m_itemCount - 1;
    // The view gets the new records before anything else runs.
    setEnvToSelected();
    QCoreApplication::processEvents();
    if (loaded) {
        for (QAction *a : { renderAction, renameAction, saveAsAction, uploadFTPAction,
                 uploadAFTAction, trashcanAction })
            a->setEnabled(true);
        if (m_fileModel) {
            const QModelIndex at = m_fileModel->index(path);
            if (at.isValid())
                ui->fileView->setCurrentIndex(at);
        }
        // The model fills a folder in the background, so the row may not have its final place yet;
        // the scroll waits a second.
        QTimer::singleShot(1000, this, &Edit::scrollToPath);
    }
    m_playing = false;
    if (m_playlistFile) {
        QCoreApplication::processEvents();
        ui->Playlistview->setCurrentIndex(m_playlistModel->index(m_currentItem, 0));
        if (restartAtItem)
            emit NewPlaylistStart(m_currentItem);
    }
}

// Points the view, m_currentRecord and the stacks at the current item. A reload of the same file
// resumes at playStartMs and keeps the stacks, which is how undo outlives the reload after an
// edit; a different file starts at its selection with empty stacks.
void Edit::setEnvToSelected()
{
    if (m_itemCount <= 0 || m_currentItem < 0 || m_currentItem >= m_itemCount)
        m_currentItem = 0;
    m_currentRecord = m_items.empty() ? nullptr : &m_items[static_cast<size_t>(m_currentItem)];
    const QString name
        = m_currentRecord ? QString::fromLocal8Bit(m_currentRecord->path) : QString();
    const bool changed = name != m_currentItemFile;
    m_currentItemFile = name;

    ui->env->SetFile(m_itemCount > 0 ? m_items.data() : nullptr, m_itemCount, m_currentItem);
    // The view counts in steps of 20 ms: a selection start of 150 is 3000 ms.
    ui->env->SetCurrentTime(ui->env->selectionStart() * 20);
    if (changed) {
        playStartMs = static_cast<qint64>(ui->env->selectionStart()) * 20;
        // The edits of the file shown before stay or go, as the setting or the user says.
        if (!m_workingCopy.isEmpty()) {
            if (askCancelAtLeave())
                revertEdits();
            else if (undoStack.count() >= 2)
                saveEdits();
            dropWorkingCopy();
        }
        undoStack.clear();
        redoStack.clear();
        tempStack.clear();
    } else {
        ui->env->SetCurrentTime(static_cast<int>(playStartMs));
        Envelope_NewTime();
    }
    // Until the first edit the stacks have no file of their own to work on.
    const QString current = m_workingCopy.isEmpty() ? m_currentItemFile : m_workingCopy;
    undoStack.setCurrentFile(current);
    redoStack.setCurrentFile(current);
    tempStack.setCurrentFile(current);
    reformEditMenu();
}

// Asks for the file under its own name, not the copy's, as the controller was given that pair
// through setPlayFileCopy. playStartMs and m_reloadItem are set before the signal, because a
// directly connected receiver can bring the echo back before emit returns.
void Edit::reloadFile()
{
    playStartMs = static_cast<qint64>(ui->env->currentPoint()) * 20;
    resetAdjustLevel();
    m_reloadItem = m_playlistFile ? m_currentItem : -1;
    emit NewPlayFile(m_currentFile);
}

// --- working copy and undo ---------------------------------------------------------------------

bool Edit::ensureWorkingCopy()
{
    // A copy that belongs to the shown item is used again, so several edits share one undo
    // history.
    if (!m_workingCopy.isEmpty() && m_workingOriginal == m_currentItemFile)
        return true;
    if (m_sharedFolder.isEmpty() || !QFileInfo(m_currentItemFile).isFile())
        return false;
    // The number rises with each attempt, work_1.wav and then work_2.wav, so a new copy does not
    // take the name of an earlier one that may still be open.
    const QString copy = m_sharedFolder
        + QStringLiteral("/work_%1.%2")
              .arg(++m_workingCopies)
              .arg(QFileInfo(m_currentItemFile).suffix());
    if (!TempFileStack::replaceFile(m_currentItemFile, copy))
        return false;
    m_workingCopy = copy;
    m_workingOriginal = m_currentItemFile;
    // Entries from before are states of another file; popping one into the new copy would fill it
    // with the wrong audio.
    undoStack.clear();
    redoStack.clear();
    tempStack.clear();
    undoStack.setCurrentFile(copy);
    redoStack.setCurrentFile(copy);
    tempStack.setCurrentFile(copy);
    if (CLiveLib *ctl = ControlLiveLib.load())
        ctl->setPlayFileCopy(m_workingOriginal, m_workingCopy);
    return true;
}

// The stacks are emptied even without a copy. The two names are cleared last, because removing the
// file and the call to the controller still need them.
void Edit::dropWorkingCopy()
{
    undoStack.clear();
    redoStack.clear();
    tempStack.clear();
    if (m_workingCopy.isEmpty())
        return;
    QFile::remove(m_workingCopy);
    if (CLiveLib *ctl = ControlLiveLib.load())
        ctl->setPlayFileCopy(m_workingOriginal, QString());
    m_workingCopy.clear();
    m_workingOriginal.clear();
}

void Edit::revertEdits()
{
    // The original was never written: forgetting the working copy is the revert.
    dropWorkingCopy();
    reformEditMenu();
}

// The target is m_workingOriginal and not m_currentItemFile, because setEnvToSelected calls this
// after m_currentItemFile has moved on to the next file. With no working copy there is nothing to
// write, which counts as success.
bool Edit::saveEdits()
{
    if (m_workingCopy.isEmpty())
        return true;
    if (TempFileStack::replaceFile(m_workingCopy, m_workingOriginal))
        return true;
    QMessageBox box(QMessageBox::Warning, tr("Closing Editor"),
        tr("The changes could not be saved to %1").arg(m_workingOriginal), QMessageBox::Ok, this);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    CenterBox(&box);
    box.exec();
    return false;
}

// render has to write its result to the path it is given and return true. The result replaces the
// working copy after the undo states are stored, so a failed render leaves the copy as it was. The
// first edit takes undoStack from 0 to 2 entries, a second one to 3.
bool Edit::commitEdit(const std::function<bool(const QString &output)> &render)
{
    if (m_rendering || m_itemCount <= 0 || m_currentRecord == nullptr || !render)
        return false;
    // While this is set newfileselected holds loads back, since a load would free the records that
    // render may be reading.
    m_rendering = true;
    const bool hadCopy = !m_workingCopy.isEmpty();
    bool ok = ensureWorkingCopy();
    QFile slot;
    if (ok) {
        tempStack.newSlot(slot);
        // A render that reports success but leaves no file counts as failed.
        ok = render(slot.fileName()) && QFileInfo(slot.fileName()).isFile();
    }
    if (ok) {
        // The untouched file first, then the state before this edit.
        if (undoStack.isEmpty())
            ok = undoStack.pushCurrent();
        ok = ok && undoStack.pushCurrent();
    }
    if (ok && !TempFileStack::replaceFile(slot.fileName(), m_workingCopy)) {
        // Takes back the state pushed for this edit. If it was the first edit one entry remains,
        // which is below 2, so the next test drops the new copy as well.
        undoStack.popToCurrent();
        ok = false;
    }
    if (!ok && !hadCopy && undoStack.count() < 2)
        dropWorkingCopy();
    // This has to be off before reloadFile, or the echo of the reload would be held back as a load
    // during a render.
    m_rendering = false;
    reformEditMenu();
    if (ok)
        reloadFile();
    // A load held during the render runs after the edit's own reload, so the file asked for is the
    // one that ends up shown.
    if (m_reloadHeld) {
        m_reloadHeld = false;
        newfileselected(m_heldPath, m_heldIndex);
    }
    return ok;
}

void Edit::on_UndoAction()
{
    if (undoStack.count() < 2 || m_workingCopy.isEmpty())
        return;
    // The current state is saved before popToCurrent writes over the working copy. After two edits
    // the stacks hold 3 and 0 states; one undo makes that 2 and 1, shown as Undo (1) and Redo (1).
    redoStack.pushCurrent();
    undoStack.popToCurrent();
    reformEditMenu();
    reloadFile();
}

void Edit::on_RedoAction()
{
    if (redoStack.isEmpty() || m_workingCopy.isEmpty())
        return;
    // The reverse of undo: the current state goes to undoStack first, so the redone step can be
    // undone again. Counts of 2 and 1 become 3 and 0.
    undoStack.pushCurrent();
    redoStack.popToCurrent();
    reformEditMenu();
    reloadFile();
}

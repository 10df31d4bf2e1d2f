// The answering machine: a window with the greetings and the incoming messages, a switch that
// turns the machine on, greeting recording, a play level, play controls and the maximum
// message time; and the sequencer that serves a caller: start greeting, beep, the caller's
// message, beep, end message. Like the player it plays nothing itself: the main window connects
// its requests to the live panel, and it follows the play file the controller reports.
#pragma once

#include <QDialog>
#include <QFileInfo>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QCloseEvent;
class QFileSystemWatcher;
class QKeyEvent;
class QLabel;
class QSlider;
class QTableWidget;
class QTableWidgetItem;
class QTimer;
class playerWidgetItem;

namespace Ui {
class Answer;
}

class Answer : public QDialog
{
    Q_OBJECT

public:
    enum e_playmode {
        PM_REFRESH = 0,
        PM_PLAYSTOP = 1,
        PM_PLAYONHIT = 2,
        PM_LOOPSTOP = 3,
        PM_TOGGLE = 4
    };

    enum modulOperations {
        OP_NONE = 0,
        OP_SET_ON = 1,
        OP_SET_OFF = 2,
        OP_SELECT_GREET = 3,
        OP_PLAY_GREET = 4,
        OP_SELECT_BEEP = 5,
        OP_PLAY_BEEP = 6,
        OP_SELECT_GOODBYE = 7,
        OP_PLAY_GOODBYE = 8,
        OP_START_RECORDING = 9,
        OP_STOP_RECORDING = 10,
        OP_DISCONNECT = 11,
        OP_ARMED = 12,
        OP_CANCEL = 13,
        OP_RESTORE = 14
    };

    // Asks for the sound file that replaces a greeting (parent, caption, folder, filter); empty
    // when the user cancels. QFileDialog::getOpenFileName unless replaced (tests answer it).
    using FileChooser
        = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }

    // The standard greetings in the order the sequencer plays them.
    enum Greeting { StartGreeting = 0, Beep = 1, EndGreeting = 2 };

    // The longest message the machine records, in seconds.
    static constexpr int kMaxMessageSeconds = 3600;

    explicit Answer(QWidget *parent = nullptr);
    ~Answer() override;

    // The file name of a standard greeting: fixed, whatever the interface language.
    static QString greetingFileName(Greeting which);
    // Its name as the window shows it, in the interface language.
    static QString greetingDisplayName(Greeting which);
    // The compiled-in sound of a standard greeting.
    static QString greetingResource(Greeting which);
    // A copy the recorder keeps of a file it records over ("<name>_Backup_<stamp>.wav").
    static bool isRecorderBackup(const QString &fileName);
    // The "*.wav" files of a folder, by name ignoring case, without the recorder's backups.
    static QFileInfoList listSoundFiles(const QString &folder);

    // The controller's state is copied before the window shows, and put back when it closes.
    void saveState();
    void restorePlayFile();
    void moveAnswer(QPoint offset);
    void retranslate();
    void readSettings();
    void saveSettings();

    // Files and tables.
    void initGreetingsTable();
    void updateTable(const QString &folder, QTableWidget *table);
    void addItemToTable(QTableWidget *table, playerWidgetItem *item, bool select);
    void clearCurrentFile();
    QTableWidgetItem *selectPlayerItem(const QString &path);

    // The sequencer.
    void doOperation(modulOperations operation, int delayMs);
    void selectOrNext(Greeting which);

    void setValueLabel(QSlider *slider, QLabel *label, double value);
    void showValueLabel(QLabel *label);

    Ui::Answer *form() const { return m_ui; }
    QLabel *valueLabel() const { return m_valueLabel; }
    QFileSystemWatcher *watcher() const { return m_watcher; }
    QAction *removeAction() const { return m_removeAction; }
    QAction *defaultAction() const { return m_defaultAction; }
    QAction *importAction() const { return m_importAction; }
    QTimer *nextOpTimer() const { return m_nextOpTimer; }
    QTimer *recordTimer() const { return m_recordTimer; }
    const QString &greetingsFolder() const { return m_greetingsFolder; }
    const QString &messagesFolder() const { return m_messagesFolder; }
    const QString &loadedFile() const { return m_loadedFile; }
    quint64 loadedFileLength() const { return m_loadedFileLength; }
    const QString &lastMessageFile() const { return m_lastMessageFile; }
    bool playing() const { return m_playing; }
    qint64 playPosition() const { return m_playPosition; }
    int machineState() const { return m_machineState; }
    int pendingOperation() const { return m_pendingOperation; }
    int maxTime() const { return m_maxTime; }
    // The machine is switched on (armed or serving a caller).
    bool isOn() const { return m_machineState >= 2; }
    // A caller is being served.
    bool isRunning() const { return m_machineState >= 3; }

signals:
    void hideme();
    void NewPlayFile(QString path);
    void MessagerPlay(qint64 ms);
    void MessageStop();
    void doMicmute(bool mute);
    void doMic(bool on);
    void doConnect(bool on);

public slots:
    void newfileselected(QString file, int index);
    void newPlayingSample(int ms);
    void redrawPlay();
    void PlayerStarted();
    void PlayerStopped();
    void UpdateCall(const QString &text, int code);

private slots:
    void PlayCurrent(Answer::e_playmode mode);
    void on_itemMessagePressed(QTableWidgetItem *item);
    void on_itemMessageDoublePressed(QTableWidgetItem *item);
    void on_currentMessageItemChanged(QTableWidgetItem *current, QTableWidgetItem *previous);
    void on_dirContentsChanged(const QString &path);
    void on_PlayButton_pressed();
    void on_StopButton_pressed();
    void on_PlayLevel_valueChanged(int value);
    void on_editMaxTime_editingFinished();
    void on_RecButton_toggled(bool checked);
    void on_pushON_clicked(bool checked);
    void on_ImportMessage();
    void on_DefaultMessage();
    void on_RemoveMessage();
    void onNextOpTimer();
    void onRecordTimer();
    void doNext();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Import, revert and delete are refused while a file plays, the controller records or a
    // caller is being served.
    bool filesLocked() const;
    // The stream counts as live: connected with the microphone, play-out, listening or
    // receive-only mode on.
    bool streamIsLive() const;
    void applyRoutingMode(int mode);
    void raiseRecordSwitch(const QString &text);
    void restoreRecordSettings();
    // Shows the standard greetings by their names in the interface language.
    void nameStandardGreetings();
    void recordGreeting();
    void stopGreetingRecording();
    void writeStandardGreetings(bool replace);
    QTableWidgetItem *greetingRow(Greeting which) const;

    Ui::Answer *m_ui;
    QLabel *m_valueLabel;
    QAction *m_removeAction;
    QAction *m_defaultAction;
    QAction *m_importAction;
    QFileSystemWatcher *m_watcher;
    QTimer *m_nextOpTimer;
    QTimer *m_recordTimer;
    QTimer *m_valueTimer = nullptr;
    QString m_greetingsFolder;
    QString m_messagesFolder;

    bool m_playing = false;
    qint64 m_playPosition = -1;
    QString m_loadedFile;
    quint64 m_loadedFileLength = 0;
    int m_maxTime = 60;

    int m_machineState = 1;
    modulOperations m_pendingOperation = OP_NONE;
    QString m_lastMessageFile;
    // Closing while a message was recorded: the record settings come back when it has stopped.
    bool m_restoreRecordPending = false;

    QString m_savedPlayFile;
    QString m_savedRecordFolder;
    QString m_savedRecordName;
    int m_savedRecordNumber = 0;
    QString m_savedRecordTemplate;
    int m_savedRecordFormat = 0;
    int m_savedPlayHpMode = 0;
    FileChooser m_fileChooser;
};

// The live panel: transport buttons, station and connection lines, level meter with the stream
// LED, status labels, play and record file lines, the optional quality display and the phone
// button. Its play and record tick threads run the controller's ticks.
#pragma once

#include <QColor>
#include <QJsonObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

#include "foundation/keycommands.h"

class QAbstractButton;
class QKeyEvent;
class QMessageBox;
class QPushButton;
class QTimer;
class TimerThread;
class DialPad;
class DialInput;
class CLiveLib;
struct StationProfile;

namespace Ui {
class StudioWindow;
}

// Fits the font of a text button to its width: a text that fits drops the button's own style
// sheet; a longer one gets a pixel size one below the proportional size. A hidden button or
// one without text is left alone. Relies on the application font being set in pixels.
void AutoSizeFont(QPushButton *button);

class StudioWindow : public QWidget
{
    Q_OBJECT

public:
    // Activity flags: what the panel has switched on.
    enum ActivityFlag { FlagPlay = 1, FlagRecord = 2, FlagConnect = 4, FlagMic = 8 };

    explicit StudioWindow(QWidget *parent = nullptr);
    ~StudioWindow() override;
    StudioWindow(const StudioWindow &) = delete;
    StudioWindow &operator=(const StudioWindow &) = delete;

    void retranslate();
    void UpdatePlayRecFile();
    void CheckDisplayIndicators();
    void UpdateStationName(const QString &name);
    void UpdateStationText(const QString &text);
    void UpdatePlayFileName(const QString &name);
    void UpdateRecFileName(const QString &text);
    void SetDefaultRecordingFolder(const QString &folder);

    int activityFlags() const { return buttonFlags; }
    // Written by the transport-button handlers (1 Play, 2 Record, 4 Connect, 8 Mic).
    void setActivityFlags(int flags) { buttonFlags = flags; }
    bool isDarkMode() const { return darkMode; }
    QString recordNameTemplate() const { return recordFormat; }
    DialPad *dialPad() const { return m_dialPad; }
    DialInput *dialInput() const { return m_dialInput; }
    // The form's widgets, for the owner and for tests.
    Ui::StudioWindow *form() const { return ui.get(); }

    // The Button Guard ("Options/ButtonGuard"), copied in by the main window.
    bool isButtonGuard() const { return buttonGuard; }
    void setButtonGuard(bool on) { buttonGuard = on; }
    // The station in use lets the microphone go off without the guard question (Comp mode 3).
    void setMicGuardExempt(bool on) { micGuardExempt = on; }
    QString currentPeerName() const { return peerName; }

    // True when the button (8 Mic, 4 Connect) may be switched off; asks while a stream is live
    // and the guard is armed.
    bool testButtonGuard(unsigned button);
    // A keyboard command of the live window: 1 when it is one of the panel's (3 to 7), else 0.
    int KeyCmdEvent(KeyCmd command, QKeyEvent *event);
    // True when the program may close: nothing is on, or the operator agreed.
    bool askClose();

    // A text from outside (caller, peer, file name) made fit for one connection-log field.
    static QString connectionLogText(const QString &text);

    // --- station set-up and accessories ---
    QString currentStationName() const { return stationName; }
    // The last message boxes, oldest first (at most kMessageHistorySize).
    QStringList messageHistoryEntries() const { return messageHistory; }
    static constexpr int kMessageHistorySize = 20;
    // The clock's timer while the clock is on, else null.
    QTimer *clockTimerForTest() const;
    // Where the quality samples come from (percent over a bucket of the given ms); the
    // controller's qualityPercent when not set.
    void setQualitySource(std::function<double(int)> source) { qualitySource = std::move(source); }

signals:
    void SendToRemote();
    void EnableMenu(bool on);
    void UpdateLastUsed();
    void ChooseStations();
    void reLoadProfile();
    void DisableEditWindow();
    void StopEditPlay();
    // --- begin play file and record naming (signals)
    // The play file for the upload dialog (empty when none is loaded).
    void UpdateUploadFile(const QString &path);
    // A play file was chosen: the main window raises itself.
    void ActivateMainWindow();
    // Asks the main window for the naming dialog; its answer (name, template) goes queued to
    // member of receiver.
    void ChooseName(const QObject *receiver, const char *member, const QString &title,
        const QString &label, const QString &comment, const QString &name, const QString &format);
    // --- end play file and record naming (signals)
    // The Settings button's rectangle in panel coordinates.
    void SettingsClicked(QRect rect);
    void Info_CLicked(bool on);

public slots:
    void StartStopMic(bool on);
    void StartStopConnect(bool on);
    void StartStopMicConnect(bool on);
    void AutoConnectOnStart();
    bool on_MicAndCue(bool on);
    void on_Mute(bool mute);
    void on_Cue(bool on);
    void StartLevelMeter(bool on);
    void RequestAccess();
    void newsize(QRect);
    void applicationStateChanged(Qt::ApplicationState) { }
    void StartStopTimer(int kind, int ms);
    void myplayTimer();
    void clibTimer();
    void showBackgroundColor(const QColor &top, const QColor &bottom);
    void setDarkMode(bool dark);
    void checkPhoneUI();
    void ShowDailPad();
    void moveDailPad(QRect screen);
    void setEnablePhoneUI(int on);
    void setStationDialpad(bool on);
    // --- begin play file and record naming (public slots)
    // Has the controller load file as the play file; an empty text reloads the current one.
    void NewPlayName(const QString &file);
    void on_PlayFile_clicked();
    void on_RecordFile_clicked();
    // A remote configuration: "opt_rec_name" becomes the record name when it is one plain
    // file name.
    void updateWithJSON(const QJsonObject &config);
    // --- end play file and record naming (public slots)
    // --- station set-up and accessories ---
    // A station became current (the controller has taken it over already); presence unused.
    void NewProfile(StationProfile *profile, int presence);
    void showPhoneUI(bool on);
    void setShowClock(bool on);
    void showTime();
    void calcMinMaxHeight();
    // The instance tag: shown or hidden, its text and the background colour (a colour name;
    // an unreadable one is drawn grey).
    void setShowEmberTag(bool show, QString text, QString colour);
    void setShowQualityEye(bool show);
    // One quality sample; the main window calls it every 200 ms.
    void updateQualityEye();
    void addMessageHistory(QMessageBox *box);
    void on_MessageWarning_clicked();
    void on_MessageDialogButton(QAbstractButton *button);
    void setPresenceLiveWindow(int) { }

protected slots:
    void UpdateStatusLabel(const QStringList &texts);

private slots:
    void DrawLED(int state);
    void UpdateCall(const QString &text, int code);
    void redrawPlay();
    void redrawRecord();
    void StartPlay(qint64 ms);
    void StartEditPlay(qint64 ms);
    void StopPlay();
    void StartStopLibTimer(int ms);
    void on_MicButton_toggled(bool on);
    void on_ConnectButton_toggled(bool on);
    void on_PlayButton_toggled(bool on);
    void on_RecordButton_toggled(bool on);
    // --- begin play file and record naming (private slots)
    void NewRecordName(const QString &name, const QString &format);
    void PlayListFileNrUpdated(int);
    void RecordFileIncremented(int number);
    // --- end play file and record naming (private slots)
    void on_pushPhoneUI_clicked();
    void on_Station_clicked();
    void on_Settings_clicked();
    void on_Info_toggled(bool on);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *) override { }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupWindow();
    void showIdleBackground();
    static void startTick(TimerThread *timer, int ms);
    // Waits ms on the GUI thread, then lets pending events (paints, queued codes) run.
    static void pause(int ms);
    void setMicLook(const char *look);
    void setLook(QPushButton *button, const char *image);
    // Unchecks a button after the controller refused it: never asks the guard question.
    void uncheckRefused(QPushButton *button);
    void startPlayAt(qint64 ms, bool edit);
    void playOff();
    void logConnection(const QString &kind, const QString &text);
    // The error step of a failed call: hands the message to the redial when asked to, else
    // shows it in the box and logs it.
    void failCall(QMessageBox *box, const QString &message, int icon, bool redial, bool log);
    void showIdle(bool closed);
    void emitLiveActive();
    // --- begin play file and record naming (private)
    void connectFileReports(CLiveLib *ctl);
    void showNoPlayFile();
    // --- end play file and record naming (private)

    TimerThread *playTimer = nullptr;
    TimerThread *recordTimer = nullptr;
    QTimer *statusTimer = nullptr;
    int buttonFlags = 0;
    bool buttonGuard = false;
    bool micGuardExempt = false;
    QString peerName;
    // Alternation of the incoming-call label; one for the whole program.
    static int incomingBlink;
    QString recordFolder;
    QString recordFormat = QStringLiteral("%b_%n");
    QWidget *mainWindow = nullptr;
    bool darkMode = true;
    bool enablePhoneUI = false;
    bool stationDialpad = false;
    DialPad *m_dialPad = nullptr;
    DialInput *m_dialInput = nullptr;
    QStringList messageHistory;
    QRect m_screenArea;
    QString stationName;
    QPointer<QTimer> clockTimer;
    // The stream was live at the previous quality sample.
    bool qualityActive = false;
    std::function<double(int)> qualitySource;
    // Counts the start and stop requests of each tick thread.
    std::atomic<int> m_playRequests { 0 };
    std::atomic<int> m_recordRequests { 0 };
    std::unique_ptr<Ui::StudioWindow> ui;
};

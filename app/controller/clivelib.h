// The engine controller: owns the engine, its init record, the call sockets and the receive
// timer thread, and reports to the interface by signals.
#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "app/controller/audio/audiobackend.h"
#include "app/controller/audio/teskaudiodevice.h"
#include "app/controller/engineseam.h"
#include "app/controller/levels/levelmeasurement.h"
#include "app/controller/midi/midisystem.h"
#include "app/controller/netinterfaces.h"
#include "app/controller/udpsocket.h"
#include "engine/codecs/initlive.h"
#include "engine/codecs/stationprofile.h"
#include "engine/signalling/upnpio.h"

class QMessageBox;
class TimerThread;
struct presence;
class CLiveLib;
class recordfile;

// The one controller of the process; set by its constructor when none is set yet and
// cleared by its destructor. The engine's send callback reaches the controller through it.
extern std::atomic<CLiveLib *> ControlLiveLib;
// User-agent text handed to the engine at every fresh start; the main window sets it.
extern QByteArray SipUserAgent;

// The engine's send callback: forwards to ControlLiveLib->SendUDP (encoder thread).
void SSendUDP(const unsigned char *data, int length);

struct UdpDestination
{
    QHostAddress address;
    quint16 port = 0;
};

struct UdpSocketEntry
{
    std::unique_ptr<UdpSocket> socket;
    QList<UdpDestination> destinations;
    // The path of a multi-path SIP call the socket sends (index into rtpDestinations); -1 for
    // sockets of other connections.
    int pathIndex = -1;
};

struct ReceiveSlot
{
    int socketIndex = 0;
    int size = 0; // 0 marks an empty slot
    QHostAddress sender;
    quint16 senderPort = 0;
    unsigned char data[16384];
};

// The format of one direction of the sound path as the controller derives it.
struct ControllerAudioFormat
{
    int sampleFormat = 3; // 1: 8-bit, 2: 16-bit, 3: 32-bit integer
    int channels = 0;
    int reserved = 0;
    int sampleRate = 0;
    int sampleSize = 32; // bits
};

// A message for the user about the network (the interface shows it as a modal box).
struct NetworkNotice
{
    enum class Kind { Information, Warning };
    Kind kind = Kind::Information;
    QString title;
    QString text; // rich text; every part from the network is escaped
    QString acceptButton; // an extra button beside Ok; empty when there is none
};
// Shows the notice and returns true when the user left it with the extra button.
using NoticePresenter = std::function<bool(const NetworkNotice &)>;
// Makes the port-mapping object of an interface, owned by parent.
using UpnpFactory = std::function<UPnPio *(QNetworkInterface &, QObject *)>;

class CLiveLib : public QObject, public AudioEntryPoints
{
    Q_OBJECT

public:
    explicit CLiveLib(QObject *parent = nullptr, EngineFactory factory = EngineFactory());
    ~CLiveLib() override;
    CLiveLib(const CLiveLib &) = delete;
    CLiveLib &operator=(const CLiveLib &) = delete;

    // --- test and wiring seams (GUI thread, before use)
    void setEngineFactory(EngineFactory factory) { m_engineFactory = std::move(factory); }
    void setInterfaceSource(
        std::function<QList<NetInterface>()> interfaces, std::function<QString()> ownAddress);
    // Period of the receive timer thread in ms (0 when it does not run).
    int receiveInterval() const;
    EngineApi *currentEngine() const { return engine.load(); }

    // --- station and settings (GUI thread)
    bool isCurrentStationProfile(const StationProfile *p) const;
    void SetSIPDefaults(const QString &ports, const QString &server, int ipv6, int sipDscp,
        int sessionTimer, int transport, const QList<QByteArray> &identities, int registerLimit,
        int answerTimeoutS, bool useUserName);
    void SetDefaultTeskUser(
        const QString &user, const QString &password, const QString &displayName);
    static QString ProductName() { return QStringLiteral("TESK STUDIO"); }
    void setLoCut(bool on);
    // While the partner interface is attached its cue switch and level are the cue, and the
    // engine's own cue stays off.
    void setPostHPCue(bool on);
    bool isPostHPCue() const { return zunoAttached() || postHPCue; }
    void setCueOn(bool on);
    bool isCueOn() const { return zunoAttached() ? zunoMidi->cueSwitch : cueOn; }
    void setCueLevel(int dB);
    int cueLevel() const { return zunoAttached() ? zunoMidi->cueLevel : cueLevelDb; }
    void updateCue();
    void InitTimer(int ms);
    void applyInputGain(double dB);
    void setHeadphoneLevel(double dB, int mute);
    void setPlayLevel(double dB, int hpMode);
    // Base address of the rooms web service used by the three link slots.
    void setRoomServiceBase(const QString &base) { m_roomServiceBase = base; }

    // --- engine start and stop (GUI thread)
    void Startlivelib(int type);
    void Stoplivelib();

    // --- network interfaces (GUI thread)
    void UpdateInterfaces();
    // Stores the interface index, re-chooses the addresses and replaces the port-mapping object
    // of the interface (removed when upnpOn is false).
    void SetNIC(int index, bool upnpOn = false);
    bool upnpRequested() const { return m_upnpOn; }
    void FillSourceIPs(bool answering);

    // --- port mapping and reachability (GUI thread)
    // Deletes the port-mapping object (its mappings are released) and makes a new one when on.
    void initNetUpnp(QNetworkInterface &interface, bool on);
    void discoverNetUpnp();
    bool testWanIp();
    // Starts the reachability test of a local port; the result is shown as a notice.
    void testServerPort(int port, bool tcp);
    void setUpnpFactory(UpnpFactory factory) { m_upnpFactory = std::move(factory); }
    // Where the gateway searches go ("239.255.255.250" unless changed).
    void setUpnpSearchAddress(const QString &address) { m_upnpSearchAddress = address; }
    void setNoticePresenter(NoticePresenter presenter) { m_noticePresenter = std::move(presenter); }

    // --- UDP transport
    void SendUDP(const unsigned char *data, int length); // encoder thread
    // Adds a bound socket with its destinations; returns its index (GUI thread).
    int addSocket(std::unique_ptr<UdpSocket> socket, const QList<UdpDestination> &destinations);
    void fillRtpDestinations();
    void createRtpSockets(bool create, int unused = 0);
    void StartSendingUDP(int unused = 0);
    void StopServerReturnStream();
    void clearSockets();
    void SendStop(const QHostAddress &address, quint16 port); // socket lock held by the caller
    void SetQOS(UdpSocket *socket);
    void StopQOS() { }
    // Copies of the destinations of every socket, in list order (any thread).
    QList<QList<UdpDestination>> socketDestinations();
    QRecursiveMutex &socketLock();

    // --- sound path (GUI thread)
    // Stores the audio I/O choice and derives the formats; a running sound path keeps its devices
    // until the next AudioOn.
    void NewAudioIO(const QString &driver, const TeskAudioDevice &Input,
        const TeskAudioDevice &Output, int MonoInput, int MonoOutput, int wlatency, int type = 0);
    void NewAudioIO(const QString &driver, const TeskAudioDevice &Input,
        const TeskAudioDevice &Output, int MonoInput, int MonoOutput, int wlatency,
        GENERATORTYPE type)
    {
        NewAudioIO(driver, Input, Output, MonoInput, MonoOutput, wlatency, static_cast<int>(type));
    }
    QList<TeskAudioDevice> availableDevices(
        int direction, const QString &driver, const QString &name);
    void setAndTestAudioFormat();
    // 0 running (or already running), 1 failure, 5 / 6 the NDI input / output failed. Without
    // a reachable sound server only an explicit choice of the null device runs (on a clock of
    // its own); any other choice fails with 1.
    int AudioOn(int unused1 = 0, int unused2 = 0);
    void AudioOff();
    // The sound path runs (read by the entry points and the input watch).
    bool AudioIsOn() const { return audioIsOn.load(); }
    // Constructor and destructor steps: no NDI back end at first; at the end the sound path
    // stops and both back ends go (no audio callback runs after it returns).
    void InitAudioFirstTime();
    void DeInitAudio();
    // The devices the running sound path was opened for (empty before the first AudioOn).
    TeskAudioDevice AudioInput, AudioOutput;
    QString GetAudioInputName(bool withName) const;
    QString GetAudioOutputName(bool withName) const;
    // "no audio device" while no sound system can be reached (the sound path then runs on a
    // clock of its own), else empty.
    QString audioDeviceState() const;
    // The JACK server and client name used from now on (empty server: the default one). Only
    // while the sound path is off.
    void setAudioServer(const QString &serverName, const QString &clientName);
    // Replaces the back end (tests); only while the sound path is off.
    void setAudioBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend *audioBackend();
    TeskAudioDevice audioInputDevice() const { return m_inputDevice; }
    TeskAudioDevice audioOutputDevice() const { return m_outputDevice; }
    int audioLatency() const { return m_audioLatency; }
    ControllerAudioFormat inputFormat, outputFormat;
    int inputSampleSize = 32;
    int outputSampleSize = 32;

    // AudioEntryPoints, called by the back end on its real-time thread.
    int audioInputBuffer(int *buff, int size, qint64 timestampUs) override
    {
        return AudioInputBuffer(buff, size, timestampUs);
    }
    int audioOutputBuffer(int *buff, int size) override { return AudioOutputBuffer(buff, size); }

    // --- audio back-end side
    // The sound path runs (set by the audio back end); switching it on resets the test tone.
    void setAudioOn(bool on);
    void setGenerator(int type) { generatorType = type; }
    void setMonoOutput(int mode) { monoOutputMode = mode; }
    // File play-out bookkeeping read by the play-out entry (the file player fills it).
    void setPlayProgress(int fileRate, qint64 played, qint64 remaining, qint64 startOffset);
    qint64 playedSamples() const { return m_played; }
    // The recorders of the sent and the received audio (either may be null) and the sample
    // rate of the sent recording. The record control sets them with the sound path off or
    // before recordOn is raised, and clears them before it stops and deletes the recorders.
    void setRecorders(recordfile *sent, recordfile *received, int sentRate);
    int recordMinutes() const { return m_recordMinutes.load(); }
    int recordSeconds() const { return m_recordSeconds.load(); }
    qint64 remainingSamples() const { return m_remaining; }

    // --- begin connections (public)
    // A resolved destination: port -1 when it could not be resolved.
    struct RTPDestinationAddress
    {
        QHostAddress address; // not IPv6; null when none
        QHostAddress address6; // null when none
        int port = -1;
    };
    // Looks up the first SRV record of name; false when the lookup failed. An empty target
    // means the answer held no record.
    using SrvResolver = std::function<bool(const QString &name, QString *target, int *port)>;
    // Shows or closes the incoming-call notice (state 1 ring, 2 ring again, 0 close).
    using CallNotice = std::function<void(int state, const QString &caller, int protocol)>;

    // The host and port of a destination text without any lookup ("SRV:" already removed):
    // bracketed IPv6 forms, "host:port", a missing port (5004), a port that is no number or
    // beyond 16 bits (0).
    struct DestinationParts
    {
        QString host;
        int port = 5004;
        bool bracketed = false;
    };
    static DestinationParts splitDestination(const QString &text);
    // The members of a call request of the instance manager ("A", "D", "P", "M", "S", "B");
    // valid is false for text that is no JSON object or an empty one.
    struct RemoteCallRequest
    {
        bool valid = false;
        QString codec, destination, protocol, mode, sampleRate, bitRate;
    };
    static RemoteCallRequest parseCallRequest(const char *text);
    // The long name of a codec ("Linear 16 bit" for 10); "Not framed" outside 0 to 34.
    static QString codecLongName(int id);

    QString Connect(bool on);
    RTPDestinationAddress GetIPAndPort(QString text);
    void BindforRTP(const RTPDestinationAddress &destination);
    bool setAVOn(QString &message, int a, int b);
    void ensureSIPServer(bool on);
    void setCallUser(const QString &user, bool mark);
    void unsetCallUser();
    void setSrvResolver(SrvResolver resolver) { m_srvResolver = std::move(resolver); }
    void setCallNotice(CallNotice notice) { m_callNotice = std::move(notice); }
    // The settings file read by the call, record and redial controls (null: defaults).
    void setSettings(class QSettings *settings) { m_settings = settings; }
    // Destination used when no station is set ("host:port"; empty: none).
    void setTestEndpoint(const QByteArray &endpoint) { m_testEndpoint = endpoint; }
    void setCallForward(bool on, const QString &connectTarget, const QString &disconnectTarget);

    // Connection state machine (GUI thread).
    int ConnectionTimer();
    void CheckRecievedRemoteRTPFlags();
    void TestUDPError(bool reset);
    void NACIPTimer();
    void SRTTimer();
    int SendInvite();
    int TakeCall();
    void ChangeSIPDestination();
    QString GetLibConnectError(int code, const QString &place) const;
    QString getLastSIPresponce() const;
    static QString sipResponseText(int code);
    bool GetConnectionStatus(bool duplicate);
    QString getConnectionInfo() const;
    QString RoomState() const;
    QString getConnectionName() const;
    QString getCurrentRegSipServer() const;
    bool autoAnswer = false;
    // Callers that auto-answer may take: "user@host", "user", or "*" for anyone. Empty: only the
    // peer the current station dials.
    QStringList autoAnswerFrom;
    bool autoRecordOn = false;
    bool autoLoadRecording = false;
    bool autoPlayFile = false;
    bool showConnectionQuality = false;
    int lastSipCode = 0;
    int registerFailures = 0;
    QString remoteCallerName;
    QString callDestination;
    QStringList callUserParts;
    QStringList statusLabelList;
    int rtpPort = 5004;
    int videoPort = 0;
    QHostAddress multicastGroup;

    // Remote call control and status mirror (GUI thread).
    enum REMOTE_FLAGS {
        RF_CLEAR = 0,
        RF_ROUTING_REQUEST = 1,
        RF_ROUTING_STATE = 2,
        RF_NIBBLE = 4,
        RF_VALUE = 8
    };
    void SetCallParametersFromRemote(const char *text);
    void SendRemoteRTPFlag(int kind, int value);
    void InitRemoteRTPFlags();
    bool testKVRoption(int mode);
    void SetEmberVu(int incoming, int outgoing, int incomingQuality, int outgoingQuality);
    void SetEmberVuExt(int inCount, int *inValues, int outCount, int *outValues);
    quint32 GetEmberVu(int index) const
    {
        return index >= 0 && index < 2 ? emberVuWords[index] : 0;
    }
    const quint8 *GetEmberVuExt(bool outgoing) const
    {
        return outgoing ? emberVuExt + 9 : emberVuExt;
    }
    void SetEmberWarningMessage(const QString &text);
    // Mirrors a message box: "title::text::" and "Ok::", "Cancel::", "Yes::", "No::" for the
    // buttons it has; cleared when the box finishes. Null stores an empty text. Defined in the
    // controller's widget library (app_controller_ui).
    void SetEmberWarningMessage(QMessageBox *box);
    QString getEmberWarningMessage() const { return emberWarningMessage; }
    void SetEmberTextMessageReceived(const QString &text);
    QString getEmberTextMessageReceived() const { return emberTextMessageReceived; }
    int kvrMode = -1;
    int emberVuMax[6] = { 0, 0, 0, 0, 0, 0 };
    quint32 emberVuWords[2] = { 0, 0 };
    quint8 emberVuExt[18] = {};
    QString emberWarningMessage, emberTextMessageReceived;
    // Pause between the button steps of a call request, in ms.
    int remotePauseMs = 100;

    // On-air and record control (GUI thread unless noted).
    QString Mic(bool on);
    void TestAutoRecord();
    int Record(bool on);
    QString getRecordRemainTime(QString folder, int channels, int bits, bool check);
    bool SetRecordFile(QString folder, QString name, int number, QString nameTemplate);
    void updateRecordFile(const QString &caller);
    void setRecordFormat(int mode);
    QString recordNameTemplateText() const;
    QString recordTimeText() const;
    void checkAutoPlayFile();
    // Free bytes of the volume of a folder (tests replace it); negative when unknown.
    void setFreeSpaceProbe(std::function<qint64(const QString &)> probe)
    {
        m_freeSpace = std::move(probe);
    }
    recordfile *recorder = nullptr; // owned
    recordfile *returnRecorder = nullptr; // owned; recording mode 5 only
    QString recordFolder, recordName, recordTemplate;
    int recordNumber = 0;
    bool videoRecording = false;

    // Play control (GUI thread unless noted).
    int SetPlayFile(QString name);
    int Play(int startMs, bool oneFileOnly);
    int myplayTimer(); // play timer thread: 0 when the files have ended
    void myplayFileEnd();
    void NewPlaylistStart(int nr);
    void PlayShow(long long) { }
    void clearPlayFile();
    // Brings a sound file into the record folder: a WAVE file is copied (an older file of
    // that name kept as its backup), an MPEG file is decoded into a new WAVE recording. The
    // path of the imported file; empty when the file could not be copied or decoded.
    QString ConvertFile(QString path);
    int CheckChannels(FileToPublish *list, int count);
    QString playFileDisplayName() const;
    QString playTimeText() const;
    // Asks which channel count a mixed mono/stereo list renders to: 0 cancel, 1 mono, 2
    // stereo. The interface sets it; without one the render is cancelled.
    void setMixedChannelsQuestion(std::function<int()> question)
    {
        m_mixedChannelsQuestion = std::move(question);
    }
    // The engine reads original from copy (the editor's working copy of a file with unsaved
    // edits) from the next SetPlayFile on; an empty copy reads the original again. The play
    // file and the names reported keep the original.
    void setPlayFileCopy(const QString &original, const QString &copy);
    QHash<QString, QString> playFileCopies; // original -> copy
    QHash<QString, QString> playFileCopyOriginals; // every copy -> its original
    QString playFileName;
    std::vector<FileToPublish> playList;
    int playListCount = 0;
    int playIndex = 0;
    int playLength = 0;
    int playMinutes = 0;
    int playSeconds = 0;
    qint64 playStartSample[2] = { 0, 0 };
    bool playOneFileOnly = false;
    // The whole list plays as one file (set by the editor, cleared by SetPlayFile).
    bool playAsOneFile = false;
    std::atomic<bool> playEnded { false };

    // Redial.
    void InitRedial();
    bool redialWaitNext(const QString &errorText);
    // Makes the window that shows the count-down when InitRedial creates it; the controller
    // owns the window and deletes it before the count-down. Without a factory (tests, headless
    // use) the count-down runs unseen.
    using RedialWindowFactory = std::function<QObject *(class Redial *)>;
    void setRedialWindowFactory(RedialWindowFactory factory)
    {
        m_redialWindowFactory = std::move(factory);
    }
    QObject *redialWindow() const { return m_redialWindow.get(); }
    class Redial *redialDialog = nullptr; // owned
    bool redialEnabled = false;
    int redialTries = 3;
    int redialDelay = 5;
    // --- end connections (public)
    // --- begin devices and levels (public)
    // NDI as an audio device choice: every audio operation of a driver text containing "NDI"
    // goes to this back end. The factory is called at the first NDI use; without one NDI is
    // unavailable (no devices, AudioOn answers 5).
    using AudioBackendFactory = std::function<std::unique_ptr<AudioBackend>()>;
    void setNdiBackendFactory(AudioBackendFactory factory);
    // The NDI back end, made when missing; null without a factory.
    AudioBackend *ndiBackend();
    // renew: the back end looks for its sources anew (before the dialog lists them). True.
    bool NDIAudioInit(bool renew);
    void InitAudioFirstTimeNDI();
    void DeInitAudioNDI();
    // The NDI halves of setAndTestAudioFormat, availableDevices, AudioOn and AudioOff.
    void NDIsetAndTestAudioFormat();
    QList<TeskAudioDevice> NDIavailableDevices(
        int direction, const QString &driver, const QString &name);
    int NDIAudioOn();
    void NDIAudioOff();
    // The capture source of the running NDI back end delivers no audio.
    bool audioInputMissing() const;
    // Capture thread of a back end whose source changed format: the engine converts from now on.
    void audioInputFormatChanged(int rate, int channels) override;

    // Levels and connection quality (GUI thread; the level meter's tick is the one reader of
    // the engine's meters).
    bool GetLevels(level *send, level *receive);
    void GetConnectionQuality(ConnectionQuality *peer, ConnectionQuality *local);
    double qualityPercent(int periodMs);
    QString getInfoText(int id);
    int getInfoRange(int id);
    QString connectedTimeText() const;
    const ConnectionQuality &localQuality() const { return m_levels.localQuality(); }
    const ConnectionQuality &peerQuality() const { return m_levels.peerQuality(); }
    // What the level meter widget reads on every tick; belongs to the controller.
    LevelMeterSource *levelMeterSource();
    // --- end devices and levels (public)

    // ---------------------------------------------------------------------------------------
    // State read directly by other parts of the program.
    std::atomic<EngineApi *> engine { nullptr };
    std::atomic<int> connectState { 0 };
    std::atomic<bool> micOn { false };
    std::atomic<bool> playOn { false };
    std::atomic<bool> recordOn { false };
    std::atomic<bool> serverMode { false };
    std::atomic<bool> receiveOnly { false };
    std::atomic<bool> engineBusy { false };
    std::atomic<bool> audioIsOn { false };
    bool incomingFormatSeen = false;
    // The format (codec, channels, sample rate, bit rate) the running encoder was started with:
    // an answer that moved the engine record off it restarts the encoder.
    std::array<int, 4> encoderStartedWith {};
    bool directSipCall = false;
    bool stationRedialOn = false;

    StationProfile stationProfile {};
    initlive engineRecord {};

    InputEQ inputEq {};
    int xtalkCompensation = 0;
    int headphoneMute = 0;
    bool inputMute = false;
    bool cueOn = false;
    bool postHPCue = false;
    int playHpMode = 1;
    int cueLevelDb = 0;
    double headphoneLevel = 0.0;
    double inputGain = 0.0;
    double playLevel = 0.0;
    int monoInputMode = 0;
    std::atomic<int> monoOutputMode { 0 };
    std::atomic<int> generatorType { 0 };
    QString driverText;
    int recordMode = 0;
    int rtpTimeout = 0;
    int rtpTimeOutAlarm = 0;
    int recordCheck = -1;
    int receivedRemoteNibble = 0;
    int receivedRemoteRouting = 0;
    int receivedRemoteValue = 0;
    int silenceDetectLevel = -80;

    QByteArray defaultUser, defaultPassword, defaultDisplayName;
    QByteArray teskUser, teskPassword, teskDisplayName;
    QByteArray defaultSipServer, sipServerCopy;
    QList<QByteArray> extraIdentities;
    QList<RtpPortEntry> rtpPortList;
    int enableIPv6 = 0;
    int sipTransport = 0;
    int sipDscp = 0;
    int sipSessionTimer = 0;
    int registerAttemptLimit = 3;
    int sipAnswerTimeoutMs = 20000;
    bool useSipUserName = false;

    int pollIntervalMs = 0;
    int loggedConnectState = 0;
    int callCountdownMs = 0;
    std::atomic<quint64> connectedTimeMs { 0 };
    std::atomic<int> longDropCount { 0 };
    QString remotePartyText;

    QList<UdpDestination> rtpDestinations;

    int selectedNicIndex = -1;
    QHostAddress ipv4BindAddress { QHostAddress::AnyIPv4 };
    QHostAddress ipv6BindAddress { QHostAddress::AnyIPv6 };
    QByteArray ipv4AddressText, ipv6AddressText;
    int selectedInterfaceIndex = -1;
    QNetworkInterface selectedInterface;
    UPnPio *upnp = nullptr; // child of the controller; null while UPnP is off
    QList<SourceAddress> ipv4SourceList, ipv6SourceList;

signals:
    void SendToRemote(int status);
    void StartLevelMeter(bool on);
    void UpdateStatusLabel(const QStringList &texts);
    void UpdateCall(const QString &text, int code);
    void redrawPlay();
    void redrawRecord();
    void LiveActive(bool on);
    void DrawLED(int state);
    void newPlayingSample(int ms);
    void updateUpnpUi();
    // For the station chooser, which connects to them directly; never emitted here.
    void getSubscriptionNames(QStringList *names);
    void displayPresence(presence *entries, int count);
    // --- begin connections (signals)
    void StartStopTimer(int kind, int intervalMs);
    void RecordFileIncremented(int number);
    void DefaultRecordingFolderError(const QString &folder);
    void sipMessageRecieved(SIPMessage *message);
    void sipMessageAnswered();
    void SetCallHistory(initlive *record);
    void StopPlay();
    void NewPlayFileEditor(const QString &name, int index);
    void NewPlayName(const QString &name, int state);
    void PlayListFileNrUpdated(int index);
    void convertProgress(int percent);
    // --- end connections (signals)
    // --- begin devices and levels (signals)
    // The devices of the sound system changed, or the sound system came or went (GUI thread;
    // the arguments are a null pointer, an empty name and 0).
    void DeviceChanged(wchar_t *device, QString name, uint newState);
    // --- end devices and levels (signals)

public slots:
    QString getGuestInviteLink() const;
    QString getMixingConsoleLink() const;
    QString getManagerLink() const;
    int AudioOutputBuffer(int *buff, int size);
    int AudioInputBuffer(int *buff, int size, qlonglong timestamp_us);
    int AudioInputBuffer(int *buff, int size) { return AudioInputBuffer(buff, size, 0); }
    void NewProfile(const StationProfile *p);
    void readPendingDatagrams();
    // The receive thread's wait before its next tick (intervalMs: its interval): until a call
    // socket holds a datagram, so that the tick hands it to the engine as it arrives; a tick
    // without a datagram has nothing to do, so an idle call wakes the thread only every 250 ms.
    // A change of the socket list or the transport, an engine start or stop and the thread's
    // own stop end the wait at once (`wakeReceiveWait`), so the next wait takes the list
    // afresh. Without a socket to wait on (none yet, RTP over SRT, which the engine reads
    // itself) it sleeps the interval, as it does after a wake that brought no datagram. True
    // when it returned for a datagram.
    bool waitForDatagrams(int intervalMs);
    // Ends the receive thread's current wait for datagrams (any thread, never blocks).
    void wakeReceiveWait();
    void SetXTalkCompensation(bool on);
    void SetDefaultUser(const QString &user, const QString &password, const QString &displayName);
    void setWorkerPendingThread(bool on);
    QString getLastConnected() const { return remotePartyText; }
    // Logs a socket error ("UDP socket error:" and the value); nothing else happens.
    void udperror(QAbstractSocket::SocketError error);

private slots:
    void slot_NewPortForwardRules(const QString &gateway, const QList<UPnPForward> &forwards);
    void slot_testServerPortResult(bool ipv6, int port, bool reachable);
    // --- begin connections (private slots)
public slots:
    void CallDismiss();
    void RedialTimeout();
    void myrecordTimer();
    void clearEmberWarningMessage(int);
    QString getRTPdestination() const;

private slots:
    // --- end connections (private slots)

private:
    bool showNotice(const NetworkNotice &notice);
    void applyProcessing();
    void applyAudioSettings();
    void applyCue();
    double cueValue() const;
    // The input gain the engine applies (0 dB while the partner interface applies it).
    double engineInputGain() const;
    // Marks the engine busy and waits until no receive tick and no audio call is inside it.
    void quiesceEngine();
    void freshStart();
    std::array<int, 4> encoderFormat() const
    {
        return { engineRecord.codec, engineRecord.channels, engineRecord.sampleRate,
            engineRecord.bitRate };
    }
    void adoptSender(const ReceiveSlot &slot);
    // The datagram comes from the host of its socket's peer (any port: a NAT may change it).
    bool fromPeerHost(const ReceiveSlot &slot) const;
    // In a SIP call whose SDP named a private address, the return stream of that path goes to
    // the source the engine accepted in its place (symmetric RTP through the peer's NAT).
    void followMediaSource(const ReceiveSlot &slot);
    void stopReceiveThread();

    EngineFactory m_engineFactory;
    std::unique_ptr<EngineApi> m_engineHolder;
    // Serialises engine start, restart and stop between the GUI and the receive thread.
    QMutex m_engineMutex;
    std::atomic<int> m_audioInFlight { 0 };

    TimerThread *workerPending = nullptr;
    // Written by wakeReceiveWait, waited on with the call sockets (an eventfd).
    int m_receiveWakeFd = -1;
    // The socket lock: guards both socket lists, their destinations and the receive ring. It
    // lives as long as the controller, so the send callback can take it at any time.
    QRecursiveMutex m_socketLock;
    std::vector<UdpSocketEntry> udpSocketList;
    std::vector<UdpSocketEntry> videoSocketList;
    std::unique_ptr<std::array<ReceiveSlot, 32>> receiveRing;
    int receiveRingIndex = 0;
    int m_stopThrottle = -1;
    // A sender other than the adopted one whose packets the engine accepts; it takes over the
    // return stream only after several packets in a row (a NAT rebinding), never in addition.
    UdpDestination m_candidate;
    int m_candidateCount = 0;

    std::vector<const char *> m_identityPointers;

    std::function<QList<NetInterface>()> m_interfaces;
    std::function<QString()> m_ownAddress;

    QString m_roomServiceBase;
    bool m_upnpOn = false;
    UpnpFactory m_upnpFactory;
    QString m_upnpSearchAddress { QStringLiteral("239.255.255.250") };
    NoticePresenter m_noticePresenter;

    // Input tone oscillator.
    float m_toneF = 0.f, m_toneG = 0.f, m_toneD = 536870912.0f, m_toneE = 0.f;
    std::unique_ptr<int[]> m_buff1632;
    // Output block limit in ms (20 from every fresh start).
    int m_outputBlockLimitMs = 20;
    // Recording feeds.
    std::atomic<recordfile *> m_sendRecorder { nullptr };
    std::atomic<recordfile *> m_receiveRecorder { nullptr };
    int m_sendRecordRate = 48000;
    qint64 m_recordedFrames = 0;
    std::atomic<int> m_recordMinutes { 0 };
    std::atomic<int> m_recordSeconds { 0 };
    // File play-out bookkeeping.
    int m_playFileRate = 0;
    qint64 m_played = 0;
    qint64 m_remaining = 0;
    qint64 m_playStartOffset = 0;
    int m_playSecondsShown = -1;

    // Sound path: the choice and the back end that runs it.
    void releaseAudioBackend();
    TeskAudioDevice m_inputDevice { true };
    TeskAudioDevice m_outputDevice { true };
    int m_audioLatency = -1;
    QString m_audioServerName;
    QString m_audioClientName { QStringLiteral("TeskStudio") };
    std::unique_ptr<AudioBackend> m_audioBackend;
    bool m_audioFallback = false; // the null back end stands in for an unreachable server

    // --- begin connections (private)
    // The first step of every call: the destination and its user parts, the default port.
    void beginConnect();
    QString connectSip();
    // Connects the engine and reports the call as set up; false with the message when not.
    bool engineOn(const QString &name, QString *message);
    // The sound path, the engine connection and the receive-only state of a listening start.
    bool startReceiveOnly(const QString &name, QString *message);
    QString connectRtp();
    QString connectServer();
    QString connectClient();
    QString disconnect();
    QString engineConnect(bool receiveOnlyStart);
    bool resolveSrv(QString &text, bool &failed);
    void registrationFailure(const QString &name);
    void releaseStep(bool keep);
    int settingInt(const char *key, int fallback) const;
    int recordSampleRate() const;
    int recordBits() const;
    void callNotice(int state, const QString &caller);
    void applyReceivedRemoteFlags();
    SrvResolver m_srvResolver;
    CallNotice m_callNotice;
    QSettings *m_settings = nullptr;
    QByteArray m_testEndpoint;
    bool m_callForward = false;
    QString m_forwardConnect, m_forwardDisconnect;
    QMutex m_disconnectMutex;
    bool m_inConnect = false;
    bool m_abortConnect = false;
    int m_savedProtocol = 255;
    QString m_savedUser;
    int m_ringRepeatCounter = 0;
    int m_lastUdpStatus = 1;
    int m_recordCheckCounter = 0;
    int m_emberPrevIn = 0, m_emberPrevOut = 0, m_emberVuTicks = 0, m_emberVuExtTicks = 0;
    bool m_remoteRequestRunning = false;
    RedialWindowFactory m_redialWindowFactory;
    std::unique_ptr<QObject> m_redialWindow;
    std::function<qint64(const QString &)> m_freeSpace;
    void freePlayList();
    // Before the play list is replaced: stops play-out that reads it (the stop report goes
    // out as StopPlay) and makes the engine's file player forget it once no play tick is
    // inside the engine.
    void releasePlayList();
    bool m_playerHoldsList = false; // the engine's file player was started over playList
    void recomputePlayLength();
    int m_playTotal = 0; // frames of the whole play file
    std::function<int()> m_mixedChannelsQuestion;
    QMutex m_recordMutex; // recorders against the record tick
    // Deletes the two recorders when the controller goes (after its sound path has stopped).
    struct RecorderOwner
    {
        CLiveLib *owner;
        ~RecorderOwner();
    } m_recorderOwner { this };
    // --- end connections (private)
    // --- begin devices and levels (private)
    // Relays the device notifications of the current back end.
    void watchAudioBackend();
    // The devices and engine rates of the current choice; the NDI form adds the latency.
    AudioOpenRequest openRequest() const;
    AudioOpenRequest ndiOpenRequest() const;
    MeasurementState measurementState() const;
    MeterSource *meterSource() const;
    AudioBackendFactory m_ndiFactory;
    std::unique_ptr<AudioBackend> m_ndiBackend;
    LevelMeasurement m_levels;
    std::unique_ptr<LevelMeterSource> m_meterSource;
    // --- end devices and levels (private)

    // --- partner interface MIDI
public:
    // The partner interface's MIDI state (GUI thread). Its presetChanged() reports a decoded or
    // reset state; it is emitted on the controller's thread only.
    ZunoMidi *zunoMidi = nullptr;
    // Whether the partner interface is driven over MIDI ("Options/ZunoDIntegration").
    bool zunoDIntegration = false;
    // Attaches to the partner interface when on and it is the chosen input and output device,
    // else releases it. Also after every change of the device list.
    void MidiOpen(bool on);
    // Sends one Control Change of ZunoMidi::SendMidiType: 0 when sent, else the type's value.
    int MidiOut(int type);
    // Replaces the MIDI system (tests); the ALSA sequencer is used when none was set. An
    // attached interface is released first.
    void setMidiSystem(std::unique_ptr<MidiSystem> system);
    MidiSystem *midiSystem();
    bool zunoAttached() const { return zunoMidi && zunoMidi->deviceIndex >= 0; }
    // An attached interface of the Zuno-DX kind (its device name contains "-DX").
    static bool isZunoDXInterface(const ZunoMidi *midi);
    // Routing of an attached Zuno-DX interface; reported to the peer while the engine runs.
    void setZUNODXrouting(int routing);

public slots:
    // One System Exclusive message of the interface (controller's thread); devix is not used.
    void onMidiMessage(int devix, unsigned char *buffer, int size);
    // The NDI back end stopped on its own: 1, or 5 / 6 when its error names the input / output.
    int NDIAudioFinished(const QString &errorText = QString());

private:
    // Input thread of the MIDI system: the message goes to the controller's thread by value.
    static void midiInput(void *context, const unsigned char *message, int size);
    void resetZuno();
    std::unique_ptr<ZunoMidi> m_zunoMidi;
    std::unique_ptr<MidiSystem> m_midiSystem;
    bool m_midiStateLogged = false;
    // --- end partner interface MIDI
};

// The engine controller: owns the engine, its init record, the call sockets and the receive
// timer thread, and reports to the interface by signals.
#pragma once

#include <QByteArray>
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
#include "app/controller/netinterfaces.h"
#include "app/controller/udpsocket.h"
#include "engine/codecs/initlive.h"
#include "engine/codecs/stationprofile.h"
#include "engine/signalling/upnpio.h"

class TimerThread;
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
    void setPostHPCue(bool on);
    bool isPostHPCue() const { return postHPCue; }
    void setCueOn(bool on);
    bool isCueOn() const { return cueOn; }
    void setCueLevel(int dB);
    int cueLevel() const { return cueLevelDb; }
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
    QList<TeskAudioDevice> availableDevices(
        int direction, const QString &driver, const QString &name);
    void setAndTestAudioFormat();
    // 0 running (or already running), 1 failure.
    int AudioOn(int unused1 = 0, int unused2 = 0);
    void AudioOff();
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
    // --- end connections (public)
    // --- begin devices and levels (public)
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
    // --- begin connections (signals)
    // --- end connections (signals)
    // --- begin devices and levels (signals)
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
    void SetXTalkCompensation(bool on);
    void SetDefaultUser(const QString &user, const QString &password, const QString &displayName);
    void setWorkerPendingThread(bool on);
    QString getLastConnected() const { return remotePartyText; }

private slots:
    void slot_NewPortForwardRules(const QString &gateway, const QList<UPnPForward> &forwards);
    void slot_testServerPortResult(bool ipv6, int port, bool reachable);
    // --- begin connections (private slots)
    // --- end connections (private slots)

private:
    bool showNotice(const NetworkNotice &notice);
    void applyProcessing();
    void applyAudioSettings();
    void applyCue();
    double cueValue() const;
    // Marks the engine busy and waits until no receive tick and no audio call is inside it.
    void quiesceEngine();
    void freshStart();
    void adoptSender(const ReceiveSlot &slot);
    void stopReceiveThread();

    EngineFactory m_engineFactory;
    std::unique_ptr<EngineApi> m_engineHolder;
    // Serialises engine start, restart and stop between the GUI and the receive thread.
    QMutex m_engineMutex;
    std::atomic<int> m_audioInFlight { 0 };

    TimerThread *workerPending = nullptr;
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
    // --- end connections (private)
    // --- begin devices and levels (private)
    // --- end devices and levels (private)
};

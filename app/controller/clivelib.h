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

#include "app/controller/engineseam.h"
#include "app/controller/netinterfaces.h"
#include "app/controller/udpsocket.h"
#include "engine/codecs/initlive.h"
#include "engine/codecs/stationprofile.h"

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

class CLiveLib : public QObject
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
    // Stores the interface index and re-chooses the addresses. The port-mapping object of the
    // interface (upnpOn) is not attached yet: the flag is kept for when it is.
    void SetNIC(int index, bool upnpOn = false);
    bool upnpRequested() const { return m_upnpOn; }
    void FillSourceIPs(bool answering);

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

private:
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
};

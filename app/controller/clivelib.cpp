// The controller object: construction, teardown, station and settings intake, processing
// setters, links, engine start and stop.
#include "app/controller/clivelib.h"

#include <QThread>
#include <QUrl>
#include <QUrlQuery>
#include <cstring>

#include <sys/eventfd.h>
#include <unistd.h>

#include "app/controller/controllertext.h"
#include "app/controller/redial.h"
#include "engine/codecs/codectables.h"
#include "foundation/log/tracelog.h"
#include "foundation/timerthread.h"

std::atomic<CLiveLib *> ControlLiveLib { nullptr };
QByteArray SipUserAgent;

namespace {

constexpr int kEditionCode = 41;
constexpr int kReceiveTickMs = 10;
constexpr int kReceiveTickFastMs = 1;

bool isScProtocol(int p)
{
    return p == 38 || p == 41 || p == 44;
}

bool isNonSipRestartProtocol(int p)
{
    return Protocol::isRtpWithoutSip(p);
}

// Codecs decoded with little delay: the receive tick runs every millisecond for them.
bool isLowDelayCodec(int codec)
{
    return codec == 10 || codec == 12 || codec == 13 || codec == 14 || codec == 23;
}

using controllertext::fixedText;

} // namespace

CLiveLib::CLiveLib(QObject *parent, EngineFactory factory)
    : QObject(parent)
    , m_engineFactory(factory ? std::move(factory) : EngineFactory(&makeLiveEngine))
    , receiveRing(std::make_unique<std::array<ReceiveSlot, 32>>())
    , m_buff1632(std::make_unique<int[]>(kWorkBufferSamples))
{
    CLiveLib *none = nullptr;
    ControlLiveLib.compare_exchange_strong(none, this);

    // The partner interface's state lives as long as the controller.
    m_zunoMidi = std::make_unique<ZunoMidi>();
    zunoMidi = m_zunoMidi.get();
    connect(
        zunoMidi, &ZunoMidi::newMidiMessage, this, &CLiveLib::onMidiMessage, Qt::DirectConnection);

    InitAudioFirstTime();
    rtpPortList = { { 5004, QString() } };
    std::memset(&engineRecord, 0, sizeof(engineRecord));
    engineRecord.sendCallback = &SSendUDP;
    engineRecord.protocol = kProtoRtp;
    engineRecord.codec = 0;
    engineRecord.bitRate = 64000;
    engineRecord.sampleRate = 44100;
    engineRecord.channels = 1;
    engineRecord.inputSampleRate = 48000;
    engineRecord.outputSampleRate = 48000;
    engineRecord.inputChannels = 2;
    engineRecord.outputChannels = 2;
    engineRecord.jitterBuffer = 100;
    engineRecord.receiveState = kReceiveNoInput;
    engineRecord.streamTitle = "hello PC";

    // Low cut band at 80 Hz, presence band at 100 Hz; all bands off until the low cut is on.
    inputEq.frequency[0] = 80;
    inputEq.gain[0] = 0;
    inputEq.q[0] = 1;
    inputEq.frequency[2] = 100;
    inputEq.gain[2] = 205;
    inputEq.q[2] = 60;
    inputEq.processingOn = 1;

    m_interfaces = &hostInterfaces;
    m_ownAddress = &hostOutgoingAddress;

    m_receiveWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_receiveWakeFd < 0)
        qWarning() << "receive thread: no wake descriptor, an idle call is looked at every 10 ms";
    setWorkerPendingThread(true);
}

CLiveLib::~CLiveLib()
{
    // No MIDI input arrives from here on.
    m_midiSystem.reset();
    // The mappings made through the gateway are removed before the controller goes.
    initNetUpnp(selectedInterface, false);
    // The receive thread ends (and is joined) before the engine goes, so no tick can be inside
    // the engine while it is deleted.
    DeInitAudio(); // no audio callback runs from here on
    stopReceiveThread();
    audioIsOn = false;
    if (engine.load()) {
        engineBusy = true;
        while (m_audioInFlight.load() != 0)
            QThread::yieldCurrentThread();
        engine = nullptr;
        m_engineHolder.reset();
    }
    {
        QMutexLocker lock(&m_socketLock);
        udpSocketList.clear();
        videoSocketList.clear();
    }
    qInfo() << "Application Quit";
    jInit(0, nullptr);
    CLiveLib *self = this;
    ControlLiveLib.compare_exchange_strong(self, nullptr);
    if (m_receiveWakeFd >= 0)
        ::close(m_receiveWakeFd);
}

void CLiveLib::setInterfaceSource(
    std::function<QList<NetInterface>()> interfaces, std::function<QString()> ownAddress)
{
    m_interfaces = std::move(interfaces);
    m_ownAddress = std::move(ownAddress);
}

// --- station and settings ------------------------------------------------------------------

void CLiveLib::NewProfile(const StationProfile *p)
{
    if (!p)
        return;
    qInfo() << "setting profile:" << fixedText(p->stationName, sizeof(p->stationName));
    stationProfile = *p;
    if (fixedText(stationProfile.user, sizeof(stationProfile.user))
            .compare(QLatin1String("Default user"), Qt::CaseInsensitive)
        == 0) {
        engineRecord.userName = defaultUser.constData();
        engineRecord.password = defaultPassword.constData();
        engineRecord.displayName = defaultDisplayName.constData();
    } else {
        engineRecord.displayName = nullptr;
    }
    engineRecord.station = &stationProfile;
    engineRecord.protocol = stationProfile.protocol;
    engineRecord.codec = static_cast<int8_t>(stationProfile.encoder);
    engineRecord.channels = static_cast<int8_t>(stationProfile.mode);
    engineRecord.sampleRate = stationProfile.sampleRate;
    engineRecord.bitRate = stationProfile.bitRate;
    engineRecord.dscp = stationProfile.qos;
    const int deviceRate = stationProfile.sampleRate < 44100 ? 48000 : stationProfile.sampleRate;
    engineRecord.inputSampleRate = deviceRate;
    engineRecord.outputSampleRate = deviceRate;
    // The formats of the opened devices follow the new rates (not while the sound path runs).
    setAndTestAudioFormat();
    emit SendToRemote(-1);
    if (engine.load())
        Startlivelib(0);
}

bool CLiveLib::isCurrentStationProfile(const StationProfile *p) const
{
    if (!p)
        return false;
    return strncmp(p->server, stationProfile.server, 256) == 0
        && strncmp(p->stationName, stationProfile.stationName, 256) == 0
        && strncmp(p->description, stationProfile.description, 256) == 0
        && p->protocol == stationProfile.protocol && p->bitRate == stationProfile.bitRate;
}

void CLiveLib::SetSIPDefaults(const QString &ports, const QString &server, int ipv6, int dscp,
    int sessionTimer, int transport, const QList<QByteArray> &identities, int registerLimit,
    int answerTimeoutS, bool useUserName)
{
    extraIdentities = identities;
    rtpPortList = parseRtpPortList(ports);
    defaultSipServer = server.toLatin1();
    enableIPv6 = ipv6;
    sipDscp = dscp;
    sipTransport = transport;
    sipSessionTimer = sessionTimer;
    registerAttemptLimit = registerLimit;
    sipAnswerTimeoutMs = answerTimeoutS * 1000;
    useSipUserName = useUserName;
}

void CLiveLib::SetDefaultUser(
    const QString &user, const QString &password, const QString &displayName)
{
    defaultUser = user.toUtf8();
    defaultPassword = password.toUtf8();
    defaultDisplayName = displayName.toUtf8();
    if (fixedText(stationProfile.user, sizeof(stationProfile.user))
            .compare(QLatin1String("Default user"), Qt::CaseInsensitive)
        == 0) {
        engineRecord.userName = defaultUser.constData();
        engineRecord.password = defaultPassword.constData();
        engineRecord.displayName = defaultDisplayName.constData();
    }
}

void CLiveLib::SetDefaultTeskUser(
    const QString &user, const QString &password, const QString &displayName)
{
    teskUser = user.toUtf8();
    teskPassword = password.toUtf8();
    teskDisplayName = displayName.toUtf8();
    engineRecord.userName = teskUser.constData();
    engineRecord.password = teskPassword.constData();
    engineRecord.displayName = teskDisplayName.constData();
}

void CLiveLib::InitTimer(int ms)
{
    pollIntervalMs = ms;
    loggedConnectState = -2;
    callCountdownMs = 0;
    connectedTimeMs = 0;
    longDropCount = 0;
}

// --- processing, cue, gains ------------------------------------------------------------------

void CLiveLib::SetXTalkCompensation(bool on)
{
    xtalkCompensation = on ? 1 : 0;
    applyProcessing();
}

void CLiveLib::setLoCut(bool on)
{
    inputEq.type[0] = on ? kEqTypeLowCut : 0;
    inputEq.eqOn = on ? 1 : 0;
    applyProcessing();
}

void CLiveLib::applyProcessing()
{
    EngineApi *e = engine.load();
    if (!e || engineBusy)
        return;
    e->setProcessing(inputEq, 0.0, 0.0, xtalkCompensation);
    applyInputGain(inputGain);
}

void CLiveLib::applyInputGain(double dB)
{
    inputGain = dB;
    EngineApi *e = engine.load();
    if (zunoAttached()) {
        // The interface applies the gain itself; the engine passes its input unchanged.
        zunoMidi->inputLevel = static_cast<int>(dB);
        MidiOut(ZunoMidi::InputLevel);
    }
    if (!e)
        return;
    const double x = inputMute ? -100.0 : engineInputGain();
    e->setInputGain(x, x);
}

double CLiveLib::engineInputGain() const
{
    return zunoAttached() ? 0.0 : inputGain;
}

double CLiveLib::cueValue() const
{
    // The interface's own cue replaces the engine's while it is attached.
    if (!cueOn || zunoAttached())
        return -100.0;
    return postHPCue ? static_cast<double>(cueLevelDb) : -200.0;
}

void CLiveLib::applyCue()
{
    if (EngineApi *e = engine.load())
        e->setCueLevel(cueValue());
}

void CLiveLib::setPostHPCue(bool on)
{
    postHPCue = on;
    applyCue();
}

void CLiveLib::setCueOn(bool on)
{
    if (zunoAttached()) {
        zunoMidi->cueSwitch = on;
        MidiOut(ZunoMidi::CueSwitch);
    } else {
        cueOn = on;
    }
    applyCue();
}

void CLiveLib::setCueLevel(int dB)
{
    if (zunoAttached()) {
        zunoMidi->cueLevel = dB;
        MidiOut(ZunoMidi::CueLevel);
    } else {
        cueLevelDb = dB;
    }
    applyCue();
}

void CLiveLib::updateCue()
{
    applyCue();
}

void CLiveLib::setHeadphoneLevel(double dB, int mute)
{
    headphoneLevel = dB;
    headphoneMute = mute;
    if (EngineApi *e = engine.load()) {
        const double h = headphoneMute ? -100.0 : headphoneLevel;
        e->setHpLevel(h, h);
    }
}

void CLiveLib::setPlayLevel(double dB, int hpMode)
{
    playLevel = dB;
    playHpMode = hpMode;
    if (EngineApi *e = engine.load())
        e->setPlayLevel(playLevel, playLevel, playHpMode);
}

void CLiveLib::applyAudioSettings()
{
    EngineApi *e = m_engineHolder.get();
    if (!e)
        return;
    e->setProcessing(inputEq, 0.0, 0.0, xtalkCompensation);
    e->setCueLevel(cueValue());
    const double x = inputMute ? -100.0 : engineInputGain();
    e->setInputGain(x, x);
    const double h = headphoneMute ? -100.0 : headphoneLevel;
    e->setHpLevel(h, h);
    e->setPlayLevel(playLevel, playLevel, playHpMode);
}

// --- links ---------------------------------------------------------------------------------
// Station names and codes come from phonebooks that may be downloaded: every value goes into
// the link percent-encoded, so it cannot add query keys or fragments.

QString CLiveLib::getGuestInviteLink() const
{
    const QString name = fixedText(stationProfile.stationName, sizeof(stationProfile.stationName));
    const QString seed = fixedText(stationProfile.secureSeed, sizeof(stationProfile.secureSeed));
    QUrlQuery connect;
    connect.addQueryItem(QStringLiteral("c"), QString::fromLatin1(QUrl::toPercentEncoding(seed)));
    const QString target = m_roomServiceBase + QStringLiteral("/connect-to/?")
        + connect.toString(QUrl::FullyEncoded);
    const QString subject = QStringLiteral("Join '%1'").arg(name);
    const QString body = QStringLiteral("You have been invited to join '%1'\n\nClick the link "
                                        "below\n\n%2")
                             .arg(name, target);
    return QStringLiteral("mailto:?SUBJECT=%1&BODY=%2")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(subject)),
            QString::fromLatin1(QUrl::toPercentEncoding(body)));
}

QString CLiveLib::getMixingConsoleLink() const
{
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("name"),
        QString::fromLatin1(QUrl::toPercentEncoding(
            fixedText(stationProfile.stationName, sizeof(stationProfile.stationName)))));
    q.addQueryItem(QStringLiteral("code"),
        QString::fromLatin1(QUrl::toPercentEncoding(
            fixedText(stationProfile.hostCode, sizeof(stationProfile.hostCode)))));
    return m_roomServiceBase + QStringLiteral("/live/livecontrol.php?")
        + q.toString(QUrl::FullyEncoded);
}

QString CLiveLib::getManagerLink() const
{
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("c"),
        QString::fromLatin1(QUrl::toPercentEncoding(
            fixedText(stationProfile.hostCode, sizeof(stationProfile.hostCode)))));
    return m_roomServiceBase + QStringLiteral("/my-room/?") + q.toString(QUrl::FullyEncoded);
}

// --- receive thread ------------------------------------------------------------------------

void CLiveLib::setWorkerPendingThread(bool on)
{
    if (on) {
        if (workerPending)
            return;
        workerPending = new TimerThread();
        workerPending->setObjectName(QStringLiteral("workerPending"));
        connect(workerPending, &TimerThread::timeout, this, &CLiveLib::readPendingDatagrams,
            Qt::DirectConnection);
        workerPending->setWaiter([this](int ms) { waitForDatagrams(ms); });
        workerPending->start(kReceiveTickMs, QThread::HighPriority);
    } else {
        stopReceiveThread();
    }
}

void CLiveLib::udperror(QAbstractSocket::SocketError error)
{
    qWarning() << "UDP socket error:" << error;
}

void CLiveLib::stopReceiveThread()
{
    if (!workerPending)
        return;
    // Stop and join: a tick that is running finishes before the thread object goes.
    workerPending->interval = 0;
    wakeReceiveWait();
    workerPending->wait();
    delete workerPending;
    workerPending = nullptr;
}

int CLiveLib::receiveInterval() const
{
    return workerPending ? workerPending->interval.load() : 0;
}

QRecursiveMutex &CLiveLib::socketLock()
{
    return m_socketLock;
}

// --- engine start and stop -----------------------------------------------------------------

void CLiveLib::quiesceEngine()
{
    engineBusy = true;
    // A tick that was already inside the engine ends before this lock is had; later ticks see
    // engineBusy and leave the engine alone. The lock is not kept, so the encoder thread's send
    // callback never waits on it while the engine waits for that thread.
    {
        QMutexLocker lock(&socketLock());
    }
    while (m_audioInFlight.load() != 0)
        QThread::yieldCurrentThread();
}

void CLiveLib::Startlivelib(int type)
{
    const bool onReceiveThread = QThread::currentThread() == workerPending;
    if (onReceiveThread) {
        if (!m_engineMutex.tryLock())
            return; // the GUI thread is starting or stopping the engine already
    } else {
        m_engineMutex.lock();
    }
    engineBusy = true;
    engineRecord.receiveState = kReceiveNoInput;
    emit StartLevelMeter(true);
    EngineApi *e = m_engineHolder.get();

    if (e && type == 2) {
        quiesceEngine();
        qInfo() << "restart livelib encoder to:" << engineRecord.codec << "channels"
                << engineRecord.channels;
        // Marks the call being set up as a redial while a redial sequence runs.
        if (stationRedialOn && redialDialog)
            e->setOption(LIBOPT_CALLBACK_LAST, redialDialog->running() ? 1 : 0);
        e->restartEncoder();
        encoderStartedWith = encoderFormat();
        applyAudioSettings();
    } else if (e && type == 1) {
        quiesceEngine();
        incomingFormatSeen = false;
        if (isNonSipRestartProtocol(stationProfile.protocol) && stationProfile.encoder == 32)
            engineRecord.codec = 32;
        e->setOption(LIBOPT_RECEIVE_TIMEOUT, isSipProtocol(engineRecord.protocol) ? rtpTimeout : 2);
        e->restartDecoder();
        qInfo() << "restart livelib decoder";
    } else if (onReceiveThread) {
        // A fresh start belongs to the GUI thread.
    } else {
        inputMute = false;
        applyInputGain(inputGain);
        if (e) {
            if (engineRecord.protocol >= 32) {
                quiesceEngine();
                qInfo() << "restart livelib";
                e->reInit();
                encoderStartedWith = encoderFormat();
                applyAudioSettings();
            }
        } else {
            freshStart();
        }
    }
    engineBusy = false;
    m_engineMutex.unlock();
}

void CLiveLib::freshStart()
{
    qInfo() << "start livelib";
    recordCheck = -1;
    receivedRemoteNibble = 0;
    receivedRemoteRouting = 0;
    // A Zuno-DX interface starts every engine run with its routing back at 0.
    if (testKVRoption(1) && isZunoDXInterface(zunoMidi) && zunoMidi->routing != 0) {
        zunoMidi->routing = 0;
        MidiOut(ZunoMidi::Routing);
    }
    receivedRemoteValue = 0;
    std::memset(engineRecord.remoteFlags, 0, sizeof(engineRecord.remoteFlags));
    std::memset(engineRecord.receivedRemoteFlags, 0, sizeof(engineRecord.receivedRemoteFlags));
    m_outputBlockLimitMs = 20;
    engineRecord.monoInput = monoInputMode;
    engineRecord.userAgent = SipUserAgent.constData();
    engineRecord.editionCode = kEditionCode;
    engineRecord.ascText = nullptr;
    engineRecord.sendCallback = &SSendUDP;
    // The station's compatibility mode; 3 makes the on-air switch of a running connection
    // mute and unmute only.
    engineRecord.compatMode = stationProfile.compMode;

    UpdateInterfaces();

    bool useIPv6 = false;
    const int protocol = engineRecord.protocol;
    if (isSipProtocol(protocol)) {
        std::memset(engineRecord.sourcePaths, 0, sizeof(engineRecord.sourcePaths));
        engineRecord.displayName = defaultDisplayName.constData();
        sipServerCopy = defaultSipServer;
        sipServerCopy.detach();
        engineRecord.sipIdentity = sipServerCopy.constData();
        engineRecord.userName = defaultUser.constData();
        engineRecord.password = defaultPassword.constData();
        m_identityPointers.clear();
        for (const QByteArray &id : extraIdentities)
            m_identityPointers.push_back(id.constData());
        engineRecord.accountCount = static_cast<int32_t>(m_identityPointers.size());
        engineRecord.accounts = m_identityPointers.empty() ? nullptr : m_identityPointers.data();
        engineRecord.localAddress6 = nullptr;
        if (enableIPv6 != 0) {
            const bool scFewV6
                = isScProtocol(protocol) && ipv6SourceList.size() <= 1 && ipv4SourceList.size() > 1;
            if (!scFewV6 && !ipv6AddressText.isEmpty()) {
                engineRecord.localAddress6 = ipv6AddressText.constData();
                useIPv6 = true;
            }
        }
        engineRecord.localAddress = ipv4AddressText.constData();
    } else {
        engineRecord.userName = defaultUser.constData();
        engineRecord.password = defaultPassword.constData();
        useIPv6 = enableIPv6 != 0;
    }
    stationRedialOn = stationProfile.redial != 0;
    engineRecord.meterAttackMs = 0;
    engineRecord.meterReleaseMs = 300;

    std::unique_ptr<EngineApi> created = m_engineFactory();
    if (!created)
        return;
    created->init(&engineRecord);
    encoderStartedWith = encoderFormat();
    created->setOption(LIBOPT_SIP_IPV6, useIPv6 ? 1 : 0);
    created->setOption(LIBOPT_SIP_RESERVED, 1);
    created->setOption(LIBOPT_CLEARMODE, stationProfile.clearMode ? 1 : 0);
    created->setOption(LIBOPT_DNS_SRV, 2);
    created->setOption(LIBOPT_SIP_TRANSPORT, sipTransport);
    created->setOption(LIBOPT_DSCP, sipDscp);
    created->setOption(LIBOPT_SESSION_TIMER, sipSessionTimer);
    created->setOption(LIBOPT_STATS_EXTENSION, 1);
    if (protocol == kProtoSilentA || protocol == kProtoSilentB)
        created->setOption(LIBOPT_STATS_EXTENSION, 0);
    created->setOption(LIBOPT_RECEIVE_TIMEOUT, isSipProtocol(protocol) ? rtpTimeout : 2);
    created->setOption(LIBOPT_RECORD_SOURCE, recordMode == 5 ? 0 : recordMode);
    created->setOption(LIBOPT_RECEIVE_ALERT, rtpTimeOutAlarm);
    if (driverText.contains(QLatin1String("Wasapi")))
        created->setOption(LIBOPT_MONITOR_DELAY, 0);

    if (workerPending)
        workerPending->interval
            = isLowDelayCodec(engineRecord.codec) ? kReceiveTickFastMs : kReceiveTickMs;

    {
        // Published under the socket lock: a tick sees either no engine or a whole one.
        QMutexLocker lock(&socketLock());
        m_engineHolder = std::move(created);
        engine = m_engineHolder.get();
    }
    wakeReceiveWait(); // the transport may have changed
    applyAudioSettings();
    emit LiveActive(true);
}

void CLiveLib::Stoplivelib()
{
    QMutexLocker engineLock(&m_engineMutex);
    emit StartLevelMeter(false);
    quiesceEngine();
    qInfo() << "stop livelib";
    std::unique_ptr<EngineApi> old;
    {
        QMutexLocker lock(&socketLock());
        engine = nullptr;
        old = std::move(m_engineHolder);
    }
    wakeReceiveWait();
    // Deleted without the socket lock: the engine joins its encoder thread, whose send
    // callback takes that lock.
    old.reset();
    engineRecord.receiveState = kReceiveNoInput;
    emit LiveActive(false);
    engineBusy = false;
    if (workerPending)
        workerPending->interval = kReceiveTickMs;
}

// --- network interfaces --------------------------------------------------------------------

void CLiveLib::UpdateInterfaces()
{
    const QList<NetInterface> list = m_interfaces ? m_interfaces() : QList<NetInterface>();
    const QString own = m_ownAddress ? m_ownAddress() : QString();
    const InterfaceChoice c = chooseInterfaces(list, own, selectedNicIndex);
    ipv4BindAddress = c.ipv4BindAddress;
    ipv6BindAddress = c.ipv6BindAddress;
    ipv4AddressText = c.ipv4AddressText;
    ipv6AddressText = c.ipv6AddressText;
    selectedInterfaceIndex = c.selectedIndex;
    ipv4SourceList = c.ipv4Sources;
    ipv6SourceList = c.ipv6Sources;
}

void CLiveLib::SetNIC(int index, bool upnpOn)
{
    m_upnpOn = upnpOn;
    selectedNicIndex = index;
    UpdateInterfaces();
    selectedInterface = QNetworkInterface::interfaceFromIndex(selectedInterfaceIndex);
    initNetUpnp(selectedInterface, upnpOn);
}

void CLiveLib::FillSourceIPs(bool answering)
{
    const bool v6 = (engineRecord.receiveFlags & 4u) != 0;
    int paths = 0;
    if (answering) {
        while (paths < kRtpPathCount && engineRecord.sipDestination[paths].port != 0)
            ++paths;
    }
    fillSourcePaths(engineRecord.sourcePaths, rtpPortList, v6 ? ipv6SourceList : ipv4SourceList,
        v6 ? ipv6BindAddress : ipv4BindAddress, isScProtocol(engineRecord.protocol), paths);
}

// The instance's end of the manager link.
#include "app/main/remote.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMessageBox>
#include <QSettings>
#include <QStringList>
#include <QTimer>
#include <cstring>

#include "app/controller/clivelib.h"
#include "app/controller/levels/metersource.h"
#include "app/main/link/instancepipecommand.h"
#include "app/main/link/remoteparameterframe.h"
#include "app/main/link/remotesignalcode.h"
#include "app/main/programglobals.h"
#include "app/settings/settingsfile.h"
#include "foundation/bus/busframe.h"
#include "foundation/bus/multicastsocketserver.h"
#include "foundation/log/tracelog.h"
#include "foundation/ui/messagebox.h"

Remote *remote = nullptr;

namespace {

namespace F = StatusRecordField;

constexpr const char *kBusName = "TKMANAGERQT";
constexpr int kBusFlags = MultiCastSocketServer::MemberOnly | MultiCastSocketServer::NoScrambling;
// How long the last record may take to leave before closing goes on.
constexpr int kLastRecordWaitMs = 500;

// The parts of the program version "6.4.1".
int versionPart(int index)
{
    return QString::fromLatin1(tk::main::kVersion).split(QLatin1Char('.')).value(index).toInt();
}

// A text of a fixed-size character field, up to its first zero.
QByteArray fieldText(const char *field, size_t size)
{
    return field ? QByteArray(field, qsizetype(qstrnlen(field, size))) : QByteArray();
}

// An info line of the controller as a decimal number; 0 when it is none.
qint32 infoNumber(CLiveLib &ctl, int line)
{
    return ctl.getInfoText(line).trimmed().toInt();
}

quint32 currentJitterSetting(CLiveLib &ctl)
{
    if (auto *meters = dynamic_cast<MeterSource *>(ctl.engine.load()))
        return quint32(meters->GetCurrentJitterBuffer());
    return quint32(ctl.engineRecord.jitterBuffer);
}

qint32 liveJitter(CLiveLib &ctl)
{
    const qint32 inUse = ctl.localQuality().latencySetting;
    if (inUse != 0)
        return inUse;
    const StationProfile *station = ctl.engineRecord.station;
    return station ? qint32(quint32(station->jitterWord) & 0xFFFFu) : 0;
}

QByteArray vuBlock(CLiveLib &ctl, bool microphone)
{
    const quint8 *block = ctl.GetEmberVuExt(microphone);
    return QByteArray(reinterpret_cast<const char *>(block), InstanceStatusRecord::kVuBytes);
}

qint32 recordState(CLiveLib &ctl)
{
    return (ctl.recordOn.load() ? 1 : 0) << (ctl.micOn.load() ? 1 : 0);
}

qint32 qualityShown(CLiveLib &ctl)
{
    return qBound(0, int(ctl.qualityPercent(1000)), 100);
}

bool qualityWatched(CLiveLib &ctl)
{
    return ctl.connectState.load() >= 10
        && (ctl.micOn.load() || ctl.playOn.load() || ctl.receiveOnly.load()
            || ctl.serverMode.load());
}

} // namespace

Remote::Remote(const QString &name, unsigned long long windowId)
    : m_name(name)
    , m_windowId(windowId)
{
    managerPipeInit();
    DesktopHooks &hooks = desktopHooks();
    hooks.managerAdopted = [this] { return m_managerId != 0; };
    // Only boxes marked as answerable from afar reach the manager: the texts of the others stay
    // here, and the manager cannot answer them.
    hooks.managerWarning = [](QMessageBox *box) {
        CLiveLib *ctl = ControlLiveLib.load();
        if (ctl && isRemoteAnswerable(box))
            ctl->SetEmberWarningMessage(box);
    };
}

Remote::~Remote()
{
    DesktopHooks &hooks = desktopHooks();
    hooks.managerAdopted = nullptr;
    hooks.managerWarning = nullptr;
    if (remote == this)
        remote = nullptr;
}

void Remote::managerPipeInit()
{
    if (m_bus)
        return;
    m_bus = new MultiCastSocketServer(this, QString::fromLatin1(kBusName), kBusFlags,
        tk::busKey(&tk::settingsfile::inisettings()));
    connect(
        m_bus, &MultiCastSocketServer::dataFromServer, this, &Remote::managerPipeMessageRecieve);
}

quint16 Remote::busId() const
{
    return m_bus ? m_bus->ownId() : 0;
}

void Remote::setIdentity(const QString &name, int emberPort, int groupTag)
{
    m_name = name;
    m_groupTag = groupTag;
    if (m_emberPort != 0 && m_emberPort == emberPort)
        return;
    if (m_emberPort != 0)
        SendRemoteMsg(int(RemoteSignalCode::Closing));
    m_emberPort = emberPort;
    SendRemoteMsg(int(RemoteSignalCode::Adopted));
}

void Remote::SendRemoteMsg(int code)
{
    if (code == int(RemoteSignalCode::Unchanged) && m_recordBuilt) {
        if (updateChangedValues())
            platformSend(code);
        return;
    }
    // 2 and -100 travel as they are, and so does the first differential request (-2, which the
    // manager takes as "no change"); every other record carries the status computed now.
    int signalCode = code;
    if (code != int(RemoteSignalCode::Unchanged) && code != int(RemoteSignalCode::Closing)
        && code != int(RemoteSignalCode::Adopted))
        signalCode = GetSignal();
    buildFullRecord(signalCode);
    platformSend(code);
}

int Remote::GetSignal() const
{
    CLiveLib *ctl = ControlLiveLib.load();
    if (!ctl)
        return int(RemoteSignalCode::Idle);
    RemoteSignalInput input;
    input.connectState = ctl->connectState.load();
    input.protocolId = ctl->engineRecord.protocol;
    input.onAir = ctl->micOn.load();
    input.receiveState = ctl->engineRecord.receiveState;
    return int(remoteSignalCodeFor(input));
}

int Remote::NACIPStatus(char *text) const
{
    CLiveLib *ctl = ControlLiveLib.load();
    const RemoteSipStatusReport report = ctl
        ? remoteSipStatusFor(ctl->connectState.load(), ctl->remotePartyText.toUtf8())
        : RemoteSipStatusReport();
    if (text) {
        std::memcpy(text, report.text.constData(), size_t(report.text.size()));
        text[report.text.size()] = '\0';
    }
    return int(report.status);
}

void Remote::buildFullRecord(int signalCode)
{
    m_record.clear();
    m_record.writeConstants(versionPart(0), versionPart(1), versionPart(2));
    m_record.setNumber(F::signal, signalCode);
    m_record.setText(F::instanceName, m_name);
    m_record.setUnsignedNumber(F::windowId, quint32(m_windowId));
    m_record.setNumber(F::emberPort, m_emberPort);
    m_record.setNumber(F::groupTag, m_groupTag);
    m_recordBuilt = true;

    CLiveLib *ctl = ControlLiveLib.load();
    if (!ctl)
        return;
    const initlive &live = ctl->engineRecord;
    m_record.setNumber(F::inCodec, live.incomingCodec);
    m_record.setNumber(F::inBitrateKbps, live.incomingBitRate / 1000);
    m_record.setNumber(F::inChannels, live.incomingChannels);
    m_record.setText(F::lastConnectedTo, ctl->getInfoText(13));
    m_record.setNumber(F::outCodec, live.codec);
    m_record.setNumber(F::outSampleRate, live.sampleRate);
    m_record.setNumber(F::outBitrate, live.bitRate);
    m_record.setNumber(F::outChannels, live.channels);
    m_record.setNumber(F::inSampleRate, live.incomingSampleRate);
    m_record.setText(F::audioInput, ctl->GetAudioInputName(true));
    m_record.setText(F::audioOutput, ctl->GetAudioOutputName(true));
    // No station in use leaves the name empty; a long name is cut at a character boundary.
    if (live.station)
        m_record.setText(F::stationName, fieldText(live.station->stationName, 256));
    if (isSipProtocol(live.protocol)) {
        m_record.setText(F::sipUser, fieldText(live.userName, 64));
        if (live.station)
            m_record.setText(F::destination, fieldText(live.station->server, 1024));
        char sipText[256];
        m_record.setNumber(F::sipStatus, NACIPStatus(sipText));
        if (sipText[0] != '\0')
            m_record.setText(F::destination, QByteArray(sipText));
        m_record.setText(F::sipResponse, ctl->getLastSIPresponce());
    } else {
        m_record.setText(F::destination, ctl->getRTPdestination());
    }
    m_record.setUnsignedNumber(F::jitterBuffer, currentJitterSetting(*ctl));
    m_record.setNumber(F::liveJitterMs, liveJitter(*ctl));
    m_record.setUnsignedNumber(F::liveVu0, ctl->GetEmberVu(0));
    m_record.setUnsignedNumber(F::liveVu1, ctl->GetEmberVu(1));
    m_record.setText(F::warningText, ctl->getEmberWarningMessage());
    m_record.setNumber(F::recordState, recordState(*ctl));
    m_record.setText(F::recordName, ctl->recordNameTemplateText());
    m_record.setText(F::recordTime, ctl->recordTimeText());
    m_record.setText(F::connectedTime, ctl->connectedTimeText());
    m_record.setNumber(F::droppedPackets, infoNumber(*ctl, 7));
    m_record.setNumber(F::sequenceErrors, infoNumber(*ctl, 8));
    m_record.setNumber(F::bufferUnderruns, infoNumber(*ctl, 9));
    m_record.setNumber(F::bufferStatus, infoNumber(*ctl, 14));
    m_record.setNumber(F::peakJitterIn, infoNumber(*ctl, 15));
    m_record.setNumber(F::peakJitterOut, infoNumber(*ctl, 18));
    m_record.setRawBytes(F::micVu, vuBlock(*ctl, true));
    m_record.setRawBytes(F::netVu, vuBlock(*ctl, false));
    m_record.setNumber(F::routingState, ctl->testKVRoption(2) ? ctl->receivedRemoteRouting : 2);
    m_record.setNumber(F::playState, ctl->playOn.load() ? 1 : 0);
    m_record.setText(F::playFile, ctl->playFileDisplayName());
    m_record.setText(F::playTime, ctl->playTimeText());
    m_record.setNumber(F::stationRoutingId, ctl->receivedRemoteValue);
    m_record.setNumber(F::scFigure, ctl->localQuality().repeat);
    m_record.setNumber(F::inputLevelDb, qint32(ctl->inputGain));
    m_record.setNumber(F::headphoneLevelDb, qint32(ctl->headphoneLevel));
    m_record.setNumber(F::qualityPercent, qualityShown(*ctl));
    m_record.setText(F::textMessage, ctl->getEmberTextMessageReceived());
}

bool Remote::updateChangedValues()
{
    CLiveLib *ctl = ControlLiveLib.load();
    if (!ctl)
        return false;
    bool changed = false;
    changed |= m_record.setUnsignedNumber(F::jitterBuffer, currentJitterSetting(*ctl));
    changed |= m_record.setNumber(F::liveJitterMs, liveJitter(*ctl));
    changed |= m_record.setUnsignedNumber(F::liveVu0, ctl->GetEmberVu(0));
    changed |= m_record.setUnsignedNumber(F::liveVu1, ctl->GetEmberVu(1));
    changed |= m_record.setNumber(F::droppedPackets, infoNumber(*ctl, 7));
    changed |= m_record.setNumber(F::sequenceErrors, infoNumber(*ctl, 8));
    changed |= m_record.setNumber(F::bufferUnderruns, infoNumber(*ctl, 9));
    changed |= m_record.setNumber(F::bufferStatus, infoNumber(*ctl, 14));
    changed |= m_record.setNumber(F::peakJitterIn, infoNumber(*ctl, 15));
    changed |= m_record.setNumber(F::peakJitterOut, infoNumber(*ctl, 18));
    // Both meter blocks are written afresh every time; a block counts when its bytes moved.
    changed |= m_record.setRawBytes(F::micVu, vuBlock(*ctl, true));
    changed |= m_record.setRawBytes(F::netVu, vuBlock(*ctl, false));
    // Texts are compared over the whole slot, so that "12:30" after "13:30" counts.
    changed |= m_record.setText(F::warningText, ctl->getEmberWarningMessage());
    changed |= m_record.setText(F::connectedTime, ctl->connectedTimeText());
    if (recordState(*ctl) == 2)
        changed |= m_record.setText(F::recordTime, ctl->recordTimeText());
    const bool playing = ctl->playOn.load();
    changed |= m_record.setNumber(F::playState, playing ? 1 : 0);
    if (playing)
        changed |= m_record.setText(F::playTime, ctl->playTimeText());
    changed |= m_record.setNumber(F::inputLevelDb, qint32(ctl->inputGain));
    changed |= m_record.setNumber(F::headphoneLevelDb, qint32(ctl->headphoneLevel));
    if (qualityWatched(*ctl))
        changed |= m_record.setNumber(F::qualityPercent, qualityShown(*ctl));
    changed |= m_record.setText(F::textMessage, ctl->getEmberTextMessageReceived());
    return changed;
}

void Remote::platformSend(int code, bool flag)
{
    Q_UNUSED(flag);
    if (!m_bus || m_managerId == 0)
        return;
    m_bus->sendDataTo(m_managerId, m_record.bytes());
    if (m_tick)
        m_tick->start(m_tickMs);
    // The closing record is waited for until it has left: the process may end right after.
    // (No events are run here: a frame handled now could change the identity in the middle of
    // a change of it.)
    if (code == int(RemoteSignalCode::Closing) && m_bus->isConnectedToServer()
        && !m_bus->flushPending(kLastRecordWaitMs))
        qWarning("Manager link: the last status record may not have left");
}

void Remote::platformReceive(const QByteArray &frame)
{
    const std::optional<RemoteParameterFrame> decoded = RemoteParameterFrame::decode(frame);
    if (!decoded)
        return;
    emit remoteReceived(int(decoded->id), decoded->value, decoded->data);
}

void Remote::managerPipeTickStart()
{
    if (!m_tick) {
        m_tick = new QTimer(this);
        connect(m_tick, &QTimer::timeout, this, &Remote::managerPipeTickHandle);
    }
    m_tick->start(m_tickMs);
}

void Remote::managerPipeTickHandle()
{
    SendRemoteMsg(-3);
    TraceL(1, nullptr);
}

void Remote::sendText(quint16 to, const QByteArray &message)
{
    if (to == 0)
        m_bus->broadcastData(message);
    else
        m_bus->sendDataTo(to, message);
}

void Remote::managerPipeMessageRecieve(QByteArray data, quint16 sender)
{
    if (!m_bus)
        return;
    switch (instancePipeCommandOf(data)) {
    case InstancePipeCommand::PingRequest:
        sendText(0,
            instancePipeMessage(
                InstancePipeCommand::SyncSet, tk::settingsfile::inisettings().fileName()));
        return;
    case InstancePipeCommand::ServerLost:
        m_managerId = 0;
        return;
    case InstancePipeCommand::SyncSet:
        return;
    case InstancePipeCommand::Terminate:
        QCoreApplication::quit();
        return;
    case InstancePipeCommand::Manager:
        if (sender != m_managerId) {
            m_managerId = sender;
            sendText(sender,
                instancePipeMessage(
                    InstancePipeCommand::Path, QCoreApplication::applicationFilePath()));
            sendText(sender,
                instancePipeMessage(
                    InstancePipeCommand::Pid, QString::number(QCoreApplication::applicationPid())));
            SendRemoteMsg(int(RemoteSignalCode::Adopted));
        } else {
            SendRemoteMsg(-3);
        }
        managerPipeTickStart();
        return;
    default:
        break;
    }
    if (sender != 0 && sender == m_managerId) {
        platformReceive(data);
        return;
    }
    qWarning().noquote() << "unknown data received in m_managerPipe from" << sender << busId()
                         << m_managerId;
}

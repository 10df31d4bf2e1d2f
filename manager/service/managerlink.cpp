// The manager's end of the manager link: the bus hub, adoption of instances, the status record
// reader with its per-instance cache, commands towards instances and the status line.
#include <QCoreApplication>
#include <QDataStream>
#include <QDebug>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>
#include <cstring>

#include "app/main/link/instancepipecommand.h"
#include "app/main/link/instancestatusrecord.h"
#include "app/main/link/remoteparameterframe.h"
#include "app/main/link/remoteparameterid.h"
#include "foundation/bus/busframe.h"
#include "foundation/bus/multicastsocketserver.h"
#include "manager/service/emberserver.h"
#include "manager/service/logging.h"
#include "manager/service/manager.h"
#include "manager/service/osc.h"
#include "manager/service/processlauncher.h"
#include "manager/service/snmp.h"

namespace {

namespace F = StatusRecordField;
using P = RemoteParameterId;

// Runs the manager's end of the bus. Incoming messages are told apart by their text prefix; what
// matches none is read as a binary status record. The record's values are compared with the cache
// in the instance's TK_Instance, and the changed ones go through clientsUpdate to Ember+, OSC and
// SNMP. Commands take the opposite way through instanceDataSend, which also spoils the cached
// value so that the next record reports the real one. A member has to name its setup file with
// "syncset" before its records are accepted, as this ties its bus number to an instance id.
const char *const kCodecNames[] = { "MP2", "NI", "NI", "AAC-HE", "AAC-HEv2", "NI", "NI", "G711-A",
    "G711-u", "G722", "Linear 16 bit", "Linear 16 bit Surround", "XLDC", "XLDC-24",
    "XLDC-24 Surround", "NI", "NI", "NI", "XLDC Voice", "NI", "Opus Low delay", "Opus Voice",
    "Opus Audio", "Linear 24 bit", "Linear 24 bit Surround", "AAC-LC", "AAC-LD", "AAC-LD Surround",
    "AAC-ELD", "AAC-ELD Surround", "AAC-ELDV2", "MP2 Dual Mono", "Follow caller", "No encoding",
    "Keep Alive" };
// The position in the table is the codec number, so entries may be appended but not reordered or
// removed. The count follows the table.
constexpr int kCodecCount = int(sizeof kCodecNames / sizeof kCodecNames[0]);

// Codec 9 gives "G722"; a negative number, or one from kCodecCount on, gives "Not framed".
QByteArray codecName(qint32 codec)
{
    return codec >= 0 && codec < kCodecCount ? QByteArray(kCodecNames[codec])
                                             : QByteArrayLiteral("Not framed");
}

// member("A", "G722") yields "A":"G722" with both quoted. Nothing is escaped, so a value must not
// contain quotes itself.
QByteArray member(const char *name, const QByteArray &value)
{
    return '"' + QByteArray(name) + "\":\"" + value + '"';
}

// The members are joined by commas without enclosing braces. The rate arrives in kbit/s and is
// widened to 64 bits before the multiplication, so 128 becomes 128000 and large values do not
// overflow.
QByteArray incomingFormat(const InstanceStatusRecord &r)
{
    QByteArray text = member("A", codecName(r.number(F::inCodec))) + ','
        + member("S", QByteArray::number(r.number(F::inSampleRate))) + ','
        + member("B", QByteArray::number(qint64(r.number(F::inBitrateKbps)) * 1000)) + ','
        + member("M", r.number(F::inChannels) == 2 ? "S" : "M");
    // Left out when the record does not hold this field.
    if (r.holds(F::scFigure))
        text += ',' + member("SC", QByteArray::number(r.number(F::scFigure)));
    return text;
}

QByteArray outgoingFormat(const InstanceStatusRecord &r)
{
    const qint32 codec = r.number(F::outCodec);
    // The last two names in the table, 33 and 34, and numbers outside it have no meaningful
    // format, so their sample rate and bitrate are given as "0". The bitrate is used as it comes,
    // without the factor 1000 of the incoming side.
    const bool framed = codec >= 0 && codec <= 32;
    return member("A", codecName(codec)) + ','
        + member("S", framed ? QByteArray::number(r.number(F::outSampleRate)) : "0") + ','
        + member("B", framed ? QByteArray::number(r.number(F::outBitrate)) : "0") + ','
        + member("M", r.number(F::outChannels) == 2 ? "S" : "M");
}

// Takes the text into the cache slot (cut as the slot requires); true when it changed.
template <size_t N> bool takeText(char (&slot)[N], const QByteArray &text)
{
    // The text is cut to the slot's size before it is compared. Comparing the full text would make
    // an overlong one differ from its stored form in every record and be passed on each time.
    char fitted[N];
    setText(fitted, text);
    if (std::strcmp(fitted, slot) == 0)
        return false;
    std::memcpy(slot, fitted, N);
    return true;
}

template <size_t N> QByteArray cached(const char (&slot)[N])
{
    // The length is bounded by the slot, so a slot filled to its last byte is not read past its
    // end.
    return QByteArray(slot, qsizetype(qstrnlen(slot, N)));
}

bool takeNumber(int &slot, qint32 value)
{
    if (slot == value)
        return false;
    slot = value;
    return true;
}

} // namespace

void Manager::commPipeInit()
{
    // A second call keeps the existing bus.
    if (bus)
        return;
    // The bus works in a thread of its own; its signals are connected to the manager's slots.
    bus = new MultiCastSocketServer(this, QStringLiteral("TKMANAGERQT"),
        MultiCastSocketServer::NoScrambling | MultiCastSocketServer::OwnThread,
        tk::busKey(iniSettings));
    connect(bus, &MultiCastSocketServer::dataFromServer, this, &Manager::commPipeMessageReceive);
    connect(
        bus, &MultiCastSocketServer::connectedToServer, this, &Manager::commPipeConnectedToServer);
}

void Manager::commPipeConnectedToServer()
{
    // Hosting the hub is the normal case. Being merely connected means another manager already
    // hosts it, so this one has to give way.
    if (!bus || bus->isHosting())
        return;
    // Emptied first, so that this run starts no instance the other manager already looks after.
    startQueue.clear();
    qInfo() << "Double run Detected";
    emit doubleDetect();
    // Posted through the event loop, since a quit requested before the loop runs would have no
    // effect.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void Manager::commPipeMessageSend(const QByteArray &data, quint16 destination)
{
    if (bus)
        bus->sendDataTo(destination, data);
}

void Manager::commPipeMessageReceive(const QByteArray &data, quint16 sender)
{
    // Only the hub's host acts as the manager; a second run ignores the traffic until it quits.
    if (!bus || !bus->isHosting())
        return;
    if (data.startsWith("pingrequest") || data.startsWith("serverlost"))
        return;
    const QString text = QString::fromLocal8Bit(data);
    if (data.startsWith("syncset")) {
        // Cuts off the seven letters of "syncset": "syncset/cfg/a.ini" names the file /cfg/a.ini.
        const QString path = text.mid(7);
        const uint id = instanceUIUD(path);
        busClients[sender] = id;
        if (!instances.contains(id)) {
            qInfo().noquote() << "TK Manually started" << path;
            // An instance started by hand gets a record with port 0 and no flags, so it is neither
            // guarded nor configured. Its real port comes with its start record.
            instanceCreate(id, exePath, path, 0, 0, 0);
        } else {
            const TK_Instance *record = instance(id);
            // It already runs without a launcher of the manager, so a start still waiting in the
            // queue would run it a second time.
            if (!record->process || record->process->state() == QProcess::NotRunning)
                startQueue.removeAll(id);
        }
        TK_Instance *record = instance(id);
        if (!record)
            return;
        // The reverse of busClients: that map finds the instance of a sender, this field finds the
        // address for commands.
        record->busClient = sender;
        bus->sendDataTo(sender, QByteArray(instancePipeCommandText(InstancePipeCommand::Manager)));
        qInfo().noquote() << QStringLiteral("%1|").arg(record->instanceNr)
                + "Starting Data exchange";
        return;
    }
    if (data.startsWith("TKMANAGER"))
        return;
    if (data.startsWith("TKPATH")) {
        // Taken once the member's "TKPID" shows that its process runs this very program.
        QFileInfo file(text.mid(6));
        if (!file.exists())
            return;
        QString path = file.absoluteFilePath();
        const qsizetype app = path.indexOf(QLatin1String(".app"));
        // A program inside a macOS bundle is named by the bundle:
        // "/x/Studio.app/Contents/MacOS/Studio" becomes "/x/Studio.app". The 4 is the length of
        // ".app".
        if (app >= 0)
            path = path.left(app + 4);
        m_reportedPath.insert(sender, path);
        return;
    }
    if (data.startsWith("TKPID")) {
        bool ok = false;
        qint64 pid = text.mid(5).trimmed().toInt(&ok);
        if (!ok)
            pid = 0;
        // A member that has not sent "syncset" is entered with id 0, meaning connected but without
        // an instance.
        const uint id = busClients.value(sender, 0);
        busClients.insert(sender, id);
        TK_Instance *record = id ? instance(id) : nullptr;
        if (record)
            record->pid = pid;
        // take() removes the entry, so a reported path serves for one "TKPID" only.
        const QString path = m_reportedPath.take(sender);
        // A member merely claims its path; it is believed only if the process with the reported
        // pid runs that program. A pid that could not be read has become 0.
        if (path.isEmpty() || !tk::proc::runsProgram(pid, path)) {
            if (!path.isEmpty())
                qWarning().noquote() << "TKPATH" << path << "is not the program of process" << pid;
            return;
        }
        if (exePath.isEmpty())
            exePath = path;
        // A configured instance keeps the program from its configuration. For others the confirmed
        // path is stored and the configuration file written.
        if (record && !(record->flags & TK_Instance::kConfigured)) {
            record->exePath = path;
            settingsWriteTKMA();
        }
        return;
    }
    const uint id = busClients.value(sender, 0);
    busClients.insert(sender, id);
    // A sender without an instance has id 0, for which no record exists, so its data is refused
    // and ends in the warning below.
    if (instanceDataReceive(id, data.constData(), int(data.size()))) {
        instanceMarkAlive(id);
        windowUpdate(id);
    } else {
        qWarning().noquote() << "unknown data received in m_commPipe from" << sender;
    }
}

// Returns false before anything is stored, so a refused record leaves the instance as it was. An
// accepted one updates the cache field by field.
bool Manager::instanceDataReceive(uint id, const char *words, int size)
{
    TK_Instance *rec = instance(id);
    if (!rec || !words || size < InstanceStatusRecord::kMinimumSize)
        return false;
    const auto parsed = InstanceStatusRecord::fromBytes(QByteArray(words, size));
    // The first byte is compared as a signed number, so values from 0x80 up are negative and
    // refused as well.
    if (!parsed || qint8(words[0]) < 7)
        return false;
    const InstanceStatusRecord &r = *parsed;
    const qint32 signal = r.number(F::signal);

    if (signal == -100) {
        const int port = r.number(F::emberPort);
        // The start record carries the instance's Ember+ port. The socket is opened when the port
        // differs, and tried again when the port is the same but is not being listened on, for
        // example because it was busy.
        if (port != rec->emberPort || (rec->ember && port > 0 && !rec->ember->isListening())) {
            // Has to be stored before the comparisons below, since clientsUpdate passes nothing on
            // while the port is 0.
            rec->emberPort = port;
            if (rec->ember)
                rec->ember->emberSocketInit(port);
            // The cache is reset before this record's values are compared, so they reach the newly
            // opened provider right away.
            clientsForceUpdate(id);
        }
    }

    // Records with a lower marker change only the last connected name and the status.
    if (r.number(F::marker) >= 6) {
        // These helpers store a value first and then pass on what was stored, so clients see a
        // text as cut to its slot. The check with holds() keeps the cached value when the record
        // has no such field.
        const auto text = [&](auto &slot, RecordText field, P parameter) {
            if (r.holds(field) && takeText(slot, r.textBytes(field)))
                clientsUpdate(id, int(parameter), 0, cached(slot));
        };
        // For texts put together from several fields, which have no single field to check.
        const auto textOf = [&](auto &slot, const QByteArray &value, P parameter) {
            if (takeText(slot, value))
                clientsUpdate(id, int(parameter), 0, cached(slot));
        };
        const auto number = [&](int &slot, RecordNumber field, P parameter) {
            if (r.holds(field) && takeNumber(slot, r.number(field)))
                clientsUpdate(id, int(parameter), slot);
        };
        const auto octets = [&](quint8 *slot, RecordBytes field, P parameter) {
            // Limited to kVuBytes for the slot. Only the bytes present are compared and copied; a
            // missing field gives size 0, which counts as equal and sends nothing.
            const QByteArray bytes = r.rawBytes(field).left(InstanceStatusRecord::kVuBytes);
            if (std::memcmp(slot, bytes.constData(), size_t(bytes.size())) == 0)
                return;
            std::memcpy(slot, bytes.constData(), size_t(bytes.size()));
            clientsUpdate(id, int(parameter), int(bytes.size()), bytes);
        };

        text(rec->name, F::instanceName, P::Name);
        number(rec->group, F::groupTag, P::Group);
        number(rec->recordState, F::recordState, P::RecordingState);
        text(rec->recordFile, F::recordName, P::RecordingFileName);
        text(rec->recordTime, F::recordTime, P::RecordingTime);
        textOf(rec->formatIn, incomingFormat(r), P::IncomingFormat);
        textOf(rec->formatOut, outgoingFormat(r), P::OutgoingFormat);
        text(rec->sipUri, F::sipUser, P::SipUri);
        text(rec->destination, F::destination, P::Destination);
        text(rec->station, F::stationName, P::Station);
        number(rec->sipStatus, F::sipStatus, P::SipStatus);
        text(rec->sipResponse, F::sipResponse, P::SipResponse);
        // Two 16-bit values share one word. For 0xFFFF0064 the low half gives 100 and the high
        // half, read as signed, gives -1. A change in either half passes on both.
        if (takeNumber(rec->jitterWord, r.number(F::jitterBuffer))) {
            const quint32 word = quint32(rec->jitterWord);
            clientsUpdate(id, int(P::JitterBuffer), int(word & 0xFFFF));
            clientsUpdate(id, int(P::DynamicJitterBuffer), int(qint16(quint16(word >> 16))));
        }
        number(rec->liveJitter, F::liveJitterMs, P::LiveJitterBuffer);
        {
            const qint32 vu0 = r.number(F::liveVu0);
            const qint32 vu1 = r.number(F::liveVu1);
            // The two values travel as one parameter: the eight raw bytes starting at liveVu0 are
            // sent when either of them changes.
            if (vu0 != rec->liveVu[0] || vu1 != rec->liveVu[1]) {
                rec->liveVu[0] = vu0;
                rec->liveVu[1] = vu1;
                clientsUpdate(
                    id, int(P::LiveVuValues), 8, r.rawBytes(RecordBytes { F::liveVu0.offset, 8 }));
            }
        }
        text(rec->warningMessage, F::warningText, P::WarningMessage);
        text(rec->connectionTime, F::connectedTime, P::ConnectionTime);
        // Position i in this list, in counterIds and in the record's counters belongs to the same
        // value, so the lists may only be changed together.
        const RecordNumber counterFields[6] = { F::droppedPackets, F::sequenceErrors,
            F::bufferUnderruns, F::bufferStatus, F::peakJitterIn, F::peakJitterOut };
        const P counterIds[6] = { P::DroppedPackets, P::SequenceErrors, P::BufferUnderrun,
            P::BufferStatus, P::PeakJitterIn, P::PeakJitterOut };
        for (int i = 0; i < 6; ++i)
            number(rec->counters[i], counterFields[i], counterIds[i]);
        octets(rec->micVu, F::micVu, P::MicVu);
        octets(rec->netVu, F::netVu, P::NetVu);
        number(rec->remoteRouting, F::routingState, P::Routing);
        if (r.holds(F::stationRoutingId)) {
            // The four bytes carry no terminator of their own; the slot has a fifth byte for it.
            // The text passed on ends at the first zero byte.
            const QByteArray four = r.rawBytes(RecordBytes { F::stationRoutingId.offset, 4 });
            if (std::memcmp(rec->stationRouting, four.constData(), 4) != 0) {
                std::memcpy(rec->stationRouting, four.constData(), 4);
                rec->stationRouting[4] = '\0';
                clientsUpdate(id, int(P::StationRouting), 0, cached(rec->stationRouting));
            }
        }
        text(rec->audioDriver, F::driverName, P::Driver);
        text(rec->audioInput, F::audioInput, P::Input);
        text(rec->audioOutput, F::audioOutput, P::Output);
        // Sent as one text, so 4, 2 and 10 arrive as "4.2.10".
        textOf(rec->version,
            QStringLiteral("%1.%2.%3")
                .arg(r.number(F::versionMajor))
                .arg(r.number(F::versionMinor))
                .arg(r.number(F::versionPatch))
                .toUtf8(),
            P::Version);
        // Only kept in the record, not passed on to clients.
        rec->recordWord213 = r.number(F::reservedOne);
        number(rec->playState, F::playState, P::PlayState);
        text(rec->playFile, F::playFile, P::PlayedFile);
        text(rec->playTime, F::playTime, P::PlayTime);
        number(rec->inputGain, F::inputLevelDb, P::InputLevel);
        number(rec->headphoneLevel, F::headphoneLevelDb, P::OutputLevel);
        number(rec->qualityIn, F::qualityPercent, P::QualityIn);
        text(rec->textMessage, F::textMessage, P::TextMessageReceived);
    }

    // Taken from every accepted record, whatever its marker, and kept without telling the clients.
    setText(rec->lastConnectedTo, r.textBytes(F::lastConnectedTo));

    // Such a record brings values only; the signal code and status of the last real state remain,
    // and with them the text of the status line.
    if (signal == -2)
        return true;
    const int s = instanceMapStatus(signal);
    // The mapped status is compared, not the code. Going from -100 to -1 maps to 1 both times and
    // informs no client, but the code stored below still turns the window's text from "Started.."
    // to "Stand by".
    if (s != rec->status)
        clientsUpdate(id, int(P::Status), s);
    rec->signalCode = signal;
    rec->status = s;
    return true;
}

// The provider is addressed by instance id, the OSC bridge by instance number. Without an Ember+
// port an instance passes nothing on, not even to OSC or SNMP.
void Manager::clientsUpdate(uint id, int parameterId, int value, const QByteArray &data)
{
    const TK_Instance *record = instance(id);
    if (!record || record->emberPort <= 0)
        return;
    // One list serves both outputs and each flag decides whether its output heeds it. With
    // applyToEmber on and applyToOsc off, a listed parameter reaches OSC only.
    const bool filtered = filteredIds.contains(parameterId);
    if (!(applyToEmber && filtered)) {
        if (record->ember)
            record->ember->emberSendTo(parameterId, value, data);
        emit emberUpdate(id, parameterId, value, data);
    }
    if (osc && !(applyToOsc && filtered))
        emit oscUpdate(record->instanceNr, parameterId, value, data);
    // Status changes reach the SNMP side whatever the filters say.
    if (parameterId == int(RemoteParameterId::Status)) {
        snmpSendTrap(id);
        emit statusTrap(id);
    }
}

// Handles values from Ember+ consumers and from OSC alike. A value for an instance without an
// Ember+ port is dropped.
void Manager::instanceDataSend(uint id, int parameterId, int value, const QByteArray &data)
{
    TK_Instance *record = instance(id);
    if (!record || record->emberPort <= 0)
        return;
    // A restart is carried out by the manager itself and is not sent to the instance.
    if (parameterId == int(RemoteParameterId::Restart)) {
        instanceRestart(id);
        return;
    }
    const QByteArray frame = RemoteParameterFrame(quint32(parameterId), value, data).encode();
    // busClient 0 means the instance has not announced itself on the bus; the cache is still
    // changed below.
    if (bus && record->busClient != 0)
        bus->sendDataTo(record->busClient, frame);
    // The cached value is replaced by a placeholder, so the next status record differs from it and
    // the clients are told the value the instance really uses, even if it did not take the new
    // one.
    switch (RemoteParameterId(parameterId)) {
    case RemoteParameterId::Name:
        setText(record->name, QByteArrayLiteral(" "));
        break;
    case RemoteParameterId::Group:
        record->group = -1;
        break;
    case RemoteParameterId::Station:
        // Also visible to the user, since the status line shows this slot in its station column.
        setText(record->station, QByteArrayLiteral("connecting.."));
        break;
    case RemoteParameterId::JitterBuffer:
    case RemoteParameterId::DynamicJitterBuffer:
        // Spoils the whole word, so both jitter values are reported again whichever of them was
        // set.
        record->jitterWord = -1;
        break;
    case RemoteParameterId::InputLevel:
        // Setting the input level has both levels reported again; setting the output level below
        // affects only its own.
        record->inputGain = -200;
        record->headphoneLevel = -200;
        break;
    case RemoteParameterId::OutputLevel:
        record->headphoneLevel = -200;
        break;
    default:
        break;
    }
}

// The order of the columns is setup path, name with port, access, station and status. windowUpdate
// joins them with ":;", which the log and the window rely on when they split or rewrite the line.
QStringList Manager::StatusPrepMessage(const TK_Instance &record, int code) const
{
    if (code == -2)
        return {};
    QStringList columns;
    columns << record.setupPath;
    const QString name = slotText(record.name);
    columns << (record.emberPort != 0
            ? QStringLiteral("%1 , port: %2").arg(name).arg(record.emberPort)
            : name);
    QString access = tr("no ember+");
    // With two consumers on instance number 0 and both other services having hosts, this column
    // reads "E+(2), O(0), S(0)". They are listed only with an Ember+ port because clientsUpdate
    // serves none of them without one.
    if (record.emberPort > 0) {
        if (record.ember)
            access = record.ember->isListening()
                ? QStringLiteral("E+(%1)").arg(record.ember->clientCount())
                : tr("Port Busy Error");
        if (osc && osc->hostsOk())
            access += QStringLiteral(", O(%1)").arg(record.instanceNr);
        if (snmp && snmp->hostsOk())
            access += QStringLiteral(", S(%1)").arg(record.instanceNr);
    }
    columns << access;
    // A stopped instance has no current station, so its setup path stands there instead.
    columns << (code == 2 ? record.setupPath : slotText(record.station));
    QString status;
    switch (code) {
    case -100:
        status = tr("Started..");
        break;
    case -4:
        status = tr("connecting...");
        break;
    case -1:
        status = tr("Stand by");
        break;
    case 0:
        status = tr("Waiting for connection");
        break;
    case 1:
        // While connected, the incoming format text built by incomingFormat serves as the status.
        status = slotText(record.formatIn);
        break;
    case 2:
        status = tr("Stopped...");
        break;
    case 3:
        status = tr("Call in progress");
        break;
    case 4:
        status = tr("UDP dropout warning");
        break;
    case 5:
        status = tr("UDP no input error");
        break;
    default:
        break;
    }
    // Overrides the text of any signal code.
    if (record.flags & TK_Instance::kMissing)
        status = tr("Not found !");
    columns << status;
    if (columns.at(3).isEmpty())
        qWarning() << "StatusPrepMessage strange data";
    // Flushes the log each time a status line is built, so the file on disk keeps up with the
    // window.
    Logging::jSync();
    return columns;
}

void Manager::windowUpdate(uint id)
{
    const TK_Instance *record = instance(id);
    if (!record)
        return;
    const QStringList columns = StatusPrepMessage(*record, record->signalCode);
    // An empty list means there is nothing to show, and the previous line stays.
    if (!columns.isEmpty())
        emit StatusUpdate(record->instanceNr, columns.join(QLatin1String(":;")));
}

void Manager::windowUpdate()
{
    const QList<uint> ids = instances.keys();
    for (const uint id : ids)
        windowUpdate(id);
}

void Manager::clientAdded(uint id, const QString &message)
{
    // A new consumer has seen no values yet; after the reset the next status record passes them on
    // again. The window line is renewed because it shows the number of consumers.
    clientsForceUpdate(id);
    windowUpdate(id);
    emit StatusMessage(message);
}

void Manager::clientRemoved(uint id, const QString &message)
{
    // Only the number of consumers changes here, so the cache is left alone.
    windowUpdate(id);
    emit StatusMessage(message);
}

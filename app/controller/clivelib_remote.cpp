// Remote call control (call requests of the instance manager), the remote flag block carried to
// the peer, and the status mirror for the manager.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QThread>
#include <cmath>
#include <cstring>

#include "app/controller/clivelib.h"
#include "engine/codecs/codectables.h"

namespace {

constexpr int kEdition = 41;

bool isSip(int p)
{
    return isSipProtocol(p);
}

int channelsOfMode(const QString &m)
{
    if (m.startsWith(QLatin1Char('S')))
        return 2;
    if (m.startsWith(QLatin1String("4-")))
        return 4;
    if (m == QLatin1String("5.1") || m.startsWith(QLatin1String("6-")))
        return 6;
    if (m == QLatin1String("7.1") || m.startsWith(QLatin1String("8-")))
        return 8;
    return 1;
}

bool listHas(const int32_t *list, int n, int value)
{
    for (int i = 0; i < n && list[i] != 0; ++i)
        if (list[i] == value || list[i] == -1)
            return true;
    return false;
}

void copyField(char *field, size_t size, const QByteArray &text)
{
    if (static_cast<size_t>(text.size()) > 255 || static_cast<size_t>(text.size()) >= size) {
        field[0] = 0;
        return;
    }
    std::memcpy(field, text.constData(), static_cast<size_t>(text.size()));
    field[text.size()] = 0;
}

// Processes events (no user input) for a while, so queued signals reach the live panel.
void pause(int ms)
{
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        if (t.elapsed() < ms)
            QThread::msleep(5);
    } while (t.elapsed() < ms);
}

} // namespace

// --- call requests -------------------------------------------------------------------------------

QString CLiveLib::codecLongName(int id)
{
    static const char *const names[35] = { "MP2", "NI", "NI", "AAC-HE", "AAC-HEv2", "NI", "NI",
        "G711-A", "G711-u", "G722", "Linear 16 bit", "Linear 16 bit Surround", "XLDC", "XLDC-24",
        "XLDC-24 Surround", "NI", "NI", "NI", "XLDC Voice", "NI", "Opus Low delay", "Opus Voice",
        "Opus Audio", "Linear 24 bit", "Linear 24 bit Surround", "AAC-LC", "AAC-LD",
        "AAC-LD Surround", "AAC-ELD", "AAC-ELD Surround", "AAC-ELDV2", "MP2 Dual Mono",
        "Follow caller", "No encoding", "Keep Alive" };
    if (id < 0 || id > 34)
        return QStringLiteral("Not framed");
    return QString::fromLatin1(names[id]);
}

CLiveLib::RemoteCallRequest CLiveLib::parseCallRequest(const char *text)
{
    RemoteCallRequest r;
    if (!text)
        return r;
    QString t = QString::fromUtf8(text);
    if (!t.startsWith(QLatin1Char('{')))
        t = QLatin1Char('{') + t + QLatin1Char('}');
    const QJsonDocument doc = QJsonDocument::fromJson(t.toUtf8());
    const QJsonObject o = doc.object();
    if (doc.isNull() || o.isEmpty())
        return r;
    auto member = [&o](const char *key) {
        const QJsonValue v = o.value(QLatin1String(key));
        return v.isString() ? v.toString() : QString();
    };
    r.valid = true;
    r.codec = member("A");
    r.destination = member("D");
    r.protocol = member("P");
    r.mode = member("M");
    r.sampleRate = member("S");
    r.bitRate = member("B");
    return r;
}

void CLiveLib::SetCallParametersFromRemote(const char *text)
{
    if (!text)
        return;
    // A request that arrives while the buttons of another one are being driven is dropped:
    // the two would fight over the same connection.
    if (m_remoteRequestRunning) {
        qWarning() << "call request ignored: another one is running";
        return;
    }
    const RemoteCallRequest request = parseCallRequest(text);
    if (!request.valid)
        return;
    const QString &a = request.codec, &d = request.destination, &p = request.protocol,
                  &m = request.mode, &sr = request.sampleRate, &b = request.bitRate;
    const QString server = QString::fromUtf8(
        stationProfile.server, static_cast<qsizetype>(strnlen(stationProfile.server, 1024)));
    if (connectState == 10 && (d == server || d == remoteCallerName))
        return;
    if (d.isEmpty())
        return;
    m_remoteRequestRunning = true;

    if (!a.isEmpty()) {
        for (int id = 0; id <= 34; ++id) {
            const EncoderCapabilities *row = GetEncoderCapabilities(id, kEdition);
            if (!row || row->channels[0] == 0)
                continue;
            const QString longName = codecLongName(id);
            if (QString::fromLatin1(row->name) == a || longName == a) {
                qInfo() << "Valid encoder:" << longName;
                stationProfile.encoder = static_cast<uint8_t>(id);
                engineRecord.codec = id;
                break;
            }
        }
    }
    qInfo() << "protocol:" << p;
    qInfo() << "dest:" << d;
    qInfo() << "mode:" << m;
    qInfo() << "fs:" << sr;
    qInfo() << "br:" << b;

    const int before = stationProfile.protocol;
    int proto = before;
    if (!p.isEmpty()) {
        if (p.compare(QLatin1String("sip"), Qt::CaseInsensitive) == 0)
            proto = 34;
        else if (p.compare(QLatin1String("rtp"), Qt::CaseInsensitive) == 0)
            proto = 32;
        else if (p.compare(QLatin1String("sc-rtp"), Qt::CaseInsensitive) == 0)
            proto = 38;
        else if (p.compare(QLatin1String("sc-sip"), Qt::CaseInsensitive) == 0)
            proto = 44;
    }
    const bool fullReconnect = !(isSip(proto) && isSip(before));
    if (proto != before) {
        stationProfile.protocol = proto;
        engineRecord.protocol = proto;
        if (isSip(proto))
            copyField(stationProfile.user, sizeof(stationProfile.user), "Default user");
    }
    const QByteArray dest = d.toUtf8();
    copyField(stationProfile.server, sizeof(stationProfile.server), dest);
    engineRecord.destination = stationProfile.server;
    const bool waiting = d.startsWith(QLatin1Char(':')) || d.startsWith(QLatin1String("0.0.0.0:"))
        || d.contains(QLatin1String("autoanswer")) || d.contains(QLatin1String("waitforcall"));
    if (waiting || strncmp(stationProfile.stationName, stationProfile.server, 256) != 0) {
        const int extra = stationProfile.jitterWord & 0xFFFF;
        engineRecord.jitterBuffer = extra;
        if (EngineApi *e = engine.load())
            e->setOption(LIBOPT_JITTER, extra);
    }
    copyField(stationProfile.stationName, sizeof(stationProfile.stationName), dest);
    if (isSip(stationProfile.protocol))
        setCallUser(QString::fromUtf8(engineRecord.destination), false);

    const EncoderCapabilities *row = GetEncoderCapabilities(stationProfile.encoder, kEdition);
    if (!sr.isEmpty() && row) {
        const int rate = sr.toInt();
        if (rate > 0 && listHas(row->sampleRates, 32, rate)) {
            stationProfile.sampleRate = rate;
            engineRecord.sampleRate = rate;
        }
    }
    if (!m.isEmpty() && row) {
        const int ch = channelsOfMode(m);
        if (listHas(row->channels, 32, ch)) {
            stationProfile.mode = static_cast<uint8_t>(ch);
            engineRecord.channels = ch;
        }
    }
    if (!b.isEmpty()) {
        const int rate = b.toInt();
        int rates[kMaxEncoderBitrates] = {};
        const int n = GetEncoderBitrates(
            rates, stationProfile.encoder, stationProfile.mode, stationProfile.sampleRate);
        for (int i = 0; rate > 0 && i < n; ++i) {
            if (rates[i] == rate || rates[i] == -1) {
                stationProfile.bitRate = rate;
                engineRecord.bitRate = rate;
                break;
            }
        }
    }

    if (connectState != 0) {
        if (fullReconnect)
            emit UpdateCall(QString(), 21);
        if (micOn)
            emit UpdateCall(QString(), 23);
        pause(remotePauseMs);
    } else if (micOn) {
        emit UpdateCall(QString(), 23);
        pause(remotePauseMs);
    }
    emit UpdateCall(QString(), 15);
    pause(remotePauseMs);
    if (!waiting) {
        if (engineRecord.codec >= 32) {
            engineRecord.codec = 9;
            stationProfile.encoder = 9;
            engineRecord.bitRate = stationProfile.bitRate = 64000;
            engineRecord.sampleRate = stationProfile.sampleRate = 48000;
            engineRecord.channels = 1;
            stationProfile.mode = 1;
        }
        emit UpdateCall(QString(), 22);
        pause(remotePauseMs);
    }
    m_remoteRequestRunning = false;
}

// --- remote flag block ---------------------------------------------------------------------------

void CLiveLib::SendRemoteRTPFlag(int kind, int value)
{
    uint8_t *f = engineRecord.remoteFlags;
    if (kind == RF_CLEAR) {
        std::memset(engineRecord.remoteFlags, 0, sizeof(engineRecord.remoteFlags));
        std::memset(engineRecord.receivedRemoteFlags, 0, sizeof(engineRecord.receivedRemoteFlags));
        return;
    }
    if (!engine.load())
        return;
    switch (kind) {
    case RF_ROUTING_REQUEST:
        f[0] |= 1;
        f[3] = static_cast<uint8_t>((f[3] & ~0x03) | (value & 3));
        break;
    case RF_ROUTING_STATE:
        f[0] |= 2;
        f[3] = static_cast<uint8_t>((f[3] & ~0x0C) | ((value & 3) << 2));
        break;
    case RF_NIBBLE:
        f[0] |= 4;
        f[3] = static_cast<uint8_t>((f[3] & 0x0F) | ((value & 15) << 4));
        break;
    case RF_VALUE: {
        f[0] |= 8;
        const uint32_t v = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            f[4 + i] = static_cast<uint8_t>(v >> (8 * i));
        break;
    }
    default:
        break;
    }
}

void CLiveLib::InitRemoteRTPFlags()
{
    receivedRemoteNibble = 0;
    receivedRemoteRouting = 0;
    if (testKVRoption(1) && isZunoDXInterface(zunoMidi) && zunoMidi->routing != 0) {
        zunoMidi->routing = 0;
        MidiOut(ZunoMidi::Routing);
    }
    receivedRemoteValue = 0;
    std::memset(engineRecord.remoteFlags, 0, sizeof(engineRecord.remoteFlags));
    std::memset(engineRecord.receivedRemoteFlags, 0, sizeof(engineRecord.receivedRemoteFlags));
}

bool CLiveLib::testKVRoption(int mode)
{
    if (kvrMode < 0) {
        kvrMode = 0;
        if (m_settings && m_settings->childGroups().contains(QStringLiteral("KVR"))) {
            const QString v
                = m_settings->value(QStringLiteral("KVR/mode"), QStringLiteral("off")).toString();
            if (v == QLatin1String("zunodx"))
                kvrMode = 1;
            else if (v == QLatin1String("studio"))
                kvrMode = 2;
        }
    }
    return kvrMode == mode;
}

void CLiveLib::CheckRecievedRemoteRTPFlags()
{
    if (!engine.load())
        return;
    const uint8_t *r = engineRecord.receivedRemoteFlags;
    const uint8_t mask = r[0];
    const uint8_t packed = r[3];
    // The "zunodx" side routes an attached Zuno-DX interface as its streaming peer asks and
    // reports the routing back; the studio side mirrors the routing its peer reports.
    if (testKVRoption(1) && (mask & 1) && connectState.load() == 10
        && isZunoDXInterface(zunoMidi)) {
        const int routing = packed & 3;
        if (routing != zunoMidi->routing) {
            // The peer changes the local interface: every change is on record.
            qInfo().noquote() << QStringLiteral("Interface routing %1 -> %2 at the request of %3")
                                     .arg(zunoMidi->routing)
                                     .arg(routing)
                                     .arg(remotePartyText);
            zunoMidi->routing = routing;
            MidiOut(ZunoMidi::Routing);
            SendRemoteRTPFlag(RF_ROUTING_STATE, routing);
        }
    } else if (testKVRoption(2) && (mask & 2)) {
        const int routing = (packed >> 2) & 3;
        if (routing != receivedRemoteRouting) {
            receivedRemoteRouting = routing;
            emit SendToRemote(-3);
        }
    }
    if (mask & 8) {
        const int v
            = static_cast<int>(static_cast<uint32_t>(r[4]) | static_cast<uint32_t>(r[5]) << 8
                | static_cast<uint32_t>(r[6]) << 16 | static_cast<uint32_t>(r[7]) << 24);
        if (v != receivedRemoteValue) {
            receivedRemoteValue = v;
            emit SendToRemote(-3);
        }
    } else {
        receivedRemoteValue = 0;
    }
    if (mask & 4)
        receivedRemoteNibble = (packed >> 4) & 15;
}

// --- status mirror -------------------------------------------------------------------------------

void CLiveLib::SetEmberVu(int in, int out, int inQuality, int outQuality)
{
    emberVuMax[0] = qMax(emberVuMax[0], in);
    emberVuMax[1] = qMax(emberVuMax[1], out);
    emberVuMax[4] = qMax(emberVuMax[4], inQuality);
    emberVuMax[5] = qMax(emberVuMax[5], outQuality);
    const int inChange
        = in == 80 ? 80 : static_cast<int>(std::sqrt(std::abs(in - m_emberPrevIn) * 79.0));
    const int outChange
        = out == 80 ? 80 : static_cast<int>(std::sqrt(std::abs(out - m_emberPrevOut) * 79.0));
    emberVuMax[2] = qMax(emberVuMax[2], inChange);
    emberVuMax[3] = qMax(emberVuMax[3], outChange);
    m_emberPrevIn = in;
    m_emberPrevOut = out;
    if (m_emberVuTicks++ >= 5) {
        emberVuWords[0] = (static_cast<quint32>(emberVuMax[1]) << 24)
            + (static_cast<quint32>(emberVuMax[3]) << 16)
            + (static_cast<quint32>(emberVuMax[0]) << 8) + static_cast<quint32>(emberVuMax[2]);
        emberVuWords[1]
            = (static_cast<quint32>(emberVuMax[5]) << 8) + static_cast<quint32>(emberVuMax[4]);
        for (int &v : emberVuMax)
            v = 0;
        m_emberVuTicks = 0;
    }
}

void CLiveLib::SetEmberVuExt(int inCount, int *inValues, int outCount, int *outValues)
{
    if (m_emberVuExtTicks++ < 5)
        return;
    std::memset(emberVuExt, 0, sizeof(emberVuExt));
    const int ni = qBound(0, inCount, 8);
    const int no = qBound(0, outCount, 8);
    emberVuExt[0] = static_cast<quint8>(ni);
    for (int i = 0; i < ni && inValues; ++i) {
        emberVuExt[1 + i] = static_cast<quint8>(inValues[i]);
        inValues[i] = 0;
    }
    emberVuExt[9] = static_cast<quint8>(no);
    for (int i = 0; i < no && outValues; ++i) {
        emberVuExt[10 + i] = static_cast<quint8>(outValues[i]);
        outValues[i] = 0;
    }
    m_emberVuExtTicks = 0;
    emit SendToRemote(-2);
}

void CLiveLib::SetEmberWarningMessage(const QString &text)
{
    emberWarningMessage = text;
    emit SendToRemote(-2);
}

void CLiveLib::clearEmberWarningMessage(int)
{
    emberWarningMessage.clear();
    emit SendToRemote(-2);
}

void CLiveLib::SetEmberTextMessageReceived(const QString &text)
{
    emberTextMessageReceived = text;
    emit SendToRemote(-2);
}

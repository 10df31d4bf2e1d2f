// Level and connection-quality measurement.
#include "app/controller/levels/levelmeasurement.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>

#include <sys/resource.h>

#include "engine/codecs/codectables.h"

namespace {

void makeDark(level *r)
{
    for (int i = 0; i < kLevelChannels; ++i) {
        r->vu[i] = kMeterUnitFloor;
        r->peak[i] = kMeterUnitFloor;
    }
}

void setNoFigures(ConnectionQuality *peer, ConnectionQuality *local)
{
    peer->jitter = -1;
    local->jitter = -1;
    peer->errors = 0;
    local->errors = 0;
    local->repeat = 0;
}

QString channelMark(int channels)
{
    if (channels == 1)
        return QStringLiteral("M");
    if (channels == 2)
        return QStringLiteral("S");
    return QString::number(channels) + QStringLiteral("CH");
}

QString codecName(int codec)
{
    const EncoderCapabilities *row = GetEncoderCapabilities(codec, kMainEdition);
    const char *name = row->name;
    return QString::fromLatin1(name, int(strnlen(name, sizeof(row->name)))).left(32);
}

// "<name> <kbit/s>kbps <mark>", or the name alone for codecs that carry no format of their own.
QString formatText(int codec, int bitRate, int channels)
{
    if (codec == Codec::FollowCaller || codec == Codec::NoEncoding)
        return codecName(codec);
    return QStringLiteral("%1 %2kbps %3")
        .arg(codecName(codec), QString::number(bitRate / 1000), channelMark(channels));
}

} // namespace

bool isSendOnlyProtocol(int p)
{
    return p == Protocol::Icecast || p == Protocol::Shoutcast || p == Protocol::RtpMulticastSource
        || p == Protocol::SrtTransmitter;
}

bool isReceiveOnlyProtocol(int p)
{
    return p == Protocol::RtpMulticastReceiver || p == Protocol::SrtReceiver;
}

bool isSipCallProtocol(int p)
{
    return p == Protocol::Sip || p == Protocol::AvSip || p == Protocol::ScSip;
}

LevelMeasurement::LevelMeasurement() = default;

int LevelMeasurement::silenceScale(int v)
{
    v = std::clamp(v, 0, kMeterUnitFloor);
    if (v <= 48)
        return v / 2;
    if (v <= 70)
        return 24 + 24 * (v - 48) / 19;
    return 50 + (29 * v - 2030) / 8;
}

int LevelMeasurement::meterBar(int unit)
{
    if (unit < 0)
        unit = 0;
    if (unit >= 70)
        return 0;
    return 60 - 7 * unit / 8;
}

bool LevelMeasurement::GetLevels(
    const MeasurementState &s, MeterSource *engine, level *send, level *receive)
{
    const initlive &r = *s.record;
    const bool sendsNothing = isReceiveOnlyProtocol(r.protocol) || r.codec > 32;
    if (sendsNothing)
        send->channels = 0;
    else if (!engine)
        send->channels = -1;
    else
        send->channels = r.channels;

    if (isSendOnlyProtocol(r.protocol)) {
        receive->channels = 0;
        if (!engine) {
            makeDark(send);
            makeDark(receive);
            return false;
        }
        makeDark(receive);
    } else if (!engine) {
        receive->channels = -1;
        makeDark(send);
        makeDark(receive);
        return false;
    } else {
        receive->channels = r.incomingChannels;
        if (isSipCallProtocol(r.protocol) && s.connectState < 10)
            makeDark(receive);
        else
            engine->GetNetLevel(receive->peak, receive->vu);
    }

    if (sendsNothing) {
        makeDark(send);
        return true;
    }
    if (s.serverMode || s.micOn || s.playOn) {
        engine->GetNetOutLevel(send->peak, send->vu);
        detectSilence(s, *engine, send->channels);
        return true;
    }
    if (isSipCallProtocol(r.protocol) && s.connectState >= 3)
        engine->GetNetOutLevel(send->peak, send->vu);
    else
        makeDark(send);
    m_silenceCount = 0;
    return true;
}

void LevelMeasurement::detectSilence(const MeasurementState &s, MeterSource &engine, int channels)
{
    if (s.silenceDetectLevel <= 0) {
        m_silenceCount = 0;
        return;
    }
    int peaks[kLevelChannels];
    int levels[kLevelChannels];
    std::fill(std::begin(peaks), std::end(peaks), kMeterUnitFloor);
    std::fill(std::begin(levels), std::end(levels), kMeterUnitFloor);
    engine.GetMicLevel(peaks, levels);
    bool silent = true;
    const int n = std::min(channels, kLevelChannels);
    for (int i = 0; i < n; ++i) {
        if (silenceScale(peaks[i] & ~kOverloadBit) < s.silenceDetectLevel) {
            silent = false;
            break;
        }
    }
    m_silenceCount = silent ? (m_silenceCount + 1) & 0xffff : 0;
}

bool LevelMeasurement::GetConnectionQuality(const MeasurementState &s, MeterSource *engine,
    ConnectionQuality *peer, ConnectionQuality *local)
{
    const initlive &r = *s.record;
    if (!engine || (isSipCallProtocol(r.protocol) && s.connectState <= 9)) {
        setNoFigures(peer, local);
        if (m_localQuality.jitter != 0) {
            m_localQuality = {};
            m_peerQuality = {};
        }
        return false;
    }
    engine->GetConnectionQuality(peer, local);
    m_localQuality = *local;
    m_peerQuality = *peer;
    return s.showConnectionQuality && local->repeat > 0;
}

QStringList LevelMeasurement::statusTextsToShow(const QStringList &texts, int codec, int protocol)
{
    QStringList out = texts;
    if (out.isEmpty())
        return out;
    if ((codec > 32 || isReceiveOnlyProtocol(protocol)) && out.size() >= 5)
        out = QStringList { out.at(4) };
    if (isSendOnlyProtocol(protocol))
        out = QStringList { out.at(0) };
    return out;
}

int LevelMeasurement::fullJitterBufferMs(const MeasurementState &s, MeterSource *engine)
{
    const int word = engine ? engine->GetCurrentJitterBuffer() : s.record->jitterBuffer;
    const auto u = static_cast<uint32_t>(word);
    return int(u & 0xffff) + int(u >> 16);
}

int LevelMeasurement::bufferScale() const
{
    const qint64 n = qint64(m_localQuality.packetsPerSecond) * m_localQuality.latencyMs;
    if (n >= 1000 || n <= -1000)
        return int(2 * (n / 1000));
    return 32;
}

double LevelMeasurement::qualityPercent(
    const MeasurementState &s, MeterSource *engine, int periodMs)
{
    ScoreBaseline &b = m_baselines[periodMs];
    if (s.connectState < 10) {
        b.wasLive = false;
    } else {
        const bool live = s.micOn || s.playOn || s.serverMode || s.receiveOnly;
        if (live && !b.wasLive) {
            b.dropped = 0;
            b.sequenceErrors = 0;
            b.longDrops = 0;
        }
        b.wasLive = live;
    }
    const int divisor = periodMs < 1000 ? 1 : periodMs < 10000 ? 2 : periodMs / 2000;
    const double p = divisor;
    if (isSendOnlyProtocol(s.record->protocol))
        return 0.0;

    const ConnectionQuality &lq = m_localQuality;
    double g = 0.0;
    const int j = fullJitterBufferMs(s, engine);
    if (j != 0) {
        const double jitterMs = double(qint64(lq.jitter) * lq.latencyMs / 100);
        const double term = jitterMs / j;
        if (term > 0)
            g = term;
    }
    const int d = bufferScale();
    if (d != 0)
        g = std::max(g, lq.buffered * 0.5 / d);

    auto counter = [&](int current, int &baseline, double weight) {
        const int delta = current - baseline;
        if (delta != 0) {
            g = std::max(g, weight * delta / p);
            baseline = current;
        }
    };
    counter(lq.lost, b.dropped, 1.0);
    counter(lq.errors, b.sequenceErrors, 0.3);
    counter(s.longDropCount, b.longDrops, 1.0);

    switch (s.record->receiveState & 7) {
    case 1:
        if (s.micOn && g < 1.0 && s.connectedTimeMs > 100)
            g = 1.0;
        break;
    case 2:
        g = std::max(g, 0.8);
        break;
    case 3:
    case 4:
        g = std::max(g, 1.0);
        break;
    case 6:
        g = std::max(g, 0.9);
        break;
    default:
        break;
    }
    return std::min(g, 1.0) * 100.0;
}

QString LevelMeasurement::connectedTimeText(quint64 ms)
{
    const quint64 totalS = ms / 1000;
    const quint64 sec = totalS % 60;
    const quint64 min = totalS / 60 % 60;
    const quint64 hours = totalS / 3600;
    if (ms > 86399999ULL) {
        return QString::asprintf("%llu d %llu:%02llu:%02llu",
            static_cast<unsigned long long>(hours / 24),
            static_cast<unsigned long long>(hours % 24), static_cast<unsigned long long>(min),
            static_cast<unsigned long long>(sec));
    }
    if (hours != 0) {
        return QString::asprintf("%llu:%02llu:%02llu", static_cast<unsigned long long>(hours),
            static_cast<unsigned long long>(min), static_cast<unsigned long long>(sec));
    }
    return QString::asprintf("%02llu:%02llu", static_cast<unsigned long long>(min),
        static_cast<unsigned long long>(sec));
}

qint64 LevelMeasurement::processCpuTimeUs()
{
    rusage u {};
    if (getrusage(RUSAGE_SELF, &u) != 0)
        return 0;
    return qint64(u.ru_utime.tv_sec) * 1000000 + u.ru_utime.tv_usec
        + qint64(u.ru_stime.tv_sec) * 1000000 + u.ru_stime.tv_usec;
}

// Share of one processor the process used since the previous reading, over the wall-clock
// time that actually passed; the first reading only takes the baseline.
QString LevelMeasurement::cpuLoadText(bool engine)
{
    const qint64 t = processCpuTimeUs();
    const qint64 before = m_cpuTimeUs;
    const qint64 wallUs = m_cpuClock.isValid() ? m_cpuClock.nsecsElapsed() / 1000 : 0;
    m_cpuTimeUs = t;
    m_cpuClock.start();
    if (!engine || before < 0 || wallUs <= 0)
        return QStringLiteral("0");
    return QString::number((t - before) * 100 / wallUs);
}

QString LevelMeasurement::getInfoText(const MeasurementState &s, MeterSource *engine, int id)
{
    const initlive &r = *s.record;
    const bool sendOnly = isSendOnlyProtocol(r.protocol);
    const bool receiveOnly = isReceiveOnlyProtocol(r.protocol);
    if (sendOnly && ((id >= 6 && id <= 11) || (id >= 13 && id <= 18)))
        return QStringLiteral("");
    const ConnectionQuality &lq = m_localQuality;
    switch (id) {
    case 0:
        return s.audioInputName;
    case 1:
        if (receiveOnly)
            return QStringLiteral("NA");
        if (r.codec == Codec::G711A || r.codec == Codec::G711U)
            return QStringLiteral("8000");
        if (r.codec == Codec::G722)
            return QStringLiteral("16000");
        return r.sampleRate > 0 ? QString::number(r.sampleRate) : QStringLiteral("-");
    case 2:
        if (receiveOnly)
            return QStringLiteral("NA");
        return formatText(r.codec, r.bitRate, r.channels);
    case 3:
        if (sendOnly)
            return QStringLiteral("NA");
        if (engine && s.incomingFormatSeen)
            return formatText(r.incomingCodec, r.incomingBitRate, r.incomingChannels);
        return QCoreApplication::translate("CLiveLib", "No Input");
    case 4:
        if (sendOnly)
            return QStringLiteral("NA");
        if (engine && s.incomingFormatSeen)
            return QString::number(r.incomingSampleRate);
        return QStringLiteral("-");
    case 5:
        return s.audioOutputName;
    case 6:
        return QString::number(lq.packetsPerSecond);
    case 7:
        return QString::number(lq.lost);
    case 8:
        return QString::number(lq.errors);
    case 9:
        return QString::number(s.longDropCount);
    case 10:
    case 11:
        return QStringLiteral("?");
    case 12:
        return connectedTimeText(s.connectedTimeMs);
    case 13:
        return s.remotePartyText;
    case 14:
        return QString::number(lq.buffered);
    case 15:
        if (lq.jitter > 0)
            return QString::number(qint64(lq.jitter) * lq.latencyMs / 100);
        return QStringLiteral("0");
    case 16:
    case 19:
    case 20:
        return QStringLiteral("0");
    case 17:
        return QStringLiteral("-");
    case 18:
        return QString::number(m_peerQuality.jitter / 10);
    case 21:
        return cpuLoadText(engine != nullptr);
    default:
        return QString();
    }
}

int LevelMeasurement::getInfoRange(const MeasurementState &s, MeterSource *engine, int id) const
{
    switch (id) {
    case 14:
        return bufferScale();
    case 15:
        return fullJitterBufferMs(s, engine);
    case 19:
        return 1;
    case 20:
    case 21:
        return 100;
    default:
        return 0;
    }
}

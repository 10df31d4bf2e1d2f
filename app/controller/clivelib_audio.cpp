// The two audio entry points called by the audio back ends on their own threads. No locks, no
// allocation, no logging here.
#include <algorithm>
#include <cstring>

#include "app/controller/clivelib.h"
#include "engine/codecs/recordfile.h"

namespace {

// Keeps the in-flight count up while an audio call looks at the engine, so a start or stop
// on the GUI thread can wait until no call is inside.
class InFlight
{
public:
    explicit InFlight(std::atomic<int> &count)
        : m_count(count)
    {
        m_count.fetch_add(1);
    }
    ~InFlight() { m_count.fetch_sub(1); }
    InFlight(const InFlight &) = delete;
    InFlight &operator=(const InFlight &) = delete;

private:
    std::atomic<int> &m_count;
};

} // namespace

void CLiveLib::setAudioOn(bool on)
{
    if (on) {
        const int rate = engineRecord.inputSampleRate > 0 ? engineRecord.inputSampleRate : 48000;
        m_toneD = 536870912.0f;
        m_toneF = 0.f;
        m_toneG = 0.f;
        const double w = generatorType.load() == 2 ? 6283.185307179586 : 628.3185307179587;
        m_toneE = static_cast<float>(w / rate);
    }
    audioIsOn = on;
}

void CLiveLib::setRecorders(recordfile *sent, recordfile *received, int sentRate)
{
    m_sendRecordRate = sentRate > 0 ? sentRate : 48000;
    m_recordedFrames = 0;
    m_recordMinutes = 0;
    m_recordSeconds = 0;
    m_sendRecorder = sent;
    m_receiveRecorder = received;
}

void CLiveLib::setPlayProgress(int fileRate, qint64 played, qint64 remaining, qint64 startOffset)
{
    m_playFileRate = fileRate;
    m_played = played;
    m_remaining = remaining;
    m_playStartOffset = startOffset;
    m_playSecondsShown = -1;
}

int CLiveLib::AudioInputBuffer(int *buff, int size, qlonglong)
{
    InFlight guard(m_audioInFlight);
    EngineApi *e = engine.load();
    if (engineBusy || !e)
        return size;
    if (!audioIsOn)
        return 0;
    const int channels = engineRecord.inputChannels > 0 ? engineRecord.inputChannels : 1;
    // A block larger than the work buffer is cut to what fits; the rest is not captured.
    const int bytes = std::min(size, kWorkBufferSamples * 4);
    if (bytes <= 0 || !buff)
        return size;
    const int samples = bytes / 4;
    const int frames = samples / channels;
    std::memcpy(m_buff1632.get(), buff, static_cast<size_t>(bytes));
    if (generatorType.load() != 0 && frames > 0) {
        int *out = m_buff1632.get();
        for (int f = 0; f < frames; ++f) {
            m_toneF = m_toneF + m_toneE * (m_toneD - m_toneG);
            const int v = static_cast<int>(m_toneF);
            for (int c = 0; c < channels; ++c)
                *out++ = v;
            m_toneG = m_toneG + m_toneE * m_toneF;
        }
    }
    const bool live = connectState.load() >= 10 && (micOn || playOn || serverMode || receiveOnly);
    RecordTap *tap = e->audioIn(m_buff1632.get(), frames, live);
    recordfile *sent = m_sendRecorder.load();
    if (recordOn && sent && micOn && tap && tap->data) {
        m_recordedFrames += frames;
        const qint64 s = m_recordedFrames / m_sendRecordRate;
        const int seconds = static_cast<int>(s % 60);
        m_recordMinutes = static_cast<int>(s / 60);
        if (seconds != m_recordSeconds.exchange(seconds))
            emit redrawRecord();
        sent->newdata(tap->data, tap->frames, tap->channels);
    }
    return size;
}

int CLiveLib::AudioOutputBuffer(int *buff, int size)
{
    InFlight guard(m_audioInFlight);
    if (engineBusy) {
        if (buff && size > 0)
            std::memset(buff, 0, static_cast<size_t>(size));
        return size;
    }
    EngineApi *e = engine.load();
    if (size <= 0 || !e || !audioIsOn || !buff)
        return 0;
    if (engineRecord.outputChannels == 0)
        engineRecord.outputChannels = 1;
    if (engineRecord.outputSampleRate == 0)
        engineRecord.outputSampleRate = 48000;
    const int c = engineRecord.outputChannels;
    const int r = engineRecord.outputSampleRate;
    const int limitMs = m_outputBlockLimitMs;
    if (limitMs != 0) {
        const qint64 limit = static_cast<qint64>(limitMs) * c * r * 4 / 1000;
        if (limit < size)
            size = static_cast<int>(limit);
    }
    recordfile *received = m_receiveRecorder.load();
    const bool record = recordOn && received && (micOn || receiveOnly);
    const int frames = (size / c) / 4;
    int *q = e->audioOut(buff, frames);
    if (engineRecord.codec == 34)
        e->audioIn(buff, frames, true);
    if (record && q)
        received->newdata(q, frames, c);
    const int mono = monoOutputMode.load();
    if (c == 2 && frames > 0 && (mono == 1 || mono == 2)) {
        int *p = buff + (mono == 1 ? 1 : 0);
        for (int f = 0; f < frames; ++f, p += 2)
            *p = 0;
    }
    if (playOn && m_playFileRate > 0) {
        const int rf = m_playFileRate;
        const qint64 adv = static_cast<qint64>(
            static_cast<quint64>(frames) * static_cast<quint64>(rf) / static_cast<quint64>(r));
        const qint64 oldPlayed = m_played;
        m_played += adv;
        if (m_remaining > 0) {
            const qint64 oldRemaining = m_remaining;
            m_remaining -= adv;
            if (m_remaining < 0) {
                m_played = oldPlayed + oldRemaining;
                m_remaining = 0;
            }
        }
        const qint64 s = m_remaining / rf;
        const int seconds = static_cast<int>((s + 1) % 60);
        if (seconds != m_playSecondsShown) {
            m_playSecondsShown = seconds;
            emit redrawPlay();
        }
        const qint64 ms = m_played * 1000 / rf;
        if (m_played - static_cast<qint64>(rf) * 20 / 1000 > m_playStartOffset && ms >= 21)
            emit newPlayingSample(static_cast<int>(ms - 20));
    }
    return size;
}

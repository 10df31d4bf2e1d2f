#include "engine/core/fileplayer.h"

#include <algorithm>
#include <cstring>

#include "engine/codecs/initlive.h"
#include "engine/core/wavbufpool.h"
#include "foundation/log/tracelog.h"

// Blocks are copied out of the renderer's pool into the player's own, with one reference per
// active reader, so a block stays whole until every reader has passed it. Each reader's ring is
// bounded: a reader that does not read (the send path while nothing is sent) loses its oldest
// block when its ring is full, and never holds up the play-out.

liveplay::liveplay()
    : m_readers(std::make_unique<Reader[]>(kReaders))
{
    m_blocks.resize(static_cast<size_t>(kRing * kActiveReaders + 2));
}

liveplay::~liveplay() = default;

int liveplay::queued(int reader) const
{
    if (reader < 0 || reader >= kReaders)
        return 0;
    std::lock_guard<std::mutex> g(m_lock);
    return m_readers[reader].count;
}

void liveplay::release(int block)
{
    Block &b = m_blocks[static_cast<size_t>(block)];
    if (b.refs > 0)
        --b.refs;
    if (b.refs == 0 && b.origin != nullptr) {
        b.origin->inUse.store(0);
        b.origin = nullptr;
    }
}

void liveplay::queue(const int32_t *samples, int frames, WavBuf *origin)
{
    int index = -1;
    {
        std::lock_guard<std::mutex> g(m_lock);
        for (size_t i = 0; i < m_blocks.size(); ++i) {
            if (m_blocks[i].refs == 0) {
                index = static_cast<int>(i);
                m_blocks[i].refs = -1; // being filled
                break;
            }
        }
    }
    if (index < 0) {
        // Cannot happen: every ring is bounded and the pool holds them all.
        if (origin != nullptr)
            origin->inUse.store(0);
        return;
    }
    Block &b = m_blocks[static_cast<size_t>(index)];
    const size_t samplesNeeded = static_cast<size_t>(frames) * static_cast<size_t>(m_channels);
    if (b.data.size() < samplesNeeded)
        b.data.resize(samplesNeeded);
    if (samples != nullptr)
        std::memcpy(b.data.data(), samples, samplesNeeded * sizeof(int32_t));
    else
        std::fill(b.data.begin(), b.data.begin() + static_cast<std::ptrdiff_t>(samplesNeeded), 0);
    b.frames = frames;
    std::lock_guard<std::mutex> g(m_lock);
    b.refs = 0;
    b.origin = origin;
    for (int r = 0; r < kActiveReaders; ++r) {
        Reader &rd = m_readers[r];
        if (rd.count == kRing) {
            // An idle reader: its oldest block goes.
            release(rd.ring[rd.read]);
            rd.read = (rd.read + 1) % kRing;
            --rd.count;
            rd.position = 0;
        }
        rd.ring[(rd.read + rd.count) % kRing] = index;
        ++rd.count;
        ++b.refs;
    }
}

void liveplay::Init(const initplay &record, const initlive *engine)
{
    m_run.store(false);
    m_endCount = 0;
    m_record = record;
    m_record.partPosition = 0;
    m_record.framesPlayed = 0;
    m_framesPlayed.store(0);
    m_fileRate = record.sampleRate > 0 ? record.sampleRate : 44100;
    m_audioRate
        = engine != nullptr && engine->inputSampleRate > 0 ? engine->inputSampleRate : m_fileRate;
    m_channels = engine != nullptr ? std::max({ 1, engine->channels, engine->outputChannels }) : 1;
    {
        std::lock_guard<std::mutex> g(m_lock);
        for (int r = 0; r < kReaders; ++r) {
            m_readers[r].read = 0;
            m_readers[r].count = 0;
            m_readers[r].position = 0;
            m_readers[r].pendingFrames = 0;
        }
        for (Block &b : m_blocks) {
            b.refs = 0;
            if (b.origin != nullptr)
                b.origin->inUse.store(0);
            b.origin = nullptr;
        }
    }
    TraceL(3, "Init play,FileFs=%d,AudioFs=%d", m_fileRate, m_audioRate);
    for (int r = 0; r < kReaders; ++r)
        InitSRCUni(&m_readers[r].src, m_fileRate, m_audioRate);
    TraceL(3, "init with fs=%d, chns=%d", m_fileRate, m_channels);
    m_render.reset();
    if (record.fileCount <= 0 || record.files == nullptr)
        return;
    m_request = initpublish {};
    m_request.outputKind = 0;
    m_request.sourceRate = m_fileRate;
    m_request.outputRate = m_fileRate;
    m_request.outputFormat = 35;
    m_request.bitRate = 256000;
    m_request.fileCount = record.fileCount;
    m_request.files = record.files;
    m_request.fileIndex = record.fileIndex;
    m_request.startMs = record.startMs;
    m_render = std::make_unique<publish>(&m_request);
    m_channels = std::max(1, m_request.channels);
    // The render delivers at the rate of the file it starts with (files at other rates are
    // converted to it); the readers convert from that rate, whatever the record said.
    const int renderRate = m_render->GetStatus()->sourceRate;
    if (renderRate > 0 && renderRate != m_fileRate) {
        TraceL(3, "Init play,FileFs=%d,AudioFs=%d", renderRate, m_audioRate);
        m_fileRate = renderRate;
        for (int r = 0; r < kReaders; ++r)
            InitSRCUni(&m_readers[r].src, m_fileRate, m_audioRate);
    }
    TraceL(3, "total samples=%d", m_request.totalFrames);
    if (record.fileIndex < 0 || record.fileIndex >= record.fileCount) {
        m_record.framesToPlay = m_request.totalFrames;
    } else {
        const FileToPublish &f = record.files[record.fileIndex];
        m_record.framesToPlay = !f.parts.empty()
            ? static_cast<int32_t>(f.parts[0].end - f.parts[0].start)
            : static_cast<int32_t>(f.totalFrames);
    }
    if (m_request.totalFrames == 0) {
        m_render.reset();
        return;
    }
    int length = 0;
    char ext[5] = {};
    m_render->GetHeaderForFiles(&length, ext, false);
    for (int i = 0; i < 2; ++i) {
        WavBuf *b = m_render->GetDataForFiles(0);
        if (b == nullptr)
            break;
        queue(b->data, b->frames);
    }
}

int liveplay::CheckBuffers(bool peek)
{
    const int q = queued(0);
    if (q >= 2)
        return 1;
    if (peek)
        return q + 2;
    if (!m_render)
        return 0;
    if (WavBuf *b = m_render->GetDataForFiles(0)) {
        queue(b->data, b->frames);
        return 1;
    }
    // The render has ended: its closing silence, reported once as 1, then 0.
    WavBuf *zero = m_render->GetZeroData();
    queue(zero->data, std::min(zero->frames, kBlockFrames));
    zero->inUse.store(0);
    return m_endCount++ == 0 ? 1 : 0;
}

void liveplay::copyFrames(int *out, const int32_t *in, int frames, int channels) const
{
    const int c = m_channels;
    for (int f = 0; f < frames; ++f) {
        const int32_t *src = in + static_cast<ptrdiff_t>(f) * c;
        int *dst = out + static_cast<ptrdiff_t>(f) * channels;
        if (channels == c) {
            std::memcpy(dst, src, static_cast<size_t>(c) * sizeof(int));
        } else if (channels == 1 && c == 2) {
            dst[0] = (src[0] >> 1) + (src[1] >> 1);
        } else {
            for (int k = 0; k < channels; ++k)
                dst[k] = src[k % c];
        }
    }
}

void liveplay::GetPlayData(int *out, unsigned frames, int channels, int reader)
{
    if (out == nullptr || channels <= 0 || reader < 0 || reader >= kReaders)
        return;
    Reader &r = m_readers[reader];
    unsigned done = 0;
    while (done < frames) {
        int index = -1;
        {
            std::lock_guard<std::mutex> g(m_lock);
            if (r.count > 0)
                index = r.ring[r.read];
        }
        if (index < 0)
            break;
        const Block &b = m_blocks[static_cast<size_t>(index)];
        const int take = static_cast<int>(
            std::min<unsigned>(static_cast<unsigned>(b.frames - r.position), frames - done));
        copyFrames(out + static_cast<size_t>(done) * static_cast<size_t>(channels),
            b.data.data() + static_cast<size_t>(r.position) * static_cast<size_t>(m_channels), take,
            channels);
        done += static_cast<unsigned>(take);
        r.position += take;
        if (r.position >= b.frames) {
            std::lock_guard<std::mutex> g(m_lock);
            if (r.count > 0 && r.ring[r.read] == index) {
                release(index);
                r.read = (r.read + 1) % kRing;
                --r.count;
            }
            r.position = 0;
        }
    }
    if (done < frames)
        std::fill(out + static_cast<size_t>(done) * static_cast<size_t>(channels),
            out + static_cast<size_t>(frames) * static_cast<size_t>(channels), 0);
}

void liveplay::GetAudio(int *out, int frames, int channels, int reader)
{
    if (!m_run.load() || out == nullptr || frames <= 0 || channels <= 0 || reader < 0
        || reader >= kReaders)
        return;
    if (reader == 0)
        m_framesPlayed.fetch_add(frames);
    Reader &r = m_readers[reader];
    if (queued(reader) == 0)
        return;
    if (m_fileRate == m_audioRate) {
        GetPlayData(out, static_cast<unsigned>(frames), channels, reader);
        return;
    }
    const int c = m_channels;
    const int need
        = std::max(static_cast<int>(static_cast<int64_t>(frames) * m_fileRate / m_audioRate) + 32,
            srcUniInputFrames(&r.src, frames));
    if (r.pending.size() < static_cast<size_t>(need) * static_cast<size_t>(c))
        r.pending.resize(static_cast<size_t>(need) * static_cast<size_t>(c));
    if (r.pendingFrames < need) {
        GetPlayData(
            r.pending.data() + static_cast<size_t>(r.pendingFrames) * static_cast<size_t>(c),
            static_cast<unsigned>(need - r.pendingFrames), c, reader);
        r.pendingFrames = need;
    }
    // Grows once to the largest block; no allocation after that.
    if (r.converted.size() < static_cast<size_t>(frames) * static_cast<size_t>(c))
        r.converted.resize(static_cast<size_t>(frames) * static_cast<size_t>(c));
    int32_t *converted = r.converted.data();
    int consumed = 0;
    if (c == 1)
        consumed = DoSRCUni(r.pending.data(), converted, frames, &r.src);
    else if (c == 2)
        consumed = DoSRCUnis(r.pending.data(), converted, frames, &r.src);
    else
        consumed = DoSRCUniMChn(r.pending.data(), converted, frames, &r.src, c);
    consumed = std::clamp(consumed, 0, r.pendingFrames);
    std::memmove(r.pending.data(),
        r.pending.data() + static_cast<size_t>(consumed) * static_cast<size_t>(c),
        static_cast<size_t>(r.pendingFrames - consumed) * static_cast<size_t>(c) * sizeof(int32_t));
    r.pendingFrames -= consumed;
    copyFrames(out, converted, frames, channels);
}

void liveplay::SetRun(bool run)
{
    m_run.store(run);
    m_endCount = 0;
}

void liveplay::AddBuf(WavBuf *buffer)
{
    if (buffer == nullptr || buffer->data == nullptr || buffer->frames <= 0)
        return;
    const int frames = std::min<int>(buffer->frames, kBlockFrames);
    const int from = buffer->channels > 0 ? buffer->channels : m_channels;
    buffer->inUse.store(1);
    if (from == m_channels) {
        queue(buffer->data, frames, buffer);
        return;
    }
    // Another channel layout: the first channels are kept, missing ones repeat the last.
    std::vector<int32_t> fitted(static_cast<size_t>(frames) * static_cast<size_t>(m_channels));
    for (int f = 0; f < frames; ++f)
        for (int k = 0; k < m_channels; ++k)
            fitted[static_cast<size_t>(f) * static_cast<size_t>(m_channels)
                + static_cast<size_t>(k)]
                = buffer->data[static_cast<size_t>(f) * static_cast<size_t>(from)
                    + static_cast<size_t>(std::min(k, from - 1))];
    queue(fitted.data(), frames, buffer);
}

initplay *liveplay::Status()
{
    if (!m_render)
        return nullptr;
    const initpublish *s = m_render->GetStatus();
    m_record.playIndex = s->fileIndex;
    m_record.partPosition = s->partPosition;
    m_record.partLength = s->partLength;
    m_record.framesPlayed = s->framesDone;
    m_record.framesToPlay = s->totalFrames;
    return &m_record;
}

// Tests of the play-out pool and mixing: the soft limiter, the mixers with their gains, the
// network ring that splits decoded blocks over play-out blocks, underruns, the pool queue, and
// a pool re-initialised after use.
#include <QtTest>
#include <algorithm>
#include <mutex>

#include "engine/core/playoutmix.h"
#include "engine/core/rtpreceiver.h"
#include "engine/core/wavbufpool.h"
#include "tests/engine/core/receivefixture.h"

namespace {

constexpr int32_t kUnity = 16777216;

struct Block
{
    std::vector<int32_t> samples;
    WavBuf buf;
    Block(int frames, int channels, int32_t first)
        : samples(size_t(frames * channels))
    {
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = first + int32_t(i) * 256;
        buf.data = samples.data();
        buf.frames = frames;
        buf.channels = channels;
        buf.inUse = 1;
    }
};

// The blocks of the pool whose buffers hold anything but silence, or whose state is not empty.
QList<int> blocksNotEmpty(const WavBufPool &pool)
{
    QList<int> found;
    for (int k = 0; k < WavBufPool::kBlocks; ++k) {
        const WavBuf *b = pool.block(k);
        const bool silent = std::all_of(
            b->data, b->data + WavBufPool::kBlockSamples, [](int32_t v) { return v == 0; });
        if (!silent || b->frames != 0 || b->position != 0 || b->inUse.load() != 0)
            found.append(k);
    }
    return found;
}

int fetchCalls = 0;
void countFetch(void *)
{
    ++fetchCalls;
}

} // namespace

class TstPlayoutMix : public QObject
{
    Q_OBJECT

private slots:
    void limiterTableValues();
    void smallSignalsPassUnchanged();
    void fullScaleSumIsHeldBelowClipping();
    void extremeEnvelopeDoesNotWrap();
    void gainsPerSourceAndSide();
    void blocksSplitOverPlayoutBlocks();
    void underrunKeepsMonitorOnly();
    void wideOutputDropsMonitor();
    void poolQueueOrderAndEmptyBlocks();
    void reusedPoolIsSilentWhereNothingWasWritten();
};

void TstPlayoutMix::limiterTableValues()
{
    const int32_t *t = limiterTable();
    QCOMPARE(t[0], int32_t((3932160 / 124) * 65536));
    QCOMPARE(t[33], int32_t(15360 * 65536));
    QCOMPARE(t[4095], int32_t((3932160 / (4 * 4095 + 124)) * 65536));
}

void TstPlayoutMix::smallSignalsPassUnchanged()
{
    // Below the threshold the mixers are exact: unity gain gives back the input.
    std::vector<int32_t> a { 0, 256, -256, 0x10000000, -0x10000000, 0x70000000 };
    std::vector<int32_t> out(a.size());
    int32_t e = 0;
    MixOutput(a.data(), nullptr, out.data(), int(a.size()), kUnity, 0, &e);
    for (size_t i = 0; i < a.size(); ++i)
        QCOMPARE(out[i], a[i]);
    e = 0;
    std::vector<int32_t> half { 0x20000000, -0x20000000 };
    MixOutput(half.data(), half.data(), out.data(), 1, 2, &e); // two sources at unity
    QCOMPARE(out[0], 0x40000000);
    QCOMPARE(out[1], -0x40000000);
}

void TstPlayoutMix::fullScaleSumIsHeldBelowClipping()
{
    std::vector<int32_t> a(4800, INT32_MAX), out(4800);
    int32_t e = 0;
    MixOutput(a.data(), a.data(), out.data(), 2400, 2, &e);
    QVERIFY(e > 0x7C0000);
    // Twice full scale comes out near 0x78000000 (about -0.5 dBFS), never clipped.
    for (int32_t v : out)
        QVERIFY2(v > 0x77000000 && v < 0x7A800000, qPrintable(QString::number(v, 16)));
    // And for the negative half of a square wave.
    std::vector<int32_t> n(4800, INT32_MIN + 1);
    MixOutput(n.data(), n.data(), out.data(), 2400, 2, &e);
    for (int32_t v : out)
        QVERIFY(v < -0x77000000 && v > -0x7A800000);
}

void TstPlayoutMix::extremeEnvelopeDoesNotWrap()
{
    // +40 dB on a full-scale source drives the envelope far past the table's end: the output
    // stays at the ceiling instead of jumping back to an almost unlimited gain.
    std::vector<int32_t> a(2000, INT32_MAX), out(2000);
    int32_t e = 0;
    MixOutput(a.data(), nullptr, out.data(), 2000, 100 * kUnity, 0, &e);
    for (int32_t v : out) {
        QVERIFY(v > 0x70000000);
        QVERIFY(v <= 0x7FFFFF00);
    }
}

void TstPlayoutMix::gainsPerSourceAndSide()
{
    std::vector<int32_t> a { 0x01000000, 0x02000000 }; // one stereo frame
    std::vector<int32_t> b { 0x00100000, 0x00200000 };
    std::vector<int32_t> out(2);
    int32_t e = 0;
    StereoMixOutput(a.data(), b.data(), out.data(), 1, kUnity / 2, kUnity, 2 * kUnity, 0, &e);
    QCOMPARE(out[0], 0x00800000 + 0x00200000);
    QCOMPARE(out[1], 0x02000000);
    StereoMixOutput(nullptr, b.data(), out.data(), 1, kUnity, kUnity, kUnity, kUnity, &e);
    QCOMPARE(out[0], 0x00100000);
    std::vector<int32_t> m(6, 0x00400000);
    MChnMixOutput(m.data(), nullptr, m.data(), 2, kUnity / 4, 0, 3, &e);
    for (int32_t v : m)
        QCOMPARE(v, 0x00100000);
    std::vector<int32_t> rec(2);
    StereoApplyRecAudioLevel(rec.data(), a.data(), 1, kUnity, 0, &e);
    QCOMPARE(rec[0], 0x01000000);
    QCOMPARE(rec[1], 0);
}

void TstPlayoutMix::blocksSplitOverPlayoutBlocks()
{
    PlayoutMix mix;
    Block first(960, 2, 0);
    Block second(960, 2, 0x00100000);
    QVERIFY(mix.push(&first.buf));
    QVERIFY(mix.push(&second.buf));
    std::vector<int32_t> out(512 * 2), received(512 * 2);
    fetchCalls = 0;
    bool later = false;
    QCOMPARE(mix.mix(out.data(), received.data(), 512, 2, 0, 0, kUnity, kUnity, &countFetch,
                 nullptr, &later),
        512);
    QVERIFY(!later);
    QCOMPARE(first.buf.inUse.load(), 1);
    QCOMPARE(received[0], first.samples[0]);
    QCOMPARE(out[1023], first.samples[1023]);
    // The rest of the first block (448 frames) and 64 of the second.
    QCOMPARE(mix.mix(out.data(), received.data(), 512, 2, 0, 0, kUnity, kUnity, &countFetch,
                 nullptr, &later),
        512);
    QVERIFY(later); // the second block follows: fetch after this block
    QCOMPARE(fetchCalls, 0);
    QCOMPARE(first.buf.inUse.load(), 0); // played and released
    QCOMPARE(received[0], first.samples[1024]);
    QCOMPARE(received[2 * 448], second.samples[0]);
    QCOMPARE(out[2 * 511 + 1], second.samples[2 * 63 + 1]);
    // Play out the second block: nothing follows, so the ring asks for more at once.
    later = false;
    QCOMPARE(mix.mix(out.data(), received.data(), 512, 2, 0, 0, kUnity, kUnity, &countFetch,
                 nullptr, &later),
        512);
    QCOMPARE(mix.mix(out.data(), received.data(), 512, 2, 0, 0, kUnity, kUnity, &countFetch,
                 nullptr, &later),
        960 - 64 - 512);
    QCOMPARE(fetchCalls, 1);
    QCOMPARE(second.buf.inUse.load(), 0);
}

void TstPlayoutMix::underrunKeepsMonitorOnly()
{
    PlayoutMix mix;
    std::vector<int32_t> out(256 * 2, 0x01000000), received(256 * 2, 77);
    bool later = false;
    QCOMPARE(mix.mix(out.data(), received.data(), 256, 2, kUnity / 2, kUnity, kUnity, kUnity,
                 nullptr, nullptr, &later),
        0);
    for (int i = 0; i < 256; ++i) {
        QCOMPARE(received[size_t(2 * i)], 0);
        QCOMPARE(out[size_t(2 * i)], 0x00800000); // monitor at half gain on the left
        QCOMPARE(out[size_t(2 * i + 1)], 0x01000000);
    }
}

void TstPlayoutMix::wideOutputDropsMonitor()
{
    PlayoutMix mix;
    Block net(64, 4, 0x00010000);
    mix.push(&net.buf);
    std::vector<int32_t> out(64 * 4, 0x05000000), received(64 * 4);
    bool later = false;
    QCOMPARE(mix.mix(out.data(), received.data(), 64, 4, kUnity, kUnity, kUnity, kUnity, nullptr,
                 nullptr, &later),
        64);
    for (size_t i = 0; i < out.size(); ++i)
        QCOMPARE(out[i], net.samples[i]); // four channels: the monitor is not heard
}

void TstPlayoutMix::poolQueueOrderAndEmptyBlocks()
{
    WavBufPool pool;
    for (int k = 0; k < WavBufPool::kBlocks; ++k) {
        QVERIFY(pool.block(k)->data != nullptr);
        QCOMPARE(pool.block(k)->frames, 0);
        QCOMPARE(pool.isLoaded(k), false);
    }
    pool.block(5)->frames = 10;
    pool.block(2)->frames = 10;
    pool.PlayWriteUdp(5);
    pool.PlayWriteUdp(7); // no frames: not queued
    pool.PlayWriteUdp(2);
    WavBuf *list[WavBufPool::kBlocks];
    QCOMPARE(pool.GetWavBuf(list), 2);
    QCOMPARE(list[0], pool.block(5));
    QCOMPARE(list[1], pool.block(2));
    QCOMPARE(pool.GetWavBuf(list), 0);
    pool.block(3)->inUse = 1;
    QCOMPARE(pool.loadedCount(), 1);
    pool.LoadUnprepare(3);
    QCOMPARE(pool.loadedCount(), 0);
    QVERIFY(pool.block(-1) == nullptr);
    QVERIFY(pool.block(WavBufPool::kBlocks) == nullptr);
}

void TstPlayoutMix::reusedPoolIsSilentWhereNothingWasWritten()
{
    auto record = tk::test::receiveRecord(32, 48000, 2);
    liveudp rx(record.get());
    tk::test::ManualClock clock;
    rx.setClock(&tk::test::ManualClock::read, &clock);
    WavBufPool &pool = rx.pool();
    const WavBufPool &view = pool; // looking does not count as writing
    QCOMPARE(blocksNotEmpty(pool), QList<int>());

    // Dirty use: one block decoded into by the receiver and queued, two filled by hand (one
    // only at its very end), one with a position left behind.
    clock.advanceMs(20);
    QVERIFY(tk::test::deliver(
                rx, tk::test::rtpPacket(10, 0, 0x31323334, 22, tk::test::l16Payload22(240, 0x1234)))
        >= 0);
    {
        std::lock_guard<std::mutex> lock(rx.storeLock());
        pool.PlayUdp(9, &rx);
    }
    QCOMPARE(view.block(9)->frames, 240);
    QCOMPARE(view.block(9)->data[0], 0x1234 << 16);
    QCOMPARE(pool.queued(), 1);
    std::fill_n(pool.block(0)->data, WavBufPool::kBlockSamples, 0x5A5A5A5A);
    pool.block(0)->frames = 100;
    pool.block(127)->data[WavBufPool::kBlockSamples - 1] = -1;
    pool.block(64)->position = 17;
    QCOMPARE(blocksNotEmpty(pool), (QList<int> { 0, 9, 64, 127 }));

    // The receiver's re-initialisation leaves the whole pool silent and empty.
    rx.ReInitPayload();
    QCOMPARE(blocksNotEmpty(pool), QList<int>());
    QCOMPARE(pool.queued(), 0);
    QCOMPARE(pool.loadedCount(), 0);

    // A block written again after that is cleared again by the next re-initialisation.
    pool.block(9)->data[5] = 7;
    pool.block(0)->data[WavBufPool::kBlockSamples / 2] = 7;
    QCOMPARE(blocksNotEmpty(pool), (QList<int> { 0, 9 }));
    pool.InitWavBuf();
    QCOMPARE(blocksNotEmpty(pool), QList<int>());
}

QTEST_GUILESS_MAIN(TstPlayoutMix)
#include "tst_playoutmix.moc"

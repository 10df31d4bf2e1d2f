// Engine to engine in one process: one engine's datagrams go into another engine's receiver on
// the test's clock, and what the second engine plays out is compared with what the first one
// captured: L16 and L24 sample for sample after lag alignment, G.711 and G.722 by tone fit.
#include <QtTest>

#include "engine/codecs/codectables.h"
#include "engine/core/rtpreceiver.h"
#include "tests/engine/core/enginebench.h"
#include "tests/engine/core/enginereplay.h"
#include "tests/engine/core/receivefixture.h"
#include "tests/support/audiocheck.h"

using namespace tk::test;

class TstReceiveEngine : public QObject
{
    Q_OBJECT

private slots:
    void pcmIsBitExact_data();
    void pcmIsBitExact();
    void telephoneCodecs_data();
    void telephoneCodecs();
    void headphoneLevelsAndTalkback();
};

void TstReceiveEngine::pcmIsBitExact_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("bits");
    QTest::newRow("L16 stereo") << int(Codec::L16) << 16;
    QTest::newRow("L24 stereo") << int(Codec::L24) << 24;
}

void TstReceiveEngine::pcmIsBitExact()
{
    QFETCH(int, codec);
    QFETCH(int, bits);
    EngineBench tx;
    tx.configure(codec, 48000, 2);
    tx.start();
    // Noise at half scale: every bit the codec carries counts, and nothing reaches a limiter.
    std::vector<int32_t> input = noiseSignal(48000 * 2, 2, 12345, bits);
    for (auto &v : input)
        v >>= 1;
    for (auto &v : input)
        v &= int32_t(bits >= 32 ? 0xFFFFFFFFu : ~((1u << (32 - bits)) - 1u));
    tx.feed(input, 480);
    QVERIFY(tx.waitForDatagrams(50) >= 50);
    QTest::qWait(200);
    const QList<QByteArray> sent = tx.datagrams();

    EngineBench rxBench;
    rxBench.configure(codec, 48000, 2);
    rxBench.start();
    const auto played = playThroughEngine(rxBench, timed(sent, 48000));
    liveudp *rx = rxBench.core().m_receiver;
    QVERIFY(rx);
    QCOMPARE(rx->lossCount(), 0);
    QCOMPARE(rx->decoderCodec(), codec);
    QCOMPARE(rxBench.record().incomingCodec, codec);
    // Half a second of play-out from the end of the stream, found sample for sample in the
    // input: the lag is whatever it is, the samples are the sent ones.
    const size_t count = 24000 * 2;
    size_t last = played.size();
    while (last > 0 && played[last - 1] == 0)
        --last;
    QVERIFY2(last > count + 9600, qPrintable(QString::number(last)));
    const size_t from = (last - count - 9600) & ~size_t(1);
    QVERIFY2(findExact(input, played, from, count, 2) >= 0,
        "the played samples are not the captured ones");
}

void TstReceiveEngine::telephoneCodecs_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("clockRate");
    QTest::addColumn<double>("minSnr");
    QTest::addColumn<int>("channels"); // of the stream setting; the codecs carry one
    QTest::newRow("G711-A") << int(Codec::G711A) << 8000 << 30.0 << 1;
    QTest::newRow("G711-u") << int(Codec::G711U) << 8000 << 30.0 << 1;
    QTest::newRow("G722") << int(Codec::G722) << 8000 << 25.0 << 1;
    QTest::newRow("G711-A stereo setting") << int(Codec::G711A) << 8000 << 30.0 << 2;
    QTest::newRow("G722 stereo setting") << int(Codec::G722) << 8000 << 25.0 << 2;
}

void TstReceiveEngine::telephoneCodecs()
{
    QFETCH(int, codec);
    QFETCH(int, clockRate);
    QFETCH(double, minSnr);
    QFETCH(int, channels);
    EngineBench tx;
    tx.configure(codec, 48000, channels);
    tx.start();
    const std::vector<int32_t> tone = sineSignal(48000 * 2, 2, 1000.0, 48000.0, 0.4);
    tx.feed(tone, 480);
    QVERIFY(tx.waitForDatagrams(50) >= 50);
    QTest::qWait(200);
    const QList<QByteArray> sent = tx.datagrams();

    EngineBench rxBench;
    rxBench.configure(codec, 48000, channels);
    rxBench.start();
    const auto played = playThroughEngine(rxBench, timed(sent, clockRate));
    liveudp *rx = rxBench.core().m_receiver;
    QVERIFY(rx);
    QCOMPARE(rx->lossCount(), 0);
    QCOMPARE(rx->decoderCodec(), codec);
    // Every 20 ms packet plays as 960 frames at 48 kHz (the smoothed average settles within
    // its eighth-step of that): the targets are set for 20 ms packets and the fill never runs
    // over them, so nothing is dropped to bring it back.
    QVERIFY2(rx->averagePacketFrames() > 952 && rx->averagePacketFrames() <= 960,
        qPrintable(QString::number(rx->averagePacketFrames())));
    QCOMPARE(rx->packetsPerSecond(), 50);
    QCOMPARE(rx->skippedPackets(), 0);
    size_t last = played.size() / 2;
    while (last > 0 && played[2 * last - 2] == 0)
        --last;
    QVERIFY(last > 24000 + 4800);
    const ToneFit fit
        = fitTone(channelOf(played, 2, 0, last - 24000 - 4800, 24000), 1000.0, 48000.0, 0);
    qInfo("%s: %d datagrams, SNR %.1f dB", QTest::currentDataTag(), int(sent.size()), fit.snrDb);
    QVERIFY2(fit.snrDb >= minSnr, qPrintable(QString::number(fit.snrDb)));
}

void TstReceiveEngine::headphoneLevelsAndTalkback()
{
    EngineBench tx;
    tx.configure(Codec::L16, 48000, 2);
    tx.start();
    std::vector<int32_t> input = noiseSignal(48000 * 3, 2, 777, 16);
    for (auto &v : input)
        v = (v >> 2) & int32_t(0xFFFF0000u); // a quarter of full scale: below the limiter
    tx.feed(input, 480);
    QVERIFY(tx.waitForDatagrams(100) >= 100);
    QTest::qWait(200);
    const auto in = timed(tx.datagrams(), 48000);

    EngineBench rxBench;
    rxBench.configure(Codec::L16, 48000, 2);
    rxBench.start();
    rxBench.engine().SetHPLevel(0.0, -6.0206); // unity left, half right
    ManualClock clock;
    liveudp *rx = rxBench.core().m_receiver;
    QVERIFY(rx);
    rx->setClock(&ManualClock::read, &clock);
    std::vector<int32_t> block(256 * 2);
    size_t next = 0;
    int compared = 0, silentWhileTalkback = 0, afterTalkback = 0;
    const int64_t end = in.back().atUs + 400000;
    for (int64_t pull = 0; pull * 256 * 1000000 / 48000 <= end; ++pull) {
        const int64_t at = pull * 256 * 1000000 / 48000;
        while (next < in.size() && in[next].atUs <= at) {
            clock.us = std::max(clock.us, 1000000 + in[next].atUs);
            rxBench.engine().ReceiveUDP(in[next].bytes.data(), int(in[next].bytes.size()));
            ++next;
        }
        clock.us = std::max(clock.us, 1000000 + at);
        if (pull == 200)
            rxBench.engine().SetTalkback(1); // the network audio goes quiet at once
        if (pull == 300)
            rxBench.engine().SetTalkback(0); // and returns after latency + 250 ms
        const int *received = rxBench.engine().ASIOAudioOut(block.data(), 256);
        QVERIFY(received);
        bool any = false;
        for (int i = 0; i < 512; ++i)
            any = any || received[i] != 0;
        if (!any)
            continue;
        for (int i = 0; i < 256; ++i) {
            const int32_t l = block[size_t(2 * i)], r = block[size_t(2 * i + 1)];
            if (pull >= 300 + 64 && pull < 300 + 68)
                continue; // the gate opens within these blocks
            if (pull >= 200 && pull < 300 + 64) {
                // Talkback on, then the gate counting up to (100 + 250) ms = 16800 frames, that
                // is about 66 blocks of 256.
                QCOMPARE(l, 0);
                QCOMPARE(r, 0);
                ++silentWhileTalkback;
            } else {
                QCOMPARE(l, received[2 * i]);
                // -6.0206 dB is a gain of just under one half: within two steps of 2^-24.
                QVERIFY(std::abs(int64_t(r) - int64_t(received[2 * i + 1]) / 2) <= 512);
                ++compared;
                if (pull >= 300 + 70)
                    ++afterTalkback;
            }
        }
    }
    QVERIFY(compared > 48000);
    QVERIFY(silentWhileTalkback >= 100 * 256);
    QVERIFY(afterTalkback > 10000);
    // The stream ended: the play-out has nothing and shows "no input".
    QCOMPARE(rxBench.record().receiveState & 7, 1);
}

QTEST_GUILESS_MAIN(TstReceiveEngine)
#include "tst_receiveengine.moc"

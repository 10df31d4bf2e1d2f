// Tests of the jitter buffer control on a simulated clock: jitter figures, latency targets, and
// scripted network traces (constant, jitter, bursts, reordering, duplicates, losses, SSRC
// changes, sender clock offsets) run through the receiver and its play-out.
#include <QtTest>

#include "engine/core/rtpreceiver.h"
#include "tests/engine/core/receivefixture.h"

using namespace tk::test;

namespace {

constexpr uint32_t kSsrc = 0x0A0B0C0D;

struct Trace
{
    const char *name;
    StreamSim sim;
    Trace(const char *n, int protocol, int jitterWord)
        : name(n)
        , sim(protocol, jitterWord)
    { }
};

void report(const char *name, const StreamSim &s)
{
    qInfo("%s: accepted %d/%d, settled %.1f ms (targets %d ms: %d stored + %d blocks), "
          "concealed %d, skipped %d, placeholders %d, late %d, resyncs %d, state-3 pulls %lld, "
          "longest state-3 run %lld ms, state %d",
        name, s.accepted(), int(s.results.size()), s.settledLatencyMs(), s.rx->totalLatencyMs(),
        s.rx->targetStoredPackets(), s.rx->targetPlayoutBuffers(), s.rx->concealedPackets(),
        s.rx->skippedPackets(), s.rx->placeholdersAdded(), s.rx->lateDropped(), s.rx->resyncCount(),
        static_cast<long long>(s.stateResyncPulls),
        static_cast<long long>(s.longestResyncRunUs / 1000), s.rx->receiveState());
}

// Settled play-out latency (play-out time less send time) against what the targets hold. The
// network adds 2 ms and the trace's own delay; the buffer adds at most its targets, which count
// the block being played in full (about half a packet on average), and the control leaves the
// fill alone while a pull finds it within pps / 64 + 2 = 2 packets of its target, so with the
// pull's 5.3 ms granularity the latency may sit up to about 2.7 packets below the targets.
void checkSettledOnTarget(const StreamSim &s, double traceDelayMs = 0)
{
    const double settled = s.settledLatencyMs();
    const double target = s.rx->totalLatencyMs() + 2;
    QVERIFY2(settled > 0, "nothing was played");
    const QString what = QStringLiteral("settled %1 ms, targets %2 ms").arg(settled).arg(target);
    QVERIFY2(settled <= target + traceDelayMs + 20 + 1, qPrintable(what));
    QVERIFY2(settled >= target - 56, qPrintable(what));
}

// Concealment comes only from the placeholders of the fill correction and from packets that
// never arrived or arrived too late.
void checkConcealedAccountedFor(const StreamSim &s, int lost)
{
    QCOMPARE(s.rx->concealedPackets(), s.rx->placeholdersAdded() + lost + s.rx->lateDropped());
}

} // namespace

class TstJitterBuffer : public QObject
{
    Q_OBJECT

private slots:
    void targetsFromPacketLength();
    void targetsLimitedByStore();
    void jitterAfterOneLongInterval();
    void sequenceWrapIsNotAnError();
    void constantStream_data();
    void constantStream();
    void jitterTraces_data();
    void jitterTraces();
    void burstsRaiseDynamicLatency();
    void reordering();
    void duplicates();
    void lossRuns();
    void longOutageRestartsPrefill();
    void ssrcChange_data();
    void ssrcChange();
    void senderClockOffset_data();
    void senderClockOffset();
    void peerPacketTimes_data();
    void peerPacketTimes();
    void fillAboveTargetIsSkipped();
    void stateDoesNotStayResyncOnTarget();
};

void TstJitterBuffer::targetsFromPacketLength()
{
    StreamSim s(32, 100);
    s.schedule(50, 20000, {});
    s.run(200);
    QCOMPARE(s.rx->packetsPerSecond(), 50);
    QCOMPARE(s.rx->averagePacketFrames(), 960);
    QCOMPARE(s.rx->targetStoredPackets(), 5);
    QCOMPARE(s.rx->targetPlayoutBuffers(), 3); // 20 ms of output is one packet, raised to 3
    QCOMPARE(s.rx->totalLatencyMs(), 160);
}

void TstJitterBuffer::targetsLimitedByStore()
{
    auto record = receiveRecord(32, 48000, 2, 10000);
    liveudp rx(record.get());
    for (int i = 0; i < 100; ++i)
        rx.CheckLatency(64);
    QCOMPARE(rx.averagePacketFrames(), 64);
    QCOMPARE(rx.packetsPerSecond(), 750);
    QCOMPARE(rx.targetStoredPackets(), 507);
    rx.CheckLatency(0); // ignored
    QCOMPARE(rx.averagePacketFrames(), 64);
}

void TstJitterBuffer::jitterAfterOneLongInterval()
{
    auto record = receiveRecord(32, 48000, 2, (200 << 16) | 40);
    liveudp rx(record.get());
    ManualClock clock;
    rx.setClock(&ManualClock::read, &clock);
    // Store a 20 ms stream (PT 0, never decoded here) with one 120 ms interval, then take the
    // packets out one by one: the jitter is measured on their arrival times.
    std::vector<int> seqs;
    for (int i = 0; i < 300; ++i) {
        clock.advanceMs(i == 50 ? 120 : 20);
        // Keep the store away from the prefill threshold: no decoder takes these packets.
        QCOMPARE(deliver(rx, rtpPacket(1000 + i, 0, kSsrc, 96, std::vector<uint8_t>(8, 0))), 0);
        seqs.push_back(1000 + i);
        std::lock_guard<std::mutex> lock(rx.storeLock());
        while (rx.storedPackets() > 0) {
            rx.RecMsg(nullptr);
            if (i == 49)
                QCOMPARE(rx.smoothedJitterUs(), int64_t(0));
            if (i == 50) {
                QCOMPARE(rx.smoothedJitterUs(), int64_t(100000));
                QCOMPARE(rx.peakJitterUs(), int64_t(100000));
                QCOMPARE(rx.dynamicLatencyUs(), int64_t(60000));
            }
            if (i == 51)
                QCOMPARE(rx.smoothedJitterUs(), int64_t(100000));
            if (i == 52)
                QCOMPARE(rx.smoothedJitterUs(), int64_t(95000));
            if (i == 53)
                QCOMPARE(rx.smoothedJitterUs(), int64_t(90250));
            if (i == 95) // 0.9 s after the rise: the peak still holds
                QCOMPARE(rx.peakJitterUs(), int64_t(100000));
            if (i == 110) { // past a second: the peak follows the smoothed jitter
                QCOMPARE(rx.peakJitterUs(), rx.smoothedJitterUs());
                QVERIFY(rx.peakJitterUs() < 100000);
            }
        }
    }
    // Five seconds later the dynamic latency has decayed by 1/256 per second, step by step.
    int64_t d = 60000;
    bool inSeries = false;
    for (int step = 0; step < 8; ++step) {
        if (rx.dynamicLatencyUs() == d && step > 2)
            inSeries = true;
        d -= (d + 255) / 256;
    }
    QVERIFY2(inSeries, qPrintable(QString::number(rx.dynamicLatencyUs())));
    QCOMPARE(rx.sequenceErrors(), 0);
}

void TstJitterBuffer::sequenceWrapIsNotAnError()
{
    auto record = receiveRecord(32);
    liveudp rx(record.get());
    ManualClock clock;
    rx.setClock(&ManualClock::read, &clock);
    for (int i = 0; i < 6; ++i) {
        clock.advanceMs(20);
        deliver(rx, rtpPacket((65533 + i) & 0xFFFF, 0, kSsrc, 96, std::vector<uint8_t>(8, 0)));
        std::lock_guard<std::mutex> lock(rx.storeLock());
        rx.RecMsg(nullptr);
    }
    QCOMPARE(rx.sequenceErrors(), 0);
    clock.advanceMs(20);
    deliver(rx, rtpPacket(7, 0, kSsrc, 96, std::vector<uint8_t>(8, 0)));
    std::lock_guard<std::mutex> lock(rx.storeLock());
    // 3 to 6 are missing (one -1 each), then 7 comes out after the gap.
    for (int i = 0; i < 5; ++i)
        rx.RecMsg(nullptr);
    QCOMPARE(rx.storedPackets(), 0);
    QCOMPARE(rx.sequenceErrors(), 1);
}

void TstJitterBuffer::constantStream_data()
{
    QTest::addColumn<int>("packetFrames");
    QTest::newRow("2.5 ms") << 120;
    QTest::newRow("5 ms") << 240;
    QTest::newRow("10 ms") << 480;
    QTest::newRow("20 ms") << 960;
    QTest::newRow("40 ms") << 1920;
}

void TstJitterBuffer::constantStream()
{
    QFETCH(int, packetFrames);
    const double packetMs = packetFrames / 48.0;
    const int count = int(20000 / packetMs); // 20 s of stream
    StreamSim s(32, 100, packetFrames);
    s.schedule(count, packetMs * 1000, {});
    s.run();
    report(QTest::currentDataTag(), s);
    QCOMPARE(s.accepted(), count);
    QCOMPARE(s.rx->averagePacketFrames(), packetFrames);
    // A clean stream is played whole: nothing concealed, inserted, skipped or lost, and once
    // the play-out has begun it never runs dry.
    QCOMPARE(s.rx->concealedPackets(), 0);
    QCOMPARE(s.rx->placeholdersAdded(), 0);
    QCOMPARE(s.rx->skippedPackets(), 0);
    QCOMPARE(s.rx->lossCount(), 0);
    QCOMPARE(s.rx->lateDropped(), 0);
    QCOMPARE(s.gapFrames, int64_t(0));
    QCOMPARE(s.resyncsDuringStream, 0);
    QCOMPARE(s.rx->smoothedJitterUs(), int64_t(0));
    QCOMPARE(s.rx->dynamicLatencyUs(), int64_t(0));
    // The latency the buffer adds (less the simulated path's 2 ms) is its target, within one
    // packet.
    const double added = s.settledLatencyMs() - 2;
    const QString what = QStringLiteral("added %1 ms, targets %2 ms, packet %3 ms")
                             .arg(added)
                             .arg(s.rx->totalLatencyMs())
                             .arg(packetMs);
    QVERIFY2(std::abs(added - s.rx->totalLatencyMs()) <= packetMs, qPrintable(what));
    QVERIFY(s.longestResyncRunUs < 1000000);
}

void TstJitterBuffer::jitterTraces_data()
{
    QTest::addColumn<int>("spreadMs");
    QTest::addColumn<int>("rangeMs");
    QTest::addColumn<int>("maxLate");
    QTest::newRow("+-5 ms, fixed 100 ms") << 10 << 0 << 0;
    QTest::newRow("+-20 ms, fixed 100 ms") << 40 << 0 << 0;
    QTest::newRow("+-20 ms, dynamic 40..240 ms") << 40 << 200 << 0;
    // A spread of 120 ms against a peak-driven target of about that much: a few per cent of
    // the packets come too late.
    QTest::newRow("+-60 ms, dynamic 40..240 ms") << 120 << 200 << 180;
}

void TstJitterBuffer::jitterTraces()
{
    QFETCH(int, spreadMs);
    QFETCH(int, rangeMs);
    QFETCH(int, maxLate);
    const int latency = rangeMs ? 40 : 100;
    StreamSim s(32, (rangeMs << 16) | latency);
    s.schedule(3000, 20000, uniformJitter(3000, spreadMs, 7));
    s.run();
    report(QTest::currentDataTag(), s);
    QCOMPARE(s.accepted(), 3000);
    QVERIFY(s.rx->lateDropped() <= maxLate);
    checkConcealedAccountedFor(s, 0);
    QCOMPARE(s.resyncsDuringStream, 0);
    if (rangeMs == 0)
        QCOMPARE(s.rx->dynamicLatencyUs(), int64_t(0));
    else
        QVERIFY(s.rx->dynamicLatencyUs() > 0);
    checkSettledOnTarget(s, spreadMs);
    QVERIFY(s.longestResyncRunUs < 600000);
    QCOMPARE(s.rx->receiveState(), 1); // played out: no input
}

void TstJitterBuffer::burstsRaiseDynamicLatency()
{
    StreamSim s(32, (400 << 16) | 40);
    s.schedule(3000, 20000, bursts(3000, 3000, 200));
    s.run();
    report("bursts", s);
    QCOMPARE(s.accepted(), 3000);
    // The first stall exceeds the 40 ms buffer; the dynamic latency then covers the next ones.
    QVERIFY(s.rx->dynamicLatencyUs() >= 150000);
    QVERIFY(s.rx->totalLatencyMs() >= 200);
    const int early = s.rx->concealedPackets();
    QVERIFY(early <= 30);
}

void TstJitterBuffer::reordering()
{
    StreamSim s(32, 100);
    s.schedule(1000, 20000, {});
    for (size_t i = 100; i + 1 < s.packets.size(); i += 10)
        s.packets[i].arriveUs = s.packets[i + 1].arriveUs + 3000; // i arrives after i + 1
    s.run();
    report("reordering", s);
    QCOMPARE(s.accepted(), 1000);
    QCOMPARE(s.rx->lateDropped(), 0);
    QCOMPARE(s.rx->lossCount(), 0);
    checkConcealedAccountedFor(s, 0);
    QCOMPARE(s.resyncsDuringStream, 0);
    checkSettledOnTarget(s, 3);
}

void TstJitterBuffer::duplicates()
{
    StreamSim s(32, 100);
    s.schedule(1000, 20000, {});
    const size_t n = s.packets.size();
    for (size_t i = 0; i < n; ++i) {
        StreamSim::Packet copy = s.packets[i];
        copy.arriveUs += 1000;
        s.packets.push_back(copy);
    }
    s.run();
    report("duplicates", s);
    QCOMPARE(s.accepted(), 2000); // a dropped copy is answered 0 as well
    checkConcealedAccountedFor(s, 0);
    QCOMPARE(s.rx->lossCount(), 0);
    QCOMPARE(s.rx->repeatResult(), 1);
    checkSettledOnTarget(s);
}

void TstJitterBuffer::lossRuns()
{
    StreamSim s(32, 100);
    s.schedule(2000, 20000, {});
    int lost = 0;
    for (size_t i = 200; i + 3 < s.packets.size(); i += 100) {
        for (size_t k = 0; k < 3; ++k)
            s.packets[i + k].lost = true;
        lost += 3;
    }
    s.run();
    report("loss runs", s);
    QCOMPARE(s.accepted(), 2000 - lost);
    QCOMPARE(s.rx->lossCount(), lost);
    checkConcealedAccountedFor(s, lost);
    QCOMPARE(s.resyncsDuringStream, 0);
    QCOMPARE(s.rx->skippedPackets(), 0);
    checkSettledOnTarget(s);
}

void TstJitterBuffer::longOutageRestartsPrefill()
{
    StreamSim s(32, 100);
    s.schedule(1000, 20000, {});
    for (size_t i = 300; i < 330; ++i)
        s.packets[i].lost = true; // 600 ms without packets
    s.run();
    report("outage", s);
    // The store ran dry: the buffer refilled from the packets after the outage and played on.
    QCOMPARE(s.resyncsDuringStream, 1);
    QVERIFY(s.rx->concealedPackets() <= s.rx->placeholdersAdded() + 2);
    checkSettledOnTarget(s);
    QVERIFY(s.longestResyncRunUs < 600000);
}

void TstJitterBuffer::ssrcChange_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<int>("refused");
    QTest::newRow("RTP") << 32 << 0;
    QTest::newRow("SIP call") << 34 << liveudp::kSsrcSwitchPackets - 1;
}

void TstJitterBuffer::ssrcChange()
{
    QFETCH(int, protocol);
    QFETCH(int, refused);
    StreamSim s(protocol, 100);
    s.schedule(1500, 20000, {});
    for (size_t i = 700; i < s.packets.size(); ++i) {
        s.packets[i].ssrc = 0x99887766;
        s.packets[i].seq = int(20000 + i);
    }
    s.run();
    report(QTest::currentDataTag(), s);
    QCOMPARE(int(std::count(s.results.begin(), s.results.end(), 5)), refused);
    QCOMPARE(s.accepted(), 1500 - refused);
    QCOMPARE(s.record->peerSsrc, int32_t(qFromBigEndian(0x99887766u)));
    // The new stream plays and settles on target. Outside a call the new numbers look like a
    // gap until max(pps, 20) / 4 = 12 packets are missing and the stream is taken afresh.
    const int gap = protocol == 34 ? 0 : 12;
    QCOMPARE(s.rx->concealedPackets(), s.rx->placeholdersAdded() + gap);
    checkSettledOnTarget(s);
    QVERIFY(s.longestResyncRunUs < 600000);
}

void TstJitterBuffer::senderClockOffset_data()
{
    QTest::addColumn<double>("ppm");
    QTest::newRow("+100 ppm") << 100.0;
    QTest::newRow("-100 ppm") << -100.0;
}

void TstJitterBuffer::senderClockOffset()
{
    QFETCH(double, ppm);
    StreamSim s(32, 100);
    // A sender whose clock runs fast sends its 20 ms packets slightly more often.
    s.schedule(6000, 20000.0 / (1.0 + ppm * 1e-6), {});
    s.run();
    report(QTest::currentDataTag(), s);
    QCOMPARE(s.accepted(), 6000);
    checkConcealedAccountedFor(s, 0);
    QCOMPARE(s.rx->lossCount(), 0);
    QCOMPARE(s.resyncsDuringStream, 0);
    checkSettledOnTarget(s);
}

void TstJitterBuffer::peerPacketTimes_data()
{
    QTest::addColumn<int>("packetFrames");
    QTest::addColumn<double>("pace");
    QTest::addColumn<int>("latencyMs");
    // A SIP peer's L16 stereo at 48 kHz: 768 bytes every 4 ms (what baresip sends with its
    // tone source) up to 3840 bytes every 20 ms and more. Its tone source is paced by a
    // sleeping thread, not by a sound card: on the wire it delivered 45.3 to 46.5 thousand
    // frames a second instead of 48000, so the slow rows send 4 % fewer packets than the
    // packet time says.
    for (int latency : { 0, 100 }) {
        for (int frames : { 192, 240, 480, 960, 1920 }) {
            for (double pace : { 1.0, 0.96 }) {
                const QByteArray tag = QByteArray::number(frames / 48.0) + " ms, "
                    + (pace < 1 ? "4 % slow" : "on time") + ", latency "
                    + QByteArray::number(latency);
                QTest::newRow(tag.constData()) << frames << pace << latency;
            }
        }
    }
}

void TstJitterBuffer::peerPacketTimes()
{
    QFETCH(int, packetFrames);
    QFETCH(double, pace);
    QFETCH(int, latencyMs);
    const double packetMs = packetFrames / 48.0;
    const int count = int(10000 / packetMs * pace); // 10 s at the sender's pace
    StreamSim s(34, latencyMs, packetFrames);
    s.payloadType = 97;
    NegotiatedReceiveFormat f;
    f.payloadType = 97;
    std::strcpy(f.encoding, "L16");
    f.channels = 2;
    f.clockRate = 48000;
    s.rx->setNegotiatedFormat(&f);
    s.schedule(count, packetMs * 1000 / pace, {});
    s.run(200);
    report(QTest::currentDataTag(), s);
    QCOMPARE(s.accepted(), count);
    QCOMPARE(s.rx->averagePacketFrames(), packetFrames);
    QCOMPARE(s.rx->decodedChannels(), 2);
    // Once the play-out has begun, it never falls silent while the peer sends.
    QCOMPARE(s.gapFrames, int64_t(0));
    QCOMPARE(s.resyncsDuringStream, 0);
    QCOMPARE(s.rx->lossCount(), 0);
    if (pace == 1.0) {
        QCOMPARE(s.concealedDuringStream, 0);
    } else {
        // What the peer does not send is concealed, and not much more: 4 % of the packets
        // played, plus what the fill correction adds back at once to regain its target.
        const double played = 10000 / packetMs;
        const int missing = int(played - count);
        const int target = s.rx->targetStoredPackets() + s.rx->targetPlayoutBuffers();
        const QString what = QStringLiteral("concealed %1, missing %2, targets %3")
                                 .arg(s.concealedDuringStream)
                                 .arg(missing)
                                 .arg(target);
        QVERIFY2(s.concealedDuringStream <= missing + target + 2, qPrintable(what));
    }
}

void TstJitterBuffer::fillAboveTargetIsSkipped()
{
    StreamSim s(32, 100);
    s.schedule(1000, 20000, {});
    // From packet 300 on the path is 100 ms faster: five packets more wait in the store.
    for (size_t i = 0; i < 300; ++i)
        s.packets[i].arriveUs += 100000;
    s.run();
    report("step", s);
    QVERIFY(s.rx->skippedPackets() >= 3);
    QVERIFY(s.rx->skippedPackets() <= 5);
    checkConcealedAccountedFor(s, 0);
    checkSettledOnTarget(s);
}

namespace {

// A receiver after its prefill on a 20 ms L16 stream, with a hand-driven play-out: each step
// delivers packets, releases played blocks and pulls once.
struct HandPlayout
{
    std::unique_ptr<initlive> record = receiveRecord(32);
    std::unique_ptr<liveudp> rx;
    ManualClock clock;
    std::vector<WavBuf *> handed;
    int seq = 100;

    HandPlayout()
    {
        rx = std::make_unique<liveudp>(record.get());
        rx->setClock(&ManualClock::read, &clock);
        while (rx->prefilling())
            send();
        pull();
    }
    void send()
    {
        clock.advanceMs(20);
        deliver(*rx, rtpPacket(seq, 0, kSsrc, 22, l16Payload22(960, 5)));
        ++seq;
    }
    int pull(int release = 0)
    {
        for (int i = 0; i < release && !handed.empty(); ++i) {
            handed.front()->inUse.store(0);
            handed.erase(handed.begin());
        }
        WavBuf *list[WavBufPool::kBlocks];
        const int n = rx->SendAudio(list);
        handed.insert(handed.end(), list, list + n);
        return n;
    }
};

} // namespace

void TstJitterBuffer::stateDoesNotStayResyncOnTarget()
{
    HandPlayout h;
    const int target = h.rx->targetStoredPackets();
    QCOMPARE(target, 5);
    while (h.rx->storedPackets() < target + 2)
        h.send();
    // Two packets above target, one in and one out per step: the counter runs up.
    const int threshold = 2 * h.rx->packetsPerSecond();
    int steps = 0;
    while (h.rx->latencyCounter() <= threshold && steps++ < 1000) {
        h.send();
        h.pull(1);
        QCOMPARE(h.rx->storedPackets() - target, 2);
    }
    QVERIFY(h.rx->latencyCounter() > threshold);
    h.clock.advanceMs(600); // past any earlier hold
    // Two blocks played at once: the top-up takes two packets and the fill is back on target
    // just as the counter is over its threshold. Nothing is corrected, and nothing is shown.
    h.pull(2);
    QCOMPARE(h.rx->storedPackets(), target);
    QCOMPARE(h.rx->skippedPackets(), 0);
    QCOMPARE(h.rx->placeholdersAdded(), 0);
    QCOMPARE(h.rx->latencyCounter(), 0);
    QCOMPARE(h.rx->receiveState(), 0);
    for (int i = 0; i < 200; ++i) {
        h.send();
        h.pull(1);
        QVERIFY(h.rx->receiveState() != 3);
    }
}

QTEST_GUILESS_MAIN(TstJitterBuffer)
#include "tst_jitterbuffer.moc"

// Tests of the receiver's datagram path: result codes, header parsing and extensions, the packet
// store (duplicates, overflow across the sequence wrap, ordered take-out), SSRC handling in and
// out of calls, and the receive-state hold.
#include <QtTest>

#include "engine/codecs/g711.h"
#include "engine/core/rtpreceiver.h"
#include "tests/engine/core/receivefixture.h"

using namespace tk::test;

namespace {

constexpr uint32_t kSsrc = 0x01020304;

std::vector<uint8_t> pcmuPayload(int n, uint8_t v = 0xFF)
{
    return std::vector<uint8_t>(size_t(n), v);
}

// The media path list of a call whose SDP names address (one path).
struct CallPaths
{
    RtpPath paths[kRtpPathCount] = {};
    explicit CallPaths(const char *address, int port = 5004)
    {
        paths[0].port = port;
        std::strncpy(paths[0].address, address, sizeof paths[0].address - 1);
    }
};

// The stream a call agreed on: payload type pt in the encoding named.
NegotiatedReceiveFormat negotiated(int pt, const char *encoding, int rate = 8000)
{
    NegotiatedReceiveFormat f;
    f.payloadType = pt;
    std::strncpy(f.encoding, encoding, sizeof f.encoding - 1);
    f.clockRate = rate;
    return f;
}

int from(liveudp &rx, const std::vector<uint8_t> &d, const char *address, int port)
{
    return rx.ReceiveUDPFrom(d.data(), int(d.size()), address, port);
}

// A receiver whose prefill has completed on a first stream, with its store and history emptied
// again: datagrams then stay in the store until something takes them out.
struct Primed
{
    std::unique_ptr<initlive> record;
    std::unique_ptr<liveudp> rx;
    ManualClock clock;

    explicit Primed(int protocol = 32)
    {
        record = receiveRecord(protocol);
        rx = std::make_unique<liveudp>(record.get());
        rx->setClock(&ManualClock::read, &clock);
        for (int seq = 40000; rx->prefilling() && seq < 40100; ++seq) {
            clock.advanceMs(20);
            deliver(*rx, rtpPacket(seq, 0, kSsrc, 22, l16Payload22(960, 7)));
        }
        rx->ResetReceiver(2);
    }
    int send(int seq, int pt = 0, uint32_t ssrc = kSsrc, int bytes = 160)
    {
        clock.advanceMs(20);
        return deliver(*rx, rtpPacket(seq, 0, ssrc, pt, pcmuPayload(bytes)));
    }
    int take(unsigned char *dst = nullptr)
    {
        std::lock_guard<std::mutex> lock(rx->storeLock());
        return rx->RecMsg(dst);
    }
};

// Datagrams of one stream, 20 ms apart with a little jitter: pt 0 carries µ-law tones, pt 22
// the program's L16. Every 37th packet is lost, every 41st sent twice, one malformed datagram
// and, from packet from on, a new SSRC.
std::vector<TimedDatagram> messyStream(int pt, int count, int seq0, int switchFrom = -1)
{
    std::vector<TimedDatagram> out;
    for (int i = 0; i < count; ++i) {
        if (i % 37 == 36)
            continue;
        const uint32_t ssrc = switchFrom >= 0 && i >= switchFrom ? 0x0A0B0C0D : kSsrc;
        const int seq = (seq0 + i) & 0xFFFF;
        std::vector<uint8_t> payload = pt == 0 ? pcmuPayload(160, uint8_t(0x20 + i % 90))
                                               : l16Payload22(960, int16_t(300 * (i % 50) - 7000));
        TimedDatagram d;
        d.atUs = int64_t(i) * 20000 + (i * 7919 % 9) * 1000;
        d.bytes = rtpPacket(seq, uint32_t(i * (pt == 0 ? 160 : 960)), ssrc, pt, payload);
        out.push_back(d);
        if (i % 41 == 40)
            out.push_back(d);
        if (i == count / 2) {
            d.bytes = { 0x40, 0, 1, 2 };
            out.push_back(d);
        }
    }
    return out;
}

// What a receiver shows after a stream: its figures and the record it wrote back.
std::vector<int64_t> receiverFigures(liveudp &rx, const initlive &record)
{
    std::vector<int64_t> f { rx.storedPackets(), rx.targetStoredPackets(),
        rx.targetPlayoutBuffers(), rx.totalLatencyMs(), rx.totalBuffered(), rx.buffersInUse(),
        rx.packetsPerSecond(), rx.averagePacketFrames(), rx.smoothedJitterUs(), rx.peakJitterUs(),
        rx.dynamicLatencyUs(), rx.latencyMs(), rx.latencyCounter(), rx.rangeMs(),
        rx.sequenceErrors(), rx.lossCount(), rx.concealedPackets(), rx.skippedPackets(),
        rx.placeholdersAdded(), rx.bridgedPackets(), rx.lateDropped(), rx.resyncCount(),
        rx.oversizePackets(), rx.wrongSourcePackets(), rx.malformedDatagrams(),
        rx.wrongPayloadDatagrams(), rx.latchedSources(), rx.repeatResult(), rx.peerFigureA(),
        rx.peerFigureB(), rx.peerByteFigure(), rx.decoderCodec(), rx.currentDecoder(),
        rx.decodedChannels(), rx.networkSampleRate(), rx.streamBitRate(), rx.mpegFrameBytes(),
        rx.lastSequence(), rx.newStream(), rx.prefilling(), rx.warnResync(), rx.receiveState() };
    for (int i = 0; i < 5; ++i)
        f.push_back(rx.historyEntry(i));
    for (int i = 0; i < liveudp::kHistorySamples; ++i)
        f.push_back(rx.concealmentSample(i));
    const auto *bytes = reinterpret_cast<const unsigned char *>(&record);
    f.insert(f.end(), bytes, bytes + sizeof record);
    return f;
}

} // namespace

class TstRtpReceiver : public QObject
{
    Q_OBJECT

private slots:
    void primedReceiverKeepsPackets();
    void resultCodes_data();
    void resultCodes();
    void extensionFigures_data();
    void extensionFigures();
    void remoteFlagsExtension();
    void duplicatesAndRepeatResult();
    void fullStoreReplacesOldestAcrossWrap();
    void storeBookkeepingMatchesTheSlots();
    void takeOutFollowsHistory();
    void lateAndPlaceholderTakeOut();
    void ssrcFilterRefusesOthers();
    void callStraySsrcDoesNotClearStore();
    void callFollowsRestartedSender();
    void onlyTheCallsSourceIsPlayed();
    void callSourceIsTheSdpAddress();
    void natPeerIsHeardFromItsSource();
    void receiveStateShowsWrongSource();
    void callPayloadTypes_data();
    void callPayloadTypes();
    void strayDatagramsChangeNothing_data();
    void strayDatagramsChangeNothing();
    void receiveStateHold();
    void renewedReceiverIsLikeANewOne_data();
    void renewedReceiverIsLikeANewOne();
};

void TstRtpReceiver::primedReceiverKeepsPackets()
{
    Primed p;
    QVERIFY(!p.rx->prefilling());
    QCOMPARE(p.rx->storedPackets(), 0);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(p.send(100 + i), 0);
    QCOMPARE(p.rx->storedPackets(), 20);
    QCOMPARE(p.record->peerSsrc, int32_t(qFromBigEndian(kSsrc)));
}

void TstRtpReceiver::resultCodes_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("added"); // slots the datagram itself occupies afterwards
    QTest::addColumn<int>("malformed"); // counted as not a packet of the stream
    QTest::addColumn<int>("wrongPayload");

    auto bytes = [](const std::vector<uint8_t> &v) {
        return QByteArray(reinterpret_cast<const char *>(v.data()), int(v.size()));
    };
    const auto good = rtpPacket(7, 0, kSsrc, 0, pcmuPayload(160));
    QTest::newRow("accepted") << bytes(good) << 0 << 1 << 0 << 0;
    QTest::newRow("11 bytes") << bytes(good).left(11) << -1 << 0 << 0 << 0;
    QTest::newRow("header only") << bytes(good).left(12) << 1 << 1 << 0 << 0;
    // Whatever cannot be a packet of the stream is dropped before the store: the two packets
    // stored before it stay.
    QByteArray v1 = bytes(good);
    v1[0] = char(0x40);
    QTest::newRow("version 1") << v1 << 1 << 0 << 1 << 0;
    QByteArray v0 = bytes(good);
    v0[0] = char(0x00);
    QTest::newRow("version 0") << v0 << 1 << 0 << 1 << 0;
    QByteArray pad = bytes(rtpPacket(7, 0, kSsrc, 0, pcmuPayload(20), 0, nullptr, 4));
    pad[pad.size() - 1] = char(200);
    QTest::newRow("padding past start") << pad << 2 << 0 << 1 << 0;
    QByteArray csrc = bytes(rtpPacket(7, 0, kSsrc, 0, pcmuPayload(8)));
    csrc[0] = char(0x8F);
    QTest::newRow("csrc count past end") << csrc << 2 << 0 << 1 << 0;
    RtpExtension cut;
    cut.id[0] = 'T';
    cut.id[1] = 'K';
    QByteArray extHead = bytes(rtpPacket(7, 0, kSsrc, 0, {}, 0, &cut)).left(14);
    QTest::newRow("extension header cut") << extHead << 2 << 0 << 1 << 0;
    RtpExtension longer;
    longer.id[0] = 'L';
    longer.id[1] = 'N';
    longer.data = { 1, 2, 3, 4 };
    longer.statedWords = 300;
    QTest::newRow("extension longer than datagram")
        << bytes(rtpPacket(7, 0, kSsrc, 0, pcmuPayload(16), 0, &longer)) << 2 << 0 << 1 << 0;
    QTest::newRow("16384 bytes") << bytes(rtpPacket(7, 0, kSsrc, 0, pcmuPayload(16372))) << 3 << 0
                                 << 1 << 0;
    QTest::newRow("16383 bytes") << bytes(rtpPacket(7, 0, kSsrc, 0, pcmuPayload(16371))) << 0 << 1
                                 << 0 << 0;
    // An RTCP receiver report on the RTP port (RFC 5761): payload type 201 & 0x7F.
    QByteArray rtcp = bytes(rtpPacket(1, 0, kSsrc, 0, pcmuPayload(20)));
    rtcp[1] = char(201);
    QTest::newRow("RTCP report") << rtcp << 4 << 0 << 0 << 1;
    // Outside a call every other payload type may be a stream: the program's own frames (22),
    // MPEG audio (14), the MPEG-TS stop packet (33) and extension-only frames are stored.
    QTest::newRow("own format 22")
        << bytes(rtpPacket(7, 0, kSsrc, 22, l16Payload22(8, 1))) << 0 << 1 << 0 << 0;
    QTest::newRow("MPEG-TS 33") << bytes(rtpPacket(7, 0, kSsrc, 33, pcmuPayload(188))) << 0 << 1
                                << 0 << 0;
    RtpExtension lf;
    lf.id[0] = 'L';
    lf.id[1] = 'F';
    lf.data = { 1, 2, 3, 4 };
    QTest::newRow("extension only")
        << bytes(rtpPacket(7, 0, kSsrc, 0, {}, 0, &lf)) << 1 << 1 << 0 << 0;
}

void TstRtpReceiver::resultCodes()
{
    QFETCH(QByteArray, datagram);
    QFETCH(int, result);
    QFETCH(int, added);
    QFETCH(int, malformed);
    QFETCH(int, wrongPayload);
    Primed p;
    QCOMPARE(p.send(1), 0);
    QCOMPARE(p.send(2), 0);
    const int r = p.rx->ReceiveUDP(
        reinterpret_cast<const unsigned char *>(datagram.constData()), int(datagram.size()));
    QCOMPARE(r, result);
    QCOMPARE(p.rx->storedPackets(), 2 + added);
    QCOMPARE(p.rx->malformedDatagrams(), malformed);
    QCOMPARE(p.rx->wrongPayloadDatagrams(), wrongPayload);
    QCOMPARE(p.take(), 160); // the packets before it play on in order
    QCOMPARE(p.take(), 160);
}

void TstRtpReceiver::extensionFigures_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("statedWords");
    QTest::addColumn<int>("figureA");
    QTest::addColumn<int>("figureB");
    QTest::addColumn<int>("byteFigure");
    const QByteArray d8 = QByteArray::fromHex("0102030405060708");
    QTest::newRow("TK") << QByteArray("TK") << d8 << -1 << 0x0304 << 0x0102 << 0;
    QTest::newRow("RX") << QByteArray("RX") << d8 << -1 << 0x0708 << 0x0506 << 0;
    QTest::newRow("LR") << QByteArray("LR") << d8 << -1 << -1 << 0 << 4;
    QTest::newRow("SE") << QByteArray("SE") << d8 << -1 << -1 << 0 << 1;
    QTest::newRow("LN ignored") << QByteArray("LN") << d8 << -1 << -1 << 0 << 0;
    // A stated length too short for the fields: nothing is read past it.
    QTest::newRow("RX shorter than its fields") << QByteArray("RX") << d8 << 1 << -1 << 0 << 0;
    QTest::newRow("TK of no words") << QByteArray("TK") << d8 << 0 << -1 << 0 << 0;
}

void TstRtpReceiver::extensionFigures()
{
    QFETCH(QByteArray, id);
    QFETCH(QByteArray, data);
    QFETCH(int, statedWords);
    QFETCH(int, figureA);
    QFETCH(int, figureB);
    QFETCH(int, byteFigure);
    Primed p;
    RtpExtension ext;
    ext.id[0] = id[0];
    ext.id[1] = id[1];
    ext.data.assign(data.begin(), data.end());
    ext.statedWords = statedWords;
    auto d = rtpPacket(9, 0, kSsrc, 0, pcmuPayload(40), 0, &ext);
    QCOMPARE(deliver(*p.rx, d), 0);
    QCOMPARE(p.rx->peerFigureA(), figureA);
    QCOMPARE(p.rx->peerFigureB(), figureB);
    QCOMPARE(p.rx->peerByteFigure(), byteFigure);
    // The payload starts right after the whole extension, whatever its stated length says.
    unsigned char out[liveudp::kSlotBytes];
    const int extBytes = 4 + 4 * (statedWords >= 0 ? statedWords : 2);
    QCOMPARE(p.take(out), 40 + 8 - (extBytes - 4));
}

void TstRtpReceiver::remoteFlagsExtension()
{
    Primed p;
    RtpExtension lf;
    lf.id[0] = 'L';
    lf.id[1] = 'F';
    lf.data = { 0x81, 0, 0, 0x05, 0x10, 0x20, 0x30, 0x40, 0xEE, 0xEE, 0xEE, 0xEE };
    QCOMPARE(deliver(*p.rx, rtpPacket(20, 0, kSsrc, 0, pcmuPayload(16), 0, &lf)), 0);
    const uint8_t want[8] = { 0x81, 0, 0, 0x05, 0x10, 0x20, 0x30, 0x40 };
    QCOMPARE(std::memcmp(p.record->receivedRemoteFlags, want, 8), 0);
    // One word only: four bytes are copied, the rest stays as it was.
    lf.data = { 0x01, 0x02, 0x03, 0x04 };
    QCOMPARE(deliver(*p.rx, rtpPacket(21, 0, kSsrc, 0, pcmuPayload(16), 0, &lf)), 0);
    const uint8_t after[8] = { 0x01, 0x02, 0x03, 0x04, 0x10, 0x20, 0x30, 0x40 };
    QCOMPARE(std::memcmp(p.record->receivedRemoteFlags, after, 8), 0);
}

void TstRtpReceiver::duplicatesAndRepeatResult()
{
    Primed p;
    // Every packet twice: the copies are dropped and the sampler sees one copy per packet.
    for (int seq = 10; seq < 200; ++seq) {
        QCOMPARE(p.send(seq), 0);
        QCOMPARE(p.send(seq), 0);
        if (seq % 10 == 0) {
            while (p.rx->storedPackets() > 0)
                p.take();
        }
    }
    QCOMPARE(p.rx->repeatResult(), 1);
    QVERIFY(p.rx->storedPackets() <= 10);
}

void TstRtpReceiver::fullStoreReplacesOldestAcrossWrap()
{
    Primed p;
    // 512 packets up to 65535, then 0 and 1: each new one replaces the oldest in serial order.
    const int first = 65536 - liveudp::kSlots;
    for (int i = 0; i < liveudp::kSlots; ++i)
        QCOMPARE(p.send(first + i), 0);
    QCOMPARE(p.rx->storedPackets(), liveudp::kSlots);
    QCOMPARE(p.send(0), 0);
    QCOMPARE(p.send(1), 0);
    QCOMPARE(p.rx->storedPackets(), liveudp::kSlots);
    std::vector<int> order;
    while (p.take() > 0)
        order.push_back(p.rx->historyEntry(4));
    QCOMPARE(int(order.size()), liveudp::kSlots);
    QCOMPARE(order.front(), first + 2);
    QCOMPARE(order[order.size() - 3], 65535);
    QCOMPARE(order[order.size() - 2], 0);
    QCOMPARE(order.back(), 1);
}

// A long mixed run of new packets, duplicates, take-outs, latency increases and resets: after
// every step the count of stored packets is the count of occupied slots, a new packet lands in
// the lowest free slot, a copy of a stored packet is dropped without taking a slot, and the
// placeholders come out first.
void TstRtpReceiver::storeBookkeepingMatchesTheSlots()
{
    Primed p;
    uint32_t random = 12345;
    const auto next = [&random](uint32_t below) {
        random = random * 1664525u + 1013904223u;
        return (random >> 8) % below;
    };
    const auto occupied = [&p] {
        int n = 0;
        for (int i = 0; i < liveudp::kSlots; ++i)
            n += p.rx->slotTag(i) != 0 ? 1 : 0;
        return n;
    };
    const auto slotOf = [&p](int seq) {
        for (int i = 0; i < liveudp::kSlots; ++i)
            if (p.rx->slotTag(i) == seq + 1)
                return i;
        return -1;
    };
    int base = 65000; // the window of sequence numbers crosses the wrap
    int latency = 100;
    int placeholders = 0;
    for (int step = 0; step < 6000; ++step) {
        const uint32_t what = next(100);
        if (what < 60) {
            const int seq = (base + int(next(700))) & 0xFFFF;
            const int before = p.rx->storedPackets();
            const bool stored = slotOf(seq) >= 0;
            int lowestFree = -1;
            for (int i = 0; i < liveudp::kSlots && lowestFree < 0; ++i)
                if (p.rx->slotTag(i) == 0)
                    lowestFree = i;
            QCOMPARE(p.send(seq), 0);
            if (stored) {
                QCOMPARE(p.rx->storedPackets(), before);
            } else if (lowestFree >= 0) {
                QCOMPARE(slotOf(seq), lowestFree);
                QCOMPARE(p.rx->storedPackets(), before + 1);
            }
        } else if (what < 96) {
            const int result = p.take();
            if (placeholders > 0) {
                QCOMPARE(result, -2);
                --placeholders;
            } else {
                QVERIFY(result != -2);
            }
            base = (base + 1) & 0xFFFF;
        } else if (what < 98) {
            // A longer latency adds placeholder slots, which come out before any packet.
            const int before = p.rx->placeholdersAdded();
            latency += 40;
            p.rx->setOption(LIBOPT_JITTER, latency);
            placeholders += p.rx->placeholdersAdded() - before;
        } else {
            p.rx->ResetReceiver(1);
            placeholders = 0;
            QCOMPARE(p.rx->storedPackets(), 0);
        }
        QCOMPARE(p.rx->storedPackets(), occupied());
    }
}

void TstRtpReceiver::takeOutFollowsHistory()
{
    Primed p;
    for (int seq = 10; seq <= 14; ++seq)
        QCOMPARE(p.send(seq), 0);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(p.take(), 160);
    QCOMPARE(p.send(16), 0);
    QCOMPARE(p.take(), -1); // 15 is missing
    QCOMPARE(p.rx->historyEntry(4), 15);
    QCOMPARE(p.rx->storedPackets(), 1);
    QCOMPARE(p.take(), 160); // then 16
    QCOMPARE(p.rx->historyEntry(4), 16);
    QCOMPARE(p.take(), 0); // empty
}

void TstRtpReceiver::lateAndPlaceholderTakeOut()
{
    Primed p;
    for (int seq = 10; seq <= 14; ++seq)
        p.send(seq);
    for (int i = 0; i < 5; ++i)
        p.take();
    // 13 again (late, not a duplicate any more since it left the store) and 15.
    p.send(13, 0, kSsrc, 100);
    p.send(15, 0, kSsrc, 120);
    QCOMPARE(p.take(), 120);
    QCOMPARE(p.rx->lateDropped(), 1);
    QCOMPARE(p.rx->storedPackets(), 0);
    // A placeholder comes out before any stored packet.
    p.send(16);
    p.rx->setOption(LIBOPT_JITTER, 100); // the same latency: no placeholders
    QCOMPARE(p.rx->placeholdersAdded(), 0);
    QCOMPARE(p.rx->currentDecoder(), 10);
    QCOMPARE(p.rx->packetsPerSecond(), 50);
    p.rx->setOption(LIBOPT_JITTER, 200); // +100 ms at 50 packets per second
    QCOMPARE(p.rx->placeholdersAdded(), 5);
    QCOMPARE(p.rx->latencyMs(), 200);
    QCOMPARE(p.take(), -2);
    QCOMPARE(p.rx->storedPackets(), 5);
}

void TstRtpReceiver::ssrcFilterRefusesOthers()
{
    auto record = receiveRecord(32);
    liveudp rx(record.get());
    rx.setOption(LIBOPT_SSRC_FILTER, 1);
    QCOMPARE(deliver(rx, rtpPacket(1, 0, kSsrc, 0, pcmuPayload(160))), 5);
    QCOMPARE(rx.storedPackets(), 0);
    record->peerSsrc = int32_t(qFromBigEndian(kSsrc));
    QCOMPARE(deliver(rx, rtpPacket(1, 0, kSsrc, 0, pcmuPayload(160))), 0);
    QCOMPARE(deliver(rx, rtpPacket(2, 0, 0x0BADF00D, 0, pcmuPayload(160))), 5);
    QCOMPARE(rx.storedPackets(), 1);
}

void TstRtpReceiver::callStraySsrcDoesNotClearStore()
{
    Primed p(34);
    for (int seq = 100; seq < 110; ++seq)
        QCOMPARE(p.send(seq), 0);
    QCOMPARE(p.rx->storedPackets(), 10);
    // Stray packets of other SSRCs, even several, interleaved with the peer's own.
    QCOMPARE(p.send(5000, 0, 0xDEADBEEF), 5);
    QCOMPARE(p.send(110), 0);
    QCOMPARE(p.send(5001, 0, 0xDEADBEEF), 5);
    QCOMPARE(p.send(5002, 0, 0xCAFEBABE), 5);
    QCOMPARE(p.send(111), 0);
    QCOMPARE(p.rx->storedPackets(), 12);
    QCOMPARE(p.record->peerSsrc, int32_t(qFromBigEndian(kSsrc)));
    QCOMPARE(p.rx->wrongSourcePackets(), 3);
}

void TstRtpReceiver::callFollowsRestartedSender()
{
    Primed p(34);
    for (int seq = 100; seq < 110; ++seq)
        p.send(seq);
    const uint32_t fresh = 0x55667788;
    for (int i = 0; i < liveudp::kSsrcSwitchPackets - 1; ++i)
        QCOMPARE(p.send(7000 + i, 0, fresh), 5);
    QCOMPARE(p.rx->storedPackets(), 10);
    QCOMPARE(p.send(7000 + liveudp::kSsrcSwitchPackets - 1, 0, fresh), 0);
    QCOMPARE(p.rx->storedPackets(), 1); // the old stream went, the new one is stored
    QCOMPARE(p.record->peerSsrc, int32_t(qFromBigEndian(fresh)));
    QCOMPARE(p.send(7010, 0, fresh), 0);
    QCOMPARE(p.rx->storedPackets(), 2);
}

void TstRtpReceiver::onlyTheCallsSourceIsPlayed()
{
    Primed p(34);
    p.rx->setExpectedSource("192.0.2.7", 5004);
    const auto d = rtpPacket(100, 0, kSsrc, 0, pcmuPayload(160));
    QCOMPARE(p.rx->ReceiveUDPFrom(d.data(), int(d.size()), "192.0.2.7", 5004), 0);
    const auto other = rtpPacket(101, 0, kSsrc, 0, pcmuPayload(160));
    QCOMPARE(p.rx->ReceiveUDPFrom(other.data(), int(other.size()), "198.51.100.9", 5004), 5);
    QCOMPARE(p.rx->ReceiveUDPFrom(other.data(), int(other.size()), "192.0.2.7", 6000), 5);
    QCOMPARE(p.rx->storedPackets(), 1);
    p.rx->setExpectedSource(nullptr, 0);
    QCOMPARE(p.rx->ReceiveUDPFrom(other.data(), int(other.size()), "198.51.100.9", 5004), 0);
    QCOMPARE(p.rx->storedPackets(), 2);
}

void TstRtpReceiver::callSourceIsTheSdpAddress()
{
    Primed p(34);
    const CallPaths call("192.0.2.7");
    p.rx->setExpectedSources(call.paths, true);
    const NegotiatedReceiveFormat f = negotiated(0, "PCMU");
    p.rx->setNegotiatedFormat(&f);
    // The peer sends from another port than the one its SDP names: the address is what counts.
    QCOMPARE(from(*p.rx, rtpPacket(100, 0, kSsrc, 0, pcmuPayload(160)), "192.0.2.7", 40000), 0);
    QCOMPARE(
        from(*p.rx, rtpPacket(101, 0, kSsrc, 0, pcmuPayload(160)), "::ffff:192.0.2.7", 40000), 0);
    // Another host with the peer's SSRC, the next sequence numbers and the call's payload type,
    // and one with an SSRC of its own: refused, however many, and the store keeps the stream.
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(
            from(*p.rx, rtpPacket(102 + i, 0, kSsrc, 0, pcmuPayload(160)), "198.51.100.9", 5004),
            5);
        QCOMPARE(
            from(*p.rx, rtpPacket(900 + i, 0, 0x0BADF00D, 0, pcmuPayload(160)), "127.0.0.2", 5004),
            5);
    }
    QCOMPARE(from(*p.rx, rtpPacket(102, 0, kSsrc, 0, pcmuPayload(160)), "not an address", 5004), 5);
    QCOMPARE(p.rx->storedPackets(), 2);
    QCOMPARE(p.rx->wrongSourcePackets(), 17);
    QCOMPARE(p.rx->latchedSources(), 0); // a routable SDP address has no stand-in
    QCOMPARE(p.record->peerSsrc, int32_t(qFromBigEndian(kSsrc)));
    QCOMPARE(p.take(), 160);
    QCOMPARE(p.take(), 160);
    QCOMPARE(p.take(), 0);
}

void TstRtpReceiver::natPeerIsHeardFromItsSource()
{
    Primed p(34);
    p.record->receiveFlags |= 2u; // a standard SIP peer
    const CallPaths call("10.0.0.1");
    p.rx->setExpectedSources(call.paths, true);
    const NegotiatedReceiveFormat f = negotiated(0, "PCMU");
    p.rx->setNegotiatedFormat(&f);
    const auto pcmu = [](int seq, uint32_t ssrc = kSsrc) {
        return rtpPacket(seq, 0, ssrc, 0, pcmuPayload(160));
    };
    // Not the call's stream: no source is adopted for it.
    QCOMPARE(from(*p.rx, rtpPacket(1, 0, kSsrc, 13, pcmuPayload(1)), "203.0.113.5", 6000), 5);
    QCOMPARE(from(*p.rx, rtpPacket(1, 0, 0, 0, pcmuPayload(160)), "203.0.113.5", 6000), 5);
    QCOMPARE(p.rx->latchedSources(), 0);
    // The first source of the call's stream stands in for the private address, and only it.
    QCOMPARE(from(*p.rx, pcmu(100), "203.0.113.5", 6000), 0);
    QCOMPARE(p.rx->latchedSources(), 1);
    QCOMPARE(from(*p.rx, pcmu(101), "203.0.113.5", 6000), 0);
    QCOMPARE(from(*p.rx, pcmu(102), "203.0.113.5", 6002), 5);
    QCOMPARE(from(*p.rx, pcmu(102), "198.51.100.9", 6000), 5);
    QCOMPARE(from(*p.rx, pcmu(500, 0x0BADF00D), "127.0.0.2", 6000), 5);
    QCOMPARE(p.rx->storedPackets(), 2);
    // The same call told its sources again keeps what it adopted.
    p.rx->setExpectedSources(call.paths, false);
    QCOMPARE(from(*p.rx, pcmu(102), "203.0.113.5", 6000), 0);
    // The named address itself sends: the stand-in gives way to it.
    QCOMPARE(from(*p.rx, pcmu(103), "10.0.0.1", 5004), 0);
    QCOMPARE(p.rx->latchedSources(), 0);
    QCOMPARE(from(*p.rx, pcmu(104), "203.0.113.5", 6000), 5);
    QCOMPARE(p.rx->storedPackets(), 4);
    // A new call adopts afresh.
    p.rx->setExpectedSources(call.paths, true);
    QCOMPARE(from(*p.rx, pcmu(104), "203.0.113.9", 7000), 0);
    QCOMPARE(p.rx->latchedSources(), 1);
    QCOMPARE(from(*p.rx, pcmu(105), "203.0.113.5", 6000), 5);
}

void TstRtpReceiver::receiveStateShowsWrongSource()
{
    auto record = receiveRecord(34);
    liveudp rx(record.get());
    ManualClock clock;
    rx.setClock(&ManualClock::read, &clock);
    const CallPaths call("192.0.2.7");
    rx.setExpectedSources(call.paths, true);
    const NegotiatedReceiveFormat f = negotiated(0, "PCMU");
    rx.setNegotiatedFormat(&f);
    QCOMPARE(rx.receiveState(), 1);
    clock.advanceMs(20);
    QCOMPARE(from(rx, rtpPacket(1, 0, kSsrc, 0, pcmuPayload(160)), "198.51.100.9", 5004), 5);
    QCOMPARE(rx.receiveState(), 5);
    rx.SetError(1); // the play-out finds nothing: still the wrong source that is shown
    QCOMPARE(rx.receiveState(), 5);
    clock.advanceMs(1001);
    rx.SetError(1);
    QCOMPARE(rx.receiveState(), 1);
    // While the call's own source is heard, a stray sender does not change what is shown.
    QCOMPARE(from(rx, rtpPacket(1, 0, kSsrc, 0, pcmuPayload(160)), "192.0.2.7", 5004), 0);
    const int state = rx.receiveState();
    clock.advanceMs(20);
    QCOMPARE(from(rx, rtpPacket(2, 0, kSsrc, 0, pcmuPayload(160)), "198.51.100.9", 5004), 5);
    QCOMPARE(rx.receiveState(), state);
    rx.SetError(1);
    QCOMPARE(rx.receiveState(), 1);
    // A time-out is never hidden by a stray sender.
    rx.SetError(4);
    QCOMPARE(from(rx, rtpPacket(3, 0, kSsrc, 0, pcmuPayload(160)), "198.51.100.9", 5004), 5);
    QCOMPARE(rx.receiveState(), 4);
}

void TstRtpReceiver::callPayloadTypes_data()
{
    QTest::addColumn<bool>("standardPeer"); // the SDP was not this program's
    QTest::addColumn<bool>("formatOfThisCall"); // else left from an earlier call
    QTest::addColumn<int>("pt");
    QTest::addColumn<int>("result");
    QTest::newRow("agreed PCMA") << true << true << 8 << 0;
    QTest::newRow("PCMU in a PCMA call") << true << true << 0 << 4;
    QTest::newRow("telephone event") << true << true << 101 << 4;
    QTest::newRow("comfort noise") << true << true << 13 << 4;
    QTest::newRow("RTCP report") << true << true << 72 << 4;
    // Another instance may send its own format byte type in a call.
    QTest::newRow("own format from this program") << false << true << 22 << 0;
    QTest::newRow("RTCP from this program") << false << true << 76 << 4;
    QTest::newRow("format of an earlier call") << true << false << 22 << 0;
}

void TstRtpReceiver::callPayloadTypes()
{
    QFETCH(bool, standardPeer);
    QFETCH(bool, formatOfThisCall);
    QFETCH(int, pt);
    QFETCH(int, result);
    Primed p(34);
    if (standardPeer)
        p.record->receiveFlags |= 2u;
    const CallPaths call("192.0.2.7");
    const NegotiatedReceiveFormat f = negotiated(8, "PCMA");
    if (!formatOfThisCall)
        p.rx->setNegotiatedFormat(&f);
    p.rx->setExpectedSources(call.paths, true);
    if (formatOfThisCall)
        p.rx->setNegotiatedFormat(&f);
    QCOMPARE(p.send(100, 8), 0);
    QCOMPARE(p.send(101, pt), result);
    QCOMPARE(p.rx->storedPackets(), result == 0 ? 2 : 1);
    QCOMPARE(p.rx->wrongPayloadDatagrams(), result == 4 ? 1 : 0);
}

void TstRtpReceiver::strayDatagramsChangeNothing_data()
{
    QTest::addColumn<int>("protocol");
    QTest::newRow("direct RTP, own L16 format") << 32;
    QTest::newRow("SIP call, PCMA") << 34;
}

void TstRtpReceiver::strayDatagramsChangeNothing()
{
    QFETCH(int, protocol);
    const bool sip = protocol == 34;
    // Six seconds of 20 ms packets of a 1 kHz tone, alone and with 200 stray datagrams a second
    // in between (4 per packet), each with the stream's SSRC and the next sequence number.
    const int packets = 300;
    std::vector<TimedDatagram> clean, noisy;
    int malformed = 0, wrongPayload = 0;
    double phase = 0;
    for (int i = 0; i < packets; ++i) {
        const int seq = 1000 + i;
        std::vector<uint8_t> payload;
        if (sip) {
            for (int k = 0; k < 160; ++k, phase += 2 * M_PI * 1000 / 8000)
                payload.push_back(tk::linearToALaw(int(std::sin(phase) * 8000)));
        } else {
            payload = { 0xC9 };
            for (int k = 0; k < 960; ++k, phase += 2 * M_PI * 1000 / 48000) {
                const auto v = uint16_t(int16_t(std::sin(phase) * 8000));
                for (int c = 0; c < 2; ++c) {
                    payload.push_back(uint8_t(v >> 8));
                    payload.push_back(uint8_t(v));
                }
            }
        }
        const int64_t at = int64_t(i) * 20000;
        const auto good = rtpPacket(seq, uint32_t(i * 160), kSsrc, sip ? 8 : 22, payload);
        clean.push_back({ at, good });
        noisy.push_back({ at, good });
        for (int j = 1; j <= 4; ++j) {
            std::vector<uint8_t> d = rtpPacket(seq + 1, 0, kSsrc, sip ? 8 : 22, payload);
            switch ((i * 4 + j) % 8) {
            case 0:
                d[0] = 0x00; // version 0
                break;
            case 1:
                d[0] = 0x40; // version 1
                break;
            case 2:
                d[0] = 0x8F; // 15 CSRCs: more header than datagram
                d.resize(60);
                break;
            case 3:
                d[0] |= 0x20; // padding longer than the datagram
                d.back() = 255;
                d.resize(40);
                d.back() = 255;
                break;
            case 4:
                d[1] = char(200); // an RTCP sender report on the RTP port
                break;
            case 5:
                if (sip)
                    d[1] = 0; // PCMU in a PCMA call
                else
                    d[0] = 0x40;
                break;
            case 6:
                if (sip)
                    d[1] = 13; // comfort noise, not agreed
                else
                    d[0] = 0x00;
                break;
            default:
                if (sip) {
                    d[1] = 101; // a telephone event, not agreed
                } else {
                    d[0] = 0x8F;
                    d.resize(60);
                }
                break;
            }
            const int kind = (i * 4 + j) % 8;
            if (kind == 4 || (sip && kind >= 5))
                ++wrongPayload;
            else
                ++malformed;
            noisy.push_back({ at + j * 4000, d });
        }
    }
    auto play = [&](const std::vector<TimedDatagram> &in, std::vector<int> *results) {
        auto record = receiveRecord(protocol);
        auto rx = std::make_unique<liveudp>(record.get());
        ManualClock clock;
        rx->setClock(&ManualClock::read, &clock);
        if (sip) {
            record->receiveFlags |= 2u; // the SDP was not this program's
            const CallPaths call("192.0.2.7");
            rx->setExpectedSources(call.paths, true);
            const NegotiatedReceiveFormat f = negotiated(8, "PCMA");
            rx->setNegotiatedFormat(&f);
        }
        auto played = replayThroughReceiver(*rx, clock, in, 48000, 2, 500, 256, results);
        return std::make_tuple(std::move(played), rx->concealedPackets(), rx->skippedPackets(),
            rx->resyncCount(), rx->malformedDatagrams(), rx->wrongPayloadDatagrams());
    };
    std::vector<int> results;
    const auto [reference, concealed0, skipped0, resyncs0, m0, w0] = play(clean, nullptr);
    const auto [played, concealed, skipped, resyncs, m, w] = play(noisy, &results);
    QVERIFY(reference.size() > size_t(5 * 48000 * 2));
    QCOMPARE(played.size(), reference.size());
    QVERIFY(played == reference);
    QCOMPARE(concealed, concealed0);
    QCOMPARE(skipped, skipped0);
    QCOMPARE(resyncs, resyncs0);
    QCOMPARE(m0 + w0, 0);
    QCOMPARE(m, malformed);
    QCOMPARE(w, wrongPayload);
    QCOMPARE(int(std::count(results.begin(), results.end(), 0)), packets);
}

void TstRtpReceiver::receiveStateHold()
{
    auto record = receiveRecord(32);
    liveudp rx(record.get());
    ManualClock clock;
    rx.setClock(&ManualClock::read, &clock);
    QCOMPARE(rx.receiveState(), 1);
    rx.SetError(2);
    QCOMPARE(rx.receiveState(), 2);
    clock.advanceMs(499);
    rx.SetError(0);
    QCOMPARE(rx.receiveState(), 2); // held
    clock.advanceMs(1);
    rx.SetError(0);
    QCOMPARE(rx.receiveState(), 0);
    // Drops that go on for more than 500 ms turn into state 6.
    rx.SetError(2);
    for (int i = 0; i < 7; ++i) {
        clock.advanceMs(100);
        rx.SetError(2);
    }
    QCOMPARE(rx.receiveState(), 6);
    clock.advanceMs(400);
    rx.SetError(0);
    QCOMPARE(rx.receiveState(), 6);
    clock.advanceMs(100);
    rx.SetError(0);
    QCOMPARE(rx.receiveState(), 0);
    // A time-out is not overwritten by "no input".
    rx.SetError(4);
    rx.SetError(1);
    QCOMPARE(rx.receiveState(), 4);
}

void TstRtpReceiver::renewedReceiverIsLikeANewOne_data()
{
    QTest::addColumn<int>("firstType"); // payload type of the stream the old receiver had
    QTest::addColumn<int>("secondType"); // and of the one both receivers then get
    QTest::newRow("µ-law after L16") << 22 << 0;
    QTest::newRow("L16 after µ-law") << 0 << 22;
    QTest::newRow("µ-law after µ-law") << 0 << 0;
}

// A receiver built on the buffers of a used one (renew) gives exactly what a newly built one
// gives for the same datagrams and times: results, figures, record and play-out.
void TstRtpReceiver::renewedReceiverIsLikeANewOne()
{
    QFETCH(int, firstType);
    QFETCH(int, secondType);
    const std::vector<TimedDatagram> second = messyStream(secondType, 150, 65500, 100);

    // The old receiver goes through a stream with losses, duplicates, an SSRC change, a latency
    // change, a call with a wrong source and a decode directly into a block.
    auto oldRecord = receiveRecord(32);
    ManualClock oldClock;
    std::unique_ptr<liveudp> old = std::make_unique<liveudp>(oldRecord.get());
    old->setClock(&ManualClock::read, &oldClock);
    old->setOption(16, (300 << 16) | 160);
    replayThroughReceiver(*old, oldClock, messyStream(firstType, 200, 1000, 120),
        oldRecord->outputSampleRate, oldRecord->outputChannels);
    old->setExpectedSource("127.0.0.1", 5004);
    const std::vector<uint8_t> stray = rtpPacket(9, 0, 0x55, firstType, pcmuPayload(160, 0x33));
    QCOMPARE(from(*old, stray, "127.0.0.2", 5004), int(liveudp::kWrongSource));
    {
        std::lock_guard<std::mutex> lock(old->storeLock());
        old->WavLoadUdp(old->pool().block(127));
    }
    old->playout().reset();
    QVERIFY(old->wrongSourcePackets() > 0);
    QVERIFY(old->latencyCounter() > 0);

    auto renewedRecord = receiveRecord(32);
    ManualClock renewedClock;
    std::unique_ptr<liveudp> renewed = liveudp::renew(std::move(old), renewedRecord.get());
    renewed->setClock(&ManualClock::read, &renewedClock);
    std::vector<int> renewedResults;
    const std::vector<int32_t> renewedPlayed = replayThroughReceiver(*renewed, renewedClock, second,
        renewedRecord->outputSampleRate, renewedRecord->outputChannels, 500, 256, &renewedResults);

    auto newRecord = receiveRecord(32);
    ManualClock newClock;
    liveudp fresh(newRecord.get());
    fresh.setClock(&ManualClock::read, &newClock);
    std::vector<int> newResults;
    const std::vector<int32_t> newPlayed = replayThroughReceiver(fresh, newClock, second,
        newRecord->outputSampleRate, newRecord->outputChannels, 500, 256, &newResults);

    QVERIFY(newPlayed.size() > 48000); // the stream did play
    QCOMPARE(renewedResults, newResults);
    QVERIFY(renewedPlayed == newPlayed);
    QVERIFY(receiverFigures(*renewed, *renewedRecord) == receiverFigures(fresh, *newRecord));
    // The play-out pools hold the same blocks as well.
    const WavBufPool &renewedPool = renewed->pool();
    const WavBufPool &newPool = fresh.pool();
    for (int k = 0; k < WavBufPool::kBlocks; ++k) {
        const WavBuf *a = renewedPool.block(k);
        const WavBuf *b = newPool.block(k);
        QCOMPARE(a->frames, b->frames);
        QCOMPARE(a->channels, b->channels);
        QVERIFY(std::equal(a->data, a->data + WavBufPool::kBlockSamples, b->data));
    }
}

QTEST_GUILESS_MAIN(TstRtpReceiver)
#include "tst_rtpreceiver.moc"

// Whose audio a SIP call plays, through the controller over the real engine: sipp answers our
// call with an SDP naming the peer's media address, the test sends G.711 A-law RTP to the
// call's port from the peer (127.0.0.1) and from an intruder (127.0.0.2), and the play-out
// must carry the peer's tone only; a peer behind NAT (SDP 10.0.0.1, sending from 127.0.0.1)
// is heard; stray datagrams from the peer's own address leave its tone clean.
#include <QUdpSocket>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "app/controller/clivelib.h"
#include "engine/codecs/g711.h"
#include "fakelivepanel.h"
#include "sippcall.h"
#include "tests/engine/signalling/ua/sippeers.h"
#include "tests/support/audiocheck.h"
#include "tests/support/testsupport.h"
#include "tonefeeder.h"

using tk::test::SippPeer;

namespace {

#define XML_HEAD "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<scenario name=\"t\">\n"
#define REPLY_HEADERS                                                                              \
    "[last_Via:]\n[last_From:]\n[last_To:];tag=[pid]SIPpTag01[call_number]\n[last_Call-ID:]\n"     \
    "[last_CSeq:]\nContact: <sip:[local_ip]:[local_port];transport=[transport]>\n"

// Answers in PCMA with an SDP that names mediaAddress, and waits for our BYE.
QByteArray answerNaming(const QByteArray &mediaAddress)
{
    return XML_HEAD "<recv request=\"INVITE\" crlf=\"true\"/>\n"
                    "<send><![CDATA[\nSIP/2.0 180 Ringing\n" REPLY_HEADERS
                    "Content-Length: 0\n\n]]></send>\n"
                    "<send retrans=\"500\"><![CDATA[\nSIP/2.0 200 OK\n" REPLY_HEADERS
                    "Content-Type: application/sdp\nContent-Length: [len]\n\n"
                    "v=0\no=peer 1 1 IN IP4 "
        + mediaAddress + "\ns=-\nc=IN IP4 " + mediaAddress
        + "\nt=0 0\nm=audio [media_port] RTP/AVP 8\na=rtpmap:8 PCMA/8000\n]]></send>\n"
          "<recv request=\"ACK\" crlf=\"true\"/>\n"
          "<recv request=\"BYE\"/>\n"
          "<send><![CDATA[\nSIP/2.0 200 OK\n" REPLY_HEADERS "Content-Length: 0\n\n]]></send>\n"
          "</scenario>\n";
}

// One RTP sender of 20 ms G.711 A-law packets of a tone at -12 dBFS, from a loopback address.
struct ToneSender
{
    QByteArray from;
    double hz = 440;
    quint32 ssrc = 0x11111111;
    int firstSeq = 0;
    int startMs = 0; // after the senders start
    bool strays = false; // four stray datagrams after each packet (200 a second)
};

QByteArray rtp(int seq, quint32 ts, quint32 ssrc, int pt, const QByteArray &payload)
{
    QByteArray p(12, '\0');
    p[0] = char(0x80);
    p[1] = char(pt);
    p[2] = char(seq >> 8);
    p[3] = char(seq);
    for (int i = 0; i < 4; ++i) {
        p[4 + i] = char(ts >> (24 - 8 * i));
        p[8 + i] = char(ssrc >> (24 - 8 * i));
    }
    return p + payload;
}

// What cannot be the call's stream, with the peer's SSRC and the next sequence number: version
// 0 and 1, a header longer than the datagram, an RTCP report, PCMU and comfort noise.
QByteArray stray(int kind, int seq, quint32 ssrc, const QByteArray &payload)
{
    QByteArray d = rtp(seq, 0, ssrc, 8, payload);
    switch (kind % 6) {
    case 0:
        d[0] = char(0x00);
        break;
    case 1:
        d[0] = char(0x40);
        break;
    case 2:
        d[0] = char(0x8F);
        d.truncate(40);
        break;
    case 3:
        d[1] = char(200);
        break;
    case 4:
        d[1] = char(0);
        break;
    default:
        d[1] = char(13);
        break;
    }
    return d;
}

// The A-law payloads of the RTP packets in a socket's queue, header and extension skipped.
void takePayloads(QUdpSocket &socket, QByteArray &into)
{
    while (socket.hasPendingDatagrams()) {
        QByteArray d(int(qMax<qint64>(socket.pendingDatagramSize(), 0)), '\0');
        const qint64 n = socket.readDatagram(d.data(), d.size());
        if (n < 12 || (quint8(d[0]) >> 6) != 2)
            continue;
        int header = 12 + 4 * (d[0] & 0x0F);
        if ((d[0] & 0x10) && header + 4 <= n)
            header += 4 + 4 * ((quint8(d[header + 2]) << 8) | quint8(d[header + 3]));
        if (header < n)
            into += d.mid(header, int(n) - header);
    }
}

// Sends from every sender to 127.0.0.1:port for durationMs, in real time; returns what each
// sender's socket received (A-law payload bytes).
QList<QByteArray> sendTones(QList<ToneSender> senders, int port, int durationMs)
{
    QList<QByteArray> received(senders.size());
    std::vector<std::unique_ptr<QUdpSocket>> sockets;
    for (const ToneSender &s : senders) {
        auto socket = std::make_unique<QUdpSocket>();
        if (!socket->bind(QHostAddress(QString::fromLatin1(s.from)), 0))
            qWarning() << "cannot bind" << s.from;
        sockets.push_back(std::move(socket));
    }
    std::vector<double> phase(size_t(senders.size()), 0.0);
    const auto start = std::chrono::steady_clock::now();
    for (int tick = 0; tick * 20 < durationMs; ++tick) {
        for (int i = 0; i < senders.size(); ++i) {
            const ToneSender &s = senders[i];
            if (tick * 20 < s.startMs)
                continue;
            const int n = tick - s.startMs / 20;
            QByteArray payload(160, '\0');
            double &ph = phase[size_t(i)];
            for (int k = 0; k < 160; ++k) {
                payload[k] = char(tk::linearToALaw(int(std::sin(ph) * 8192)));
                ph = std::fmod(ph + 2 * M_PI * s.hz / 8000, 2 * M_PI);
            }
            const int seq = (s.firstSeq + n) & 0xFFFF;
            QUdpSocket &socket = *sockets[size_t(i)];
            socket.writeDatagram(rtp(seq, quint32(n * 160), s.ssrc, 8, payload),
                QHostAddress::LocalHost, quint16(port));
            if (s.strays)
                for (int j = 0; j < 4; ++j)
                    socket.writeDatagram(stray(n * 4 + j, seq + 1, s.ssrc, payload),
                        QHostAddress::LocalHost, quint16(port));
        }
        for (size_t i = 0; i < sockets.size(); ++i)
            takePayloads(*sockets[i], received[int(i)]);
        std::this_thread::sleep_until(start + std::chrono::milliseconds(20 * (tick + 1)));
    }
    return received;
}

std::vector<double> scaled(const std::vector<int> &v, size_t from)
{
    std::vector<double> y;
    for (size_t i = from; i < v.size(); ++i)
        y.push_back(v[i] / 2147483648.0);
    return y;
}

} // namespace

class TstCallSourceSipp : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CLiveLib> ctl;
    std::unique_ptr<FakeLivePanel> panel;
    StationProfile profile {};

private slots:
    void cleanup()
    {
        panel.reset();
        ctl.reset();
    }

    void onlyTheCallsPeerIsHeard_data()
    {
        QTest::addColumn<QByteArray>("sdpAddress");
        QTest::addColumn<int>("intruderStartMs"); // -1: no intruder
        QTest::addColumn<bool>("intruderTakesPeerSsrc");
        QTest::addColumn<bool>("strays");
        // The intruder starts first, so it would be the first sender the call sees.
        QTest::newRow("intruder with its own SSRC, first")
            << QByteArray("127.0.0.1") << 0 << false << false;
        QTest::newRow("intruder with the peer's SSRC, ahead")
            << QByteArray("127.0.0.1") << 0 << true << false;
        QTest::newRow("peer behind NAT, then an intruder")
            << QByteArray("10.0.0.1") << 600 << true << false;
        QTest::newRow("stray datagrams from the peer")
            << QByteArray("127.0.0.1") << -1 << false << true;
    }

    void onlyTheCallsPeerIsHeard()
    {
        QFETCH(QByteArray, sdpAddress);
        QFETCH(int, intruderStartMs);
        QFETCH(bool, intruderTakesPeerSsrc);
        QFETCH(bool, strays);
        SippPeer callee;
        START_SIPP(callee, answerNaming(sdpAddress), QString());
        ctl = sippcall::makeController();
        panel = std::make_unique<FakeLivePanel>(ctl.get(), true);
        const QByteArray dest = "sipp@127.0.0.1:" + QByteArray::number(callee.port());
        sippcall::pcmaProfile(profile, dest.constData());
        ctl->NewProfile(&profile);

        panel->setConnect(true);
        QCOMPARE(ctl->connectState.load(), 3);
        panel->setMic(true);
        QTRY_VERIFY_WITH_TIMEOUT(ctl->connectState.load() == 10, 15000);
        const int port = ctl->engineRecord.sourcePaths[0].port;
        QVERIFY(port > 0);

        const double peerHz = strays ? 1000 : 440;
        const double intruderHz = 1500;
        QList<ToneSender> senders;
        ToneSender peer;
        peer.from = "127.0.0.1";
        peer.hz = peerHz;
        peer.ssrc = 0x5EE55EE5;
        peer.firstSeq = 2000;
        peer.startMs = intruderStartMs == 0 ? 300 : 0;
        peer.strays = strays;
        senders << peer;
        if (intruderStartMs >= 0) {
            ToneSender intruder;
            intruder.from = "127.0.0.2";
            intruder.hz = intruderHz;
            intruder.ssrc = intruderTakesPeerSsrc ? peer.ssrc : 0x0BADF00D;
            intruder.startMs = intruderStartMs;
            // With the peer's SSRC, always one sequence number ahead of the peer's packets.
            intruder.firstSeq = intruderTakesPeerSsrc
                ? peer.firstSeq + (intruder.startMs - peer.startMs) / 20 + 1
                : 9000;
            senders << intruder;
        }
        const int durationMs = 4500;
        {
            ToneFeeder card(*ctl, true);
            std::atomic<bool> sent { false };
            QList<QByteArray> received;
            std::thread tx([&] {
                received = sendTones(senders, port, durationMs);
                sent = true;
            });
            // The event loop runs meanwhile: the panel keeps polling the call.
            const bool done = QTest::qWaitFor([&] { return sent.load(); }, 30000);
            tx.join();
            QVERIFY(done);
            const std::vector<int> heard = card.heard();
            // The last 1.5 s of the call's play-out.
            const size_t window = 72000;
            QVERIFY2(heard.size() > 3 * window, "the play-out did not run");
            const std::vector<double> y = scaled(heard, heard.size() - window);
            const tk::test::ToneFit ours = tk::test::fitTone(y, peerHz, 48000, 0);
            const tk::test::ToneFit theirs = tk::test::fitTone(y, intruderHz, 48000, 0);
            qInfo("peer tone %.4f (SNR %.1f dB), intruder tone %.5f", ours.amplitude, ours.snrDb,
                theirs.amplitude);
            QVERIFY2(ours.amplitude > 0.05, "the peer is not heard");
            QVERIFY2(theirs.amplitude < 0.01 * ours.amplitude, "the intruder is heard");
            QVERIFY2(ours.snrDb > 25, "the peer's tone is not clean");
            // Our return stream goes to the peer only: behind NAT to where its packets come
            // from, where it carries the sound card's 1 kHz tone; never to the intruder.
            if (senders.size() > 1)
                QCOMPARE(received.at(1).size(), 0);
            if (sdpAddress != "10.0.0.1") {
                // A routable SDP address is sent to as it stands, not where packets come from.
                QCOMPARE(received.at(0).size(), 0);
            } else {
                std::vector<double> back;
                for (char c : received.at(0))
                    back.push_back(tk::aLawToLinear(quint8(c)) / 32768.0);
                QVERIFY2(back.size() > 8000, "the peer behind NAT receives nothing");
                const tk::test::ToneFit tone = tk::test::fitTone(back, 1000, 8000, 4000);
                qInfo("return stream tone %.4f (SNR %.1f dB)", tone.amplitude, tone.snrDb);
                QVERIFY(tone.amplitude > 0.05);
                QVERIFY(tone.snrDb > 20);
            }
        }
        panel->setMic(false);
        panel->setConnect(false);
        QCOMPARE(ctl->connectState.load(), 0);
        QVERIFY2(callee.waitSucceeded(15000), callee.diagnostics().right(2000).constData());
    }
};

QTEST_GUILESS_MAIN(TstCallSourceSipp)
#include "tst_callsource_sipp.moc"

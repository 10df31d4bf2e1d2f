// What our agent puts on the wire, dissected by tshark: requests (INVITE with SDP, REGISTER,
// MESSAGE) and the answers to an INVITE (100, 180, 200 with SDP) must decode without a
// malformed-packet or error note.
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include "engine/signalling/ua/useragent.h"
#include "tests/engine/signalling/ua/uatestutil.h"
#include "tests/support/testsupport.h"

using namespace tk::sipua;

namespace {

const char kSdp[] = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=test\r\nc=IN IP4 127.0.0.1\r\n"
                    "t=0 0\r\nm=audio 40004 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n";

void drain(QUdpSocket &socket, QList<QByteArray> &out, int wantAtLeast)
{
    QElapsedTimer t;
    t.start();
    while (out.size() < wantAtLeast && t.elapsed() < 15000) {
        if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(50))
            continue;
        while (socket.hasPendingDatagrams()) {
            QByteArray b(int(socket.pendingDatagramSize()), 0);
            socket.readDatagram(b.data(), b.size());
            // Repeats of the same message add nothing.
            if (!out.contains(b))
                out.push_back(b);
        }
    }
}

} // namespace

class SipUaTshark : public QObject
{
    Q_OBJECT

private slots:
    void wireDissectsCleanly();
};

void SipUaTshark::wireDissectsCleanly()
{
    TK_REQUIRE_PROGRAM(tshark, "tshark", "tshark");
    TK_REQUIRE_PROGRAM(text2pcap, "text2pcap", "wireshark-common");
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress::LocalHost, 0));
    const std::string peerUri = "127.0.0.1:" + std::to_string(peer.localPort());
    UserAgent ua;
    QCOMPARE(ua.init(), 0);
    ua.lock();
    QCOMPARE(ua.listen(Transport::Udp, "127.0.0.1", 0, FamilyV4, false), 0);
    const int port = ua.listeningPort(Transport::Udp, false);
    const std::string self = "<sip:alice@127.0.0.1:" + std::to_string(port) + '>';
    osip_message_t *m = nullptr;
    QCOMPARE(
        ua.callBuildInitialInvite(&m, "<sip:bob@" + peerUri + '>', self, std::string(), "a call"),
        0);
    osip_message_set_body(m, kSdp, sizeof kSdp - 1);
    osip_message_set_content_type(m, "application/sdp");
    QVERIFY(ua.callSendInitialInvite(m) > 0);
    const int rid = ua.registerBuildInitial(self, "sip:" + peerUri, std::string(), 600, &m);
    QVERIFY(rid > 0);
    QCOMPARE(ua.registerSend(rid, m), 0);
    QCOMPARE(
        ua.messageBuildRequest(&m, "MESSAGE", "<sip:bob@" + peerUri + '>', self, std::string()), 0);
    osip_message_set_body(m, "hello", 5);
    osip_message_set_content_type(m, "text/plain");
    QVERIFY(ua.messageSendRequest(m) > 0);
    ua.unlock();
    QList<QByteArray> wire;
    drain(peer, wire, 3);

    // The answers to an INVITE from outside.
    const QByteArray p = QByteArray::number(peer.localPort());
    const QByteArray u = QByteArray::number(port);
    const QByteArray invite = "INVITE sip:alice@127.0.0.1:" + u
        + " SIP/2.0\r\n"
          "Via: SIP/2.0/UDP 127.0.0.1:"
        + p
        + ";branch=z9hG4bKtshark1\r\n"
          "From: <sip:raw@127.0.0.1:"
        + p + ">;tag=r1\r\nTo: <sip:alice@127.0.0.1:" + u
        + ">\r\n"
          "Call-ID: tshark-1\r\nCSeq: 1 INVITE\r\nContact: <sip:raw@127.0.0.1:"
        + p
        + ">\r\n"
          "Max-Forwards: 70\r\nContent-Length: 0\r\n\r\n";
    peer.writeDatagram(invite, QHostAddress::LocalHost, quint16(port));
    EventPtr in = tk::test::waitForEvent(ua, EventType::CallIncoming);
    QVERIFY(in);
    ua.lock();
    QCOMPARE(ua.callSendAnswer(in->tid, 180, nullptr), 0);
    osip_message_t *ok = nullptr;
    QCOMPARE(ua.callBuildAnswer(in->tid, 200, &ok), 0);
    osip_message_set_body(ok, kSdp, sizeof kSdp - 1);
    osip_message_set_content_type(ok, "application/sdp");
    QCOMPARE(ua.callSendAnswer(in->tid, 200, ok), 0);
    ua.unlock();
    const int before = int(wire.size());
    QList<QByteArray> answers;
    drain(peer, answers, 3);
    for (const QByteArray &a : answers)
        if (a.startsWith("SIP/2.0 ") && !wire.contains(a))
            wire.push_back(a);
    QVERIFY(int(wire.size()) >= before + 3);

    // Each message as one UDP packet on port 5060, where tshark expects SIP.
    QTemporaryDir dir;
    QByteArray hex;
    for (const QByteArray &msg : wire) {
        for (int i = 0; i < msg.size(); i += 16) {
            hex += QByteArray::number(i, 16).rightJustified(6, '0');
            for (int j = i; j < qMin(i + 16, int(msg.size())); ++j)
                hex += ' ' + QByteArray::number(uchar(msg[j]), 16).rightJustified(2, '0');
            hex += '\n';
        }
    }
    const QString txt = dir.filePath(QStringLiteral("wire.txt"));
    const QString pcap = dir.filePath(QStringLiteral("wire.pcap"));
    QFile f(txt);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(hex);
    f.close();
    const tk::test::ProgramRun conv = tk::test::runProgram(text2pcap,
        { QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("5060,5060"), txt, pcap });
    QVERIFY2(conv.exitCode == 0, conv.err.constData());
    const tk::test::ProgramRun dis = tk::test::runProgram(tshark,
        { QStringLiteral("-r"), pcap, QStringLiteral("-V"), QStringLiteral("-o"),
            QStringLiteral("sip.tcp.port:5060") });
    QVERIFY2(dis.exitCode == 0, dis.err.constData());
    const QByteArray text = dis.out;
    QVERIFY2(!text.contains("Malformed"), text.constData());
    QVERIFY2(!text.contains("Expert Info (Error"), text.constData());
    for (const char *must : { "Request-Line: INVITE", "Request-Line: REGISTER",
             "Request-Line: MESSAGE", "Status-Line: SIP/2.0 180", "Status-Line: SIP/2.0 200",
             "Session Description Protocol" })
        QVERIFY2(text.contains(must), must);
}

QTEST_GUILESS_MAIN(SipUaTshark)
#include "test_sipua_tshark.moc"

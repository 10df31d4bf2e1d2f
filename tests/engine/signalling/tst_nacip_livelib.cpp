// The engine front object drives the SIP agent for the SIP protocols: connect, status poll with
// the status word, the negotiated destinations copied into the record, take, hang up, end.
#include <QtTest>
#include <cstring>

#include "engine/codecs/codectables.h"
#include "enginebench.h"
#include "tests/engine/signalling/ua/sippeers.h"
#include "tests/support/testsupport.h"

using tk::test::SippPeer;

namespace {

#define REPLY_HEADERS                                                                              \
    "[last_Via:]\n[last_From:]\n[last_To:];tag=[pid]SIPpTag01[call_number]\n[last_Call-ID:]\n"     \
    "[last_CSeq:]\nContact: <sip:[local_ip]:[local_port];transport=[transport]>\n"
#define SDP_PCMA                                                                                   \
    "v=0\no=peer 1 1 IN IP[local_ip_type] [local_ip]\ns=-\nc=IN IP[media_ip_type] [media_ip]\n"    \
    "t=0 0\nm=audio [media_port] RTP/AVP 8\na=rtpmap:8 PCMA/8000\n"

const char kAnswer[]
    = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<scenario name=\"t\">\n"
      "<recv request=\"INVITE\" crlf=\"true\"/>\n"
      "<send><![CDATA[\nSIP/2.0 180 Ringing\n" REPLY_HEADERS "Content-Length: 0\n\n]]></send>\n"
      "<send retrans=\"500\"><![CDATA[\nSIP/2.0 200 OK\n" REPLY_HEADERS
      "Content-Type: application/sdp\nContent-Length: [len]\n\n" SDP_PCMA "]]></send>\n"
      "<recv request=\"ACK\" crlf=\"true\"/>\n"
      "<recv request=\"BYE\"/>\n"
      "<send><![CDATA[\nSIP/2.0 200 OK\n" REPLY_HEADERS "Content-Length: 0\n\n]]></send>\n"
      "</scenario>\n";

} // namespace

class TestNacipLivelib : public QObject
{
    Q_OBJECT

private slots:
    void notSip();
    void callOutThroughEngine();
};

void TestNacipLivelib::notSip()
{
    EngineBench bench;
    bench.configure(Codec::G711A, 8000, 1, kProtoRtp);
    bench.record().destination = "127.0.0.1:5004";
    bench.start();
    char a[256] = "x", b[256] = "x", c[256] = "x";
    QCOMPARE(bench.engine().GetStatus(a, b, c), -1);
    QCOMPARE(a[0], '\0');
    QCOMPARE(b[0], '\0');
    QCOMPARE(c[0], '\0');
    QCOMPARE(bench.engine().TakeCall(), -1);
    QCOMPARE(bench.engine().Register(), -1);
    QCOMPARE(bench.engine().CallDecline(), 0);
}

void TestNacipLivelib::callOutThroughEngine()
{
    SippPeer callee;
    QString why;
    if (!callee.start(QByteArray(kAnswer), QString(), {}, &why)) {
        if (!tk::test::inCi() && why.contains(QLatin1String("missing")))
            QSKIP(qPrintable(why));
        QFAIL(qPrintable(why));
    }
    const QByteArray dest = "127.0.0.1:" + QByteArray::number(callee.port());
    EngineBench bench;
    bench.configure(Codec::G711A, 8000, 1, kProtoSipA);
    bench.record().destination = dest.constData();
    bench.record().localAddress = "127.0.0.1";
    bench.record().sourcePaths[0].port = 5004;
    bench.start();
    livelib &engine = bench.engine();
    // No incoming call to take yet.
    QCOMPARE(engine.TakeCall(), -1);
    QCOMPARE(engine.Connect(), 0);
    QCOMPARE(bench.record().sipDestination[0].port, 0);

    QList<int> seen;
    QElapsedTimer t;
    t.start();
    int status = 0;
    while (t.elapsed() < 15000) {
        char name[256], text[256], user[256];
        const int word = engine.GetStatus(name, text, user);
        if (word == -1) {
            QThread::msleep(10); // no event loop: sipp stays unreaped until waitSucceeded
            continue;
        }
        seen << int16_t(word & 0xFFFF);
        if (seen.last() == 7) {
            status = word >> 16;
            break;
        }
    }
    QVERIFY2(!seen.isEmpty() && seen.last() == 7, callee.diagnostics().constData());
    QVERIFY(seen.contains(6));
    QCOMPARE(status, 200);
    const RtpPath &d = bench.record().sipDestination[0];
    QCOMPARE(QByteArray(d.address), QByteArray("127.0.0.1"));
    QVERIFY(d.port > 0);
    QCOMPARE(bench.record().sipDestination[1].port, 0);
    QCOMPARE(bench.record().incomingCodec, Codec::G711A);
    engine.CallOff();
    QVERIFY2(callee.waitSucceeded(), callee.diagnostics().constData());
    QCOMPARE(engine.ConnectOff(), 0);
}

QTEST_GUILESS_MAIN(TestNacipLivelib)
#include "tst_nacip_livelib.moc"

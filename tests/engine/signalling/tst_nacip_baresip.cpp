// One call from the SIP agent through kamailio (registrar and proxy) to baresip, which answers
// by itself: both register, the call rings through, is answered and acknowledged, media
// destinations come from baresip's SDP, and our hang-up ends the call on both sides.
#include <QtTest>
#include <cstring>
#include <memory>

#include "engine/codecs/codectables.h"
#include "engine/codecs/initlive.h"
#include "engine/signalling/nacip.h"
#include "tests/engine/signalling/baresippeer.h"
#include "tests/support/testsupport.h"

using tk::test::BaresipPeer;
using tk::test::KamailioProxy;

class TestNacipBaresip : public QObject
{
    Q_OBJECT

private slots:
    void callThroughProxy();
};

// A missing peer program is skipped outside CI and fails in CI.
#define SKIP_OR_FAIL(why)                                                                          \
    do {                                                                                           \
        if (!tk::test::inCi() && (why).contains(QLatin1String("missing")))                         \
            QSKIP(qPrintable(why));                                                                \
        QFAIL(qPrintable(why));                                                                    \
    } while (0)

void TestNacipBaresip::callThroughProxy()
{
    KamailioProxy proxy;
    QString why;
    if (!proxy.start(&why))
        SKIP_OR_FAIL(why);
    BaresipPeer bob;
    if (!bob.start(QStringLiteral("bob"), proxy.port(), &why))
        SKIP_OR_FAIL(why);
    if (!bob.waitForOutput("200 OK", 20000)) {
        qInfo().noquote() << bob.output() << proxy.diagnostics();
        QFAIL("baresip did not register");
    }

    const QByteArray user = "alice@127.0.0.1:" + QByteArray::number(proxy.port());
    initlive rec;
    memset(&rec, 0, sizeof rec);
    rec.protocol = kProtoSipA;
    rec.codec = Codec::G711A;
    rec.sampleRate = 8000;
    rec.channels = 1;
    rec.bitRate = 64000;
    rec.destination = "bob";
    rec.userName = user.constData();
    rec.password = "unused";
    rec.localAddress = "127.0.0.1";
    rec.sourcePaths[0].port = 5004;
    NACIP agent(&rec);

    QByteArray events;
    const auto waitFor = [&](int code, int *status, int timeoutMs) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            char name[256], text[256], who[256];
            const int word = agent.GetStatus(name, text, who);
            if (word == -1) {
                QThread::msleep(10);
                continue;
            }
            const int c = int16_t(word & 0xFFFF);
            events += QByteArray::number(c) + ",";
            if (c == code) {
                if (status)
                    *status = word >> 16;
                return true;
            }
        }
        return false;
    };
    const auto diag = [&]() {
        return QByteArray("events " + events + "\n--- baresip\n" + bob.output().right(3000)
            + "\n--- kamailio\n" + proxy.diagnostics());
    };

    // QtTest cuts long messages: the peers' logs go out as plain lines.
#define CHECK(cond)                                                                                \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            qInfo().noquote() << diag();                                                           \
            QFAIL(#cond);                                                                          \
        }                                                                                          \
    } while (0)

    // Connect registers first; the INVITE follows on the next Connect after the answer.
    QCOMPARE(agent.Connect(), 0);
    int status = 0;
    CHECK(waitFor(0, &status, 15000));
    QCOMPARE(status, 200);
    QCOMPARE(QByteArray(agent.requestURI()), QByteArray("sip:bob@127.0.0.1"));
    QCOMPARE(agent.Connect(), 0);
    CHECK(waitFor(7, &status, 20000));
    QCOMPARE(status, 200);
    QCOMPARE(QByteArray(agent.negotiated().encoding), QByteArray("PCMA"));
    const RtpPath *paths = agent.destinations();
    QCOMPARE(QByteArray(paths[0].address), QByteArray("127.0.0.1"));
    QVERIFY(paths[0].port > 0);
    CHECK(bob.waitForOutput("established", 10000));

    agent.CallOff();
    QVERIFY(!agent.isInCall());
    // baresip reports a BYE it received this way.
    CHECK(bob.waitForOutput("session closed", 10000));
    QCOMPARE(agent.ConnectOff(), 0);
    QVERIFY(!agent.isInitialised());
}

QTEST_GUILESS_MAIN(TestNacipBaresip)
#include "tst_nacip_baresip.moc"

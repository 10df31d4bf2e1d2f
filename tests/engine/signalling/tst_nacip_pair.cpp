// Two of our SIP agents in one process calling each other directly on loopback: the callee
// takes the call, both keep it up through the callee's 2xx repeats and their ACK for a few
// seconds with no event that ends or refuses it, both agree on the codec the caller offered,
// and the side that did not hang up sees the call closed only after the other one's BYE.
#include <QElapsedTimer>
#include <QThread>
#include <QUdpSocket>
#include <QtTest>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/codecs/codectables.h"
#include "engine/codecs/initlive.h"
#include "engine/signalling/nacip.h"

namespace {

// A free UDP port on loopback for an agent's media.
int freeMediaPort()
{
    QUdpSocket s;
    return s.bind(QHostAddress::LocalHost, 0) ? int(s.localPort()) : 0;
}

// One agent's engine record: the codec of the row, on loopback.
struct Agent
{
    Agent(const QByteArray &destination, int codec, int channels, int rate)
        : dest(destination)
    {
        memset(&rec, 0, sizeof rec);
        rec.protocol = kProtoSipA;
        rec.codec = codec;
        rec.sampleRate = rate;
        rec.channels = channels;
        int rates[kMaxEncoderBitrates] = {};
        GetEncoderBitrates(rates, codec, channels, rate);
        rec.bitRate = rates[0] > 0 ? rates[0] : 64000;
        rec.destination = dest.constData();
        rec.localAddress = "127.0.0.1";
        rec.sourcePaths[0].port = freeMediaPort();
        n = std::make_unique<NACIP>(&rec);
    }

    // Takes one event if there is one; records its code. Returns the code (-1: none).
    int poll()
    {
        char name[256], text[256], user[256];
        const int word = n->GetStatus(name, text, user);
        if (word == -1)
            return -1;
        const int code = int16_t(word & 0xFFFF);
        seen.push_back(code);
        return code;
    }

    QString seenText() const
    {
        QStringList l;
        for (int c : seen)
            l << QString::number(c);
        return l.join(QLatin1Char(','));
    }

    QByteArray dest;
    initlive rec;
    std::unique_ptr<NACIP> n;
    std::vector<int> seen;
};

// Polls both agents until `done` holds or the deadline passes; false on time-out.
template <typename Done> bool pump(Agent &a, Agent &b, Done done, int timeoutMs = 15000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        const bool any = a.poll() != -1 || b.poll() != -1;
        if (done())
            return true;
        if (!any)
            QThread::msleep(5);
    }
    return false;
}

bool has(const Agent &a, int code)
{
    return std::find(a.seen.begin(), a.seen.end(), code) != a.seen.end();
}

// Events that end a call, refuse it or report it failed.
bool hasEnd(const Agent &a)
{
    for (int c : a.seen)
        if (c == 4 || c == 9 || c == 10 || c == 11 || c == 13 || c == 21 || c == 22 || c < -1)
            return true;
    return false;
}

} // namespace

class TestNacipPair : public QObject
{
    Q_OBJECT

private slots:
    void callStaysUpUntilHungUp_data();
    void callStaysUpUntilHungUp();
};

void TestNacipPair::callStaysUpUntilHungUp_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<bool>("calleeHangsUp");
    QTest::newRow("L16 stereo, callee hangs up") << 10 << 2 << 48000 << QByteArray("L16") << true;
    QTest::newRow("L24 stereo, callee hangs up") << 23 << 2 << 48000 << QByteArray("L24") << true;
    QTest::newRow("A-law, callee hangs up") << 7 << 1 << 8000 << QByteArray("PCMA") << true;
    QTest::newRow("mu-law, caller hangs up") << 8 << 1 << 8000 << QByteArray("PCMU") << false;
    QTest::newRow("G.722, caller hangs up") << 9 << 1 << 16000 << QByteArray("G722") << false;
}

void TestNacipPair::callStaysUpUntilHungUp()
{
    QFETCH(int, codec);
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(QByteArray, encoding);
    QFETCH(bool, calleeHangsUp);

    // The callee listens without an account and takes whatever codec the caller offers.
    Agent callee("studio@127.0.0.1", Codec::G711U, 1, 8000);
    QVERIFY(callee.rec.sourcePaths[0].port > 0);
    QCOMPARE(callee.n->Register(), 0);
    const int port = callee.n->listeningPort();
    QVERIFY(port > 0);

    Agent caller(QStringLiteral("127.0.0.1:%1").arg(port).toUtf8(), codec, channels, rate);
    QVERIFY(caller.rec.sourcePaths[0].port > 0);
    auto off = qScopeGuard([&] {
        caller.n->ConnectOff();
        callee.n->ConnectOff();
    });
    QCOMPARE(caller.n->Connect(), 0);

    const auto diag = [&] {
        return QStringLiteral("caller events %1; callee events %2")
            .arg(caller.seenText(), callee.seenText())
            .toUtf8();
    };
    QVERIFY2(
        pump(caller, callee, [&] { return has(callee, 2) || hasEnd(callee); }), diag().constData());
    QVERIFY2(has(callee, 2), diag().constData());
    QCOMPARE(QByteArray(callee.n->negotiated().encoding), encoding);
    QVERIFY(callee.n->TakeCall(nullptr));

    // Answered at the caller, acknowledged at the callee.
    QVERIFY2(
        pump(caller, callee, [&] { return (has(caller, 7) && has(callee, 12)) || hasEnd(caller); }),
        diag().constData());
    QVERIFY2(has(caller, 7) && has(callee, 12), diag().constData());
    QCOMPARE(QByteArray(caller.n->negotiated().encoding), encoding);
    QCOMPARE(caller.n->negotiated().channels > 0 ? caller.n->negotiated().channels : 1, channels);
    QCOMPARE(callee.n->negotiated().channels > 0 ? callee.n->negotiated().channels : 1, channels);

    // Past the 2xx repeats, neither side ends or loses the call by itself.
    pump(
        caller, callee, [&] { return hasEnd(caller) || hasEnd(callee); }, 4000);
    QVERIFY2(!hasEnd(caller) && !hasEnd(callee), diag().constData());
    QVERIFY(caller.n->isInCall());
    QVERIFY(callee.n->isInCall());

    // The other side learns of the hang-up: the call's own "closed", not another dialog's.
    Agent &ender = calleeHangsUp ? callee : caller;
    Agent &other = calleeHangsUp ? caller : callee;
    ender.n->CallOff();
    QVERIFY(!ender.n->isInCall());
    QVERIFY2(
        pump(caller, callee, [&] { return has(other, 21) || has(other, -3); }), diag().constData());
    QVERIFY2(has(other, 21), diag().constData());
    QVERIFY(!other.n->isInCall());
}

QTEST_GUILESS_MAIN(TestNacipPair)
#include "tst_nacip_pair.moc"

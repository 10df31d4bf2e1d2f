// The controller over the real engine in SIP calls with baresip on loopback, both ways (baresip
// calls us and we call it) and in both answer modes (0 forces our format, 255 follows the
// caller's): our 1 kHz tone must be in what baresip decodes (its sndfile recording) and its
// 440 Hz tone in our play-out, and every SDP we send must read as RFC 4566 (baresip's SIP trace
// shows them). One PCMA call each way runs through kamailio, where both register and every
// REGISTER and INVITE must answer a digest challenge (401, 407).
#include <QtTest>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "app/controller/clivelib.h"
#include "engine/codecs/codectables.h"
#include "fakelivepanel.h"
#include "foundation/log/tracelog.h"
#include "ownudpports.h"
#include "sippcall.h"
#include "tests/engine/signalling/baresippeer.h"
#include "tests/engine/signalling/sdpcheck.h"
#include "tests/engine/signalling/ua/sippeers.h"
#include "tests/support/testsupport.h"

using tk::test::BaresipOptions;
using tk::test::BaresipPeer;
using tk::test::ToneCheck;

namespace {

// The SDP bodies of the SIP messages baresip's trace shows as received from us: the text after
// each "Content-Type: application/sdp" message's blank line, Content-Length bytes long.
QList<QByteArray> sdpBodiesSentToBaresip(const QByteArray &trace)
{
    QList<QByteArray> bodies;
    int at = 0;
    while ((at = trace.indexOf("Content-Type: application/sdp", at)) >= 0) {
        const int lengthAt = trace.indexOf("Content-Length: ", at);
        const int bodyAt = trace.indexOf("\r\n\r\n", at);
        at += 10;
        if (lengthAt < 0 || bodyAt < 0 || lengthAt > bodyAt)
            continue;
        // Only the messages we wrote: our session name, baresip's is its own.
        const int length = trace.mid(lengthAt + 16, 8).split('\r').first().toInt();
        const QByteArray body = trace.mid(bodyAt + 4, length);
        if (body.contains("\r\ns=TeskLive"))
            bodies << body;
    }
    return bodies;
}

} // namespace

class TstConnectBaresip : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CLiveLib> ctl;
    std::unique_ptr<FakeLivePanel> panel;
    StationProfile profile {};
    sippcall::TonePump pump;

    void make(int codec, int channels, int answerMode, const char *dest,
        const QString &registrar = QString(), const QString &password = QString())
    {
        panel.reset();
        ctl.reset();
        ctl = sippcall::makeController(registrar);
        // Registered as alice with the registrar, when there is one.
        if (!registrar.isEmpty())
            ctl->SetDefaultUser(
                QStringLiteral("alice@") + registrar, password, QStringLiteral("Alice"));
        panel = std::make_unique<FakeLivePanel>(ctl.get(), true);
        sippcall::sipProfile(profile, dest);
        if (!registrar.isEmpty())
            std::strcpy(profile.user, "Default user"); // the account set above
        profile.encoder = static_cast<uint8_t>(codec);
        profile.mode = static_cast<uint8_t>(channels);
        int rates[kMaxEncoderBitrates] = {};
        GetEncoderBitrates(rates, codec, channels, 48000);
        profile.bitRate = rates[0] > 0 ? rates[0] : 64000;
        // Opus at a rate of its table other than the first, so that the fmtp shows it follows
        // the profile.
        if (codec == 22 && rates[1] > 0)
            profile.bitRate = rates[1];
        profile.answerMode = static_cast<uint8_t>(answerMode);
        ctl->NewProfile(&profile);
    }
    void startPump() { pump.start(ctl.get()); }
    void stopPump() { pump.stop(); }
    // The last two seconds of the play-out, as they are now.
    ToneCheck heardTone(double hz)
    {
        const std::vector<int> heard = pump.heard(2 * 48000);
        return tk::test::checkTone(heard.data(), int(heard.size()), 48000, hz, 0);
    }

private slots:
    void initTestCase()
    {
        // TK_PEER_TRACE names a trace file of the engine's and the SIP agent's steps.
        const QByteArray traceFile = qgetenv("TK_PEER_TRACE");
        if (!traceFile.isEmpty())
            jInit(9, traceFile.constData());
    }
    void cleanup()
    {
        stopPump();
        panel.reset();
        ctl.reset();
    }

    void toneBothWays_data()
    {
        QTest::addColumn<int>("codec");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QByteArray>("baresipCodecs");
        QTest::addColumn<bool>("baresipCalls");
        QTest::addColumn<int>("answerMode");
        QTest::addColumn<bool>("throughKamailio");
        // baresip offers another format first: the forcing mode answers in ours, the following
        // mode in its first one.
        const struct
        {
            const char *name;
            int codec;
            int channels;
            const char *codecs;
        } formats[] = {
            { "PCMA", 7, 1, "PCMU/8000/1,PCMA/8000/1" },
            { "L16 stereo", 10, 2, "L16/48000/2,PCMA/8000/1" },
            { "G.722", 9, 1, "G722/16000/1,PCMA/8000/1" },
            { "Opus stereo", 22, 2, "opus/48000/2,PCMA/8000/1" },
        };
        for (const auto &f : formats) {
            for (const bool calls : { true, false }) {
                for (const int mode : { 0, 255 }) {
                    QTest::addRow(
                        "%s, %s, answer mode %d", f.name, calls ? "baresip calls" : "we call", mode)
                        << f.codec << f.channels << QByteArray(f.codecs) << calls << mode << false;
                }
            }
        }
        // Our G.722 offer also lists PCMA and PCMU; an answer that takes PCMA must get PCMA.
        for (const int mode : { 0, 255 })
            QTest::addRow("G.722 offer answered in PCMA, we call, answer mode %d", mode)
                << 9 << 1 << QByteArray("PCMA/8000/1") << false << mode << false;
        // Both register with kamailio, which asks for digest authentication on registration
        // (401) and on the INVITE (407), and the call goes through it.
        for (const bool calls : { true, false })
            QTest::addRow("PCMA through kamailio with digest, %s, answer mode 0",
                calls ? "baresip calls" : "we call")
                << 7 << 1 << QByteArray("PCMU/8000/1,PCMA/8000/1") << calls << 0 << true;
    }

    void toneBothWays()
    {
        QFETCH(int, codec);
        QFETCH(int, channels);
        QFETCH(QByteArray, baresipCodecs);
        QFETCH(bool, baresipCalls);
        QFETCH(int, answerMode);
        QFETCH(bool, throughKamailio);

        tk::test::KamailioProxy proxy;
        const QByteArray password = "k4m-pass";
        if (throughKamailio) {
            proxy.requireDigest("kam.test", password);
            QString why;
            if (!proxy.start(&why)) {
                if (!tk::test::inCi() && why.contains(QLatin1String("missing")))
                    QSKIP(qPrintable(why));
                QFAIL(qPrintable(why));
            }
        }
        const QByteArray registrar
            = throughKamailio ? "127.0.0.1:" + QByteArray::number(proxy.port()) : QByteArray();

        BaresipOptions options;
        options.codecs = baresipCodecs;
        options.record = true;
        options.sipTrace = true;
        if (throughKamailio) {
            options.registrarPort = proxy.port();
            options.password = password;
        }
        BaresipPeer bob;
        QString why;
        if (!bob.start(QStringLiteral("bob"), options, &why)) {
            if (!tk::test::inCi() && why.contains(QLatin1String("missing")))
                QSKIP(qPrintable(why));
            QFAIL(qPrintable(why));
        }
        const auto diag
            = [&] { return bob.output().right(12000) + "\n--- kamailio\n" + proxy.diagnostics(); };
#define CHECK(cond)                                                                                \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            qInfo().noquote() << diag();                                                           \
            QFAIL(#cond);                                                                          \
        }                                                                                          \
    } while (0)

        if (throughKamailio)
            CHECK(bob.waitForOutput("200 OK", 20000)); // registered
        const QByteArray callee = throughKamailio
            ? QByteArray("bob")
            : "bob@127.0.0.1:" + QByteArray::number(bob.sipPort());
        make(codec, channels, answerMode, baresipCalls ? "waitforcall" : callee.constData(),
            QString::fromLatin1(registrar), QString::fromLatin1(password));
        startPump();
        if (throughKamailio) {
            if (baresipCalls) {
                ctl->autoAnswer = true;
                ctl->autoAnswerFrom = QStringList { QStringLiteral("*") };
            }
            panel->setConnect(true);
            QTRY_VERIFY_WITH_TIMEOUT(ctl->connectState.load() == 3, 15000); // registered
            QCOMPARE(ctl->getConnectionInfo(), QStringLiteral("SIP: registered Ok"));
            if (baresipCalls)
                CHECK(bob.dial("sip:alice@" + registrar));
            else
                panel->setMic(true);
        } else if (baresipCalls) {
            ctl->autoAnswer = true;
            ctl->autoAnswerFrom = QStringList { QStringLiteral("*") };
            const QList<int> before = ownUdpPorts();
            panel->setConnect(true);
            QCOMPARE(ctl->connectState.load(), 3);
            // The port the engine's SIP stack listens on: the one UDP port the connect added.
            QList<int> sip;
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    sip = ownUdpPorts();
                    for (int p : before)
                        sip.removeAll(p);
                    for (const RtpPortEntry &r : ctl->rtpPortList)
                        sip.removeAll(r.port);
                    return sip.size() == 1;
                }(),
                10000);
            CHECK(bob.dial("sip:studio@127.0.0.1:" + QByteArray::number(sip.first())));
        } else {
            panel->setConnect(true);
            QCOMPARE(ctl->connectState.load(), 3); // direct calls
            panel->setMic(true);
        }
        QTRY_VERIFY_WITH_TIMEOUT(ctl->connectState.load() == 10, 20000);
        CHECK(bob.waitForOutput("established", 10000));
        // Three seconds of the call: the last two of our play-out are measured.
        QTest::qWait(3500);
        const ToneCheck ours = heardTone(440);
        // What the engine says it receives is a real format.
        const int incoming[4]
            = { ctl->engineRecord.incomingCodec, ctl->engineRecord.incomingBitRate,
                  ctl->engineRecord.incomingChannels, ctl->engineRecord.incomingSampleRate };
        if (baresipCalls) {
            CHECK(bob.hangup());
            CHECK(bob.waitForOutput("terminated", 10000));
            QTRY_VERIFY_WITH_TIMEOUT(ctl->connectState.load() != 10, 10000);
        } else {
            panel->setMic(false);
            CHECK(bob.waitForOutput("session closed", 10000));
        }
        stopPump();
        panel->setConnect(false);
        const QByteArray trace = bob.output();
        if (throughKamailio) {
            // Each registration and the INVITE were challenged and then taken with the
            // password.
            const QByteArray kam = proxy.output();
            const QByteArray caller = baresipCalls ? "bob" : "alice";
            for (const QByteArray &line : { QByteArray("challenged REGISTER from alice"),
                     QByteArray("authenticated REGISTER from alice"),
                     QByteArray("challenged REGISTER from bob"),
                     QByteArray("authenticated REGISTER from bob"),
                     "challenged INVITE from " + caller, "authenticated INVITE from " + caller }) {
                if (!kam.contains(line)) {
                    qInfo().noquote() << kam.right(6000);
                    QFAIL(qPrintable(QStringLiteral("kamailio did not log: ") + line));
                }
            }
            // baresip got the challenges as answers: 401 to its REGISTER, 407 to its INVITE.
            CHECK(trace.contains("SIP/2.0 401 "));
            if (baresipCalls)
                CHECK(trace.contains("SIP/2.0 407 "));
        }
        bob.stop(); // closes its recordings

        const QString decoded = bob.decodedRecording();
        ToneCheck theirs;
        const bool read = tk::test::checkToneInWav(decoded, 1000, 1.0, &theirs);
        const QString figures
            = QStringLiteral("baresip decoded %1: %2 Hz, %3 ch, %4 frames, rms %5, tone share %6, "
                             "%7 gaps; we heard rms %8, tone share %9, %10 gaps, tone in %15 of "
                             "10 ms blocks, crossings of %16 Hz; incoming codec %11 %12 bit/s %13 "
                             "ch %14 Hz")
                  .arg(decoded)
                  .arg(theirs.rate)
                  .arg(theirs.channels)
                  .arg(theirs.frames)
                  .arg(theirs.rms)
                  .arg(theirs.share)
                  .arg(theirs.gaps)
                  .arg(ours.rms)
                  .arg(ours.share)
                  .arg(ours.gaps)
                  .arg(incoming[0])
                  .arg(incoming[1])
                  .arg(incoming[2])
                  .arg(incoming[3])
                  .arg(ours.toneBlocks)
                  .arg(ours.crossingHz);
        qInfo().noquote() << figures;
        CHECK(read);
        // Our tone in baresip's decoder output, its tone in our play-out.
        CHECK(theirs.rms > 0.02);
        // An answer in another format of our offer is what we send in then.
        QVERIFY2(theirs.share > 0.8 && theirs.gaps == 0, qPrintable(figures));
        CHECK(ours.rms > 0.02);
        // Our play-out never falls silent, baresip's tone fills its 10 ms blocks (a concealed
        // packet may spoil the one or two blocks it falls in) and keeps its pitch. baresip's
        // L16 falls further behind its clock the busier the machine is (0.78-0.94 of the blocks
        // whole under twice the load, 0.52 once on a machine at load 25), so it is held to less.
        // The concealed stretches also pull its crossing count down (425 Hz seen at load 8);
        // a wrong rate or sample layout would land at 220 or 880 Hz or at noise, far outside.
        const double wholeBlocks = codec == 10 ? 0.4 : 0.6;
        const double pitchSpread = codec == 10 ? 25 : 13;
        QVERIFY2(ours.gaps == 0 && ours.toneBlocks > wholeBlocks
                && std::abs(ours.crossingHz - 440) < pitchSpread,
            qPrintable(figures));
        // baresip sends its L16 stereo in 4 ms packets (its SDP says ptime 20) and falls
        // behind its clock there, by about 3 % (46,500 frames a second on the wire, timestamps
        // without a hole): the receiver conceals what never came, which keeps the play-out
        // whole but breaks the tone's phase over the whole stretch. Every other format keeps
        // pace and plays as one unbroken sine.
        if (codec != 10)
            QVERIFY2(ours.share > 0.8, qPrintable(figures));
        CHECK(incoming[0] >= 0 && incoming[1] > 0 && incoming[2] > 0 && incoming[3] > 0);

        // Every SDP we sent is sound, and so is the stream it describes for baresip: one
        // direction per media line, our answers line by line.
        // The controller hands the engine no user-agent text of its own: the engine's name
        // goes out in the header and as the session name.
        CHECK(trace.contains("\r\nUser-Agent: TeskLive/"));
        const QList<QByteArray> bodies = sdpBodiesSentToBaresip(trace);
        CHECK(!bodies.isEmpty());
        int opusFormats = 0;
        for (const QByteArray &body : bodies) {
            const tk::test::SdpParsed p = tk::test::parseSdpStrictly(body);
            if (!p.problems.isEmpty()) {
                qInfo().noquote() << body;
                QFAIL(qPrintable(p.problems.join(QStringLiteral("; "))));
            }
            if (baresipCalls) {
                QCOMPARE(p.media.size(), 1);
                QCOMPARE(p.media.first().direction, QByteArray("sendrecv"));
                QCOMPARE(p.media.first().formats.size(), 1);
                // The forcing mode answers in our format, the following mode in baresip's
                // first one.
                const QByteArray own = codec == 7
                    ? "PCMA/8000"
                    : (codec == 9 ? "G722/8000" : (codec == 10 ? "L16/48000/2" : "OPUS/48000/2"));
                const QByteArray answered
                    = p.media.first().encodingOf(p.media.first().formats.first()).toUpper();
                if (answerMode == 0)
                    CHECK(answered.startsWith(own));
                else
                    CHECK(answered.startsWith(
                        baresipCodecs.split(',').first().split('/').first().toUpper() + '/'));
            }
            // The opus fmtp states the profile's bit rate.
            for (const tk::test::SdpMediaLine &m : p.media) {
                for (const QByteArray &fmt : m.formats) {
                    if (m.encodingOf(fmt).toUpper().startsWith("OPUS/")) {
                        ++opusFormats;
                        CHECK(m.fmtpOf(fmt).contains(
                            "maxaveragebitrate=" + QByteArray::number(profile.bitRate)));
                    }
                }
            }
        }
        if (codec == 22)
            CHECK(opusFormats > 0);
#undef CHECK
    }
};

QTEST_GUILESS_MAIN(TstConnectBaresip)
#include "tst_connect_baresip.moc"

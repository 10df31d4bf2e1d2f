// The call dialogs and the text message dialog with the real controller and engine against
// sipp on loopback: sipp calls (auto-answer off), the incoming-call dialog rings, Pickup answers
// with a 200 OK and audio flows both ways, a MESSAGE from the caller opens the text message
// dialog and our reply reaches sipp; Reject refuses the call with a final answer.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QUdpSocket>
#include <QtTest>
#include <cmath>
#include <vector>

#include "app/live/callwarning.h"
#include "app/live/sipmessage.h"
#include "engine/codecs/g711.h"
#include "foundation/ui/xplatform.h"
#include "realpanel.h"
#include "tests/app/controller/fakelivepanel.h"
#include "tests/app/controller/ownudpports.h"
#include "tests/app/controller/sippcall.h"
#include "tests/engine/signalling/ua/sippeers.h"
#include "tests/support/testsupport.h"

using tk::test::SippPeer;

namespace {

// Opens the scenario only. Each script below closes the element itself.
#define XML_HEAD "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<scenario name=\"t\">\n"
// sipp fills in the bracketed words. The tag is built from the process id and the call number, so
// the From header stays the same through the INVITE, the ACK and the MESSAGE of one call.
#define CAROL "\"Carol\" <sip:carol@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]"
// The port is joined by literal concatenation, so the argument must be a string literal; a port
// known only at run time needs a placeholder that is replaced later. The offer holds payload type
// 8 (PCMA at 8000 Hz) alone, which leaves no other codec to choose. The 100 and 180 answers are
// optional, so the script goes on with or without them.
#define INVITE_US(mediaPort)                                                                       \
    "<send retrans=\"500\"><![CDATA[\nINVITE sip:[service]@[remote_ip]:[remote_port] SIP/2.0\n"    \
    "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"                           \
    "From: " CAROL "\nTo: <sip:[service]@[remote_ip]:[remote_port]>\nCall-ID: [call_id]\n"         \
    "CSeq: 1 INVITE\nContact: <sip:carol@[local_ip]:[local_port];transport=[transport]>\n"         \
    "Max-Forwards: 70\nContent-Type: application/sdp\nContent-Length: [len]\n\n"                   \
    "v=0\no=carol 1 1 IN IP4 127.0.0.1\ns=-\nc=IN IP4 127.0.0.1\nt=0 0\nm=audio " mediaPort        \
    " RTP/AVP 8\na=rtpmap:8 PCMA/8000\n]]></send>\n"                                               \
    "<recv response=\"100\" optional=\"true\"/>\n"                                                 \
    "<recv response=\"180\" optional=\"true\"/>\n"

// Calls us with its media at @MEDIA@ (filled in by the test); once answered sends a text outside
// the call's dialog (under the call's Call-ID, so that sipp takes the answer) and waits for our
// BYE.
const char kCallAndChat[] = XML_HEAD INVITE_US(
    "@MEDIA@") "<recv response=\"200\" rrs=\"true\" timeout=\"20000\"/>\n"
               "<send><![CDATA[\nACK [next_url] SIP/2.0\n"
               "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
               "From: " CAROL "\nTo: <sip:[service]@[remote_ip]:[remote_port]>[peer_tag_param]\n"
               "Call-ID: [call_id]\nCSeq: 1 ACK\nMax-Forwards: 70\nContent-Length: "
               "0\n\n]]></send>\n"
               "<send retrans=\"500\"><![CDATA[\nMESSAGE sip:[service]@[remote_ip]:[remote_port] "
               "SIP/2.0\n"
               "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
               "From: " CAROL "\nTo: <sip:[service]@[remote_ip]:[remote_port]>\n"
               "Call-ID: [call_id]\nCSeq: 2 MESSAGE\nMax-Forwards: 70\n"
               "Content-Type: text/plain\nContent-Length: [len]\n\nStand by <b>now</b>]]></send>\n"
               "<recv response=\"200\"/>\n"
               "<recv request=\"BYE\" timeout=\"30000\"/>\n"
               "<send><![CDATA[\nSIP/2.0 200 OK\n[last_Via:]\n[last_From:]\n[last_To:]\n"
               "[last_Call-ID:]\n[last_CSeq:]\nContent-Length: 0\n\n]]></send>\n"
               "</scenario>\n";

// Takes our reply (plain text, the typed body, to carol) and answers it. sipp maps a request to
// a call by its Call-ID, so the reply, a request of its own, goes to a second sipp.
const char kTakesReply[]
    = XML_HEAD "<recv request=\"MESSAGE\" crlf=\"true\"><action>"
               "<ereg regexp=\"^ *text/plain *$\" search_in=\"hdr\" header=\"Content-Type:\" "
               "check_it=\"true\" "
               "assign_to=\"ct\"/>"
               "<ereg regexp=\"^Copy that &amp; out$\" search_in=\"body\" check_it=\"true\" "
               "assign_to=\"body\"/>"
               "<ereg regexp=\"sip:carol@127\\.0\\.0\\.1:[0-9]+\" search_in=\"hdr\" header=\"To:\" "
               "check_it=\"true\" assign_to=\"to\"/>"
               "</action></recv>\n"
               "<send><![CDATA[\nSIP/2.0 200 OK\n[last_Via:]\n[last_From:]\n[last_To:];tag=[pid]t\n"
               "[last_Call-ID:]\n[last_CSeq:]\nX-Seen: [$ct] [$body] [$to]\nContent-Length: 0\n\n"
               "]]></send>\n"
               "</scenario>\n";

// Calls us and expects a final refusal (603 Decline), then acknowledges it.
const char kCallRefused[] = XML_HEAD INVITE_US(
    "9") "<recv response=\"603\" timeout=\"20000\"/>\n"
         "<send><![CDATA[\nACK sip:[service]@[remote_ip]:[remote_port] SIP/2.0\n"
         "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch-3]\n"
         "From: " CAROL "\n[last_To:]\nCall-ID: [call_id]\nCSeq: 1 ACK\nMax-Forwards: 70\n"
         "Content-Length: 0\n\n]]></send>\n"
         "</scenario>\n";

// The share of the power of v at freq, and its RMS.
QPair<double, double> toneShare(const double *v, size_t n, double freq, double rate)
{
    // The Goertzel method: the turn of the wanted tone per sample, for example a quarter of pi for
    // 1000 Hz at 8000 samples a second.
    const double w = 2 * M_PI * freq / rate;
    double s1 = 0, s2 = 0, meanSquare = 0;
    for (size_t i = 0; i < n; ++i) {
        // A two-step resonator tuned to w. After the last sample s1 and s2 hold all that is needed
        // for the power at that one frequency, so no full transform is run.
        const double s0 = v[i] + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
        meanSquare += v[i] * v[i];
    }
    // An empty or silent block has no power to divide by, so it returns zeros and fails the
    // thresholds of the callers.
    if (n == 0 || meanSquare <= 0)
        return { 0, 0 };
    meanSquare /= double(n);
    // Scaled so that a pure tone gives a share of 1. With amplitude A the squared magnitude is
    // (A*n/2)^2; twice that over n^2 is A^2/2, which is also the mean square of the sine.
    const double tone = 2 * (s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2) / (double(n) * n);
    return { tone / meanSquare, std::sqrt(meanSquare) };
}

} // namespace

// Each test calls waitForCalls to build the controller, the panel and the message dialog, then
// starts sipp against the port it returns. sipp runs as a peer of its own, so its progress is
// awaited with the event loop running and its verdict is read at the end.
class TstCallDialogsSipp : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    std::unique_ptr<CLiveLib> ctl;
    // Built on the controller's raw pointer, so it has to go before ctl does.
    std::unique_ptr<RealLivePanel> panel;
    // Built on the panel's window, so cleanup drops it before the panel.
    std::unique_ptr<sipmessage> messages;
    StationProfile profile {};
    sippcall::TonePump pump;

    // Null until the platform has a call dialog, which is why the waits below test the pointer
    // before asking for visibility.
    callwarning *dialog() const { return qobject_cast<callwarning *>(platform.callDialog()); }

    // The controller waits for calls; returns "127.0.0.1:<its SIP port>" or empty with why.
    QString waitForCalls(QString *why)
    {
        ctl = sippcall::makeController();
        ctl->autoAnswer = false;
        panel = std::make_unique<RealLivePanel>(ctl.get());
        bindIncomingCall(platform, ctl.get(), panel->window.get(), nullptr);
        messages = std::make_unique<sipmessage>(panel->window.get());
        bindSipMessage(messages.get(), ctl.get(), nullptr);
        sippcall::pcmaProfile(profile, "waitforcall");
        ctl->NewProfile(&profile);
        // Taken before the connect, so that the ports opened by it can be told from those already
        // in use.
        const QList<int> before = ownUdpPorts();
        panel->setConnect(true);
        // Also guards the search below, which would otherwise spend its full time looking for a
        // port. The caller has to check for an empty result and report why.
        if (ctl->connectState.load() != 3) {
            *why = QStringLiteral("not waiting for calls: state %1").arg(ctl->connectState.load());
            return QString();
        }
        QList<int> sip;
        QElapsedTimer t;
        t.start();
        // Looks for the SIP port by elimination, every 50 ms for up to 10 seconds. Say 40000 was
        // open before and 40000, 40002 and 40004 are open now, with 40004 in the RTP list: 40002
        // is left and ends the loop.
        do {
            sip = ownUdpPorts();
            for (int p : before)
                sip.removeAll(p);
            for (const RtpPortEntry &r : ctl->rtpPortList)
                sip.removeAll(r.port);
            if (!sip.isEmpty())
                break;
            QTest::qWait(50);
        } while (t.elapsed() < 10000);
        // Only a single remaining port can be taken for the SIP port. With none or several the
        // test stops with the number found rather than call a wrong one.
        if (sip.size() != 1) {
            *why = QStringLiteral("%1 new UDP ports after the connect").arg(sip.size());
            return QString();
        }
        return QStringLiteral("127.0.0.1:%1").arg(sip.first());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Sends Qt's standard writable locations to separate test folders, so the run does not
        // touch the user's own files.
        QStandardPaths::setTestModeEnabled(true);
    }
    void cleanup()
    {
        // The pump works on the controller, so it stops first, also when a test ended early.
        pump.stop();
        messages.reset();
        platform.CallStatus(0, QString(), 0);
        platform.releaseWidgets();
        platform.callDialogFactory = nullptr;
        panel.reset();
        ctl.reset();
    }

    void pickupAnswersAndTextsFlow()
    {
        QString why;
        const QString remote = waitForCalls(&why);
        QVERIFY2(!remote.isEmpty(), qPrintable(why));
        // Bound to port 0, so the system picks a free one. This has to come before sipp starts,
        // because the number goes into the offer in place of @MEDIA@.
        QUdpSocket media;
        QVERIFY(media.bind(QHostAddress::LocalHost, 0));
        pump.start(ctl.get());
        SippPeer caller;
        START_SIPP(caller,
            QByteArray(kCallAndChat).replace("@MEDIA@", QByteArray::number(media.localPort())),
            remote);

        // The dialog rings and tells the manager.
        QTRY_VERIFY_WITH_TIMEOUT(dialog() && dialog()->isVisible(), 15000);
        QVERIFY(platform.isRinging());
        const QString label = dialog()->findChild<QLabel *>(QStringLiteral("label"))->text();
        // Without the first letter the check accepts both the display name "Carol" and the user
        // "carol".
        QVERIFY2(label.startsWith(QLatin1String("Incoming call from:\n"))
                && label.contains(QLatin1String("arol")),
            qPrintable(label));
        // Built from the label just read, so it fixes the layout of the text whichever form of the
        // name is shown.
        QCOMPARE(ctl->getEmberWarningMessage(),
            QStringLiteral("TESK STUDIO::%1::Pickup call::Reject::Ignore::").arg(label));
        QCOMPARE(ctl->connectState.load(), 4);
        // Nothing may be on air before Pickup is pressed.
        QVERIFY(!panel->micOn);

        QTest::mouseClick(
            dialog()->findChild<QPushButton *>(QStringLiteral("pickup")), Qt::LeftButton);
        QVERIFY(!dialog()->isVisible());
        // The Mic follows from the event loop after the click, so it is awaited rather than
        // checked at once.
        QTRY_VERIFY_WITH_TIMEOUT(panel->micOn, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(ctl->connectState.load() == 10, 15000);
        QTRY_VERIFY(!platform.isRinging());
        QCOMPARE(ctl->getEmberWarningMessage(), QString());

        // Audio both ways: our tone reaches the caller, the caller's tone our play-out.
        std::vector<double> decoded;
        int packets = 0;
        uint16_t seq = 1;
        uint32_t stamp = 0;
        double phase = 0;
        QElapsedTimer t;
        t.start();
        // Ends after 100 packets or after 15 seconds, whichever comes first; the check behind the
        // loop tells the two apart.
        while (packets < 100 && t.elapsed() < 15000) {
            // Waits at most 200 ms and then runs the event loop, so that the program's own timers
            // keep going even when no packet comes.
            if (!media.hasPendingDatagrams() && !media.waitForReadyRead(200)) {
                QCoreApplication::processEvents();
                continue;
            }
            while (media.hasPendingDatagrams()) {
                QHostAddress from;
                quint16 fromPort = 0;
                // Sized to the waiting datagram, so that none is cut short.
                QByteArray d(int(media.pendingDatagramSize()), 0);
                media.readDatagram(d.data(), d.size(), &from, &fromPort);
                QString bad;
                const QByteArray payload = sippcall::g711Payload(d, 8, &bad);
                QVERIFY2(bad.isEmpty(), qPrintable(bad));
                for (char c : payload)
                    decoded.push_back(tk::aLawToLinear(uint8_t(c)) / 32768.0);
                ++packets;
                // One packet goes back for each one received, so the far side's own rhythm paces
                // the tone and no timer is needed. It holds the 12-byte RTP header and 160 A-law
                // samples, 20 ms at 8000 Hz.
                QByteArray back(12 + 160, 0);
                // RTP version 2 without padding, extension or contributing sources; the next byte
                // is payload type 8 without the marker.
                back[0] = char(0x80);
                back[1] = char(8);
                back[2] = char(seq >> 8);
                back[3] = char(seq & 0xFF);
                // Writes the timestamp and the source identifier with the highest byte first, as
                // RTP wants them. A stamp of 160 becomes 0, 0, 0, 160.
                for (int i = 0; i < 4; ++i) {
                    back[4 + i] = char(stamp >> (24 - 8 * i));
                    back[8 + i] = char(0x5EC0FFEEu >> (24 - 8 * i));
                }
                for (int i = 0; i < 160; ++i) {
                    back[12 + i] = char(tk::linearToALaw(int(std::sin(phase) * 0.3 * 32767)));
                    // The phase carries on from packet to packet, so the 600 Hz tone has no jumps
                    // at the joins, which would spread its power to other frequencies. fmod keeps
                    // the value small.
                    phase = std::fmod(phase + 2 * M_PI * 600 / 8000, 2 * M_PI);
                }
                ++seq;
                // The stamp counts samples and not packets, hence 160 for each packet sent.
                stamp += 160;
                media.writeDatagram(back, from, fromPort);
            }
            QCoreApplication::processEvents();
        }
        QVERIFY2(packets >= 100, qPrintable(QString::number(packets)));
        // Only the last 4000 samples count, half a second, so silence at the start of the call
        // does no harm. They hold 500 whole cycles of 1000 Hz. The second threshold keeps a faint
        // tone from passing on its share alone.
        const auto ours = toneShare(decoded.data() + decoded.size() - 4000, 4000, 1000, 8000);
        QVERIFY2(ours.first > 0.9 && ours.second > 0.1,
            qPrintable(QStringLiteral("%1 %2").arg(ours.first).arg(ours.second)));
        const std::vector<int> heard = pump.heard(48000);
        std::vector<double> out(heard.size());
        // Brings 32-bit samples into the range from -1 to 1, as toneShare's level threshold
        // expects.
        for (size_t i = 0; i < heard.size(); ++i)
            out[i] = heard[i] / 2147483648.0;
        int toneBlocks = 0;
        // Judges blocks of 20 ms, each with 12 whole cycles of 600 Hz, and leaves out an
        // incomplete last one. A gap in the play-out then costs only the blocks it touches; 20
        // good ones, 400 ms in all, are enough.
        for (size_t b = 0; b + 960 <= out.size(); b += 960) {
            const auto theirs = toneShare(out.data() + b, 960, 600, 48000);
            if (theirs.first > 0.8 && theirs.second > 0.05)
                ++toneBlocks;
        }
        QVERIFY2(toneBlocks >= 20, qPrintable(QString::number(toneBlocks)));

        // The caller's text opens the message dialog with a "From" row, shown literally.
        QTRY_VERIFY_WITH_TIMEOUT(messages->isVisible(), 15000);
        auto *table = messages->findChild<QTableWidget *>(QStringLiteral("tableHistory"));
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(
            table->item(0, 0)->data(sipmessage::DirectionRole).toString(), QStringLiteral("From"));
        // The table and the label below both have to keep the tags as typed.
        QCOMPARE(table->item(0, 0)->data(sipmessage::TextRole).toString(),
            QStringLiteral("Stand by <b>now</b>"));
        QCOMPARE(messages->findChild<QLabel *>(QStringLiteral("labelMessage"))->text(),
            QStringLiteral("Stand by <b>now</b>"));
        QVERIFY(ctl->getEmberTextMessageReceived().contains(QLatin1String("Stand by")));

        // The engine keeps only the sender's user ("carol"), which names the caller through a
        // SIP server; on this serverless loopback the reply gets the caller's full address the
        // way the manager gives one.
        QCOMPARE(messages->currentPeer(), QStringLiteral("carol"));
        SippPeer desk;
        START_SIPP(desk, QByteArray(kTakesReply), QString());
        // The port is known only once the second sipp runs, so the address is put together after
        // its start.
        QString peer = QStringLiteral("carol@127.0.0.1:%1").arg(desk.port());
        messages->fromRemote(peer);
        // The reply goes out as text/plain; sipp's 200 adds the "To" row.
        auto *line = messages->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
        QTest::keyClicks(line, QStringLiteral("Copy that & out"));
        QTest::mouseClick(
            messages->findChild<QToolButton *>(QStringLiteral("sendButton")), Qt::LeftButton);
        // An empty refusal means that the text was accepted for sending. The waiting icon then
        // stands until the answer has come.
        QVERIFY2(messages->lastRefusal().isEmpty(), qPrintable(messages->lastRefusal()));
        QCOMPARE(messages->sendIconName(), QStringLiteral(":/SipSendWait"));
        // Waits by hand instead of with QTRY_COMPARE, so that sipp's diagnostics can be printed
        // before the test fails.
        if (!QTest::qWaitFor([table] { return table->rowCount() == 2; }, 15000)) {
            qInfo().noquote() << desk.diagnostics();
            QFAIL("no answer to our MESSAGE");
        }
        QCOMPARE(
            table->item(1, 0)->data(sipmessage::DirectionRole).toString(), QStringLiteral("To"));
        QCOMPARE(table->item(1, 0)->data(sipmessage::TextRole).toString(),
            QStringLiteral("Copy that & out"));
        // The row keeps the full address set above, not just the user.
        QCOMPARE(table->item(1, 0)->data(sipmessage::PeerRole).toString(),
            QStringLiteral("carol@127.0.0.1:%1").arg(desk.port()));
        QCOMPARE(messages->sendIconName(), QStringLiteral(":/SipSendDone"));
        SIPP_OK(desk);

        pump.stop();
        // Switching the Mic off ends the call and brings the BYE that the caller's script waits
        // for. Its result can therefore be read only after this, and the disconnect comes last.
        panel->setMic(false);
        SIPP_OK(caller);
        panel->setConnect(false);
    }

    void rejectRefusesTheCall()
    {
        QString why;
        const QString remote = waitForCalls(&why);
        QVERIFY2(!remote.isEmpty(), qPrintable(why));
        SippPeer caller;
        // This script offers a fixed media port and no socket is opened for it, since a refused
        // call carries no audio.
        START_SIPP(caller, QByteArray(kCallRefused), remote);
        QTRY_VERIFY_WITH_TIMEOUT(dialog() && dialog()->isVisible(), 15000);
        QCOMPARE(ctl->connectState.load(), 4);
        QTest::mouseClick(
            dialog()->findChild<QPushButton *>(QStringLiteral("reject")), Qt::LeftButton);
        QVERIFY(!dialog()->isVisible());
        QCOMPARE(ctl->connectState.load(), 3); // waiting for the next call
        QVERIFY(!platform.isRinging());
        // Refusing must not put the panel on air.
        QVERIFY(!panel->micOn);
        QCOMPARE(ctl->getEmberWarningMessage(), QString());
        // The status poll sends the refusal; wait with the event loop running.
        (void)QTest::qWaitFor([&caller] { return caller.waitSucceeded(0); }, 15000);
        // The result of the wait above is dropped on purpose: if sipp did not finish in time, this
        // is where the test fails.
        SIPP_OK(caller);
        panel->setConnect(false);
    }
};

QTEST_MAIN(TstCallDialogsSipp)
#include "tst_calldialogs_sipp.moc"

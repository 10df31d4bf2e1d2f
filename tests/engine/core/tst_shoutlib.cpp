// The Icecast/Shoutcast source against a real icecast2 server on loopback: MPEG audio through
// libshout, AAC through our own client as "audio/aacp", read back by ffmpeg and checked.
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/shoutlib.h"
#include "engine/core/shoutproto.h"
#include "foundation/log/tracelog.h"
#include "icecastfixture.h"
#include "tests/support/testsupport.h"

namespace {

// Goertzel power of one frequency over x.
double tonePower(const std::vector<double> &x, double hz, double rate)
{
    // w is the phase step per sample in radians: 1000 Hz at 48000 samples a second gives 2π / 48,
    // about 0.131. Over exactly one second of samples, each whole-number frequency completes whole
    // cycles.
    const double w = 2.0 * M_PI * hz / rate;
    const double c = 2.0 * std::cos(w);
    double s1 = 0;
    double s2 = 0;
    for (double v : x) {
        // The recurrence keeps two past states and needs one cosine for the whole run, so a single
        // frequency is measured without a full transform.
        const double s0 = v + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Dividing by (N / 2)² makes the result the squared amplitude: a sine of amplitude 0.5 gives
    // 0.25 whatever the length of x. An empty x would divide zero by zero, so callers pass
    // samples.
    return (s1 * s1 + s2 * s2 - c * s1 * s2)
        / (static_cast<double>(x.size()) * static_cast<double>(x.size()) / 4.0);
}

// Owns the bytes that makeInit's result points into, so an InitTexts has to outlive the initlive
// made from it. A null array and an empty one mean different things here: null becomes a null
// pointer, empty a pointer to an empty string.
struct InitTexts
{
    QByteArray destination, user, password, mount, name, title;
};

// Starts from an all-zero initlive and fills in only what the cases vary. The text fields are
// borrowed from t, not copied, so passing a temporary InitTexts would leave them dangling once the
// statement ends.
initlive makeInit(const InitTexts &t, int codec, int protocol)
{
    initlive init {};
    init.codec = codec;
    init.bitRate = 128000;
    init.protocol = protocol;
    // Tests isNull, not isEmpty, because constData of a null array still points at a terminating
    // zero. Without the test, a text left out could not be told from an empty one.
    auto ptr = [](const QByteArray &b) { return b.isNull() ? nullptr : b.constData(); };
    init.destination = ptr(t.destination);
    init.userName = ptr(t.user);
    init.password = ptr(t.password);
    init.mountPoint = ptr(t.mount);
    init.streamName = ptr(t.name);
    init.streamTitle = ptr(t.title);
    return init;
}

// The mount's entry in the server's status, or an empty object.
QJsonObject mountStatus(const tk::test::IcecastServer &server, const QString &mount)
{
    // A failed request or a body that is not JSON parses to an empty object, and the lookups below
    // then fall through to the empty result. Callers can therefore poll this while the server or
    // the mount is still coming up.
    const QJsonObject stats
        = QJsonDocument::fromJson(server.get(QStringLiteral("/status-json.xsl"))).object();
    const QJsonValue src
        = stats.value(QStringLiteral("icestats")).toObject().value(QStringLiteral("source"));
    // Icecast lists a single source as an object and several as an array, so a lone one is
    // wrapped. With no source at all the wrapped value is no object, has no listenurl and matches
    // nothing.
    QJsonArray list = src.isArray() ? src.toArray() : QJsonArray { src };
    for (const QJsonValue &v : list) {
        const QJsonObject o = v.toObject();
        // listenurl is a full address with host and port, so only its end is compared with the
        // mount.
        if (o.value(QStringLiteral("listenurl")).toString().endsWith(mount))
            return o;
    }
    return {};
}

} // namespace

// Each slot ending in _data feeds rows to the slot of the same name. The address and reply cases
// only call parsing functions, noServer and the silent and low-delay cases use sockets inside this
// process, and the remaining logins talk to an icecast2 process started for the case.
class TestShoutlib : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void splitAddress_data();
    void splitAddress();
    void parseReply_data();
    void parseReply();
    void streamReachesListener_data();
    void streamReachesListener();
    void wrongPasswordIsRefused_data();
    void wrongPasswordIsRefused();
    void icyLoginUsesPortAbove();
    void noServer();
    void silentServerTimesOut_data();
    void silentServerTimesOut();
    void lowDelayAacIsRefused_data();
    void lowDelayAacIsRefused();
    void setupErrors();

private:
    // Holds the encoded source, the listener's copy and the decoded samples of
    // streamReachesListener, and is removed with the test object. File names come from the row
    // name, so rows do not overwrite each other.
    QTemporaryDir m_tmp;
};

void TestShoutlib::initTestCase()
{
    // A failure in initTestCase makes Qt Test skip the cases, so none of them runs without a
    // directory to write to.
    QVERIFY(m_tmp.isValid());
    // TK_TRACE=<file> writes the source's trace lines there, for a failing run.
    if (qEnvironmentVariableIsSet("TK_TRACE"))
        jInit(4, qgetenv("TK_TRACE").constData());
}

void TestShoutlib::cleanupTestCase()
{
    // Same condition as in initTestCase, so a run without TK_TRACE never calls jInit at all.
    if (qEnvironmentVariableIsSet("TK_TRACE"))
        jInit(0, nullptr);
}

// Port 8000 is expected wherever the address gives no usable port. Brackets set off a v6 host,
// whose own colons must not be taken for the port separator.
void TestShoutlib::splitAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("v6 with port") << "[2001:db8::1]:8010"
                                  << "2001:db8::1" << 8010;
    QTest::newRow("v6 alone") << "[2001:db8::1]"
                              << "2001:db8::1" << 8000;
    // Without the closing bracket the text is not split at any colon: it comes back whole, bracket
    // included, with the default port.
    QTest::newRow("v6 unclosed") << "[2001:db8::1"
                                 << "[2001:db8::1" << 8000;
    QTest::newRow("host with port") << "example:9000"
                                    << "example" << 9000;
    QTest::newRow("host alone") << "example"
                                << "example" << 8000;
    QTest::newRow("v4 with port") << "127.0.0.1:8443"
                                  << "127.0.0.1" << 8443;
    // 99999 is above 65535, the highest port. The host is still cut off at the colon; only the
    // number is replaced by the default.
    QTest::newRow("bad port") << "example:99999"
                              << "example" << 8000;
}

void TestShoutlib::splitAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, host);
    QFETCH(int, port);
    std::string h;
    int p = 0;
    // h and p start out empty and 0, values that no row expects, so an output left unwritten fails
    // the comparison.
    shoutlib::SplitAddress(address.toStdString(), &h, &p);
    QCOMPARE(QString::fromStdString(h), host);
    QCOMPARE(p, port);
}

// The icy column selects which login the reply answers. Status is the number from an HTTP status
// line, or 0 where the reply has none that counts.
void TestShoutlib::parseReply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("icy");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("status");
    using S = shoutproto::ReplyState;
    QTest::newRow("ok") << QByteArray("HTTP/1.0 200 OK\r\n\r\n") << false << int(S::Accepted)
                        << 200;
    QTest::newRow("ok lf only") << QByteArray("HTTP/1.1 200 OK\nServer: x\n\n") << false
                                << int(S::Accepted) << 200;
    // The status line is complete, but the blank line that ends the headers is still to come.
    // Until then the reply is Incomplete and the 200 is not reported.
    QTest::newRow("headers pending")
        << QByteArray("HTTP/1.0 200 OK\r\nServer: x\r\n") << false << int(S::Incomplete) << 0;
    QTest::newRow("auth") << QByteArray("HTTP/1.0 401 Authentication Required\r\n\r\n") << false
                          << int(S::LoginRefused) << 401;
    QTest::newRow("in use") << QByteArray("HTTP/1.0 403 Mountpoint in use\r\n\r\n") << false
                            << int(S::Refused) << 403;
    QTest::newRow("not http") << QByteArray("SSH-2.0-x\r\n\r\n") << false << int(S::Refused) << 0;
    // Two digits are no status code, so the reply is Refused with status 0, not with 20.
    QTest::newRow("short code") << QByteArray("HTTP/1.0 20\r\n\r\n") << false << int(S::Refused)
                                << 0;
    QTest::newRow("icy ok") << QByteArray("OK2\r\nicy-caps:11\r\n\r\n") << true << int(S::Accepted)
                            << 0;
    // An ICY refusal is complete after its one line. Waiting for a blank line here, as for HTTP,
    // would turn a wrong password into a time-out.
    QTest::newRow("icy bad pw") << QByteArray("invalid password\r\n") << true
                                << int(S::LoginRefused) << 0;
    // "OK" without a line end may still grow, so it must not count as accepted yet.
    QTest::newRow("icy pending") << QByteArray("OK") << true << int(S::Incomplete) << 0;
    // An HTTP status line is understood on the ICY login as well, and its 401 is reported like
    // that of the HTTP login.
    QTest::newRow("icy http form")
        << QByteArray("HTTP/1.0 401 Unauthorized\r\n\r\n") << true << int(S::LoginRefused) << 401;
}

void TestShoutlib::parseReply()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, icy);
    QFETCH(int, state);
    QFETCH(int, status);
    // Starts at -1, which no row expects, so a parser that leaves the status unwritten is caught,
    // also for the Incomplete rows.
    int got = -1;
    QCOMPARE(int(shoutproto::parseSourceReply(reply.constData(), size_t(reply.size()), icy, &got)),
        state);
    QCOMPARE(got, status);
}

// Codec and protocol together choose the sending path: codec 0 with protocol 0 goes through
// libshout, codec 3 or protocol 2 through the own client. Muxer is the container for the
// listener's copy, codecName what ffprobe must print for it, and an empty title stands for the
// default one.
void TestShoutlib::streamReachesListener_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<QStringList>("encode");
    QTest::addColumn<QString>("muxer");
    QTest::addColumn<QString>("codecName");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<int>("protocol");
    // Codec 0 is MPEG audio, codec 3 AAC (see the codec table).
    QTest::newRow("mp3 libshout") << 0
                                  << QStringList { "-c:a", "libmp3lame", "-b:a", "128k", "-f",
                                         "mp3" }
                                  << "mp3"
                                  << "mp3"
                                  << "audio/mpeg" << QByteArray() << 0;
    QTest::newRow("mp2 libshout") << 0 << QStringList { "-c:a", "mp2", "-b:a", "128k", "-f", "mp2" }
                                  << "mp2"
                                  << "mp2"
                                  << "audio/mpeg" << QByteArray("Morning Show") << 0;
    QTest::newRow("aac own client")
        << 3 << QStringList { "-c:a", "aac", "-b:a", "128k", "-f", "adts" } << "adts"
        << "aac"
        << "audio/aacp" << QByteArray("Morning Show") << 0;
    QTest::newRow("mp3 icy own client")
        << 0 << QStringList { "-c:a", "libmp3lame", "-b:a", "128k", "-f", "mp3" } << "mp3"
        << "mp3"
        << "audio/mpeg" << QByteArray("Morning Show") << 2;
}

// The order matters: encode, start the server, log in, see the mount, attach the listener and see
// it counted, and only then send. Sending earlier could lose audio that the checks at the end
// count on.
void TestShoutlib::streamReachesListener()
{
    QFETCH(int, codec);
    QFETCH(QStringList, encode);
    QFETCH(QString, muxer);
    QFETCH(QString, codecName);
    QFETCH(QString, contentType);
    QFETCH(QByteArray, title);
    QFETCH(int, protocol);
    TK_REQUIRE_PROGRAM(icecast, "icecast2", "icecast2");
    TK_REQUIRE_PROGRAM(ffmpeg, "ffmpeg", "ffmpeg");
    TK_REQUIRE_PROGRAM(ffprobe, "ffprobe", "ffmpeg");

    // Six seconds of a 1 kHz tone, encoded by ffmpeg.
    const QString tag
        = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    // The tag is the row name with underscores, such as mp3_libshout. It also serves as the mount
    // name, where a space would break the listener's URL.
    const QString source = m_tmp.filePath(tag + QStringLiteral(".src"));
    QStringList args { "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
        "sine=frequency=1000:sample_rate=48000:duration=6" };
    // The codec options have to stand between the input and the output file, since ffmpeg applies
    // them to the next file named.
    args << encode << source;
    const tk::test::ProgramRun enc = tk::test::runProgram(ffmpeg, args);
    QVERIFY2(enc.finished && enc.exitCode == 0, enc.err.constData());
    const QByteArray bytes = tk::test::readWholeFile(source);
    // Six seconds at 128 kbit/s are 128000 / 8 × 6 = 96000 bytes, so 50000 catches an encode that
    // stopped early without demanding an exact size.
    QVERIFY(bytes.size() > 50000);

    tk::test::IcecastServer server;
    QVERIFY2(server.start(icecast), qPrintable(server.error()));
    // Shoutcast-style sources land on the server's one mount for them.
    const QByteArray mount
        = protocol == 2 ? QByteArray(tk::test::IcecastServer::kIcyMount) : "/" + tag.toLatin1();
    // The user name is empty but not null here, so makeInit passes a pointer to an empty string;
    // icyLoginUsesPortAbove passes null instead.
    InitTexts t { "127.0.0.1:" + QByteArray::number(server.port()), QByteArray(""),
        tk::test::IcecastServer::kPassword, mount, "Loopback Test", title };
    const initlive init = makeInit(t, codec, protocol);
    shoutlib shout(&init);
    const int rc = shout.ShoutStart();
    QVERIFY2(rc == 0,
        qPrintable(QStringLiteral("ShoutStart %1: %2\n%3")
                       .arg(rc)
                       .arg(QLatin1String(shoutlib::ShoutResultText(rc)), server.log())));
    QVERIFY(shout.isConnected());

    // The server announces the content type and the stream name.
    const QString mountText = QString::fromLatin1(mount);
    const QString wantTitle
        = title.isEmpty() ? QStringLiteral("Tesk Live") : QString::fromLatin1(title);
    QJsonObject st;
    // The condition assigns st on every poll, so the checks below see the very answer that ended
    // the wait and need no further request.
    QTRY_VERIFY2_WITH_TIMEOUT(
        !(st = mountStatus(server, mountText)).isEmpty(), qPrintable(server.log()), 15000);
    QCOMPARE(st.value(QStringLiteral("server_type")).toString(), contentType);
    QCOMPARE(st.value(QStringLiteral("server_name")).toString(), QStringLiteral("Loopback Test"));

    // A listener copies the stream and decodes it.
    const QString copy = m_tmp.filePath(tag + QStringLiteral(".copy"));
    const QString pcm = m_tmp.filePath(tag + QStringLiteral(".raw"));
    QProcess listener;
    // One ffmpeg process writes two outputs from one connection: the unchanged stream for ffprobe,
    // and mono 16-bit samples at 48 kHz for the tone check. Two processes would make the listener
    // count 2 and fail the wait below.
    listener.start(ffmpeg,
        { "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i",
            QStringLiteral("http://127.0.0.1:%1%2").arg(server.port()).arg(mountText), "-map",
            "0:a", "-c", "copy", "-f", muxer, copy, "-map", "0:a", "-ac", "1", "-ar", "48000", "-f",
            "s16le", pcm });
    QVERIFY(listener.waitForStarted(10000));
    // A failing QVERIFY returns from the middle of the function, so the guard stops ffmpeg on
    // every way out. It is declared after listener and therefore runs before the QProcess is
    // destroyed.
    auto cleanup = qScopeGuard([&] {
        if (listener.state() != QProcess::NotRunning) {
            listener.kill();
            listener.waitForFinished(5000);
        }
    });
    // Sending starts only when the server counts the listener, so there is a client to pass the
    // audio to.
    QTRY_VERIFY_WITH_TIMEOUT(
        mountStatus(server, mountText).value(QStringLiteral("listeners")).toInt() == 1, 15000);

    // Frames of a few kilobytes, as an encoder would hand them over. The first title is the
    // one sent at the start; a second title follows half-way.
    const int chunk = 4096;
    const int half = int(bytes.size()) / 2;
    // Pieces are cut without regard to MPEG or ADTS frame borders, and the last one is shorter. A
    // half of 48000 bytes, for example, makes eleven pieces of 4096 and one of 2944.
    auto sendRange = [&](int from, int to) {
        for (int off = from; off < to; off += chunk)
            shout.ShoutSend(reinterpret_cast<const unsigned char *>(bytes.constData() + off),
                std::min(chunk, to - off));
    };
    sendRange(0, half);
    // The first title has to be seen before the second one is set, or the second could replace it
    // between two polls.
    QTRY_COMPARE_WITH_TIMEOUT(
        mountStatus(server, mountText).value(QStringLiteral("title")).toString(), wantTitle, 15000);
    shout.ShoutSetTitle("Second Title");
    sendRange(half, int(bytes.size()));
    QTRY_COMPARE_WITH_TIMEOUT(
        mountStatus(server, mountText).value(QStringLiteral("title")).toString(),
        QStringLiteral("Second Title"), 15000);
    QCOMPARE(shout.ShoutStop(), 0);
    QVERIFY(!shout.isConnected());
    // ffmpeg completes its two files only when its input ends, so they may not be read before this
    // wait is over.
    QVERIFY2(listener.waitForFinished(30000), "the listener did not end with the source");
    QVERIFY2(listener.exitCode() == 0, listener.readAllStandardError().constData());

    // ffprobe accepts the copy as the codec sent.
    const tk::test::ProgramRun probe = tk::test::runProgram(ffprobe,
        { "-v", "error", "-show_entries", "stream=codec_name", "-of", "default=nw=1:nk=1", copy });
    QVERIFY2(probe.finished && probe.exitCode == 0, probe.err.constData());
    // The ffprobe options drop section marks and key names, which leaves the bare codec name and a
    // line end for trimmed to remove.
    QCOMPARE(QString::fromUtf8(probe.out).trimmed(), codecName);

    // At least four of the six seconds arrived, and they are the 1 kHz tone.
    const QByteArray raw = tk::test::readWholeFile(pcm);
    // Mono 16-bit samples take two bytes a frame. Six seconds would be 288000 frames; the limit of
    // 192000 leaves room for what is lost when the listener joins and leaves.
    const int frames = int(raw.size() / 2);
    QVERIFY2(frames > 4 * 48000, qPrintable(QStringLiteral("decoded frames %1").arg(frames)));
    std::vector<double> mid;
    const auto *s16 = reinterpret_cast<const int16_t *>(raw.constData());
    // Takes one second from a quarter of the way in, past the start of the decoded audio. With
    // 288000 frames that is 72000 to 119999, and the check above on the frame count keeps the
    // range inside the data.
    for (int i = frames / 4; i < frames / 4 + 48000; ++i)
        mid.push_back(s16[i] / 32768.0);
    double total = 0;
    for (double v : mid)
        total += v * v;
    total /= double(mid.size());
    const double p1k = tonePower(mid, 1000, 48000);
    // Rules out silence first: the share below divides by total, and without power it would mean
    // nothing.
    QVERIFY2(total > 1e-4, qPrintable(QStringLiteral("power %1").arg(total)));
    // The tone holds nearly all the power, and the neighbours ±5 % hold almost none.
    QVERIFY2(p1k / total > 0.8, qPrintable(QStringLiteral("1 kHz share %1").arg(p1k / total)));
    // The window is exactly one second, so 950, 1000 and 1050 Hz all complete whole cycles in it
    // and a steady 1 kHz tone adds almost nothing to its neighbours.
    QVERIFY(tonePower(mid, 950, 48000) < 0.05 * p1k);
    QVERIFY(tonePower(mid, 1050, 48000) < 0.05 * p1k);
}

// One row for each of the two clients, since both must turn a refused login into the same result
// code.
void TestShoutlib::wrongPasswordIsRefused_data()
{
    QTest::addColumn<int>("codec");
    QTest::newRow("libshout") << 0;
    QTest::newRow("own client") << 3;
}

void TestShoutlib::wrongPasswordIsRefused()
{
    QFETCH(int, codec);
    TK_REQUIRE_PROGRAM(icecast, "icecast2", "icecast2");
    tk::test::IcecastServer server;
    QVERIFY2(server.start(icecast), qPrintable(server.error()));
    InitTexts t { "127.0.0.1:" + QByteArray::number(server.port()), "source", "not-the-password",
        "/live", {}, {} };
    const initlive init = makeInit(t, codec, 0);
    shoutlib shout(&init);
    const int rc = shout.ShoutStart();
    // -13 is the code for a refused login; icyLoginUsesPortAbove expects it for the ICY login too.
    QCOMPARE(rc, -13);
    QVERIFY(!shout.isConnected());
    QVERIFY(QString::fromLatin1(shoutlib::ShoutResultText(rc)).contains(QLatin1String("password")));
    // Nothing was mounted, and sending while refused does nothing.
    const unsigned char bytes[4] = { 0xff, 0xfb, 0x90, 0x00 };
    shout.ShoutSend(bytes, 4);
    QVERIFY(mountStatus(server, QStringLiteral("/live")).isEmpty());
}

// Runs both codecs over protocol 2 against one server, then tries a wrong password there. User and
// mount are left null.
void TestShoutlib::icyLoginUsesPortAbove()
{
    TK_REQUIRE_PROGRAM(icecast, "icecast2", "icecast2");
    tk::test::IcecastServer server;
    QVERIFY2(server.start(icecast), qPrintable(server.error()));
    // Both passes land on the server's single ICY mount, so each has to wait at its end until that
    // mount is gone before the next one logs in.
    for (int codec : { 0, 3 }) {
        // The address names the HTTP port; the login goes to the port above.
        InitTexts t { "127.0.0.1:" + QByteArray::number(server.port()), {},
            tk::test::IcecastServer::kPassword, {}, {}, {} };
        const initlive init = makeInit(t, codec, 2);
        shoutlib shout(&init);
        const int rc = shout.ShoutStart();
        QVERIFY2(rc == 0,
            qPrintable(QStringLiteral("codec %1: ShoutStart %2\n%3")
                           .arg(codec)
                           .arg(rc)
                           .arg(server.log())));
        // The server drops a source that sends nothing for its source time-out, so the source
        // is kept fed while the test waits for the mount to be listed.
        QJsonObject st;
        const QByteArray keepFed(1024, '\0');
        QElapsedTimer waited;
        waited.start();
        // A hand-written wait instead of QTRY_VERIFY, because each round has to send as well as
        // look. It sends 1024 zero bytes about every 100 ms, for 15 s at most; the content does
        // not matter, as no listener decodes it.
        while (
            (st = mountStatus(server, QLatin1String(tk::test::IcecastServer::kIcyMount))).isEmpty()
            && waited.elapsed() < 15000) {
            shout.ShoutSend(
                reinterpret_cast<const unsigned char *>(keepFed.constData()), keepFed.size());
            QTest::qWait(100);
        }
        QVERIFY2(!st.isEmpty(), qPrintable(server.log()));
        QCOMPARE(st.value(QStringLiteral("server_type")).toString(),
            codec == 3 ? QStringLiteral("audio/aacp") : QStringLiteral("audio/mpeg"));
        QCOMPARE(shout.ShoutStop(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(
            mountStatus(server, QLatin1String(tk::test::IcecastServer::kIcyMount)).isEmpty(),
            15000);
    }
    // A wrong password is refused on this login too.
    InitTexts bad { "127.0.0.1:" + QByteArray::number(server.port()), {}, "wrong", {}, {}, {} };
    const initlive init = makeInit(bad, 0, 2);
    shoutlib shout(&init);
    QCOMPARE(shout.ShoutStart(), -13);
    QVERIFY(!shout.isConnected());
}

void TestShoutlib::noServer()
{
    // A port nobody listens on: refused at once, or while connecting (a socket error). A socket
    // bound there without address sharing and never listening holds the port for the whole
    // case, so no other program can start listening on it meanwhile.
    QTcpSocket holder;
    // Port 0 lets the system choose a free port, which localPort then reports.
    QVERIFY2(holder.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress),
        qPrintable(holder.errorString()));
    const quint16 port = holder.localPort();
    QVERIFY(port != 0);
    for (int codec : { 0, 3 }) {
        InitTexts t { "127.0.0.1:" + QByteArray::number(port), {}, "pw", "/live", {}, {} };
        const initlive init = makeInit(t, codec, 0);
        shoutlib shout(&init);
        const int rc = shout.ShoutStart();
        QVERIFY2(rc == -3 || rc == -12 || rc == -14,
            qPrintable(QStringLiteral("codec %1 gave %2").arg(codec).arg(rc)));
        // The loop covers both clients, so neither may think itself connected after a failed
        // start.
        QVERIFY(!shout.isConnected());
    }
}

void TestShoutlib::silentServerTimesOut_data()
{
    QTest::addColumn<int>("codec");
    QTest::newRow("libshout") << 0;
    QTest::newRow("own client") << 3;
}

void TestShoutlib::silentServerTimesOut()
{
    QFETCH(int, codec);
    // The kernel completes the connection; the server never answers.
    QTcpServer silent;
    // Nothing here ever accepts, reads or writes, so the login is sent into a connection that
    // stays mute.
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    InitTexts t { "127.0.0.1:" + QByteArray::number(silent.serverPort()), {}, "pw", "/live", {},
        {} };
    const initlive init = makeInit(t, codec, 0);
    shoutlib shout(&init);
    // ShoutStart has to give up by its own time limit and return -1; the case sets no limit of its
    // own.
    QCOMPARE(shout.ShoutStart(), -1);
    QVERIFY(!shout.isConnected());
}

// The icecast rows cover all five codecs. The two shoutcast rows show that the refusal depends on
// the codec and not on the protocol.
void TestShoutlib::lowDelayAacIsRefused_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("protocol");
    // Codecs 26 to 30 are AAC-LD, AAC-LD-SURR, AAC-ELD, AAC-ELD-SURR and AAC-ELDV2.
    for (int codec = 26; codec <= 30; ++codec)
        QTest::addRow("codec %d icecast", codec) << codec << 0;
    QTest::newRow("codec 26 shoutcast") << 26 << 2;
    QTest::newRow("codec 28 shoutcast") << 28 << 2;
}

void TestShoutlib::lowDelayAacIsRefused()
{
    QFETCH(int, codec);
    QFETCH(int, protocol);
    // A listening server that must never see the login: the refusal comes before any
    // connection, so the password does not go out either.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    InitTexts t { "127.0.0.1:" + QByteArray::number(server.serverPort()), {},
        tk::test::IcecastServer::kPassword, "/live", {}, {} };
    const initlive init = makeInit(t, codec, protocol);
    shoutlib shout(&init);
    QCOMPARE(shout.ShoutStart(), shoutlib::kCodecRefused);
    QVERIFY(!shout.isConnected());
    const QString text = QString::fromLatin1(shoutlib::ShoutResultText(shoutlib::kCodecRefused));
    // The message must name both the refused family and AAC-LC, so that the user learns what to
    // choose instead.
    QVERIFY2(text.contains(QLatin1String("AAC-LD")) && text.contains(QLatin1String("AAC-LC")),
        qPrintable(text));
    const unsigned char bytes[4] = { 0x56, 0xe0, 0x10, 0x00 };
    shout.ShoutSend(bytes, 4);
    // A connection made at any time since listen would still be waiting in the queue and make this
    // return true, so the check covers ShoutStart as well as ShoutSend.
    QVERIFY(!server.waitForNewConnection(300));
    // Stopping a source that never connected counts as success.
    QCOMPARE(shout.ShoutStop(), 0);
}

// Setup mistakes give the positive code 1, apart from the negative codes of failed logins and
// connections in the other cases.
void TestShoutlib::setupErrors()
{
    {
        InitTexts t { {}, {}, "pw", "/live", {}, {} };
        const initlive init = makeInit(t, 0, 0);
        shoutlib shout(&init);
        QCOMPARE(shout.ShoutStart(), 1);
    }
    {
        // A server address of 256 characters does not fit and counts as missing.
        InitTexts t { QByteArray(256, 'a'), {}, "pw", "/live", {}, {} };
        const initlive init = makeInit(t, 0, 0);
        shoutlib shout(&init);
        QCOMPARE(shout.ShoutStart(), 1);
    }
    {
        // libshout refuses an unknown protocol number.
        InitTexts t { "127.0.0.1:1", {}, "pw", "/live", {}, {} };
        const initlive init = makeInit(t, 0, 7);
        shoutlib shout(&init);
        // Code 1 instead of a connection error shows that the protocol number is turned down
        // before the address is tried.
        QCOMPARE(shout.ShoutStart(), 1);
    }
    // A null initlive is allowed. The object must then fail to start with code 1, and setting a
    // title or stopping must still be harmless.
    shoutlib none(nullptr);
    QCOMPARE(none.ShoutStart(), 1);
    none.ShoutSetTitle("x");
    QCOMPARE(none.ShoutStop(), 0);
}

// Creates a QCoreApplication, which the sockets, processes and timed waits need, but no GUI, so
// the test runs without a display.
QTEST_GUILESS_MAIN(TestShoutlib)
#include "tst_shoutlib.moc"

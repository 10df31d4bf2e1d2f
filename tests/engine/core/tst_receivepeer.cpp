// ffmpeg as a third-party RTP sender on loopback: PCM, G.711 and G.722 streams are captured as
// they arrive and played out through the receiver at the pace of their RTP timestamps (so a
// loaded machine's scheduling does not become network jitter), then compared with ffmpeg's own
// rendering of the source (bit-exact) or by tone fit (SNR).
#include <QProcess>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include "engine/core/rtpreceiver.h"
#include "tests/engine/core/receivefixture.h"
#include "tests/support/audiocheck.h"
#include "tests/support/testsupport.h"

using namespace tk::test;

namespace {

// The source as an ffmpeg filter graph: 1000 Hz, and for stereo 1500 Hz on the right.
QString source(int rate, double seconds, int channels = 2)
{
    const QString tones = channels == 2
        ? QStringLiteral("0.5*sin(2*PI*1000*t)|0.3*sin(2*PI*1500*t)")
        : QStringLiteral("0.5*sin(2*PI*1000*t)");
    return QStringLiteral("aevalsrc=%1:s=%2:d=%3").arg(tones).arg(rate).arg(seconds);
}

struct Capture
{
    std::vector<TimedDatagram> datagrams;
    QString error;
};

// Runs ffmpeg sending to a loopback port of ours and records what arrives, with arrival times.
Capture captureFromFfmpeg(
    const QString &ffmpeg, const QStringList &codecArgs, int rate, int channels, int pktSize)
{
    Capture c;
    QUdpSocket socket;
    if (!socket.bind(QHostAddress::LocalHost, 0)) {
        c.error = QStringLiteral("cannot bind a loopback port");
        return c;
    }
    socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4 << 20);
    QProcess p;
    QStringList args { QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
        QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-re"),
        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        source(rate, 2.0, channels), QStringLiteral("-ac"), QString::number(channels),
        QStringLiteral("-ar"), QString::number(rate) };
    args << codecArgs;
    args << QStringLiteral("-f") << QStringLiteral("rtp");
    if (pktSize > 0)
        args << QStringLiteral("-pkt_size") << QString::number(pktSize);
    args << QStringLiteral("rtp://127.0.0.1:%1").arg(socket.localPort());
    p.start(ffmpeg, args);
    if (!p.waitForStarted(10000)) {
        c.error = QStringLiteral("ffmpeg did not start");
        return c;
    }
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer quiet;
    quiet.start();
    int64_t first = -1;
    while (clock.elapsed() < 30000) {
        socket.waitForReadyRead(20);
        while (socket.hasPendingDatagrams()) {
            QByteArray d(int(socket.pendingDatagramSize()), Qt::Uninitialized);
            const qint64 n = socket.readDatagram(d.data(), d.size());
            if (n <= 0)
                continue;
            const int64_t now = clock.nsecsElapsed() / 1000;
            if (first < 0)
                first = now;
            TimedDatagram t;
            t.atUs = now - first;
            t.bytes.assign(d.begin(), d.begin() + int(n));
            c.datagrams.push_back(std::move(t));
            quiet.restart();
        }
        // Without an event loop the process state is only updated by a wait.
        if (p.state() != QProcess::NotRunning)
            p.waitForFinished(0);
        if (p.state() == QProcess::NotRunning && quiet.elapsed() > 500)
            break;
    }
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        c.error
            = QStringLiteral("ffmpeg failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
    return c;
}

// Arrival times from the RTP timestamps at the payload's clock rate, in sequence order.
std::vector<TimedDatagram> paced(std::vector<TimedDatagram> in, int clockRate)
{
    auto field = [](const std::vector<uint8_t> &b, int at, int bytes) {
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v = v << 8 | b[size_t(at + i)];
        return v;
    };
    in.erase(std::remove_if(
                 in.begin(), in.end(), [](const TimedDatagram &d) { return d.bytes.size() < 12; }),
        in.end());
    std::stable_sort(in.begin(), in.end(), [&](const TimedDatagram &a, const TimedDatagram &b) {
        return int16_t(uint16_t(field(a.bytes, 2, 2) - field(b.bytes, 2, 2))) < 0;
    });
    if (in.empty())
        return in;
    const uint32_t first = field(in.front().bytes, 4, 4);
    for (TimedDatagram &d : in)
        d.atUs = int64_t(uint32_t(field(d.bytes, 4, 4) - first)) * 1000000 / clockRate + 1000;
    return in;
}

std::vector<double> channelOf(
    const std::vector<int32_t> &v, int channels, int which, size_t from, size_t frames)
{
    std::vector<double> out;
    for (size_t f = from; f < from + frames && (f * size_t(channels) + size_t(which)) < v.size();
         ++f)
        out.push_back(double(v[f * size_t(channels) + size_t(which)]));
    return out;
}

} // namespace

class TstReceivePeer : public QObject
{
    Q_OBJECT

private slots:
    void l16FromFfmpegIsBitExact();
    void ffmpegStreamsPlayOut_data();
    void ffmpegStreamsPlayOut();
};

void TstReceivePeer::l16FromFfmpegIsBitExact()
{
    TK_REQUIRE_PROGRAM(ffmpeg, "ffmpeg", "ffmpeg");
    // The reference: ffmpeg's rendering of the same source as raw big-endian 16-bit samples.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString raw = dir.filePath(QStringLiteral("ref.raw"));
    const ProgramRun ref = runProgram(ffmpeg,
        { QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source(44100, 2.0),
            QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-f"),
            QStringLiteral("s16be"), raw });
    QVERIFY2(ref.finished && ref.exitCode == 0, ref.err.constData());
    const QByteArray bytes = readWholeFile(raw);
    QVERIFY(bytes.size() > 44100 * 4);
    std::vector<int32_t> reference;
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        reference.push_back(
            int32_t(uint32_t(uint8_t(bytes[i]) << 8 | uint8_t(bytes[i + 1])) << 16));

    const Capture c = captureFromFfmpeg(
        ffmpeg, { QStringLiteral("-c:a"), QStringLiteral("pcm_s16be") }, 44100, 2, 0);
    QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
    QVERIFY(c.datagrams.size() > 50);
    // Played at the stream's own rate there is no conversion: the samples must come back as
    // they were sent.
    auto record = receiveRecord(32, 44100, 2);
    liveudp rx(record.get());
    ManualClock clock;
    rx.setClock(&ManualClock::read, &clock);
    std::vector<int> results;
    const auto played
        = replayThroughReceiver(rx, clock, paced(c.datagrams, 44100), 44100, 2, 500, 256, &results);
    QCOMPARE(int(std::count(results.begin(), results.end(), 0)), int(results.size()));
    QCOMPARE(rx.decoderCodec(), 10);
    QCOMPARE(record->incomingSampleRate, 44100);
    QCOMPARE(record->incomingChannels, 2);
    QCOMPARE(rx.lossCount(), 0);
    QVERIFY(played.size() > 44100 * 2);
    // A second of play-out from 0.5 s on, found in the reference sample for sample. The
    // placeholders the latency control may add are concealed audio, so the segment is taken
    // where they are not: the last second.
    const size_t count = 44100;
    const size_t from = played.size() - count - 2 * 4410;
    const long at = findExact(reference, played, from - from % 2, count, 2);
    QVERIFY2(at >= 0, "the played samples are not the sent ones");
}

void TstReceivePeer::ffmpegStreamsPlayOut_data()
{
    QTest::addColumn<QStringList>("codec");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("pktSize");
    QTest::addColumn<int>("decoder");
    QTest::addColumn<int>("clockRate"); // of the RTP timestamps (G.722 counts at 8000)
    QTest::addColumn<double>("minSnr");
    // Measured here: about 38 dB for G.711 and 36 dB for G.722 on this tone; PCM through the
    // 44.1 to 48 kHz converter above 70 dB.
    QTest::newRow("L16 44.1k stereo")
        << QStringList { "-c:a", "pcm_s16be" } << 44100 << 2 << 0 << 10 << 44100 << 60.0;
    QTest::newRow("L16 44.1k mono")
        << QStringList { "-c:a", "pcm_s16be" } << 44100 << 1 << 0 << 10 << 44100 << 60.0;
    QTest::newRow("PCMU") << QStringList { "-c:a", "pcm_mulaw" } << 8000 << 1 << 172 << 8 << 8000
                          << 30.0;
    QTest::newRow("PCMA") << QStringList { "-c:a", "pcm_alaw" } << 8000 << 1 << 172 << 7 << 8000
                          << 30.0;
    QTest::newRow("G722") << QStringList { "-c:a", "g722" } << 16000 << 1 << 172 << 9 << 8000
                          << 25.0;
}

void TstReceivePeer::ffmpegStreamsPlayOut()
{
    QFETCH(QStringList, codec);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, pktSize);
    QFETCH(int, decoder);
    QFETCH(int, clockRate);
    QFETCH(double, minSnr);
    TK_REQUIRE_PROGRAM(ffmpeg, "ffmpeg", "ffmpeg");
    const Capture c = captureFromFfmpeg(ffmpeg, codec, rate, channels, pktSize);
    QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
    QVERIFY(c.datagrams.size() > 50);
    auto record = receiveRecord(32, 48000, 2);
    liveudp rx(record.get());
    ManualClock clock;
    rx.setClock(&ManualClock::read, &clock);
    std::vector<int> results;
    const auto played = replayThroughReceiver(
        rx, clock, paced(c.datagrams, clockRate), 48000, 2, 500, 256, &results);
    QCOMPARE(int(std::count(results.begin(), results.end(), 0)), int(results.size()));
    QCOMPARE(rx.decoderCodec(), decoder);
    QCOMPARE(rx.lossCount(), 0);
    QVERIFY2(played.size() / 2 > 48000, qPrintable(QString::number(played.size() / 2)));
    // The tone of the left channel (mono streams are the left source) on the last second, where
    // the start-up correction of the latency has long passed.
    const size_t frames = 24000;
    const size_t from = played.size() / 2 - frames - 4800;
    const ToneFit left = fitTone(channelOf(played, 2, 0, from, frames), 1000.0, 48000.0, 0);
    qInfo(
        "%s: %zu datagrams, SNR %.1f dB", QTest::currentDataTag(), c.datagrams.size(), left.snrDb);
    QVERIFY2(left.snrDb >= minSnr, qPrintable(QStringLiteral("SNR %1 dB").arg(left.snrDb)));
    QVERIFY(left.amplitude > 0.3 * 2147483648.0);
    if (channels == 2) {
        const ToneFit right = fitTone(channelOf(played, 2, 1, from, frames), 1500.0, 48000.0, 0);
        QVERIFY2(right.snrDb >= minSnr, qPrintable(QString::number(right.snrDb)));
    }
}

QTEST_GUILESS_MAIN(TstReceivePeer)
#include "tst_receivepeer.moc"

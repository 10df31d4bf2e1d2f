// Our RTP against real peers: ffmpeg receives and decodes the stream through an SDP file,
// tshark dissects a capture of our packets.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/codecs/codectables.h"
#include "engine/core/livemic.h"
#include "enginebench.h"
#include "tests/engine/core/enginereplay.h"
#include "tests/support/audiocheck.h"
#include "tests/support/testsupport.h"

using namespace tk::test;

namespace {

struct PeerCase
{
    int codec;
    int rate; // network rate
    int channels;
    int protocol;
    int negotiatedPt; // -1: the codec's own
    int sdpPt; // the payload type announced to ffmpeg
    QByteArray sdpFormat; // rtpmap line for dynamic types, empty for static ones
    QByteArray ffFormat; // ffmpeg output sample format
    int outRate;
};

std::vector<int32_t> readRaw(const QByteArray &raw, const QByteArray &fmt)
{
    std::vector<int32_t> out;
    if (fmt == "s16le") {
        for (int i = 0; i + 1 < raw.size(); i += 2)
            out.push_back(static_cast<int16_t>(
                static_cast<uint8_t>(raw[i]) | static_cast<uint8_t>(raw[i + 1]) << 8));
    } else {
        for (int i = 0; i + 3 < raw.size(); i += 4) {
            uint32_t v = 0;
            std::memcpy(&v, raw.constData() + i, 4);
            out.push_back(static_cast<int32_t>(v));
        }
    }
    return out;
}

} // namespace

class TestSendPeers : public QObject
{
    Q_OBJECT

private:
    // Runs ffmpeg on an SDP for the case, streams the capture through the engine to it and
    // returns the decoded samples. The RTP ports are found free and released before ffmpeg
    // binds them; when another program took one in between, ffmpeg ends at once and the run
    // is made again on other ports.
    void throughFfmpeg(const PeerCase &c, const std::vector<int32_t> &capture, int inputRate,
        int blockFrames, std::vector<int32_t> &result)
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            bool portLost = false;
            result.clear();
            throughFfmpegOnce(c, capture, inputRate, blockFrames, result, portLost);
            if (!portLost || QTest::currentTestFailed())
                return;
        }
        QFAIL("ffmpeg ended early in five runs (see its messages above)");
    }

    void throughFfmpegOnce(const PeerCase &c, const std::vector<int32_t> &capture, int inputRate,
        int blockFrames, std::vector<int32_t> &result, bool &portLost)
    {
        const QString ffmpegPath = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const int port = freeRtpPort();
        QVERIFY(port > 0);
        EngineBench b;
        b.configure(c.codec, c.rate, c.channels, c.protocol);
        b.record().inputSampleRate = inputRate;
        b.record().inputChannels = c.channels;
        b.start();
        const int wirePt = c.sdpPt;
        b.core().sender()->setNegotiatedPayloadType(c.negotiatedPt);
        QByteArray sdp = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=send test\r\nc=IN IP4 127.0.0.1\r\n"
                         "t=0 0\r\nm=audio "
            + QByteArray::number(port) + " RTP/AVP " + QByteArray::number(wirePt) + "\r\n";
        if (!c.sdpFormat.isEmpty())
            sdp += "a=rtpmap:" + QByteArray::number(wirePt) + " " + c.sdpFormat + "\r\n";
        const QString sdpPath = dir.filePath(QStringLiteral("in.sdp"));
        const QString outPath = dir.filePath(QStringLiteral("out.raw"));
        {
            QFile f(sdpPath);
            f.open(QIODevice::WriteOnly);
            f.write(sdp);
        }
        QProcess ff;
        ff.setProgram(ffmpegPath);
        ff.setArguments({ QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"),
            QStringLiteral("-loglevel"), QStringLiteral("error"),
            QStringLiteral("-protocol_whitelist"), QStringLiteral("file,udp,rtp"),
            QStringLiteral("-flush_packets"), QStringLiteral("1"),
            QStringLiteral("-reorder_queue_size"), QStringLiteral("0"),
            QStringLiteral("-analyzeduration"), QStringLiteral("0"), QStringLiteral("-probesize"),
            QStringLiteral("32"), QStringLiteral("-i"), sdpPath, QStringLiteral("-f"),
            QString::fromLatin1(c.ffFormat), QStringLiteral("-c:a"),
            QStringLiteral("pcm_") + QString::fromLatin1(c.ffFormat), QStringLiteral("-avioflags"),
            QStringLiteral("direct"), QStringLiteral("-y"), outPath });
        ff.start();
        struct Stop
        {
            QProcess &p;
            ~Stop()
            {
                if (p.state() != QProcess::NotRunning) {
                    p.kill();
                    p.waitForFinished(5000);
                }
            }
        } stop { ff };
        QVERIFY2(ff.waitForStarted(10000), "ffmpeg did not start");
        QElapsedTimer t;
        t.start();
        while (!udpPortBound(port) && t.elapsed() < 15000) {
            if (ff.waitForFinished(10))
                break;
        }
        QByteArray ffErrors;
        // Ended before anything was sent: only its own start-up (the ports) can have failed.
        if (ff.state() != QProcess::Running || ff.waitForFinished(0)) {
            ffErrors += ff.readAllStandardError();
            qWarning("ffmpeg ended before the stream started: %s", ffErrors.constData());
            portLost = true;
            return;
        }
        QVERIFY2(udpPortBound(port),
            qPrintable(QStringLiteral("ffmpeg did not open its RTP port (%1, exit %2): %3")
                           .arg(ff.state() == QProcess::Running ? "running" : "ended")
                           .arg(ff.exitCode())
                           .arg(QString::fromLocal8Bit(ffErrors))));
        b.forwardTo(port);
        // Paced near real time so the receiver never has to drop.
        const int ch = c.channels;
        const int frames = static_cast<int>(capture.size()) / ch;
        const int blockUs = static_cast<int>(1e6 * blockFrames / inputRate);
        std::vector<int32_t> block;
        for (int f = 0; f < frames; f += blockFrames) {
            const int n = std::min(blockFrames, frames - f);
            block.assign(capture.begin() + static_cast<ptrdiff_t>(f) * ch,
                capture.begin() + static_cast<ptrdiff_t>(f + n) * ch);
            b.feed(block, n);
            QThread::usleep(static_cast<unsigned long>(blockUs / 2));
        }
        // ffmpeg writes its output in large chunks and notices the end of a UDP stream only
        // after several seconds: silence follows the signal until the signal's samples are all
        // in the file.
        const int bytesPer = c.ffFormat == "s16le" ? 2 : 4;
        const qint64 wantBytes
            = static_cast<qint64>(frames) * c.outRate / inputRate * ch * bytesPer;
        const std::vector<int32_t> silence(static_cast<size_t>(blockFrames) * ch, 0);
        qint64 last = 0;
        t.restart();
        while (t.elapsed() < 20000 && ff.state() == QProcess::Running && !ff.waitForFinished(0)) {
            last = QFileInfo(outPath).size();
            if (last >= wantBytes + 4096)
                break;
            b.feed(silence, blockFrames);
            QThread::usleep(static_cast<unsigned long>(blockUs / 10));
        }
        if (qEnvironmentVariableIsSet("TK_DEBUG_PEERS"))
            qDebug("waited %lld ms, %lld bytes", static_cast<long long>(t.elapsed()), last);
        b.forwardTo(0);
        // ffmpeg never ends a UDP input by itself: it failed. Its port lost to another program
        // is the usual reason; any other fault fails every run and so the test.
        if (ff.state() == QProcess::NotRunning) {
            ffErrors += ff.readAllStandardError();
            qWarning("ffmpeg ended during the stream: %s", ffErrors.constData());
            portLost = true;
            return;
        }
        ff.kill();
        ff.waitForFinished(5000);
        QFile out(outPath);
        QVERIFY2(out.open(QIODevice::ReadOnly), (ffErrors + ff.readAllStandardError()).constData());
        result = readRaw(out.readAll(), c.ffFormat);
    }

private slots:
    void ffmpegDecodesLinearBitExact_data()
    {
        QTest::addColumn<int>("codec");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("pt");
        QTest::addColumn<QByteArray>("rtpmap");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<int>("bits");
        QTest::newRow("L16 stereo 44.1k, PT 10")
            << Codec::L16 << 44100 << 2 << 32 << 10 << QByteArray() << QByteArray("s16le") << 16;
        QTest::newRow("L16 mono 44.1k, PT 11")
            << Codec::L16 << 44100 << 1 << 32 << 11 << QByteArray() << QByteArray("s16le") << 16;
        QTest::newRow("L16 stereo 48k, negotiated")
            << Codec::L16 << 48000 << 2 << 34 << 96 << QByteArray("L16/48000/2")
            << QByteArray("s16le") << 16;
        QTest::newRow("L24 stereo 48k, negotiated")
            << Codec::L24 << 48000 << 2 << 34 << 97 << QByteArray("L24/48000/2")
            << QByteArray("s32le") << 24;
        QTest::newRow("L24 mono 48k, negotiated")
            << Codec::L24 << 48000 << 1 << 44 << 98 << QByteArray("L24/48000/1")
            << QByteArray("s32le") << 24;
    }
    void ffmpegDecodesLinearBitExact()
    {
        QFETCH(int, codec);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(int, protocol);
        QFETCH(int, pt);
        QFETCH(QByteArray, rtpmap);
        QFETCH(QByteArray, format);
        QFETCH(int, bits);
        TK_REQUIRE_PROGRAM(ffmpegPath, "ffmpeg", "ffmpeg");
        const int frames = rate * 3 / 2;
        std::vector<int32_t> capture = noiseSignal(frames, channels, 12345, bits);
        // A static type is what the engine itself chooses (ffmpeg drops packets of any other);
        // a dynamic one is negotiated.
        PeerCase c { codec, rate, channels, protocol, protocol == 32 ? -1 : pt, pt, rtpmap, format,
            rate };
        std::vector<int32_t> got;
        throughFfmpeg(c, capture, rate, 480, got);
        if (QTest::currentTestFailed())
            return;
        const int shift = bits == 16 ? 16 : 0;
        std::vector<int32_t> want(capture.size());
        for (size_t i = 0; i < capture.size(); ++i)
            want[i] = bits == 16 ? capture[i] >> shift : capture[i];
        QVERIFY2(got.size() > want.size() * 8 / 10,
            qPrintable(QStringLiteral("decoded %1 of %2").arg(got.size()).arg(want.size())));
        // Align on the first decoded samples (ffmpeg may start a little late), then every
        // sample must match.
        size_t offset = want.size();
        for (size_t o = 0; o + 64 <= want.size() && o < want.size() / 4; o += channels) {
            if (std::equal(
                    got.begin(), got.begin() + 64, want.begin() + static_cast<ptrdiff_t>(o))) {
                offset = o;
                break;
            }
        }
        QVERIFY2(offset < want.size(), "decoded audio not found in the input");
        const size_t n = std::min(got.size(), want.size() - offset);
        size_t mismatches = 0;
        for (size_t i = 0; i < n; ++i)
            mismatches += got[i] != want[offset + i];
        QCOMPARE(mismatches, size_t { 0 });
        QVERIFY(n > want.size() * 8 / 10);
    }

    void ffmpegDecodesTelephony_data()
    {
        QTest::addColumn<int>("codec");
        QTest::addColumn<int>("outRate");
        QTest::addColumn<double>("minSnr");
        QTest::addColumn<int>("pt");
        QTest::addColumn<double>("amplitude"); // of the -6 dBFS tone as ffmpeg decodes it
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("negotiatedPt"); // -1: the codec's own
        QTest::newRow("G.711 A-law") << Codec::G711A << 8000 << 28.0 << 8 << 0.5 << 32 << -1;
        QTest::newRow("G.711 mu-law") << Codec::G711U << 8000 << 28.0 << 0 << 0.5 << 32 << -1;
        // A call that agreed on PCMU: static payload type 0, on every SIP protocol.
        QTest::newRow("G.711 mu-law, SIP")
            << Codec::G711U << 8000 << 28.0 << 0 << 0.5 << int(kProtoSipA) << 0;
        QTest::newRow("G.711 mu-law, SC-SIP")
            << Codec::G711U << 8000 << 28.0 << 0 << 0.5 << int(kProtoSipC) << 0;
        // The coder sees the 16-bit level peers code at, so ffmpeg's decoder plays the tone at
        // the input's level too.
        QTest::newRow("G.722") << Codec::G722 << 16000 << 25.0 << 9 << 0.5 << 32 << -1;
    }
    void ffmpegDecodesTelephony()
    {
        QFETCH(int, codec);
        QFETCH(int, outRate);
        QFETCH(double, minSnr);
        QFETCH(int, pt);
        QFETCH(double, amplitude);
        QFETCH(int, protocol);
        QFETCH(int, negotiatedPt);
        TK_REQUIRE_PROGRAM(ffmpegPath, "ffmpeg", "ffmpeg");
        std::vector<int> tone = tk::test::sine48k(1000, -6, 48000 * 2);
        std::vector<int32_t> capture(tone.begin(), tone.end());
        PeerCase c { codec, 48000, 1, protocol, negotiatedPt, pt, QByteArray(), QByteArray("s16le"),
            outRate };
        std::vector<int32_t> got;
        throughFfmpeg(c, capture, 48000, 480, got);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(got.size() > static_cast<size_t>(outRate) * 3 / 2,
            qPrintable(QString::number(got.size())));
        std::vector<double> y(got.size());
        for (size_t i = 0; i < got.size(); ++i)
            y[i] = got[i] / 32768.0;
        // A steady middle segment, away from the start-up of filters and receiver.
        std::vector<double> mid(y.begin() + outRate / 4, y.begin() + outRate * 5 / 4);
        const tk::test::ToneFit fit = tk::test::fitTone(mid, 1000, outRate, 0);
        QVERIFY2(fit.snrDb > minSnr, qPrintable(QString::number(fit.snrDb)));
        QVERIFY2(fit.amplitude > amplitude * 0.8 && fit.amplitude < amplitude * 1.2,
            qPrintable(QString::number(fit.amplitude)));
    }

    void tsharkDissectsEveryPacket()
    {
        TK_REQUIRE_PROGRAM(tshark, "tshark", "tshark");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Packets of several kinds: plain, statistics, keyed and named extensions, MAYAH
        // blocks, repetition copies, aggregation, stop packets.
        QList<QByteArray> all;
        auto collect = [&](int codec, int rate, int ch, auto setup) {
            EngineBench b;
            b.configure(codec, rate, ch);
            b.record().inputChannels = ch;
            setup(b);
            b.start();
            const int frame = b.record().frameSamples;
            b.feed(noiseSignal(frame * 20, ch, 3), frame);
            const int perPacket = std::max<int>(1, b.record().framesPerPacket);
            const int expect = 20 / perPacket;
            QVERIFY(b.waitForDatagrams(expect) >= expect);
            QTest::qWait(50);
            b.engine().ConnectOff();
            all += b.datagrams();
        };
        collect(Codec::L16, 48000, 2, [](EngineBench &b) {
            b.record().extensionKeyL = "k";
            b.record().stationName = "Studio";
        });
        collect(Codec::L24, 48000, 2, [](EngineBench &b) { b.record().extensionKeyE = "e"; });
        collect(Codec::G711A, 48000, 1, [](EngineBench &b) {
            b.record().remoteFlags[0] = 1;
            b.engine().setOption(LIBOPT_REPEAT_DELAY, 60);
        });
        collect(Codec::G722, 48000, 1, [](EngineBench &b) { b.record().compatMode = 1; });
        collect(Codec::L16, 44100, 2, [](EngineBench &b) { b.record().framesPerPacket = 3; });
        QVERIFY(all.size() > 60);

        // A classic pcap with Ethernet, IPv4 and UDP headers around each datagram.
        QByteArray pcap;
        auto le32 = [&](uint32_t v) { pcap.append(reinterpret_cast<const char *>(&v), 4); };
        auto le16 = [&](uint16_t v) { pcap.append(reinterpret_cast<const char *>(&v), 2); };
        le32(0xA1B2C3D4);
        le16(2);
        le16(4);
        le32(0);
        le32(0);
        le32(65535);
        le32(1);
        const int port = 5004;
        for (int i = 0; i < all.size(); ++i) {
            const QByteArray &d = all[i];
            QByteArray f(14, '\0');
            f[12] = 0x08;
            QByteArray ip(20, '\0');
            const int total = 20 + 8 + d.size();
            ip[0] = 0x45;
            ip[2] = static_cast<char>(total >> 8);
            ip[3] = static_cast<char>(total);
            ip[8] = 64;
            ip[9] = 17;
            const char addr[4] = { 127, 0, 0, 1 };
            ip.replace(12, 4, addr, 4);
            ip.replace(16, 4, addr, 4);
            uint32_t sum = 0;
            for (int k = 0; k < 20; k += 2)
                sum += static_cast<uint8_t>(ip[k]) << 8 | static_cast<uint8_t>(ip[k + 1]);
            while (sum >> 16)
                sum = (sum & 0xFFFF) + (sum >> 16);
            ip[10] = static_cast<char>((~sum >> 8) & 0xFF);
            ip[11] = static_cast<char>(~sum & 0xFF);
            QByteArray udp(8, '\0');
            udp[0] = static_cast<char>(40000 >> 8);
            udp[1] = static_cast<char>(40000 & 0xFF);
            udp[2] = static_cast<char>(port >> 8);
            udp[3] = static_cast<char>(port & 0xFF);
            udp[4] = static_cast<char>((8 + d.size()) >> 8);
            udp[5] = static_cast<char>((8 + d.size()) & 0xFF);
            const QByteArray frame = f + ip + udp + d;
            le32(static_cast<uint32_t>(1700000000 + i / 50));
            le32(static_cast<uint32_t>((i % 50) * 20000));
            le32(static_cast<uint32_t>(frame.size()));
            le32(static_cast<uint32_t>(frame.size()));
            pcap += frame;
        }
        const QString path = dir.filePath(QStringLiteral("send.pcap"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(pcap);
        }
        const QStringList base { QStringLiteral("-n"), QStringLiteral("-r"), path,
            QStringLiteral("-d"), QStringLiteral("udp.port==5004,rtp") };
        const auto rtp = tk::test::runProgram(tshark,
            base
                + QStringList { QStringLiteral("-Y"), QStringLiteral("rtp.version == 2"),
                    QStringLiteral("-T"), QStringLiteral("fields"), QStringLiteral("-e"),
                    QStringLiteral("rtp.seq") });
        QVERIFY2(rtp.finished && rtp.exitCode == 0, rtp.err.constData());
        const QList<QByteArray> lines = rtp.out.trimmed().split('\n');
        QCOMPARE(lines.size(), all.size());
        const auto bad = tk::test::runProgram(tshark,
            base
                + QStringList { QStringLiteral("-Y"),
                    QStringLiteral("_ws.malformed || _ws.expert.severity >= warning") });
        QVERIFY2(bad.finished && bad.exitCode == 0, bad.err.constData());
        QVERIFY2(bad.out.trimmed().isEmpty(), bad.out.constData());
        // The sequence numbers tshark reads are ours.
        for (int i = 0; i < all.size(); ++i) {
            const int seq = static_cast<uint8_t>(all[i][2]) << 8 | static_cast<uint8_t>(all[i][3]);
            QCOMPARE(lines[i].toInt(), seq);
        }
    }
};

QTEST_GUILESS_MAIN(TestSendPeers)
#include "tst_sendpeers.moc"

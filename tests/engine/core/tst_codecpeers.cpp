// ffmpeg decodes the engine's RTP of the call rows through the SDP our own writer makes for them
// (the c= and m= lines pointing at ffmpeg), and our MPEG-TS over RTP; our receiver plays the
// ADTS and LATM (LOAS) AAC files ffmpeg writes, sent as direct RTP.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "engine/codecs/codectables.h"
#include "engine/core/livemic.h"
#include "tests/engine/core/enginebench.h"
#include "tests/engine/core/enginereplay.h"
#include "tests/engine/core/ownsdp.h"
#include "tests/engine/core/stereotones.h"
#include "tests/support/audiocheck.h"
#include "tests/support/testsupport.h"

using namespace tk::test;

namespace {

constexpr double kToneHz = 1000.0;
constexpr double kAmplitude = 0.4;

} // namespace

class TstCodecPeers : public QObject
{
    Q_OBJECT

private:
    QByteArray m_ffmpegErrors; // of the last ffmpeg run

    // Runs ffmpeg on our own SDP for the codec row (the port set to where the engine's stream is
    // forwarded), forwards the engine's stream of a tone to it and returns the decoded first
    // channel (s16le at the stream's rate). A SIP row sends with the payload type its SDP
    // announces; MPEG-TS has no SDP row of ours (it is not a call format) and is described by
    // its static payload type alone. Returns the SDP in sdpOut when asked.
    // The free port is released before ffmpeg binds it: when another program takes it in
    // between, ffmpeg ends at once and the run is made again on another port.
    void throughFfmpeg(int codec, int rate, int channels, int bitRate, int outRate, int outChannels,
        std::vector<double> &result, bool mpegTs = false, QByteArray *sdpOut = nullptr,
        bool answer = false, int presetFrame = 0)
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            bool portLost = false;
            throughFfmpegOnce(codec, rate, channels, bitRate, outRate, outChannels, result, mpegTs,
                sdpOut, answer, presetFrame, portLost);
            if (!portLost || QTest::currentTestFailed())
                return;
        }
        QFAIL("ffmpeg lost its RTP port to other programs five times");
    }

    void throughFfmpegOnce(int codec, int rate, int channels, int bitRate, int outRate,
        int outChannels, std::vector<double> &result, bool mpegTs, QByteArray *sdpOut, bool answer,
        int presetFrame, bool &portLost)
    {
        result.clear();
        m_ffmpegErrors.clear();
        const QString ffmpegPath = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const int port = freeRtpPort();
        QVERIFY(port > 0);
        EngineBench b;
        b.configure(codec, rate, channels, mpegTs ? 32 : kProtoSipA);
        b.record().bitRate = bitRate;
        b.record().inputChannels = 2;
        b.start();
        if (presetFrame > 0) {
            // A restart keeps the frame length: AAC-LD in a call then codes 480 or 512.
            b.record().frameSamples = presetFrame;
            b.engine().RestartEncoder();
        }
        QVERIFY2(b.core().sender()->currentCodec() == codec, "the encoder was refused");
        QByteArray sdp;
        if (mpegTs) {
            sdp = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=codec test\r\nc=IN IP4 127.0.0.1\r\n"
                  "t=0 0\r\nm=audio "
                + QByteArray::number(port) + " RTP/AVP 33\r\n";
            b.core().sender()->setOption(LIBOPT_MPEG_TS, 1);
        } else {
            const OwnSdp own = ownSdp(b.record(), port, answer);
            sdp = own.text;
            b.core().sender()->setNegotiatedPayloadType(own.media.payload);
        }
        if (sdpOut)
            *sdpOut = sdp;
        const QString sdpPath = dir.filePath(QStringLiteral("in.sdp"));
        const QString outPath = dir.filePath(QStringLiteral("out.raw"));
        {
            QFile f(sdpPath);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(sdp);
        }
        QProcess ff;
        ff.setProgram(ffmpegPath);
        ff.setArguments({ QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"),
            QStringLiteral("-loglevel"), QStringLiteral("error"),
            QStringLiteral("-protocol_whitelist"), QStringLiteral("file,udp,rtp"),
            QStringLiteral("-reorder_queue_size"), QStringLiteral("0"), QStringLiteral("-i"),
            sdpPath, QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-c:a"),
            QStringLiteral("pcm_s16le"), QStringLiteral("-avioflags"), QStringLiteral("direct"),
            QStringLiteral("-y"), outPath });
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
        while (!udpPortBound(port) && t.elapsed() < 15000 && !ff.waitForFinished(10)) { }
        if (ff.state() == QProcess::NotRunning) {
            m_ffmpegErrors = ff.readAllStandardError();
            portLost = m_ffmpegErrors.contains("bind") || m_ffmpegErrors.contains("in use");
            if (portLost)
                return;
        }
        QVERIFY2(udpPortBound(port),
            qPrintable(QStringLiteral("ffmpeg did not open its RTP port: %1")
                           .arg(QString::fromLocal8Bit(m_ffmpegErrors))));
        b.forwardTo(port);
        const std::vector<int32_t> tone = sineSignal(48000 * 3, 2, kToneHz, 48000.0, kAmplitude);
        std::vector<int32_t> block;
        for (size_t f = 0; f < tone.size() / 2; f += 480) {
            block.assign(tone.begin() + ptrdiff_t(2 * f), tone.begin() + ptrdiff_t(2 * (f + 480)));
            b.feed(block, 480);
            QThread::usleep(5000);
        }
        // ffmpeg writes in large chunks: more tone follows until two seconds are in the file.
        const qint64 wantBytes = qint64(outRate) * 2 * 2 * outChannels;
        block.assign(tone.begin(), tone.begin() + 960);
        t.restart();
        while (t.elapsed() < 20000 && ff.state() == QProcess::Running
            && QFileInfo(outPath).size() < wantBytes) {
            b.feed(block, 480);
            QThread::usleep(5000);
        }
        b.forwardTo(0);
        const bool endedEarly = ff.state() == QProcess::NotRunning || ff.waitForFinished(0);
        ff.kill();
        ff.waitForFinished(5000);
        m_ffmpegErrors += ff.readAllStandardError();
        if (endedEarly
            && (m_ffmpegErrors.contains("bind failed") || m_ffmpegErrors.contains("in use"))) {
            portLost = true; // the port was someone else's when ffmpeg came to bind it
            return;
        }
        QFile out(outPath);
        QVERIFY2(out.open(QIODevice::ReadOnly), m_ffmpegErrors.constData());
        const QByteArray raw = out.readAll();
        result.clear();
        for (int i = 0; i + 1 < raw.size(); i += 2 * outChannels)
            result.push_back(double(int16_t(uint8_t(raw[i]) | uint8_t(raw[i + 1]) << 8)));
    }

private slots:
    void ffmpegDecodesOurSdp_data();
    void ffmpegDecodesOurSdp();
    void ffmpegDecodesMpegTs();
    void ffmpegAacFilesPlay_data();
    void ffmpegAacFilesPlay();
};

void TstCodecPeers::ffmpegDecodesOurSdp_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bitRate");
    QTest::addColumn<int>("outRate"); // what ffmpeg decodes to
    QTest::addColumn<int>("outChannels");
    QTest::addColumn<QByteArray>("announced"); // in our SDP
    QTest::addColumn<double>("minSnr");
    QTest::addColumn<bool>("answer"); // our answer in place of our offer
    QTest::addColumn<int>("presetFrame"); // frame length kept over an encoder restart; 0 none
    QTest::newRow("MPA 48k stereo") << int(Codec::MP2) << 48000 << 2 << 256000 << 48000 << 2
                                    << QByteArray("MPA/90000") << 30.0 << false << 0;
    QTest::newRow("MPA 32k mono") << int(Codec::MP2) << 32000 << 1 << 128000 << 32000 << 1
                                  << QByteArray("MPA/90000") << 30.0 << false << 0;
    QTest::newRow("Opus audio") << int(Codec::OpusAudio) << 48000 << 2 << 128000 << 48000 << 2
                                << QByteArray("OPUS/48000/2") << 20.0 << false << 0;
    QTest::newRow("AAC-LC 48k") << int(Codec::AacLc) << 48000 << 2 << 128000 << 48000 << 2
                                << QByteArray("mpeg4-generic/48000/2") << 20.0 << false << 0;
    QTest::newRow("AAC-LC 44.1k mono") << int(Codec::AacLc) << 44100 << 1 << 96000 << 44100 << 1
                                       << QByteArray("mpeg4-generic/44100/1") << 20.0 << false << 0;
    QTest::newRow("HE-AAC 48k") << int(Codec::AacHe) << 48000 << 2 << 64000 << 48000 << 2
                                << QByteArray("config=2B118800") << 10.0 << false << 0;
    // AAC-LD with 512-sample frames. Not here: AAC-LD with 480 (ffmpeg 5.1 plays it as noise
    // with the configuration we announce, B99500, which is fdk-aac's own for the stream, while
    // it plays the 512 form), and AAC-ELD, which fdk-aac codes with low-delay SBR and ffmpeg
    // refuses ("not yet implemented"); callRowsEngineToEngine covers both.
    QTest::newRow("AAC-LD 512 48k") << int(Codec::AacLd) << 48000 << 2 << 128000 << 48000 << 2
                                    << QByteArray("config=B99100") << 20.0 << false << 512;
    QTest::newRow("Opus voice 16k mono") << int(Codec::OpusVoice) << 16000 << 1 << 32000 << 48000
                                         << 2 << QByteArray("OPUS/48000/2") << 15.0 << false << 0;
    QTest::newRow("L16 48k stereo") << int(Codec::L16) << 48000 << 2 << 0 << 48000 << 2
                                    << QByteArray("L16/48000/2") << 60.0 << false << 0;
    QTest::newRow("L24 48k stereo") << int(Codec::L24) << 48000 << 2 << 0 << 48000 << 2
                                    << QByteArray("L24/48000/2") << 60.0 << false << 0;
    QTest::newRow("G.711 A-law") << int(Codec::G711A) << 48000 << 1 << 64000 << 8000 << 1
                                 << QByteArray("PCMA/8000") << 30.0 << false << 0;
    QTest::newRow("G.711 u-law") << int(Codec::G711U) << 48000 << 1 << 64000 << 8000 << 1
                                 << QByteArray("PCMU/8000") << 30.0 << false << 0;
    // Our G.722 offer lists "9 8 0" (G.722 with both G.711 laws to fall back on); ffmpeg's SDP
    // reader takes only the last format of a media line and would decode PCMU. The answer
    // carries the one payload agreed.
    QTest::newRow("G.722") << int(Codec::G722) << 48000 << 1 << 64000 << 16000 << 1
                           << QByteArray("G722/8000") << 25.0 << true << 0;
}

// ffmpeg decodes the engine's stream of a call row through the SDP our own writer makes for it:
// the tone comes out clean and at its level (within 2 dB).
void TstCodecPeers::ffmpegDecodesOurSdp()
{
    TK_REQUIRE_PROGRAM(ffmpegPath, "ffmpeg", "ffmpeg");
    QFETCH(int, codec);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, bitRate);
    QFETCH(int, outRate);
    QFETCH(int, outChannels);
    QFETCH(QByteArray, announced);
    QFETCH(double, minSnr);
    QFETCH(bool, answer);
    QFETCH(int, presetFrame);
    std::vector<double> y;
    QByteArray sdp;
    throughFfmpeg(
        codec, rate, channels, bitRate, outRate, outChannels, y, false, &sdp, answer, presetFrame);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(sdp.contains(announced), sdp.constData());
    sdp += "ffmpeg: " + m_ffmpegErrors.left(2000);
    const size_t skip = size_t(outRate / 5), n = size_t(outRate);
    QVERIFY2(y.size() > skip + n, sdp.constData());
    const ToneFit fit
        = fitTone(std::vector<double>(y.begin() + long(skip), y.begin() + long(skip + n)), kToneHz,
            double(outRate), 0);
    const double levelDb = 20.0 * std::log10(fit.amplitude / (kAmplitude * 32767.0));
    qInfo("%s: %zu samples, SNR %.1f dB, level %+.2f dB", QTest::currentDataTag(), y.size(),
        fit.snrDb, levelDb);
    QVERIFY2(fit.snrDb >= minSnr, sdp.constData());
    QVERIFY2(std::fabs(levelDb) < 2.0, sdp.constData());
}

void TstCodecPeers::ffmpegDecodesMpegTs()
{
    TK_REQUIRE_PROGRAM(ffmpegPath, "ffmpeg", "ffmpeg");
    std::vector<double> y;
    throughFfmpeg(Codec::MP2, 48000, 2, 256000, 48000, 2, y, true);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(y.size() > 48000 + 9600, qPrintable(QString::number(y.size())));
    const ToneFit fit = fitTone(
        std::vector<double>(y.begin() + 9600, y.begin() + 9600 + 48000), kToneHz, 48000.0, 0);
    qInfo("ffmpeg MPEG-TS: %zu samples, SNR %.1f dB", y.size(), fit.snrDb);
    QVERIFY2(fit.snrDb >= 30.0, qPrintable(QString::number(fit.snrDb)));
}

void TstCodecPeers::ffmpegAacFilesPlay_data()
{
    QTest::addColumn<QString>("format"); // ffmpeg's muxer
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("bitRate");
    QTest::addColumn<int>("framesPerPacket");
    QTest::addColumn<int>("payloadType"); // 14 with the RFC 2250 header, 97 without
    QTest::newRow("ADTS 48k") << QStringLiteral("adts") << 48000 << 128000 << 1 << 14;
    QTest::newRow("ADTS 44.1k") << QStringLiteral("adts") << 44100 << 96000 << 1 << 14;
    // ADTS names the core rate only: 24 kHz could be the SBR core of HE-AAC at 48 kHz, but
    // this stream has no SBR and plays at its own rate.
    QTest::newRow("ADTS 24k") << QStringLiteral("adts") << 24000 << 48000 << 1 << 14;
    QTest::newRow("ADTS 48k, 3 frames a packet")
        << QStringLiteral("adts") << 48000 << 160000 << 3 << 14;
    QTest::newRow("LOAS 48k") << QStringLiteral("latm") << 48000 << 128000 << 1 << 14;
    QTest::newRow("LOAS 44.1k, payload type 97")
        << QStringLiteral("latm") << 44100 << 96000 << 1 << 97;
    QTest::newRow("LOAS 48k, 2 frames a packet")
        << QStringLiteral("latm") << 48000 << 192000 << 2 << 14;
}

// ffmpeg's AAC encoder writes a file with a tone of its own per channel; its frames go to our
// receiver as direct RTP. Both channels play with their tones, and the receiver reports AAC-LC
// with the file's channels, rate and bit rate (in the steps the panel shows).
void TstCodecPeers::ffmpegAacFilesPlay()
{
    TK_REQUIRE_PROGRAM(ffmpegPath, "ffmpeg", "ffmpeg");
    QFETCH(QString, format);
    QFETCH(int, rate);
    QFETCH(int, bitRate);
    QFETCH(int, framesPerPacket);
    QFETCH(int, payloadType);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("tones.") + format);
    const QString tone = QStringLiteral("sine=frequency=%1:sample_rate=%2:duration=4");
    const ProgramRun run = runProgram(ffmpegPath,
        { QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
            QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
            QStringLiteral("-i"), tone.arg(kLeftHz).arg(rate), QStringLiteral("-f"),
            QStringLiteral("lavfi"), QStringLiteral("-i"), tone.arg(kRightHz).arg(rate),
            QStringLiteral("-filter_complex"), QStringLiteral("[0:a][1:a]amerge=inputs=2[a]"),
            QStringLiteral("-map"), QStringLiteral("[a]"), QStringLiteral("-c:a"),
            QStringLiteral("aac"), QStringLiteral("-b:a"), QString::number(bitRate),
            QStringLiteral("-f"), format, QStringLiteral("-y"), path });
    QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
    const QByteArray file = readWholeFile(path);
    QVERIFY2(file.size() > 10000, qPrintable(QString::number(file.size())));

    // The file's frames, each by its own length field.
    const bool adts = format == QLatin1String("adts");
    std::vector<QByteArray> frames;
    for (int at = 0; at + 7 <= file.size();) {
        const auto *h = reinterpret_cast<const uint8_t *>(file.constData() + at);
        int length = 0;
        if (adts) {
            QVERIFY(h[0] == 0xFF && (h[1] & 0xF6) == 0xF0);
            length = (h[3] & 3) << 11 | h[4] << 3 | h[5] >> 5;
        } else {
            QVERIFY(h[0] == 0x56 && (h[1] & 0xE0) == 0xE0);
            length = 3 + ((h[1] & 0x1F) << 8 | h[2]);
        }
        QVERIFY(length > 7 && at + length <= file.size());
        frames.push_back(file.mid(at, length));
        at += length;
    }
    // The encoder's last frames flush its delay line: not part of the steady stream.
    frames.resize(frames.size() - 3);
    // What the receiver's estimate follows: the rate of the last second sent.
    int64_t lastSecond = 0;
    const size_t recent = size_t(rate / 1024);
    for (size_t f = frames.size() - recent; f < frames.size(); ++f)
        lastSecond += frames[f].size();
    const double measured = double(lastSecond) * 8.0 * rate / (double(recent) * 1024);
    // framesPerPacket frames a datagram, on the 90 kHz clock.
    std::vector<TimedDatagram> in;
    for (size_t f = 0; f + size_t(framesPerPacket) <= frames.size(); f += size_t(framesPerPacket)) {
        std::vector<uint8_t> payload;
        if (payloadType == 14)
            payload = { 0, 0, 0, 0 };
        for (int k = 0; k < framesPerPacket; ++k)
            payload.insert(
                payload.end(), frames[f + size_t(k)].begin(), frames[f + size_t(k)].end());
        const uint32_t ts = uint32_t(int64_t(f) * 1024 * 90000 / rate);
        TimedDatagram t;
        t.atUs = int64_t(f) * 1024 * 1000000 / rate + 1000;
        t.bytes = rtpPacket(int(f / size_t(framesPerPacket)), ts, 0x5EED0001, payloadType, payload);
        in.push_back(std::move(t));
    }

    EngineBench rxBench;
    rxBench.configure(Codec::AacLc, 48000, 2);
    rxBench.start();
    const auto played = playThroughEngine(rxBench, in);
    liveudp *rx = rxBench.core().m_receiver;
    QVERIFY(rx);
    const initlive &r = rxBench.record();
    QCOMPARE(rx->lossCount(), 0);
    QCOMPARE(rx->decoderCodec(), int(Codec::AacLc));
    QCOMPARE(rx->decodedChannels(), 2);
    QCOMPARE(int(r.incomingCodec), int(Codec::AacLc));
    QCOMPARE(int(r.incomingChannels), 2);
    QCOMPARE(int(r.incomingSampleRate), rate);
    QCOMPARE(r.receiveFlags & 1u, 1u);
    const int shown = int(r.incomingBitRate);
    qInfo("%s: %zu frames, %.0f bit/s over the last second, %d shown", QTest::currentDataTag(),
        frames.size(), measured, shown);
    QVERIFY2(shown % bitRateStep(shown) == 0, qPrintable(QString::number(shown)));
    QVERIFY2(std::fabs(shown - measured) <= bitRateStep(int64_t(measured)) / 2 + 0.1 * measured,
        qPrintable(QStringLiteral("%1 shown for %2").arg(shown).arg(measured)));

    // The last second that played: every frame decoded in its place.
    size_t last = played.size() / 2;
    while (last > 0 && played[2 * last - 2] == 0)
        --last;
    QVERIFY2(last > 48000 + 4800 + 48000, qPrintable(QString::number(last)));
    const size_t from = last - 48000 - 4800;
    const ChannelTones left
        = measureChannel(channelOf(played, 2, 0, from, 48000), kLeftHz, kRightHz, 48000.0);
    const ChannelTones right
        = measureChannel(channelOf(played, 2, 1, from, 48000), kRightHz, kLeftHz, 48000.0);
    qInfo("left SNR %.1f dB, right SNR %.1f dB", left.own.snrDb, right.own.snrDb);
    QVERIFY2(left.own.snrDb >= 20.0, qPrintable(QString::number(left.own.snrDb)));
    QVERIFY2(right.own.snrDb >= 20.0, qPrintable(QString::number(right.own.snrDb)));
    QVERIFY(left.otherAmplitude < 0.01 * left.own.amplitude);
    QVERIFY(right.otherAmplitude < 0.01 * right.own.amplitude);
}

QTEST_GUILESS_MAIN(TstCodecPeers)

#include "tst_codecpeers.moc"

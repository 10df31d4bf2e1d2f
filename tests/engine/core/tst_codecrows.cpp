// The compressed codecs in the engine: one engine's datagrams go into another engine's receiver
// on the test's clock and the played tone is measured; packets are dropped to exercise the
// concealment; a call's rows play with the format of our own SDP; a third party's padded Layer II
// frames decode; MPEG timestamps run on the 90 kHz clock at every sample rate.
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
#include "engine/core/rtpreceiver.h"
#include "engine/signalling/sipmedia.h"
#include "tests/engine/core/enginebench.h"
#include "tests/engine/core/enginereplay.h"
#include "tests/engine/core/ownsdp.h"
#include "tests/engine/core/receivefixture.h"
#include "tests/engine/core/stereotones.h"
#include "tests/support/audiocheck.h"
#include "tests/support/testsupport.h"

using namespace tk::test;

namespace {

// The frequency sendTone feeds and the one fitTone looks for in the played audio, so both sides of
// a measurement have to use this constant.
constexpr double kToneHz = 1000.0;
// Fraction of full scale. It leaves headroom for the overshoot concealment allows: its largest
// bound, 2.0 times the tone, is 0.8 of full scale, so a clipped burst still exceeds the limit.
constexpr double kAmplitude = 0.4;

// Where the payload of an RTP datagram starts (after any header extension).
int payloadOffset(const QByteArray &d)
{
    // Twelve bytes is the fixed RTP header without contributing sources; a datagram with a CSRC
    // list would need four bytes more for each entry. The first byte is read before the size is
    // looked at, so d must not be empty.
    int at = 12;
    // The extension's length field counts 32-bit words and leaves out its own four-byte head: a
    // length of 1 puts the payload at 12 + 4 + 4 = 20. The size test keeps the reads of bytes 14
    // and 15 inside the datagram.
    if ((uint8_t(d[0]) & 0x10) && d.size() >= 16)
        at += 4 + 4 * (uint8_t(d[14]) << 8 | uint8_t(d[15]));
    return at;
}

// The last frame of played (stereo) that is not silent.
size_t lastSounding(const std::vector<int32_t> &played)
{
    // Walks back over the zeros at the end, looking at the left channel only. The result is a
    // frame count, one past the last sounding frame: left samples 5, 7, 0 give 2. Empty or wholly
    // silent audio gives 0, which the callers' length checks then reject.
    size_t last = played.size() / 2;
    while (last > 0 && played[2 * last - 2] == 0)
        --last;
    return last;
}

// Encodes two seconds of a stereo tone with the engine and returns the datagrams (at least
// minDatagrams are waited for).
QList<QByteArray> sendTone(int codec, int rate, int channels, int bitRate, int minDatagrams,
    int ptime = 0, int *frameSamples = nullptr)
{
    // The sending engine lives only inside this function; the caller gets the list of its
    // datagrams and can play them after the engine is gone.
    EngineBench tx;
    tx.configure(codec, rate, channels);
    tx.record().bitRate = bitRate;
    // The input stays two-channel even when channels is 1, because the tone below is interleaved
    // stereo; the engine then has to bring it down to the coded channel count.
    tx.record().inputChannels = 2;
    // 0 leaves the packet length to the sender, as the Opus low delay row does when it expects 480
    // samples.
    tx.record().ptime = ptime;
    tx.start();
    // Read after start(), when the encoder has been set up. aacEngineToEngine takes a value that
    // is not positive as a refused encoder.
    if (frameSamples)
        *frameSamples = tx.core().sender()->frameSamples();
    // The input runs at 48000 Hz whatever rate is coded, so rows at other rates also go through
    // the engine's rate conversion. The 96000 frames are fed as 200 blocks of 480, 10 ms each.
    const std::vector<int32_t> tone = sineSignal(48000 * 2, 2, kToneHz, 48000.0, kAmplitude);
    tx.feed(tone, 480);
    tx.waitForDatagrams(minDatagrams);
    // The wait above ends at the minimum; this pause lets the datagrams still on their way join
    // the list.
    QTest::qWait(200);
    return tx.datagrams();
}

// The length of the MPEG-1/2 Layer II frame whose header is at p (0 when not one).
int layer2FrameBytes(const unsigned char *p)
{
    // Eleven set sync bits, then the two layer bits, where the value 2 stands for Layer II. Three
    // bytes must be readable at p; the caller's loop guarantees four.
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0 || ((p[1] >> 1) & 3) != 2)
        return 0;
    // kbit/s by the four-bit bit-rate index of MPEG-1 Layer II. The zeros at both ends are the
    // free-format and the forbidden index, which are turned away before the table is used.
    static const int mpeg1[16]
        = { 0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0 };
    static const int lower[16]
        = { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0 };
    // The ID bit: set for MPEG-1 (32, 44.1 and 48 kHz), clear for the half rates.
    const bool id = (p[1] >> 3) & 1;
    const int ri = (p[2] >> 2) & 3;
    const int bi = p[2] >> 4;
    // Rate index 3 is reserved, and bit-rate indexes 0 and 15 give no length that could be
    // computed. Returning 0 lets the caller stop instead of stepping by nothing for ever.
    if (ri == 3 || bi == 0 || bi == 15)
        return 0;
    const int rate = id ? (ri == 0     ? 44100
                             : ri == 1 ? 48000
                                       : 32000)
                        : (ri == 0        ? 22050
                                : ri == 1 ? 24000
                                          : 16000);
    const int kbps = id ? mpeg1[bi] : lower[bi];
    // The division drops the fraction and the padding bit adds one byte. MPEG-1 at 192 kbit/s and
    // 44100 Hz: 144 * 192000 / 44100 is 626.9, so a frame has 626 bytes, or 627 when padded.
    return (id ? 144 : 72) * kbps * 1000 / rate + ((p[2] >> 1) & 1);
}

} // namespace

// The class has no fields: each test builds its own EngineBench objects, so tests and rows do not
// depend on one another. The plain tone tests take one path: sendTone codes the tone,
// playThroughEngine hands the datagrams to a second engine, lastSounding finds the end of what was
// played, and fitTone measures a window before it. Tests that need another input or a call's
// payload type drive the sender themselves.
class TstCodecRows : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the function with the _data suffix first and then runs its partner once for
    // each row added there. The two tests without such a function run once.
    void mp2EngineToEngine_data();
    void mp2EngineToEngine();
    void concealment_data();
    void concealment();
    void mp2ThirdPartyPaddedFrames();
    void mp2RefusesRateAboveTable();
    void opusEngineToEngine_data();
    void opusEngineToEngine();
    void mpegTsPackets_data();
    void mpegTsPackets();
    void xldcEngineToEngine_data();
    void xldcEngineToEngine();
    void xldcMultichannel_data();
    void xldcMultichannel();
    void xldcRefusedChannelCounts_data();
    void xldcRefusedChannelCounts();
    void aacEngineToEngine_data();
    void aacEngineToEngine();
    void aacRowsKeepTheirChannels_data();
    void aacRowsKeepTheirChannels();
    void callRowsEngineToEngine_data();
    void callRowsEngineToEngine();
};

void TstCodecRows::mp2EngineToEngine_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::newRow("48000 stereo") << 48000 << 2;
    // The row with a fractional timestamp step: 1152 * 90000 / 44100 is 2351.02 ticks, while 48000
    // Hz gives 2160 and 32000 Hz gives 3240.
    QTest::newRow("44100 stereo") << 44100 << 2;
    QTest::newRow("32000 stereo") << 32000 << 2;
    // The test asks for 256 kbit/s in each row, more than Layer II allows in mono, so here the
    // sender has to settle on a rate from the mono range.
    QTest::newRow("48000 mono") << 48000 << 1;
}

// The datagrams are checked on the wire first (clock, payload type, Layer II header) and then
// played by a second engine. That one is set to 48000 Hz stereo for each row, so the rate it
// reports has to come from the stream.
void TstCodecRows::mp2EngineToEngine()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    // Two seconds hold 2 * rate / 1152 frames; four fewer are waited for, since the last ones can
    // still be inside the sender. At 48000 Hz that is 83 - 4 = 79, at 32000 Hz 55 - 4 = 51.
    const QList<QByteArray> sent
        = sendTone(Codec::MP2, rate, channels, 256000, 2 * rate / 1152 - 4);
    QVERIFY2(sent.size() > 50, qPrintable(QString::number(sent.size())));

    // The 90 kHz clock: each step is the frame's 1152 samples in ticks (rounded either way) and
    // the sum over the stream loses nothing.
    const double step = 1152.0 * 90000.0 / rate;
    // Starts at the second datagram because a step needs a predecessor; the header checks in the
    // loop therefore leave out the first.
    for (int i = 1; i < sent.size(); ++i) {
        // Unsigned 32-bit subtraction gives the right step across a wrap of the timestamp: from
        // 4294967000 to 1864 is 2160.
        const uint32_t d = timestampOf(sent[i]) - timestampOf(sent[i - 1]);
        // A limit just under one tick accepts both neighbours of a fractional step: 2351 and 2352
        // for 2351.02.
        QVERIFY2(std::fabs(double(d) - step) < 1.0, qPrintable(QString::number(d)));
        QCOMPARE(int(uint8_t(sent[i][1]) & 0x7F), 14);
        // Layer II allows 32 to 192 kbit/s in mono and 64 kbit/s upwards (80 excluded) else.
        const int at = payloadOffset(sent[i]) + 4; // after the RFC 2250 header
        // Makes sure that the header bytes read next, up to at + 2, are there.
        QVERIFY(sent[i].size() > at + 4);
        QCOMPARE(uint8_t(sent[i][at]), uint8_t(0xFF));
        // The index is the upper half of the third header byte. Rates in the rows are all MPEG-1,
        // so the first table of layer2FrameBytes applies: 1 to 10 is 32 to 192 kbit/s, 4 is 64, 5
        // is 80 and 12 is the 256 asked for.
        const int bitIndex = uint8_t(sent[i][at + 2]) >> 4;
        if (channels == 1)
            QVERIFY2(bitIndex >= 1 && bitIndex <= 10, qPrintable(QString::number(bitIndex)));
        else
            QVERIFY2(bitIndex >= 4 && bitIndex != 5, qPrintable(QString::number(bitIndex)));
    }
    // Catches drift the check of single steps lets through: a sender that cut each step to 2351
    // would be 1.4 ticks short after 70 steps. The cast to uint32_t comes before the conversion,
    // so a wrap in between does no harm.
    const double total = double(uint32_t(timestampOf(sent.back()) - timestampOf(sent.front())));
    QVERIFY(std::fabs(total - step * (sent.size() - 1)) < 1.0);

    EngineBench rxBench;
    rxBench.configure(Codec::MP2, 48000, 2);
    rxBench.start();
    // The second argument is the clock the sender's timestamps run on: 90 kHz for MPEG audio,
    // whatever the sample rate.
    const auto played = playThroughEngine(rxBench, timed(sent, 90000));
    liveudp *rx = rxBench.core().m_receiver;
    // A failed QVERIFY returns from the test at once, so the calls on rx below run only with a
    // receiver present.
    QVERIFY(rx);
    QCOMPARE(rx->lossCount(), 0);
    QCOMPARE(rx->decoderCodec(), int(Codec::MP2));
    QCOMPARE(rx->networkSampleRate(), rate);
    const size_t last = lastSounding(played);
    // The window measured next is 24000 frames long and ends 4800 frames (100 ms) before the last
    // sound, which keeps the stream's end out of it. Without this check a short playback would
    // make the unsigned subtraction wrap: 90000 frames start the window at 61200, while 20000
    // would start it far outside the buffer.
    QVERIFY2(last > 24000 + 4800, qPrintable(QString::number(last)));
    const ToneFit fit
        = fitTone(channelOf(played, 2, 0, last - 24000 - 4800, 24000), kToneHz, 48000.0, 0);
    qInfo("%s: %d datagrams, SNR %.1f dB", QTest::currentDataTag(), int(sent.size()), fit.snrDb);
    QVERIFY2(fit.snrDb >= 30.0, qPrintable(QString::number(fit.snrDb)));
    // The signal-to-noise ratio says nothing about level; a clean but faint tone would pass it.
    // Half the amplitude allows a loss of about 6 dB.
    QVERIFY(fit.amplitude > 0.5 * kAmplitude * 2147483647.0);
}

void TstCodecRows::concealment_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("bitRate");
    // Samples in a packet at 48000 Hz. It sets both the number of datagrams waited for and how
    // much audio must have been played before the measured window.
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("clockRate");
    // One packet in this many is left out on the way to the receiver.
    QTest::addColumn<int>("dropEvery");
    QTest::addColumn<double>("peak"); // of the played audio, relative to the tone's amplitude
    QTest::addColumn<double>("minSnr"); // after the losses
    QTest::newRow("MP2") << int(Codec::MP2) << 192000 << 1152 << 90000 << 5 << 1.3 << 30.0;
    QTest::newRow("Opus") << int(Codec::OpusAudio) << 128000 << 960 << 48000 << 4 << 1.3 << 20.0;
    // The frame after a gap overlaps with one the decoder never saw: a short overshoot, far
    // from full scale.
    QTest::newRow("AAC-LC") << int(Codec::AacLc) << 128000 << 1024 << 90000 << 5 << 2.0 << 20.0;
    // No bit rate is set for this codec, and 512 samples is the packet length
    // xldcEngineToEngine_data expects as well.
    QTest::newRow("XLDC") << int(Codec::Xldc) << 0 << 512 << 48000 << 5 << 1.3 << 40.0;
}

// Packets dropped in the middle of the stream are concealed; the played audio stays within
// bounds and the decoder plays the tone cleanly again once packets arrive.
void TstCodecRows::concealment()
{
    QFETCH(int, codec);
    QFETCH(int, bitRate);
    QFETCH(int, frame);
    QFETCH(int, clockRate);
    QFETCH(int, dropEvery);
    QFETCH(double, peak);
    QFETCH(double, minSnr);
    // The 20 ms packet time is what gives Opus its 960 samples. The other rows keep the frame
    // length listed for them; the waits come to 79 datagrams for MP2, 96 for Opus, 89 for AAC-LC
    // and 183 for XLDC.
    const QList<QByteArray> sent = sendTone(codec, 48000, 2, bitRate, 2 * 48000 / frame - 4, 20);
    QVERIFY(sent.size() > 60);
    EngineBench rxBench;
    rxBench.configure(codec, 48000, 2);
    rxBench.start();
    // The receiver sees gaps in the stream and has to fill them itself; the sending side coded the
    // tone without a break.
    const auto played = playThroughEngine(rxBench, timed(sent, clockRate, dropEvery));
    liveudp *rx = rxBench.core().m_receiver;
    QVERIFY(rx);
    // Shows that the gaps really reached the concealment. If nothing were dropped, the level and
    // quality checks below would pass without testing anything.
    QVERIFY2(rx->concealedPackets() >= 5, qPrintable(QString::number(rx->concealedPackets())));
    QCOMPARE(rx->decoderCodec(), codec);
    const double limit = peak * kAmplitude * 2147483647.0;
    // Both channels are checked, sample by sample, over the whole playback, so a single loud click
    // in a concealed gap fails the test. A peak of 1.3 puts the limit at 0.52 of full scale.
    for (int32_t v : played)
        QVERIFY2(std::fabs(double(v)) <= limit, qPrintable(QString::number(v)));
    const size_t last = lastSounding(played);
    // Besides guarding the subtraction, this makes the window begin later than 50 frames into the
    // playback. For MP2 that is 57600 + 28800 = 86400 of about 96000 frames.
    QVERIFY2(last > size_t(50 * frame) + 24000 + 4800, qPrintable(QString::number(last)));
    const ToneFit fit
        = fitTone(channelOf(played, 2, 0, last - 24000 - 4800, 24000), kToneHz, 48000.0, 0);
    qInfo("%s: %d concealed, SNR afterwards %.1f dB", QTest::currentDataTag(),
        rx->concealedPackets(), fit.snrDb);
    // The window lies near the end of the stream, so it tells whether the decoder came back to the
    // plain tone, not how good the concealed parts sound.
    QVERIFY2(fit.snrDb >= minSnr, qPrintable(QString::number(fit.snrDb)));
    QVERIFY(fit.amplitude > 0.5 * kAmplitude * 2147483647.0);
}

// At 44.1 kHz and 192 kbit/s a frame is 626.94 bytes on average, so the encoder pads about 94
// frames in 100. With two frames in a packet, the place where the second starts depends on the
// first one's padding bit.
void TstCodecRows::mp2ThirdPartyPaddedFrames()
{
    // Provides ffmpegPath, which the process below is started with.
    TK_REQUIRE_PROGRAM(ffmpegPath, "ffmpeg", "ffmpeg");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.mp2"));
    QProcess ff;
    ff.start(ffmpegPath,
        { QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
            QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
            QStringLiteral("-i"),
            QStringLiteral("sine=frequency=1000:sample_rate=44100:duration=3"),
            QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"),
            QStringLiteral("mp2"), QStringLiteral("-b:a"), QStringLiteral("192k"),
            QStringLiteral("-f"), QStringLiteral("mp2"), QStringLiteral("-y"), path });
    // waitForFinished also returns false when the program could not be started, so the exit code
    // is read only after a real run.
    QVERIFY(ff.waitForFinished(30000));
    QCOMPARE(ff.exitCode(), 0);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    // Cut the file into its frames, two per packet, each packet with an RFC 2250 header.
    std::vector<std::vector<uint8_t>> frames;
    int padded = 0;
    // Four bytes must be left for a header to be read; a shorter remainder at the end is ignored.
    for (int pos = 0; pos + 4 <= data.size();) {
        const auto *p = reinterpret_cast<const unsigned char *>(data.constData() + pos);
        const int n = layer2FrameBytes(p);
        // A length of 0 would leave pos where it is and the loop would not end; the second
        // condition keeps the copy of the frame inside the file.
        QVERIFY2(n > 0 && pos + n <= data.size(), "not a Layer II stream");
        padded += (p[2] >> 1) & 1;
        frames.emplace_back(p, p + n);
        pos += n;
    }
    // If the encoder stopped padding, the test would still pass but would no longer cover what it
    // is for.
    QVERIFY2(padded > 10, "the stream has no padded frames");
    std::vector<TimedDatagram> in;
    // Frames are taken in pairs, so a single frame left over at the end is not sent.
    for (size_t i = 0; i + 1 < frames.size(); i += 2) {
        // The four zero bytes are the RFC 2250 header; its fragment offset of 0 says that the
        // payload starts with a whole frame.
        std::vector<uint8_t> payload(4, 0);
        payload.insert(payload.end(), frames[i].begin(), frames[i].end());
        payload.insert(payload.end(), frames[i + 1].begin(), frames[i + 1].end());
        // Computed from the start of the stream each time, so rounding does not add up: i = 2
        // gives 4702. The product passes 32 bits from i = 42 on and relies on a 64-bit size_t.
        const uint32_t ts = uint32_t(i * 1152 * 90000 / 44100);
        TimedDatagram t;
        // The arrival time follows the audio time with an offset of 1 ms: the pair starting at
        // frame 2 arrives at 52244 + 1000 microseconds.
        t.atUs = int64_t(i) * 1152 * 1000000 / 44100 + 1000;
        // i counts frames, so halving it gives sequence numbers without gaps. Payload type 14 is
        // the static type for MPEG audio.
        t.bytes = rtpPacket(int(i / 2), ts, 0x1234, 14, payload);
        in.push_back(std::move(t));
    }
    EngineBench rxBench;
    rxBench.configure(Codec::MP2, 48000, 2);
    rxBench.start();
    const auto played = playThroughEngine(rxBench, in);
    liveudp *rx = rxBench.core().m_receiver;
    QVERIFY(rx);
    // The receiver was configured for 48000 Hz; the rate has to come from the frames.
    QCOMPARE(rx->networkSampleRate(), 44100);
    // Two padded frames and the header make a payload of 4 + 2 * 627 = 1258 bytes, which must
    // still be accepted as an ordinary packet.
    QCOMPARE(rx->oversizePackets(), 0);
    const size_t last = lastSounding(played);
    // The file lasts three seconds, so a full second can be measured here instead of the half
    // second used for the two-second tones.
    QVERIFY2(last > 48000 + 4800, qPrintable(QString::number(last)));
    // ffmpeg's own decoding of this file measures about 30.5 dB (its encoder's quality).
    const ToneFit fit
        = fitTone(channelOf(played, 2, 0, last - 48000 - 4800, 48000), kToneHz, 48000.0, 0);
    qInfo("third-party 44.1 kHz: %zu frames, %d padded, SNR %.1f dB", frames.size(), padded,
        fit.snrDb);
    QVERIFY2(fit.snrDb >= 25.0, qPrintable(QString::number(fit.snrDb)));
}

// A bit rate beyond the Layer II table must leave the sender without an encoder, not with the
// nearest rate. Both the reported codec and the datagrams are checked, since audio is still fed
// after the refusal.
void TstCodecRows::mp2RefusesRateAboveTable()
{
    EngineBench tx;
    tx.configure(Codec::MP2, 48000, 2);
    tx.record().bitRate = 448000; // above 384 kbit/s
    tx.record().inputChannels = 2;
    tx.start();
    QCOMPARE(tx.core().sender()->currentCodec(), int(Codec::NoEncoding));
    tx.feed(sineSignal(48000 / 2, 2, kToneHz, 48000.0, kAmplitude), 480);
    QTest::qWait(300);
    // An empty list passes. Datagrams shorter than an RTP header are skipped, which also protects
    // the read of the second byte.
    for (const QByteArray &d : tx.datagrams())
        QVERIFY(d.size() < 12 || (uint8_t(d[1]) & 0x7F) != 14);
}

void TstCodecRows::opusEngineToEngine_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bitRate");
    QTest::addColumn<int>("ptime");
    QTest::addColumn<int>("frame"); // samples per packet at the coded rate
    QTest::addColumn<double>("minSnr");
    QTest::newRow("audio 48k stereo 20 ms")
        << int(Codec::OpusAudio) << 48000 << 2 << 128000 << 20 << 960 << 20.0;
    // With no packet time given, 480 samples are expected: 10 ms at 48000 Hz.
    QTest::newRow("low delay 48k stereo default")
        << int(Codec::OpusLowDelay) << 48000 << 2 << 96000 << 0 << 480 << 20.0;
    // 320 samples at 16000 Hz are 20 ms, yet the timestamps advance by 960, because Opus runs its
    // RTP clock at 48 kHz whatever rate is coded.
    QTest::newRow("voice 16k mono 20 ms")
        << int(Codec::OpusVoice) << 16000 << 1 << 32000 << 20 << 320 << 15.0;
    // A packet time Opus does not code is limited to the next shorter frame (40 ms).
    QTest::newRow("audio 48k stereo 50 ms")
        << int(Codec::OpusAudio) << 48000 << 2 << 128000 << 50 << 1920 << 20.0;
}

// The packets' own bytes are checked against the row, then the stream is played by a second engine
// that is configured for stereo even when the row is mono.
void TstCodecRows::opusEngineToEngine()
{
    QFETCH(int, codec);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, bitRate);
    QFETCH(int, ptime);
    QFETCH(int, frame);
    QFETCH(double, minSnr);
    const QList<QByteArray> sent
        = sendTone(codec, rate, channels, bitRate, 2 * rate / frame - 4, ptime);
    QVERIFY2(sent.size() > 20, qPrintable(QString::number(sent.size())));
    // Payload type 21 with the bit-rate byte, timestamps at 48 kHz.
    const uint32_t step = uint32_t(frame * 48000 / rate);
    for (int i = 1; i < sent.size(); ++i) {
        QCOMPARE(int(uint8_t(sent[i][1]) & 0x7F), 21);
        // The first payload byte carries the bit rate in units of 4000 bit/s: 32 for 128000, 24
        // for 96000, 8 for 32000. A new row needs a multiple of 4000 below 1024000 for this
        // comparison to hold.
        QCOMPARE(int(uint8_t(sent[i][payloadOffset(sent[i])])), bitRate / 4000);
        // An exact comparison is possible because the step is a whole number of ticks in each row,
        // unlike the MPEG frames on the 90 kHz clock.
        QCOMPARE(timestampOf(sent[i]) - timestampOf(sent[i - 1]), step);
    }
    EngineBench rxBench;
    rxBench.configure(codec, 48000, 2);
    rxBench.start();
    const auto played = playThroughEngine(rxBench, timed(sent, 48000));
    liveudp *rx = rxBench.core().m_receiver;
    QVERIFY(rx);
    QCOMPARE(rx->lossCount(), 0);
    // The low delay and voice rows also have to report OpusAudio; the receiver does not tell the
    // sender's Opus variants apart.
    QCOMPARE(rx->decoderCodec(), int(Codec::OpusAudio));
    // The stream's own channel count, 1 for the voice row, although the played buffer is stereo.
    QCOMPARE(rx->decodedChannels(), channels);
    QCOMPARE(rx->streamBitRate(), bitRate / 1000);
    const size_t last = lastSounding(played);
    QVERIFY2(last > 24000 + 4800, qPrintable(QString::number(last)));
    const ToneFit fit
        = fitTone(channelOf(played, 2, 0, last - 24000 - 4800, 24000), kToneHz, 48000.0, 0);
    qInfo("%s: %d datagrams, SNR %.1f dB", QTest::currentDataTag(), int(sent.size()), fit.snrDb);
    QVERIFY2(fit.snrDb >= minSnr, qPrintable(QString::number(fit.snrDb)));
    QVERIFY(fit.amplitude > 0.5 * kAmplitude * 2147483647.0);
}

void TstCodecRows::aacEngineToEngine_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("bitRate");
    // Compared with the codec the receiver recognised in the stream, so a fallback to another AAC
    // form fails even when the tone sounds right.
    QTest::addColumn<int>("decoder"); // what the receiver reports
    QTest::addColumn<double>("minSnr");
    // Channels the sender is configured for; the tone fed to it is stereo in the mono row too.
    QTest::addColumn<int>("channels");
    QTest::newRow("LC 48k") << int(Codec::AacLc) << 48000 << 128000 << int(Codec::AacLc) << 20.0
                            << 2;
    QTest::newRow("LC 44.1k") << int(Codec::AacLc) << 44100 << 128000 << int(Codec::AacLc) << 20.0
                              << 2;
    QTest::newRow("LC 32k") << int(Codec::AacLc) << 32000 << 96000 << int(Codec::AacLc) << 20.0
                            << 2;
    QTest::newRow("HE 48k") << int(Codec::AacHe) << 48000 << 64000 << int(Codec::AacHe) << 10.0
                            << 2;
    QTest::newRow("LD 48k") << int(Codec::AacLd) << 48000 << 128000 << int(Codec::AacLd) << 20.0
                            << 2;
    QTest::newRow("ELD 48k") << int(Codec::AacEld) << 48000 << 96000 << int(Codec::AacEld) << 20.0
                             << 2;
    // The stream's parametric stereo tells HE-AACv2 from HE-AAC; a mono input is coded as both
    // channels of the stereo coder.
    QTest::newRow("HEv2 48k") << int(Codec::AacHeV2) << 48000 << 48000 << int(Codec::AacHeV2)
                              << 10.0 << 2;
    QTest::newRow("HEv2 48k mono input")
        << int(Codec::AacHeV2) << 48000 << 48000 << int(Codec::AacHeV2) << 10.0 << 1;
    QTest::newRow("ELD 48k low rate")
        << int(Codec::AacEld) << 48000 << 32000 << int(Codec::AacEld) << 10.0 << 2;
}

// The frame length comes from the encoder and not from the row, and the expected timestamp step is
// derived from it. That way the same checks serve the AAC forms with different frame lengths.
void TstCodecRows::aacEngineToEngine()
{
    QFETCH(int, codec);
    QFETCH(int, rate);
    QFETCH(int, bitRate);
    QFETCH(int, decoder);
    QFETCH(double, minSnr);
    QFETCH(int, channels);
    int frame = 0;
    // The frame length is not known before the encoder runs, so the wait counts frames of 2048
    // samples: 46 datagrams at 48000 Hz. Forms with shorter frames send more than that, and
    // sendTone's final pause picks up the rest.
    const QList<QByteArray> sent
        = sendTone(codec, rate, channels, bitRate, 2 * rate / 2048, 0, &frame);
    QVERIFY2(frame > 0, "the encoder was refused");
    QVERIFY2(sent.size() > 20, qPrintable(QString::number(sent.size())));
    // The 90 kHz clock with the encoder's own frame length.
    const double step = double(frame) * 90000.0 / rate;
    for (int i = 1; i < sent.size(); ++i) {
        // For 1024 samples at 44100 Hz the step is 2089.8 ticks, so 2089 and 2090 both pass.
        const uint32_t d = timestampOf(sent[i]) - timestampOf(sent[i - 1]);
        QVERIFY2(std::fabs(double(d) - step) < 1.0, qPrintable(QString::number(d)));
    }
    // The sum shows whether the fractions are carried from frame to frame or lost.
    const double total = double(uint32_t(timestampOf(sent.back()) - timestampOf(sent.front())));
    QVERIFY(std::fabs(total - step * (sent.size() - 1)) < 1.0);

    EngineBench rxBench;
    rxBench.configure(codec, 48000, 2);
    rxBench.start();
    const auto played = playThroughEngine(rxBench, timed(sent, 90000));
    liveudp *rx = rxBench.core().m_receiver;
    QVERIFY(rx);
    QCOMPARE(rx->lossCount(), 0);
    QCOMPARE(rx->decoderCodec(), decoder);
    const size_t last = lastSounding(played);
    QVERIFY2(last > 24000 + 4800, qPrintable(QString::number(last)));
    const ToneFit fit
        = fitTone(channelOf(played, 2, 0, last - 24000 - 4800, 24000), kToneHz, 48000.0, 0);
    qInfo("%s: frame %d, %d datagrams, SNR %.1f dB", QTest::currentDataTag(), frame,
        int(sent.size()), fit.snrDb);
    QVERIFY2(fit.snrDb >= minSnr, qPrintable(QString::number(fit.snrDb)));
    QVERIFY(fit.amplitude > 0.5 * kAmplitude * 2147483647.0);
}

void TstCodecRows::aacRowsKeepTheirChannels_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("bitRate");
    // Lower for the forms with spectral band replication or parametric stereo, which do not
    // rebuild the waveform as closely.
    QTest::addColumn<double>("minSnr"); // of each channel's own tone
    // 30 dB means an amplitude ratio of about 32, 20 dB one of 10, 12 dB one of 4 and 10 dB one of
    // about 3.
    QTest::addColumn<double>("minSeparation"); // own tone over the other channel's, dB
    // Bit rates away from 64 kbit/s, so that the figure the set-up writes never passes.
    QTest::newRow("AAC-LC 48k") << int(Codec::AacLc) << 48000 << 128000 << 20.0 << 30.0;
    QTest::newRow("AAC-LC 44.1k") << int(Codec::AacLc) << 44100 << 192000 << 20.0 << 30.0;
    QTest::newRow("HE-AAC 48k") << int(Codec::AacHe) << 48000 << 40000 << 10.0 << 20.0;
    // Parametric stereo codes one channel and the balance between them by bands: each channel
    // keeps its own tone clearly above the other's, not cleanly apart.
    QTest::newRow("HE-AACv2 48k") << int(Codec::AacHeV2) << 48000 << 32000 << 12.0 << 12.0;
    QTest::newRow("HE-AACv2 44.1k") << int(Codec::AacHeV2) << 44100 << 48000 << 12.0 << 12.0;
    QTest::newRow("AAC-LD 48k") << int(Codec::AacLd) << 48000 << 96000 << 20.0 << 30.0;
    QTest::newRow("AAC-LD 44.1k") << int(Codec::AacLd) << 44100 << 128000 << 20.0 << 30.0;
    QTest::newRow("AAC-ELD 48k") << int(Codec::AacEld) << 48000 << 80000 << 20.0 << 30.0;
    QTest::newRow("AAC-ELDv2 48k") << int(Codec::AacEldV2) << 48000 << 96000 << 10.0 << 10.0;
}

// Every AAC row outside a call, our sender to our receiver with a tone of its own per channel:
// both channels play with their tones, and the receiver reports the stream as it is (codec,
// channels, rate, the bit rate in its shown steps, and the playing flag).
void TstCodecRows::aacRowsKeepTheirChannels()
{
    QFETCH(int, codec);
    QFETCH(int, rate);
    QFETCH(int, bitRate);
    QFETCH(double, minSnr);
    QFETCH(double, minSeparation);
    // sendTone puts the same frequency on both channels, so this test drives the sender itself in
    // order to feed stereoTones.
    EngineBench tx;
    tx.configure(codec, rate, 2);
    tx.record().bitRate = bitRate;
    tx.record().inputChannels = 2;
    tx.start();
    QVERIFY2(tx.core().sender()->currentCodec() == codec, "the encoder was refused");
    const int frame = tx.core().sender()->frameSamples();
    // The frame length is a divisor in the lines that follow.
    QVERIFY(frame > 0);
    // Three seconds at 48000 Hz, converted by the engine for the 44.1 kHz rows. The 0.3 returns in
    // the level checks at the end of the test.
    tx.feed(stereoTones(48000 * 3, 48000.0, 0.3), 480);
    tx.waitForDatagrams(3 * rate / frame - 6);
    QTest::qWait(200);
    const QList<QByteArray> sent = tx.datagrams();
    // Half of the expected count is the least the measurement is based on: 70 datagrams for
    // 1024-sample frames at 48000 Hz.
    QVERIFY2(sent.size() > 3 * rate / frame / 2, qPrintable(QString::number(sent.size())));
    // The stream's own bit rate: its payloads (after the RFC 2250 header) over its duration.
    int64_t bytes = 0;
    // Only the coded bytes are counted: neither the RTP header with its extension nor the four
    // bytes in front of the AAC data belong to the codec's rate.
    for (const QByteArray &d : sent) {
        QCOMPARE(int(uint8_t(d[1]) & 0x7F), 14);
        bytes += d.size() - payloadOffset(d) - 4;
    }
    // Each datagram counts as one frame. With frames of 341 bytes, 1024 samples long at 48000 Hz,
    // the result is 341 * 8 * 48000 / 1024 = 127875 bit/s.
    const double measured = double(bytes) * 8.0 * rate / (double(sent.size()) * frame);

    EngineBench rxBench;
    rxBench.configure(codec, 48000, 2);
    rxBench.start();
    const auto played = playThroughEngine(rxBench, timed(sent, 90000));
    liveudp *rx = rxBench.core().m_receiver;
    QVERIFY(rx);
    // A reference to the engine's record, so the fields read below are what the receiver left
    // there after playing. They must agree with the answers of the receiver itself.
    const initlive &in = rxBench.record();
    QCOMPARE(rx->lossCount(), 0);
    QCOMPARE(rx->decoderCodec(), codec);
    QCOMPARE(rx->decodedChannels(), 2);
    QCOMPARE(rx->networkSampleRate(), rate);
    QCOMPARE(int(in.incomingCodec), codec);
    QCOMPARE(int(in.incomingChannels), 2);
    QCOMPARE(int(in.incomingSampleRate), rate);
    // Bit 0 is the playing flag; the mask keeps other bits from mattering.
    QCOMPARE(in.receiveFlags & 1u, 1u);
    // The panel shows incomingBitRate / 1000 kbit/s: the stream's rate in whole steps.
    const int shown = int(in.incomingBitRate);
    // Taken from the measured rate, while the next check uses the step for the shown rate. The two
    // can differ when a rate lies near 32 or 96 kbit/s, where the step changes.
    const int step = bitRateStep(int64_t(measured));
    qInfo("%s: frame %d, %d datagrams, %.0f bit/s measured, %d shown", QTest::currentDataTag(),
        frame, int(sent.size()), measured, shown);
    // A shown rate of 0 would pass here, as 0 is a multiple of any step; the comparison with the
    // measured rate rejects it.
    QVERIFY2(shown % bitRateStep(shown) == 0, qPrintable(QString::number(shown)));
    // Half a step for the rounding and 8 percent for the estimate. For 127875 bit/s that is 8000 +
    // 10230, so 128000 shown passes easily.
    QVERIFY2(std::fabs(shown - measured) <= step / 2 + 0.08 * measured,
        qPrintable(QStringLiteral("%1 shown for %2").arg(shown).arg(measured)));

    const size_t last = lastSounding(played);
    QVERIFY2(last > 24000 + 4800, qPrintable(QString::number(last)));
    const size_t from = last - 24000 - 4800;
    // Each channel is fitted to its own tone and to the other's. Swapped channels would give a
    // poor ratio and a negative separation, and a mono mix would give a separation near 0 dB.
    const ChannelTones left
        = measureChannel(channelOf(played, 2, 0, from, 24000), kLeftHz, kRightHz, 48000.0);
    const ChannelTones right
        = measureChannel(channelOf(played, 2, 1, from, 24000), kRightHz, kLeftHz, 48000.0);
    // If nothing of the other tone were found, the division would give infinity, which passes the
    // comparison below as it should.
    const double leftApart = 20.0 * std::log10(left.own.amplitude / left.otherAmplitude);
    const double rightApart = 20.0 * std::log10(right.own.amplitude / right.otherAmplitude);
    qInfo("left SNR %.1f dB, %.1f dB apart; right SNR %.1f dB, %.1f dB apart", left.own.snrDb,
        leftApart, right.own.snrDb, rightApart);
    QVERIFY2(left.own.snrDb >= minSnr, qPrintable(QString::number(left.own.snrDb)));
    QVERIFY2(right.own.snrDb >= minSnr, qPrintable(QString::number(right.own.snrDb)));
    QVERIFY2(leftApart >= minSeparation, qPrintable(QString::number(leftApart)));
    QVERIFY2(rightApart >= minSeparation, qPrintable(QString::number(rightApart)));
    // Checked per channel, because one channel could come out faint while its ratio and separation
    // still look good.
    QVERIFY(left.own.amplitude > 0.5 * 0.3 * 2147483647.0);
    QVERIFY(right.own.amplitude > 0.5 * 0.3 * 2147483647.0);
}

void TstCodecRows::callRowsEngineToEngine_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bitRate");
    // A value from 0 up also makes ownSdp write an answer in place of an offer.
    QTest::addColumn<int>("payload"); // answered payload type; -1: the offer's
    // In a call the AAC rows stamp packets at their sample rate, not at the 90 kHz used outside
    // one. MPA keeps 90000 on a dynamic payload type too.
    QTest::addColumn<int>("clockRate"); // of the RTP timestamps
    QTest::addColumn<int>("decoder"); // what the receiver reports
    QTest::addColumn<double>("minSnr");
    // Empty keeps the frame length our own SDP gives.
    QTest::addColumn<QByteArray>("duration"); // the answer's constantDuration, when not ours
    QTest::newRow("AAC-LC 48k stereo") << int(Codec::AacLc) << 48000 << 2 << 128000 << -1 << 48000
                                       << int(Codec::AacLc) << 20.0 << QByteArray();
    QTest::newRow("AAC-LC 44.1k mono") << int(Codec::AacLc) << 44100 << 1 << 96000 << -1 << 44100
                                       << int(Codec::AacLc) << 20.0 << QByteArray();
    QTest::newRow("HE-AAC 48k") << int(Codec::AacHe) << 48000 << 2 << 64000 << -1 << 48000
                                << int(Codec::AacHe) << 10.0 << QByteArray();
    // A mono input goes into both channels of the parametric-stereo coder.
    QTest::newRow("HE-AACv2 48k mono input")
        << int(Codec::AacHeV2) << 48000 << 1 << 48000 << -1 << 48000 << int(Codec::AacHeV2) << 10.0
        << QByteArray();
    // The answer's frame length (2048) says HE-AAC; the stream's parametric stereo says v2.
    QTest::newRow("HE-AACv2 48k") << int(Codec::AacHeV2) << 48000 << 2 << 48000 << -1 << 48000
                                  << int(Codec::AacHeV2) << 10.0 << QByteArray();
    QTest::newRow("AAC-LD 48k") << int(Codec::AacLd) << 48000 << 2 << 128000 << -1 << 48000
                                << int(Codec::AacLd) << 20.0 << QByteArray();
    QTest::newRow("AAC-ELD 48k") << int(Codec::AacEld) << 48000 << 2 << 96000 << -1 << 48000
                                 << int(Codec::AacEld) << 20.0 << QByteArray();
    // A peer that gives the AAC-ELD access units' real length (low-delay SBR doubles it).
    QTest::newRow("AAC-ELD 48k, 960 answered")
        << int(Codec::AacEld) << 48000 << 2 << 96000 << -1 << 48000 << int(Codec::AacEld) << 20.0
        << QByteArray("960");
    // A peer that offered MPA on a dynamic type: the RFC 2250 header stays in the payload.
    QTest::newRow("MPA dynamic") << int(Codec::MP2) << 48000 << 2 << 256000 << 96 << 90000
                                 << int(Codec::MP2) << 30.0 << QByteArray();
}

// A call's rows engine to engine without the signalling: the sender uses the payload type of our
// SDP, the receiver the format the answer carries (as the call controller sets it).
void TstCodecRows::callRowsEngineToEngine()
{
    QFETCH(int, codec);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, bitRate);
    QFETCH(int, payload);
    QFETCH(int, clockRate);
    QFETCH(int, decoder);
    QFETCH(double, minSnr);
    QFETCH(QByteArray, duration);
    EngineBench tx;
    // The protocol argument puts the sender into call mode, and it must be in the record before
    // ownSdp is built from that record.
    tx.configure(codec, rate, channels, kProtoSipA);
    tx.record().bitRate = bitRate;
    tx.record().inputChannels = 2;
    tx.start();
    QVERIFY2(tx.core().sender()->currentCodec() == codec, "the encoder was refused");
    const OwnSdp own = ownSdp(tx.record(), 5004, payload >= 0, payload);
    // A negative type means that the SDP held no usable payload for this row; nothing after this
    // point would make sense then.
    QVERIFY2(own.media.payload >= 0, own.text.constData());
    // Set before any audio is fed, so that the packets compared below already carry the agreed
    // type.
    tx.core().sender()->setNegotiatedPayloadType(own.media.payload);
    const int frame = tx.core().sender()->frameSamples();
    tx.feed(sineSignal(48000 * 2, 2, kToneHz, 48000.0, kAmplitude), 480);
    // The check of the current codec above has ruled out a refused encoder before its frame length
    // is used as a divisor.
    tx.waitForDatagrams(2 * rate / frame - 4);
    QTest::qWait(200);
    const QList<QByteArray> sent = tx.datagrams();
    QVERIFY2(sent.size() > 20, qPrintable(QString::number(sent.size())));
    for (int i = 1; i < sent.size(); ++i)
        QCOMPARE(int(uint8_t(sent[i][1]) & 0x7F), own.media.payload);

    EngineBench rxBench;
    rxBench.configure(codec, 48000, 2, kProtoSipA);
    rxBench.start();
    NegotiatedReceiveFormat f = receiveFormatOf(own.media);
    // Replaces the frame length alone and leaves the rest of the format as our SDP has it.
    // snprintf ends the text with a zero and cuts it if it does not fit the field.
    if (!duration.isEmpty())
        std::snprintf(f.frameLength, sizeof f.frameLength, "%s", duration.constData());
    // Given to the receiver after start() and before the first datagram. f stays in scope until
    // the test ends, so the pointer remains valid during playback.
    rxBench.core().ReceiverSetNegotiatedFormat(&f);
    const auto played = playThroughEngine(rxBench, timed(sent, clockRate));
    liveudp *rx = rxBench.core().m_receiver;
    QVERIFY(rx);
    QCOMPARE(rx->lossCount(), 0);
    // The reported codec has to come out right even where the announced frame length fits two
    // forms or, in the 960 row, differs from ours.
    QVERIFY2(rx->decoderCodec() == decoder, own.text.constData());
    const size_t last = lastSounding(played);
    QVERIFY2(last > 24000 + 4800, qPrintable(QString::number(last)));
    const ToneFit fit
        = fitTone(channelOf(played, 2, 0, last - 24000 - 4800, 24000), kToneHz, 48000.0, 0);
    qInfo("%s: frame %d, %d datagrams, SNR %.1f dB", QTest::currentDataTag(), frame,
        int(sent.size()), fit.snrDb);
    QVERIFY2(fit.snrDb >= minSnr, own.text.constData());
    QVERIFY(fit.amplitude > 0.5 * kAmplitude * 2147483647.0);
}

void TstCodecRows::xldcEngineToEngine_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("clockRate");
    // Timestamp ticks at the row's clock rate; the wait for datagrams is also computed from it.
    QTest::addColumn<int>("step"); // timestamp step per packet
    QTest::addColumn<double>("minSnr");
    QTest::newRow("XLDC stereo") << int(Codec::Xldc) << 2 << 48000 << 512 << 40.0;
    QTest::newRow("XLDC mono") << int(Codec::Xldc) << 1 << 48000 << 512 << 40.0;
    QTest::newRow("XLDC-24 stereo") << int(Codec::Xldc24) << 2 << 48000 << 512 << 40.0;
    // 192 ticks at 9600 Hz are 20 ms, against 10.7 ms for the 512-sample rows. The engine is
    // configured for 48000 Hz here as well, so only the timestamps show the lower clock.
    QTest::newRow("XLDC-s") << int(Codec::XldcS) << 1 << 9600 << 192 << 25.0;
}

void TstCodecRows::xldcEngineToEngine()
{
    QFETCH(int, codec);
    QFETCH(int, channels);
    QFETCH(int, clockRate);
    QFETCH(int, step);
    QFETCH(double, minSnr);
    // The bit rate is 0 in this test. Two seconds give a wait of 187 - 4 = 183 datagrams for the
    // 512-sample rows and 100 - 4 = 96 for XLDC-s.
    const QList<QByteArray> sent = sendTone(codec, 48000, channels, 0, 2 * clockRate / step - 4);
    QVERIFY2(sent.size() > 50, qPrintable(QString::number(sent.size())));
    for (int i = 1; i < sent.size(); ++i) {
        // These codecs share payload type 22, so which of them is in the stream must be read from
        // the payload; the comparison of the decoder's codec below depends on that.
        QCOMPARE(int(uint8_t(sent[i][1]) & 0x7F), 22);
        QCOMPARE(timestampOf(sent[i]) - timestampOf(sent[i - 1]), uint32_t(step));
    }
    EngineBench rxBench;
    rxBench.configure(codec, 48000, 2);
    rxBench.start();
    const auto played = playThroughEngine(rxBench, timed(sent, clockRate));
    liveudp *rx = rxBench.core().m_receiver;
    QVERIFY(rx);
    QCOMPARE(rx->lossCount(), 0);
    QCOMPARE(rx->decoderCodec(), codec);
    QCOMPARE(rx->decodedChannels(), channels);
    const size_t last = lastSounding(played);
    QVERIFY2(last > 24000 + 4800, qPrintable(QString::number(last)));
    const ToneFit fit
        = fitTone(channelOf(played, 2, 0, last - 24000 - 4800, 24000), kToneHz, 48000.0, 0);
    qInfo("%s: %d datagrams, SNR %.1f dB", QTest::currentDataTag(), int(sent.size()), fit.snrDb);
    QVERIFY2(fit.snrDb >= minSnr, qPrintable(QString::number(fit.snrDb)));
    QVERIFY(fit.amplitude > 0.5 * kAmplitude * 2147483647.0);
}

void TstCodecRows::xldcMultichannel_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("frame"); // samples per packet
    // A negative value does double duty: it also switches the test to the call protocol and the
    // negotiated format.
    QTest::addColumn<int>("formatByte"); // of payload type 22 at 48 kHz; -1: in a call (none)
    QTest::newRow("XLDC-24 4 channels") << int(Codec::Xldc24) << 4 << 256 << 0x4B;
    QTest::newRow("XLDC-24 6 channels") << int(Codec::Xldc24) << 6 << 256 << 0x4D;
    // Eight channels go with 224 samples: 7 blocks of 184 bytes make 1288 bytes, where 256 samples
    // would make 1472.
    QTest::newRow("XLDC-24 8 channels") << int(Codec::Xldc24) << 8 << 224 << 0x4F;
    QTest::newRow("XLDC24-SURR 6 channels") << int(Codec::Xldc24Surr) << 6 << 256 << 0x4C;
    QTest::newRow("XLDC24-SURR 8 channels") << int(Codec::Xldc24Surr) << 8 << 224 << 0x4E;
    // In a call the format is our SDP's (channel-order for the surround form).
    QTest::newRow("XLDC24-SURR 6 channels in a call") << int(Codec::Xldc24Surr) << 6 << 256 << -1;
    QTest::newRow("XLDC-24 4 channels in a call") << int(Codec::Xldc24) << 4 << 256 << -1;
}

// Multichannel XLDC-24 engine to engine: a tone of its own on every channel; each channel plays
// its own tone cleanly, so every channel group sits on the right channels at both ends.
void TstCodecRows::xldcMultichannel()
{
    QFETCH(int, codec);
    QFETCH(int, channels);
    QFETCH(int, frame);
    QFETCH(int, formatByte);
    // 500 Hz for the first channel and 250 Hz more for each further one, up to 2250 Hz for the
    // eighth. No two channels share a frequency, so audio on the wrong channel cannot pass.
    const auto hzOf = [](int k) { return 500.0 + 250.0 * k; };
    std::vector<int32_t> input(size_t(48000 * 2 * channels));
    for (size_t f = 0; f < input.size() / size_t(channels); ++f)
        for (int k = 0; k < channels; ++k)
            input[f * size_t(channels) + size_t(k)] = int32_t(std::lround(
                0.3 * 2147483647.0 * std::sin(2.0 * kPi * hzOf(k) * double(f) / 48000.0)));
    const bool call = formatByte < 0;
    const int protocol = call ? kProtoSipA : 32;
    EngineBench tx;
    tx.configure(codec, 48000, channels, protocol);
    // Unlike the tone tests, the input here has as many channels as the coded stream, with nothing
    // mixed in between.
    tx.record().inputChannels = channels;
    tx.start();
    QCOMPARE(tx.core().sender()->currentCodec(), codec);
    QCOMPARE(tx.core().sender()->frameSamples(), frame);
    const OwnSdp own = ownSdp(tx.record(), 5004);
    if (call)
        tx.core().sender()->setNegotiatedPayloadType(own.media.payload);
    tx.feed(input, 480);
    // 375 - 8 = 367 datagrams for 256-sample packets and 428 - 8 = 420 for 224.
    tx.waitForDatagrams(2 * 48000 / frame - 8);
    QTest::qWait(200);
    const QList<QByteArray> sent = tx.datagrams();
    QVERIFY2(sent.size() > 100, qPrintable(QString::number(sent.size())));
    // Bytes for 32 samples of all channels. Without the surround form it is 23 for each channel;
    // the surround form is known here for 6 and 8 channels only, so a row with another count needs
    // its own figure.
    const int blockBytes = codec == Codec::Xldc24Surr ? (channels == 6 ? 136 : 181) : 23 * channels;
    for (int i = 1; i < sent.size(); ++i) {
        const int at = payloadOffset(sent[i]);
        if (call) {
            QCOMPARE(int(uint8_t(sent[i][1]) & 0x7F), own.media.payload);
            // A call's payload has no format byte. Four channels of XLDC-24 give 256 / 32 * 92 =
            // 736 bytes, and 737 outside a call. The division comes first and is exact because
            // both frame lengths are multiples of 32.
            QCOMPARE(int(sent[i].size()), at + frame / 32 * blockBytes);
        } else {
            QCOMPARE(int(uint8_t(sent[i][1]) & 0x7F), 22);
            QCOMPARE(int(uint8_t(sent[i][at])), formatByte);
            QCOMPARE(int(sent[i].size()), at + 1 + frame / 32 * blockBytes);
        }
        QCOMPARE(timestampOf(sent[i]) - timestampOf(sent[i - 1]), uint32_t(frame));
    }
    EngineBench rxBench;
    rxBench.configure(codec, 48000, channels, protocol);
    // Makes the played buffer hold as many interleaved channels as were sent; the indexing below
    // depends on it.
    rxBench.record().outputChannels = channels;
    rxBench.start();
    // Declared outside the condition so that it lives through the playback. In rows outside a call
    // it is built but not used.
    const NegotiatedReceiveFormat f = receiveFormatOf(own.media);
    if (call)
        rxBench.core().ReceiverSetNegotiatedFormat(&f);
    const auto played = playThroughEngine(rxBench, timed(sent, 48000));
    liveudp *rx = rxBench.core().m_receiver;
    QVERIFY(rx);
    QCOMPARE(rx->lossCount(), 0);
    QCOMPARE(rx->decoderCodec(), codec);
    QCOMPARE(rx->decodedChannels(), channels);
    // The same search as lastSounding, which assumes stereo, but with a stride of channels; it
    // looks at the first channel.
    size_t last = played.size() / size_t(channels);
    while (last > 0 && played[(last - 1) * size_t(channels)] == 0)
        --last;
    QVERIFY2(last > 24000 + 4800, qPrintable(QString::number(last)));
    // All channels are measured over the same window, each at its own frequency, and a failure
    // names the channel counted from 1.
    for (int k = 0; k < channels; ++k) {
        const ToneFit fit = fitTone(
            channelOf(played, channels, k, last - 24000 - 4800, 24000), hzOf(k), 48000.0, 0);
        qInfo("%s: channel %d (%.0f Hz): SNR %.1f dB", QTest::currentDataTag(), k + 1, hzOf(k),
            fit.snrDb);
        QVERIFY2(fit.snrDb >= 40.0,
            qPrintable(QStringLiteral("channel %1: %2 dB").arg(k + 1).arg(fit.snrDb)));
        QVERIFY(fit.amplitude > 0.5 * 0.3 * 2147483647.0);
    }
}

void TstCodecRows::xldcRefusedChannelCounts_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("channels");
    // The format byte would read these as another layout (3: the speech coder; 5 and 7: the
    // surround form with one channel more).
    QTest::newRow("XLDC-24 3 channels") << int(Codec::Xldc24) << 3;
    // Following the bytes expected in xldcMultichannel_data (0x4B for 4 channels, 0x4D for 6), 5
    // channels would fall on 0x4C, the byte of the 6-channel surround form.
    QTest::newRow("XLDC-24 5 channels") << int(Codec::Xldc24) << 5;
    // In the same way 7 channels would fall on 0x4E, the byte of the 8-channel surround form.
    QTest::newRow("XLDC-24 7 channels") << int(Codec::Xldc24) << 7;
    QTest::newRow("XLDC24-SURR 4 channels") << int(Codec::Xldc24Surr) << 4;
    QTest::newRow("XLDC24-SURR 2 channels") << int(Codec::Xldc24Surr) << 2;
}

// A channel count that the format cannot express has to stop the encoder at set-up; a receiver
// could not notice the mistake later.
void TstCodecRows::xldcRefusedChannelCounts()
{
    QFETCH(int, codec);
    QFETCH(int, channels);
    EngineBench tx;
    tx.configure(codec, 48000, channels);
    tx.record().inputChannels = channels;
    tx.start();
    QCOMPARE(tx.core().sender()->currentCodec(), int(Codec::NoEncoding));
    // A constant value of one eighth of full scale for 100 ms, so an absence of packets cannot be
    // put down to silent input.
    tx.feed(std::vector<int32_t>(size_t(4800 * channels), 1 << 28), 480);
    QTest::qWait(200);
    // Other datagrams are allowed; only payload type 22 would show that the refused format was
    // sent after all.
    for (const QByteArray &d : tx.datagrams())
        QVERIFY(d.size() < 12 || (uint8_t(d[1]) & 0x7F) != 22);
}

void TstCodecRows::mpegTsPackets_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("bitRate");
    // Samples in one coded frame, which is also the audio time each datagram stands for.
    QTest::addColumn<int>("frame");
    QTest::newRow("MP2 44.1k") << int(Codec::MP2) << 44100 << 256000 << 1152;
    QTest::newRow("MP2 32k") << int(Codec::MP2) << 32000 << 192000 << 1152;
    QTest::newRow("AAC-LC 48k") << int(Codec::AacLc) << 48000 << 128000 << 1024;
}

// Checks the form of the packets only, without decoding them. The timestamp steps show that each
// datagram carries one codec frame, however many transport packets it takes.
void TstCodecRows::mpegTsPackets()
{
    QFETCH(int, codec);
    QFETCH(int, rate);
    QFETCH(int, bitRate);
    QFETCH(int, frame);
    EngineBench tx;
    tx.configure(codec, rate, 2);
    tx.record().bitRate = bitRate;
    tx.record().inputChannels = 2;
    tx.start();
    // Switched on after start() and before the tone is fed. The loop below starts at index 0, so
    // the very first datagram must already be in this form.
    tx.core().sender()->setOption(LIBOPT_MPEG_TS, 1);
    tx.feed(sineSignal(48000, 2, kToneHz, 48000.0, kAmplitude), 480);
    // One second of tone gives 38 - 4 = 34 datagrams at 44100 Hz, 27 - 4 = 23 at 32000 Hz and 46 -
    // 4 = 42 for AAC-LC.
    QVERIFY(tx.waitForDatagrams(rate / frame - 4) >= rate / frame - 4);
    const QList<QByteArray> sent = tx.datagrams();
    const double step = double(frame) * 90000.0 / rate;
    for (int i = 0; i < sent.size(); ++i) {
        const QByteArray &d = sent[i];
        QCOMPARE(int(uint8_t(d[1]) & 0x7F), 33);
        // With this ruled out the payload starts at byte 12, which the size check and the loop
        // below take for granted.
        QVERIFY((uint8_t(d[0]) & 0x10) == 0); // no header extension
        // A transport packet has 188 bytes and must not be split between datagrams, so the payload
        // has to be a whole number of them, at least one.
        QVERIFY2(
            d.size() > 12 && (d.size() - 12) % 188 == 0, qPrintable(QString::number(d.size())));
        // Each transport packet begins with the sync byte 0x47; a single packet of the wrong
        // length would shift all that follow it.
        for (int at = 12; at < d.size(); at += 188)
            QCOMPARE(uint8_t(d[at]), uint8_t(0x47));
        if (i > 0) {
            const uint32_t delta = timestampOf(d) - timestampOf(sent[i - 1]);
            // The RTP clock follows the coded frame and not the number of transport packets: 1920
            // ticks for AAC-LC at 48000 Hz, 2351 or 2352 for MP2 at 44100 Hz.
            QVERIFY2(std::fabs(double(delta) - step) < 1.0, qPrintable(QString::number(delta)));
        }
    }
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstCodecRows)

#include "tst_codecrows.moc"

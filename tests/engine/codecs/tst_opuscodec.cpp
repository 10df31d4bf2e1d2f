// Tests of the Opus encoder and decoder objects: every frame length and bit rate the codec
// tables offer, frame lengths from a remote packet time, the library settings the flags make,
// buffer limits and independent streams.
#include <QtTest>
#include <cmath>
#include <vector>

#include <opus/opus.h>

#include "engine/codecs/codectables.h"
#include "engine/codecs/opuscodec.h"
#include "tests/support/audiocheck.h"

namespace {

using namespace tk::test;

constexpr int kFrameLengths[] = { 120, 240, 480, 960, 1920, 2880 };

std::vector<int> stereoTone(int frames)
{
    const auto l = sine48k(1000.0, -6.0, frames);
    const auto r = sine48k(1500.0, -6.0, frames);
    std::vector<int> v;
    for (int i = 0; i < frames; ++i) {
        v.push_back(l[size_t(i)]);
        v.push_back(r[size_t(i)]);
    }
    return v;
}

struct RoundTrip
{
    int packets = 0;
    int maxPacket = 0;
    bool allEncoded = true;
    std::vector<double> left;
    std::vector<double> right;
};

// Encodes whole frames of the signal and decodes each packet at once.
RoundTrip roundTrip(
    tk::OpusStreamEncoder &enc, const std::vector<int> &signal, int channels, int frame)
{
    RoundTrip result;
    tk::OpusStreamDecoder dec;
    const int frames = int(signal.size()) / channels / frame;
    for (int k = 0; k < frames; ++k) {
        // Exactly one frame's room: the packet must fit in what it was made from.
        std::vector<int> buf(
            signal.begin() + k * frame * channels, signal.begin() + (k + 1) * frame * channels);
        const int n = OpusEncode(enc, buf.data(), frame, channels);
        if (n <= 0) {
            result.allEncoded = false;
            return result;
        }
        ++result.packets;
        result.maxPacket = std::max(result.maxPacket, n);
        const auto *packet = reinterpret_cast<const unsigned char *>(buf.data());
        if (!dec.isOpen() && OpusDecInit(dec, packet, n) != channels) {
            result.allEncoded = false;
            return result;
        }
        std::vector<int> out(tk::kOpusMaxFrameSamples * 2);
        const int got = OpusDecode(dec, out.data(), int(out.size()), n, channels, packet);
        if (got != frame) {
            result.allEncoded = false;
            return result;
        }
        for (int i = 0; i < got; ++i) {
            result.left.push_back(out[size_t(i * channels)]);
            if (channels == 2)
                result.right.push_back(out[size_t(i * channels + 1)]);
        }
    }
    return result;
}

} // namespace

class TestOpusCodec : public QObject
{
    Q_OBJECT

private slots:
    void everyFrameLengthAndBitRate_data();
    void everyFrameLengthAndBitRate();
    void frameLengthFromPacketTime_data();
    void frameLengthFromPacketTime();
    void encodeRefusesWhatOpusCannotCode();
    void flagsSetTheLibrary_data();
    void flagsSetTheLibrary();
    void constantBitRateGivesEqualPackets();
    void decoderFollowsThePacket();
    void streamsAreIndependent();
};

void TestOpusCodec::everyFrameLengthAndBitRate_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bitRate");
    QTest::addColumn<int>("frame");
    for (int codec : { 20, 21, 22 }) {
        const EncoderCapabilities *caps = GetEncoderCapabilities(codec, 41);
        for (int c = 0; caps->channels[c] > 0; ++c) {
            const int channels = caps->channels[c];
            int rates[16] = {};
            const int n = GetEncoderBitrates(rates, codec, channels, 48000);
            for (int r = 0; r < n; ++r) {
                for (int frame : kFrameLengths)
                    QTest::addRow(
                        "codec %d, %d ch, %d bit/s, %d samples", codec, channels, rates[r], frame)
                        << codec << channels << rates[r] << frame;
            }
        }
    }
}

void TestOpusCodec::everyFrameLengthAndBitRate()
{
    QFETCH(int, codec);
    QFETCH(int, channels);
    QFETCH(int, bitRate);
    QFETCH(int, frame);
    tk::OpusStreamEncoder enc;
    // The encoder selection's application per codec: 0 low delay, 1 voice, 2 audio.
    OpusInit(enc, 48000, unsigned(bitRate), channels, unsigned(codec - 20));
    QVERIFY(enc.isOpen());
    const int frames = 2880 * 5;
    const auto signal = channels == 2 ? stereoTone(frames) : sine48k(1000.0, -6.0, frames);
    const RoundTrip rt = roundTrip(enc, signal, channels, frame);
    QVERIFY(rt.allEncoded);
    QCOMPARE(rt.packets, frames / frame);
    QVERIFY(rt.maxPacket <= tk::kOpusMaxPacketBytes);
    QVERIFY(rt.maxPacket <= frame * channels * 4);
    QCOMPARE(int(rt.left.size()), rt.packets * frame);
    const ToneFit fit = fitTone(rt.left, 1000.0, 48000.0, 4800);
    const ToneFit right = channels == 2 ? fitTone(rt.right, 1500.0, 48000.0, 4800) : fit;
    qInfo("SNR %.1f / %.1f dB, largest packet %d bytes", fit.snrDb, right.snrDb, rt.maxPacket);
    if (frame == 120) {
        // 2.5 ms frames leave a handful of bytes per packet at these rates (a 1 kHz tone comes
        // out anywhere from recognisable to mush): the decoder must still give audio.
        QVERIFY(rms(rt.left, 4800) > 2147483647.0 / 1000.0);
        return;
    }
    // From 5 ms on the tone comes through (the weakest case measured: about 12.5 dB at 16
    // kbit/s with 5 ms frames).
    QVERIFY2(fit.snrDb > 8.0, qPrintable(QString::number(fit.snrDb)));
    QVERIFY2(right.snrDb > 8.0, qPrintable(QString::number(right.snrDb)));
}

void TestOpusCodec::frameLengthFromPacketTime_data()
{
    QTest::addColumn<int>("ptime");
    QTest::addColumn<int>("expected");
    QTest::newRow("none: the default") << 0 << 960;
    QTest::newRow("negative: the default") << -20 << 960;
    QTest::newRow("1 ms: 2.5 ms") << 1 << 120;
    QTest::newRow("3 ms: 2.5 ms") << 3 << 120;
    QTest::newRow("5 ms") << 5 << 240;
    QTest::newRow("7 ms: 5 ms") << 7 << 240;
    QTest::newRow("10 ms") << 10 << 480;
    QTest::newRow("20 ms") << 20 << 960;
    QTest::newRow("30 ms: 20 ms") << 30 << 960;
    QTest::newRow("40 ms") << 40 << 1920;
    QTest::newRow("59 ms: 40 ms") << 59 << 1920;
    QTest::newRow("60 ms") << 60 << 2880;
    QTest::newRow("1000 ms: 60 ms") << 1000 << 2880;
    QTest::newRow("INT_MAX: 60 ms") << INT_MAX << 2880;
}

void TestOpusCodec::frameLengthFromPacketTime()
{
    QFETCH(int, ptime);
    QFETCH(int, expected);
    const int frame = tk::OpusFrameLength(ptime, 48000, 960);
    QCOMPARE(frame, expected);
    QVERIFY(tk::isOpusFrameLength(frame, 48000));
    // The length encodes from a buffer of exactly one frame, stereo included.
    tk::OpusStreamEncoder enc;
    OpusInit(enc, 48000, 128000, 2, 2);
    std::vector<int> buf = stereoTone(frame);
    QVERIFY(OpusEncode(enc, buf.data(), frame, 2) > 0);
    // Other rates scale the same way; a rate Opus does not take gives the default.
    QCOMPARE(tk::OpusFrameLength(20, 16000, 320), 320);
    QCOMPARE(tk::OpusFrameLength(7, 16000, 320), 80);
    QCOMPARE(tk::OpusFrameLength(20, 44100, 441), 441);
}

void TestOpusCodec::encodeRefusesWhatOpusCannotCode()
{
    tk::OpusStreamEncoder enc;
    std::vector<int> buf = sine48k(1000.0, -6.0, 6000);
    // Closed encoder.
    QVERIFY(OpusEncode(enc, buf.data(), 960, 1) < 0);
    OpusInit(enc, 48000, 64000, 1, 2);
    QVERIFY(enc.isOpen());
    // 7 ms (336 samples) and 125 ms are no Opus frames; the channel count must be the
    // encoder's.
    QVERIFY(OpusEncode(enc, buf.data(), 336, 1) < 0);
    QVERIFY(OpusEncode(enc, buf.data(), 6000, 1) < 0);
    QVERIFY(OpusEncode(enc, buf.data(), 960, 2) < 0);
    QVERIFY(OpusEncode(enc, nullptr, 960, 1) < 0);
    QVERIFY(OpusEncode(enc, buf.data(), 960, 1) > 0);
    OpusExit(enc);
    QVERIFY(!enc.isOpen());
    OpusExit(enc);
    // A set-up libopus refuses leaves the encoder closed.
    OpusInit(enc, 44100, 64000, 1, 2);
    QVERIFY(!enc.isOpen());
    OpusInit(enc, 48000, 64000, 3, 2);
    QVERIFY(!enc.isOpen());
}

void TestOpusCodec::flagsSetTheLibrary_data()
{
    QTest::addColumn<unsigned>("flags");
    QTest::addColumn<int>("application");
    QTest::addColumn<int>("vbr");
    QTest::addColumn<int>("dtx");
    QTest::addColumn<int>("loss");
    QTest::newRow("0: low delay, VBR, no DTX")
        << 0u << OPUS_APPLICATION_RESTRICTED_LOWDELAY << 1 << 0 << 0;
    QTest::newRow("1: VoIP") << 1u << OPUS_APPLICATION_VOIP << 1 << 0 << 0;
    QTest::newRow("2: audio") << 2u << OPUS_APPLICATION_AUDIO << 1 << 0 << 0;
    QTest::newRow("3: audio") << 3u << OPUS_APPLICATION_AUDIO << 1 << 0 << 0;
    QTest::newRow("0x402: audio at constant bit rate")
        << 0x402u << OPUS_APPLICATION_AUDIO << 0 << 0 << 0;
    QTest::newRow("DTX") << (1u | 4u) << OPUS_APPLICATION_VOIP << 1 << 1 << 0;
    QTest::newRow("10 % loss") << (2u | (10u << 3)) << OPUS_APPLICATION_AUDIO << 1 << 0 << 10;
    // Bits 3-9 above 100 mean more loss than there can be: 100 %.
    QTest::newRow("all bits") << 0x7FFu << OPUS_APPLICATION_AUDIO << 0 << 1 << 100;
}

void TestOpusCodec::flagsSetTheLibrary()
{
    QFETCH(unsigned, flags);
    QFETCH(int, application);
    QFETCH(int, vbr);
    QFETCH(int, dtx);
    QFETCH(int, loss);
    tk::OpusStreamEncoder enc;
    OpusInit(enc, 48000, 96000, 1, flags);
    QVERIFY(enc.isOpen());
    opus_int32 v = -1;
    QCOMPARE(opus_encoder_ctl(enc.m_encoder, OPUS_GET_APPLICATION(&v)), OPUS_OK);
    QCOMPARE(int(v), application);
    QCOMPARE(opus_encoder_ctl(enc.m_encoder, OPUS_GET_VBR(&v)), OPUS_OK);
    QCOMPARE(int(v), vbr);
    QCOMPARE(opus_encoder_ctl(enc.m_encoder, OPUS_GET_DTX(&v)), OPUS_OK);
    QCOMPARE(int(v), dtx);
    QCOMPARE(opus_encoder_ctl(enc.m_encoder, OPUS_GET_PACKET_LOSS_PERC(&v)), OPUS_OK);
    QCOMPARE(int(v), loss);
    QCOMPARE(opus_encoder_ctl(enc.m_encoder, OPUS_GET_BITRATE(&v)), OPUS_OK);
    QCOMPARE(int(v), 96000);
}

void TestOpusCodec::constantBitRateGivesEqualPackets()
{
    // A signal that changes (tone, then noise-like, then silence): constant bit rate keeps every
    // packet the same size, variable bit rate does not.
    std::vector<int> signal = sine48k(440.0, -6.0, 9600);
    const auto busy = busySignal48k(9600);
    signal.insert(signal.end(), busy.begin(), busy.end());
    signal.insert(signal.end(), 9600, 0);
    for (unsigned flags : { 0x402u, 0x002u }) {
        tk::OpusStreamEncoder enc;
        OpusInit(enc, 48000, 64000, 1, flags);
        std::vector<int> sizes;
        for (size_t k = 0; k + 960 <= signal.size(); k += 960) {
            std::vector<int> buf(signal.begin() + long(k), signal.begin() + long(k) + 960);
            sizes.push_back(OpusEncode(enc, buf.data(), 960, 1));
        }
        const auto [lo, hi] = std::minmax_element(sizes.begin(), sizes.end());
        QVERIFY(*lo > 0);
        if (flags & 0x400u)
            QCOMPARE(*lo, *hi);
        else
            QVERIFY(*hi > *lo);
    }
}

void TestOpusCodec::decoderFollowsThePacket()
{
    tk::OpusStreamEncoder enc;
    OpusInit(enc, 48000, 128000, 2, 2);
    std::vector<int> buf = stereoTone(960);
    const int n = OpusEncode(enc, buf.data(), 960, 2);
    QVERIFY(n > 0);
    const auto *packet = reinterpret_cast<const unsigned char *>(buf.data());
    tk::OpusStreamDecoder dec;
    QCOMPARE(OpusDecInit(dec, packet, 0), 0);
    QVERIFY(!dec.isOpen());
    QCOMPARE(OpusDecInit(dec, packet, n), 2);
    QCOMPARE(dec.channels(), 2);
    std::vector<int> out(tk::kOpusMaxFrameSamples * 2);
    // Too little room, or another channel count: nothing is written.
    QCOMPARE(OpusDecode(dec, out.data(), 1919, n, 2, packet), 0);
    QCOMPARE(OpusDecode(dec, out.data(), int(out.size()), n, 1, packet), 0);
    QCOMPARE(OpusDecode(dec, out.data(), int(out.size()), n, 2, packet), 960);
    // A lost packet is concealed with 20 ms.
    QCOMPARE(OpusDecode(dec, out.data(), int(out.size()), 0, 2, nullptr), 960);
    // A corrupt packet decodes to nothing (a TOC byte asking for a frame count past the end).
    const unsigned char bad[3] = { 0x03, 0xFF, 0xFF };
    QCOMPARE(OpusDecode(dec, out.data(), int(out.size()), 3, 2, bad), 0);
    OpusDecExit(dec);
    QVERIFY(!dec.isOpen());
    QCOMPARE(OpusDecode(dec, out.data(), int(out.size()), n, 2, packet), 0);
    // A mono packet gives a mono decoder.
    tk::OpusStreamEncoder mono;
    OpusInit(mono, 48000, 64000, 1, 1);
    std::vector<int> m = sine48k(500.0, -6.0, 480);
    const int mn = OpusEncode(mono, m.data(), 480, 1);
    QVERIFY(mn > 0);
    QCOMPARE(OpusDecInit(dec, reinterpret_cast<const unsigned char *>(m.data()), mn), 1);
}

void TestOpusCodec::streamsAreIndependent()
{
    const auto a = sine48k(700.0, -6.0, 960 * 20);
    const auto b = busySignal48k(960 * 20);
    auto packetsAlone = [](const std::vector<int> &s) {
        tk::OpusStreamEncoder enc;
        OpusInit(enc, 48000, 64000, 1, 2);
        std::vector<std::vector<unsigned char>> out;
        for (size_t k = 0; k < s.size(); k += 960) {
            std::vector<int> buf(s.begin() + long(k), s.begin() + long(k) + 960);
            const int n = OpusEncode(enc, buf.data(), 960, 1);
            const auto *p = reinterpret_cast<const unsigned char *>(buf.data());
            out.emplace_back(p, p + n);
        }
        return out;
    };
    const auto aAlone = packetsAlone(a);
    tk::OpusStreamEncoder ea, eb;
    OpusInit(ea, 48000, 64000, 1, 2);
    OpusInit(eb, 48000, 32000, 1, 1);
    for (size_t k = 0; k < a.size(); k += 960) {
        std::vector<int> pa(a.begin() + long(k), a.begin() + long(k) + 960);
        std::vector<int> pb(b.begin() + long(k), b.begin() + long(k) + 960);
        const int na = OpusEncode(ea, pa.data(), 960, 1);
        QVERIFY(OpusEncode(eb, pb.data(), 960, 1) > 0);
        const auto *p = reinterpret_cast<const unsigned char *>(pa.data());
        QCOMPARE(std::vector<unsigned char>(p, p + na), aAlone[k / 960]);
    }
}

QTEST_GUILESS_MAIN(TestOpusCodec)
#include "tst_opuscodec.moc"

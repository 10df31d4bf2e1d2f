// Tests of the XLDC coders: block layouts, framing, settling, limits, quality per frequency,
// hostile blocks, independent streams and multichannel groups.
#include <QtTest>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/codecs/codectables.h"
#include "engine/codecs/xldc.h"
#include "engine/codecs/xldcsurround.h"
#include "tests/support/audiocheck.h"

namespace {

using namespace tk::test;

constexpr int kFilterLimit = 0x7FFF000;

struct Coder
{
    int channels;
    int bits;
    int bytesPerBlock;
    int emphasisByte;
};

Coder coderFor(int channels, int bits)
{
    if (bits == 24)
        return channels == 2 ? Coder { 2, 24, 45, 13 } : Coder { 1, 24, 23, 7 };
    return channels == 2 ? Coder { 2, 16, 41, 9 } : Coder { 1, 16, 21, 5 };
}

// Encodes interleaved engine samples (32-bit) with a fresh or given encoder; 16-bit coders get
// the samples rounded to 16 bits as the engine does.
std::vector<unsigned char> encode(xldcencoder *enc, const std::vector<int> &samples)
{
    std::vector<unsigned char> out;
    if (enc->bits == 24) {
        std::vector<int> buf = samples;
        const int n = XLDC24Encode(buf.data(), int(buf.size()), enc);
        out.assign(reinterpret_cast<unsigned char *>(buf.data()),
            reinterpret_cast<unsigned char *>(buf.data()) + n);
    } else {
        std::vector<short> buf(samples.size());
        for (size_t i = 0; i < samples.size(); ++i)
            buf[i] = static_cast<short>((static_cast<long long>(samples[i]) + 32768) >> 16);
        const int n = XLDCEncode(buf.data(), int(buf.size()), enc);
        out.assign(reinterpret_cast<unsigned char *>(buf.data()),
            reinterpret_cast<unsigned char *>(buf.data()) + n);
    }
    return out;
}

std::vector<unsigned char> encodeFresh(int channels, int bits, const std::vector<int> &samples)
{
    xldcencoder *enc = XLDCEncInit(channels, bits);
    auto out = encode(enc, samples);
    XLDCEncExit(enc);
    return out;
}

// Decodes to engine scale as doubles (16-bit output << 16, 24-bit output × 16).
std::vector<double> decode(xldcdecoder *dec, const std::vector<unsigned char> &bytes)
{
    const int room = int(bytes.size()) * 64 + 64;
    std::vector<double> y;
    if (dec->bits == 24) {
        std::vector<int> out(static_cast<size_t>(room));
        const int frames = XLDC24Decode(bytes.data(), out.data(), int(bytes.size()), dec, room);
        for (int i = 0; i < frames * dec->channels; ++i)
            y.push_back(out[size_t(i)] * 16.0);
    } else {
        std::vector<short> out(static_cast<size_t>(room));
        const int frames = XLDCDecode(bytes.data(), out.data(), int(bytes.size()), dec, room);
        for (int i = 0; i < frames * dec->channels; ++i)
            y.push_back(out[size_t(i)] * 65536.0);
    }
    return y;
}

std::vector<double> decodeFresh(int channels, int bits, const std::vector<unsigned char> &bytes)
{
    xldcdecoder *dec = XLDCDecInit(channels, bits);
    auto y = decode(dec, bytes);
    XLDCDecExit(dec);
    return y;
}

std::vector<double> channelOf(const std::vector<double> &v, int channels, int ch)
{
    std::vector<double> out;
    for (size_t i = size_t(ch); i < v.size(); i += size_t(channels))
        out.push_back(v[i]);
    return out;
}

std::vector<int> interleave(const std::vector<std::vector<int>> &chans)
{
    std::vector<int> out;
    for (size_t i = 0; i < chans[0].size(); ++i) {
        for (const auto &c : chans)
            out.push_back(c[i]);
    }
    return out;
}

} // namespace

class TestXldc : public QObject
{
    Q_OBJECT

private slots:
    void zeroBlockLayout_data();
    void zeroBlockLayout();
    void fieldsOfHandBuiltBlocks();
    void blockSizeGivesTableBitRate_data();
    void blockSizeGivesTableBitRate();
    void framingOfStreams();
    void constantInputSettles_data();
    void constantInputSettles();
    void stereoEmphasisNibbleOrder();
    void stepAndDeltaAreLimited();
    void roundTripSnrPerFrequency_data();
    void roundTripSnrPerFrequency();
    void fullScaleSquare24DoesNotWrap();
    void hostileBlocksStayInRange_data();
    void hostileBlocksStayInRange();
    void wrongKindAndNullAreRefused();
    void encodersAreIndependent();
    void surroundGroupsKeepTheirChannels_data();
    void surroundGroupsKeepTheirChannels();
};

void TestXldc::zeroBlockLayout_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("emphasisValue");
    // A zero block after creation: emphasis on (0 < 0 is false), step 0, deltas 0.
    QTest::newRow("16-bit mono") << 1 << 16 << 0x70;
    QTest::newRow("16-bit stereo") << 2 << 16 << 0x77;
    QTest::newRow("24-bit mono") << 1 << 24 << 0x70;
    QTest::newRow("24-bit stereo") << 2 << 24 << 0x77;
}

void TestXldc::zeroBlockLayout()
{
    QFETCH(int, channels);
    QFETCH(int, bits);
    QFETCH(int, emphasisValue);
    const Coder c = coderFor(channels, bits);
    const auto bytes = encodeFresh(channels, bits, std::vector<int>(size_t(32 * channels), 0));
    std::vector<unsigned char> expected(size_t(c.bytesPerBlock), 0);
    expected[size_t(c.emphasisByte)] = static_cast<unsigned char>(emphasisValue);
    QCOMPARE(bytes, expected);
    const auto y = decodeFresh(channels, bits, bytes);
    QCOMPARE(y, std::vector<double>(size_t(32 * channels), 0.0));
}

void TestXldc::fieldsOfHandBuiltBlocks()
{
    // Blocks written byte by byte from the layouts, with distinct values in every field and no
    // emphasis. The decoder's output filter settles within a few samples, so the last sample of
    // each channel is its reconstruction first + (step + 1) × delta (16-bit coders), or 16 times
    // that (24-bit coders, limited to ±0x7FFF000).
    {
        // 16-bit mono: first -12345 (24 bits), step 99, delta 1 = +3.
        std::vector<unsigned char> b(21, 0);
        const unsigned first = unsigned(-12345) & 0xFFFFFF;
        b[0] = uint8_t(first >> 16);
        b[1] = uint8_t(first >> 8);
        b[2] = uint8_t(first);
        b[4] = 99;
        b[5] = 0x03;
        const auto y = decodeFresh(1, 16, b);
        QCOMPARE(y.back() / 65536.0, -12345.0 + 100.0 * 3);
    }
    {
        // 16-bit stereo: L first 1000, R first -2000 (20 bits each), L step 9, R step 19,
        // delta 1: L +5, R -3.
        std::vector<unsigned char> b(41, 0);
        const unsigned l = 1000u;
        const unsigned r = unsigned(-2000) & 0xFFFFF;
        b[0] = uint8_t(l >> 12);
        b[1] = uint8_t(l >> 4);
        b[2] = uint8_t((l & 15) << 4 | r >> 16);
        b[3] = uint8_t(r >> 8);
        b[4] = uint8_t(r);
        b[6] = 9;
        b[8] = 19;
        b[10] = 0x5D; // L +5, R -3
        const auto y = decodeFresh(2, 16, b);
        QCOMPARE(y[y.size() - 2] / 65536.0, 1000.0 + 10.0 * 5);
        QCOMPARE(y.back() / 65536.0, -2000.0 - 20.0 * 3);
    }
    {
        // 24-bit mono: first -8000000 (30 bits), step 0x1000000 (bit 24 in the first word),
        // delta 1 = +1: the reconstruction 8777217 is past the output limit.
        std::vector<unsigned char> b(23, 0);
        const uint32_t word = (uint32_t(-8000000) << 2) | 1u;
        b[0] = uint8_t(word >> 24);
        b[1] = uint8_t(word >> 16);
        b[2] = uint8_t(word >> 8);
        b[3] = uint8_t(word);
        b[7] = 0x01;
        const auto y = decodeFresh(1, 24, b);
        QCOMPARE(y.back(), 16.0 * kFilterLimit);
        // The same block with step 0x000010 in the low 24 bits instead.
        b[3] = uint8_t(word & ~3u);
        b[6] = 0x10;
        const auto z = decodeFresh(1, 24, b);
        QVERIFY(std::fabs(z.back() / 16.0 - 16.0 * (-8000000.0 + 17.0)) <= 16.0);
    }
    {
        // 24-bit stereo: L first -3000000, R first 2500000 (28 bits), L step 0x123456, R step
        // 0x10, delta 1: L +2, R -5.
        std::vector<unsigned char> b(45, 0);
        const uint32_t l = uint32_t(-3000000) & 0xFFFFFFF;
        const uint32_t r = 2500000u;
        b[0] = uint8_t(l >> 20);
        b[1] = uint8_t(l >> 12);
        b[2] = uint8_t(l >> 4);
        b[3] = uint8_t((l & 15) << 4 | r >> 24);
        b[4] = uint8_t(r >> 16);
        b[5] = uint8_t(r >> 8);
        b[6] = uint8_t(r);
        b[7] = 0x12;
        b[8] = 0x34;
        b[9] = 0x56;
        b[12] = 0x10;
        b[14] = 0x2B; // L +2, R -5
        const auto y = decodeFresh(2, 24, b);
        QVERIFY(std::fabs(y[y.size() - 2] / 16.0 - 16.0 * (-3000000.0 + 0x123457 * 2.0)) <= 16.0);
        QVERIFY(std::fabs(y.back() / 16.0 - 16.0 * (2500000.0 - 17.0 * 5)) <= 16.0);
    }
}

void TestXldc::blockSizeGivesTableBitRate_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    for (int rate : { 44100, 48000, 96000, 192000 }) {
        for (int ch : { 1, 2 }) {
            QTest::addRow("XLDC %d ch %d Hz", ch, rate) << 12 << ch << 16;
            QTest::addRow("XLDC-24 %d ch %d Hz", ch, rate) << 13 << ch << 24;
        }
    }
}

void TestXldc::blockSizeGivesTableBitRate()
{
    QFETCH(int, codec);
    QFETCH(int, channels);
    QFETCH(int, bits);
    // The gross bit rate the capability table gives must be what the coder really emits.
    for (int rate : { 44100, 48000, 96000, 192000 }) {
        int rates[16] = {};
        QCOMPARE(GetEncoderBitrates(rates, codec, channels, rate), 1);
        const auto bytes = encodeFresh(channels, bits, std::vector<int>(size_t(32 * channels), 0));
        QCOMPARE(int(bytes.size()), coderFor(channels, bits).bytesPerBlock);
        QCOMPARE(int(bytes.size()) * 8 * rate / 32, rates[0]);
    }
    if (codec == 12 || codec == 13) {
        // At 48 kHz: 252, 492, 276 and 540 kbit/s.
        const int expected
            = bits == 16 ? (channels == 2 ? 492000 : 252000) : (channels == 2 ? 540000 : 276000);
        QCOMPARE(coderFor(channels, bits).bytesPerBlock * 8 * 1500, expected);
    }
}

void TestXldc::framingOfStreams()
{
    // 512 stereo 16-bit frames: 16 blocks of 41 bytes; decoding gives 512 frames.
    const auto stereo = encodeFresh(2, 16, busySignal48k(1024));
    QCOMPARE(int(stereo.size()), 656);
    QCOMPARE(int(decodeFresh(2, 16, stereo).size()), 1024);
    // Samples past the last whole block are not coded.
    QCOMPARE(int(encodeFresh(1, 24, busySignal48k(32 * 5 + 31)).size()), 5 * 23);
    QCOMPARE(int(encodeFresh(2, 24, busySignal48k(63)).size()), 0);

    // Three blocks and 10 trailing bytes: three blocks decode, the rest is ignored.
    std::vector<unsigned char> withTail(stereo.begin(), stereo.begin() + 41 * 3 + 10);
    xldcdecoder *dec = XLDCDecInit(2, 16);
    std::vector<short> out(2048, 12345);
    QCOMPARE(XLDCDecode(withTail.data(), out.data(), int(withTail.size()), dec, 2048), 96);
    QCOMPARE(out[192], short(12345));
    // Fewer than 2 bytes decode to nothing; so does room for less than a block.
    QCOMPARE(XLDCDecode(withTail.data(), out.data(), 1, dec, 2048), 0);
    QCOMPARE(XLDCDecode(withTail.data(), out.data(), 41 * 3, dec, 63), 0);
    // Room for two blocks of three: two are decoded, nothing is written past them.
    out.assign(2048, 12345);
    QCOMPARE(XLDCDecode(withTail.data(), out.data(), 41 * 3, dec, 130), 64);
    QCOMPARE(out[128], short(12345));
    XLDCDecExit(dec);
}

void TestXldc::constantInputSettles_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::newRow("16-bit mono") << 1 << 16;
    QTest::newRow("16-bit stereo") << 2 << 16;
    QTest::newRow("24-bit mono") << 1 << 24;
    QTest::newRow("24-bit stereo") << 2 << 24;
}

void TestXldc::constantInputSettles()
{
    QFETCH(int, channels);
    QFETCH(int, bits);
    // 1000 at 16 bits (1000 << 16 in the engine), the same level for the 24-bit coders.
    const int frames = 32 * 40;
    const auto bytes
        = encodeFresh(channels, bits, std::vector<int>(size_t(frames * channels), 1000 << 16));
    const Coder c = coderFor(channels, bits);
    // Steady blocks keep emphasis on and code deltas of 0.
    const auto *last = bytes.data() + bytes.size() - size_t(c.bytesPerBlock);
    QCOMPARE(int(last[c.emphasisByte]), channels == 2 ? 0x77 : 0x70);
    for (int i = c.emphasisByte + 1; i < c.bytesPerBlock; ++i)
        QCOMPARE(int(last[i]), 0);
    const auto y = decodeFresh(channels, bits, bytes);
    for (int ch = 0; ch < channels; ++ch) {
        const auto v = channelOf(y, channels, ch);
        // The decoder settles at 1000 (16-bit) or at 16 × the coded 24-bit value.
        for (size_t i = v.size() - 64; i < v.size(); ++i)
            QVERIFY2(std::fabs(v[i] / 65536.0 - 1000.0) <= 1.0,
                qPrintable(QString::number(v[i] / 65536.0)));
    }
}

void TestXldc::stereoEmphasisNibbleOrder()
{
    // Left: a slow, large sine (emphasis on); right: a Nyquist square (emphasis off).
    std::vector<int> left = sine48k(50.0, -6.0, 32);
    std::vector<int> right(32);
    for (int i = 0; i < 32; ++i)
        right[size_t(i)] = (i & 1) ? (20000 << 16) : -(20000 << 16);
    const auto in = interleave({ left, right });
    // 16-bit stereo: high nibble right, low nibble left.
    QCOMPARE(int(encodeFresh(2, 16, in)[9]), 0x07);
    // 24-bit stereo: high nibble left, low nibble right.
    QCOMPARE(int(encodeFresh(2, 24, in)[13]), 0x70);
    // Swapping the channels swaps the nibbles.
    const auto swapped = interleave({ right, left });
    QCOMPARE(int(encodeFresh(2, 16, swapped)[9]), 0x70);
    QCOMPARE(int(encodeFresh(2, 24, swapped)[13]), 0x07);
}

void TestXldc::stepAndDeltaAreLimited()
{
    // A full-scale block (emphasis on, last sample 32767), then 0 and full scale alternating:
    // emphasis stays on and the pre-emphasised values jump by 15 × 32767, which needs a step
    // field above 16 bits and a first delta of 7.5 steps.
    std::vector<int> in(64, 32767 << 16);
    for (int i = 32; i < 64; ++i)
        in[size_t(i)] = (i & 1) ? (32767 << 16) : 0;
    const auto bytes = encodeFresh(1, 16, in);
    QCOMPARE(int(bytes.size()), 42);
    const unsigned char *second = bytes.data() + 21;
    QCOMPARE(int(second[5] >> 4), 7);
    QCOMPARE(int(second[3]), 0xFF);
    QCOMPARE(int(second[4]), 0xFF);
    // Delta 1 is limited to 7; the error carried on pulls the next one the other way.
    QCOMPARE(int(second[5] & 15), 7);
    QVERIFY((second[6] >> 4) >= 8);
    // The decoded result stays a valid 16-bit signal.
    for (double v : decodeFresh(1, 16, bytes))
        QVERIFY(std::fabs(v) <= 32767.0 * 65536.0);
}

void TestXldc::roundTripSnrPerFrequency_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::addColumn<double>("hz");
    QTest::addColumn<double>("minSnrDb");
    // -6 dBFS sines at 48 kHz. Limits sit a clear margin below what the coders reach.
    const struct
    {
        double hz;
        double min16;
        double min24;
    } rows[] = { { 100.0, 75.0, 75.0 }, { 1000.0, 50.0, 50.0 }, { 5000.0, 25.0, 25.0 },
        { 10000.0, 12.0, 12.0 }, { 15000.0, 8.0, 8.0 } };
    for (const auto &r : rows) {
        for (int ch : { 1, 2 }) {
            QTest::addRow("16-bit %d ch %g Hz", ch, r.hz) << ch << 16 << r.hz << r.min16;
            QTest::addRow("24-bit %d ch %g Hz", ch, r.hz) << ch << 24 << r.hz << r.min24;
        }
    }
}

void TestXldc::roundTripSnrPerFrequency()
{
    QFETCH(int, channels);
    QFETCH(int, bits);
    QFETCH(double, hz);
    QFETCH(double, minSnrDb);
    const int frames = 48000 / 2;
    const auto tone = sine48k(hz, -6.0, frames);
    std::vector<std::vector<int>> chans(size_t(channels), tone);
    if (channels == 2) {
        // The right channel carries the same tone 90 degrees later.
        chans[1] = sine48k(hz, -6.0, frames + 48000);
        chans[1].erase(chans[1].begin(), chans[1].begin() + int(std::lround(48000.0 / hz / 4)));
        chans[1].resize(size_t(frames));
    }
    const auto y = decodeFresh(channels, bits, encodeFresh(channels, bits, interleave(chans)));
    QCOMPARE(int(y.size()), frames * channels);
    for (int ch = 0; ch < channels; ++ch) {
        const ToneFit fit = fitTone(channelOf(y, channels, ch), hz, 48000.0, 4800);
        qInfo("%d-bit %d ch %g Hz ch %d: SNR %.1f dB", bits, channels, hz, ch, fit.snrDb);
        QVERIFY2(fit.snrDb >= minSnrDb, qPrintable(QString::number(fit.snrDb)));
        // The tone keeps its level within 3 dB below 10 kHz (the decoder's smoothing filter
        // rolls off towards the top of the band).
        if (hz < 10000.0) {
            const double level = 20.0 * std::log10(fit.amplitude / (2147483647.0 / 2.0));
            QVERIFY2(std::fabs(level) < 3.0, qPrintable(QString::number(level)));
        }
    }
}

void TestXldc::fullScaleSquare24DoesNotWrap()
{
    // Alternating +8388607 and -8388608 (24-bit) every sample: emphasis off, the largest
    // steps; the output filter's product exceeds 32 bits.
    for (int channels : { 1, 2 }) {
        std::vector<int> in(size_t(32 * 64 * channels));
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = ((i / size_t(channels)) & 1) ? int(0x80000000u) : 0x7FFFFF00;
        const auto bytes = encodeFresh(channels, 24, in);
        // Emphasis off: the high nibble (mono) or both nibbles (stereo) of the emphasis byte.
        const int emphasis = bytes[size_t(coderFor(channels, 24).emphasisByte)];
        QCOMPARE(channels == 2 ? emphasis : emphasis >> 4, 0);
        xldcdecoder *dec = XLDCDecInit(channels, 24);
        std::vector<int> out(in.size());
        QCOMPARE(XLDC24Decode(bytes.data(), out.data(), int(bytes.size()), dec, int(out.size())),
            32 * 64);
        XLDCDecExit(dec);
        for (int v : out)
            QVERIFY(v >= -kFilterLimit && v <= kFilterLimit);
    }
}

void TestXldc::hostileBlocksStayInRange_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::newRow("16-bit mono") << 1 << 16;
    QTest::newRow("16-bit stereo") << 2 << 16;
    QTest::newRow("24-bit mono") << 1 << 24;
    QTest::newRow("24-bit stereo") << 2 << 24;
}

void TestXldc::hostileBlocksStayInRange()
{
    QFETCH(int, channels);
    QFETCH(int, bits);
    const int bpb = coderFor(channels, bits).bytesPerBlock;
    // Extreme fields: every byte 0x7F (largest positive first value and step, all deltas 7,
    // emphasis 7), every byte 0xFF / 0x80 (largest negative values, emphasis 15 or 8), then
    // random blocks; each sequence runs long enough to drive the filters to their limits.
    std::vector<std::vector<unsigned char>> streams;
    for (unsigned char fill : { 0x7F, 0xFF, 0x80, 0x77, 0x88 })
        streams.emplace_back(size_t(bpb * 200), fill);
    std::mt19937 random(2107);
    std::vector<unsigned char> noise(size_t(bpb * 2000));
    for (auto &b : noise)
        b = static_cast<unsigned char>(random());
    streams.push_back(noise);
    for (const auto &s : streams) {
        const auto y = decodeFresh(channels, bits, s);
        QCOMPARE(int(y.size()), int(s.size()) / bpb * 32 * channels);
        for (double v : y) {
            if (bits == 16)
                QVERIFY(std::fabs(v) <= 32767.0 * 65536.0);
            else
                QVERIFY(std::fabs(v) <= 16.0 * kFilterLimit);
        }
    }
}

void TestXldc::wrongKindAndNullAreRefused()
{
    xldcencoder *enc16 = XLDCEncInit(1, 16);
    xldcencoder *enc24 = XLDCEncInit(1, 24);
    std::vector<int> in32(64, 0);
    std::vector<short> in16(64, 0);
    QCOMPARE(XLDC24Encode(in32.data(), 64, nullptr), 0);
    QCOMPARE(XLDCEncode(in16.data(), 64, nullptr), 0);
    QCOMPARE(XLDC24Encode(in32.data(), 64, enc16), 0);
    QCOMPARE(XLDCEncode(in16.data(), 64, enc24), 0);
    QCOMPARE(XLDCEncode(in16.data(), -5, enc16), 0);
    xldcdecoder *dec16 = XLDCDecInit(1, 16);
    std::vector<unsigned char> block(23, 0);
    std::vector<int> out32(64);
    QCOMPARE(XLDC24Decode(block.data(), out32.data(), 23, dec16, 64), 0);
    QCOMPARE(XLDC24Decode(block.data(), out32.data(), 23, nullptr, 64), 0);
    XLDCEncExit(enc16);
    XLDCEncExit(enc24);
    XLDCDecExit(dec16);
    XLDCEncExit(nullptr);
    XLDCDecExit(nullptr);
}

void TestXldc::encodersAreIndependent()
{
    const auto a = busySignal48k(32 * 50);
    const auto b = sine48k(440.0, -3.0, 32 * 50);
    const auto aAlone = encodeFresh(1, 24, a);
    const auto bAlone = encodeFresh(1, 24, b);
    // Two streams coded block by block in turn give the bytes each gives alone.
    xldcencoder *ea = XLDCEncInit(1, 24);
    xldcencoder *eb = XLDCEncInit(1, 24);
    std::vector<unsigned char> aMixed, bMixed;
    for (int k = 0; k < 50; ++k) {
        const auto pa = encode(ea, std::vector<int>(a.begin() + k * 32, a.begin() + k * 32 + 32));
        const auto pb = encode(eb, std::vector<int>(b.begin() + k * 32, b.begin() + k * 32 + 32));
        aMixed.insert(aMixed.end(), pa.begin(), pa.end());
        bMixed.insert(bMixed.end(), pb.begin(), pb.end());
    }
    XLDCEncExit(ea);
    XLDCEncExit(eb);
    QCOMPARE(aMixed, aAlone);
    QCOMPARE(bMixed, bAlone);
    QVERIFY(aAlone != bAlone);
}

void TestXldc::surroundGroupsKeepTheirChannels_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("surround");
    QTest::newRow("surround 6") << 6 << true;
    QTest::newRow("surround 8") << 8 << true;
    QTest::newRow("XLDC-24 4 channels") << 4 << false;
    QTest::newRow("XLDC-24 8 channels") << 8 << false;
}

void TestXldc::surroundGroupsKeepTheirChannels()
{
    QFETCH(int, channels);
    QFETCH(bool, surround);
    const double hz[8] = { 300.0, 500.0, 700.0, 1100.0, 1300.0, 1700.0, 1900.0, 2300.0 };
    const int frames = 224 * 40;
    std::vector<std::vector<int>> chans;
    for (int c = 0; c < channels; ++c)
        chans.push_back(sine48k(hz[c], -12.0, frames));
    const auto in = interleave(chans);

    tk::XldcMultiEncoder enc;
    QVERIFY(enc.open(channels, surround));
    const int expectedBlockBytes = surround ? (channels == 6 ? 136 : 181) : 23 * channels;
    QCOMPARE(enc.bytesPerBlock(), expectedBlockBytes);
    std::vector<unsigned char> packet(size_t(frames / 32 * expectedBlockBytes));
    QCOMPARE(enc.encode(in.data(), frames, packet.data(), int(packet.size())), int(packet.size()));

    // The packet layout itself: group k's part decodes with a plain coder to its channels.
    const tk::XldcGroups groups = tk::xldcGroups(channels, surround);
    const int u = frames / 32;
    size_t offset = 0;
    for (int k = 0; k < groups.count; ++k) {
        const int width = groups.width[k];
        const size_t part = size_t(u * (width == 2 ? 45 : 23));
        const std::vector<unsigned char> bytes(
            packet.begin() + long(offset), packet.begin() + long(offset + part));
        offset += part;
        const auto y = decodeFresh(width, 24, bytes);
        for (int w = 0; w < width; ++w) {
            const int ch = groups.firstChannel[k] + w;
            const ToneFit fit = fitTone(channelOf(y, width, w), hz[ch], 48000.0, 4800);
            QVERIFY2(fit.snrDb > 30.0,
                qPrintable(QStringLiteral("channel %1: %2 dB").arg(ch).arg(fit.snrDb)));
        }
    }
    QCOMPARE(offset, packet.size());

    tk::XldcMultiDecoder dec;
    QVERIFY(dec.open(channels, surround));
    std::vector<int> out(in.size());
    QCOMPARE(dec.decode(packet.data(), int(packet.size()), out.data(), int(out.size())), frames);
    std::vector<double> y(out.begin(), out.end());
    for (int ch = 0; ch < channels; ++ch) {
        const auto v = channelOf(y, channels, ch);
        const ToneFit own = fitTone(v, hz[ch], 48000.0, 4800);
        // Any other channel's tone on this channel would leave a residual far above this.
        QVERIFY2(own.snrDb > 30.0,
            qPrintable(QStringLiteral("channel %1: %2 dB").arg(ch).arg(own.snrDb)));
    }
    // Too little room or a short packet decodes nothing.
    QCOMPARE(dec.decode(packet.data(), int(packet.size()), out.data(), 100), 0);
    QCOMPARE(dec.decode(packet.data(), expectedBlockBytes - 1, out.data(), int(out.size())), 0);
    QVERIFY(!tk::XldcMultiEncoder().open(7, true));
    QVERIFY(!tk::XldcMultiDecoder().open(2, false));
}

QTEST_GUILESS_MAIN(TestXldc)
#include "tst_xldc.moc"

// Tests of the XLDC speech coder: the decimation filter, block layout and bit packing, framing,
// quality per frequency, alias rejection, full-scale input and hostile blocks.
#include <QtTest>
#include <climits>
#include <cmath>
#include <random>
#include <vector>

#include "engine/codecs/codectables.h"
#include "engine/codecs/xldcspeech.h"
#include "tests/support/audiocheck.h"

namespace {

using namespace tk::test;

std::vector<unsigned char> encodeSpeech(xldcencoder *enc, std::vector<int> samples)
{
    const int n = XLDCSpchEncodeL(samples.data(), int(samples.size()), enc);
    const auto *p = reinterpret_cast<const unsigned char *>(samples.data());
    return std::vector<unsigned char>(p, p + n);
}

std::vector<double> decodeSpeech(const std::vector<unsigned char> &bytes)
{
    xldcdecoder *dec = XLDCSpchDecInit();
    std::vector<short> out(bytes.size() * 2 + 96);
    const int n = XLDCSpchDecode(bytes.data(), out.data(), int(bytes.size()), dec, int(out.size()));
    XLDCDecExit(dec);
    return std::vector<double>(out.begin(), out.begin() + n);
}

std::vector<double> roundTrip(const std::vector<int> &in)
{
    xldcencoder *enc = XLDCSpchEncInitL();
    const auto bytes = encodeSpeech(enc, in);
    XLDCEncExit(enc);
    return decodeSpeech(bytes);
}

// A block with first value 0, step field 0 (step 1), no emphasis and all deltas 0 but the five
// bits starting at bit position `bit` of the packed string, set to `code`.
std::vector<unsigned char> blockWithDeltaBits(int bit, unsigned code)
{
    std::vector<unsigned char> b(64, 0);
    for (int k = 0; k < 5; ++k) {
        if (code >> k & 1u)
            b[size_t(5 + (bit + k) / 8)] |= static_cast<unsigned char>(1u << ((bit + k) % 8));
    }
    return b;
}

} // namespace

class TestXldcSpeech : public QObject
{
    Q_OBJECT

private slots:
    void decimationTaps();
    void zeroBlockLayout();
    void framing();
    void fieldsOfHandBuiltBlock();
    void deltaBitPosition_data();
    void deltaBitPosition();
    void roundTripSnrPerFrequency_data();
    void roundTripSnrPerFrequency();
    void rejectsAliases();
    void fullScaleDoesNotWrap();
    void hostileBlocksStayInRange();
    void encodersAreIndependent();
};

void TestXldcSpeech::decimationTaps()
{
    const int expected[27] = { 2, 24, 45, 0, -170, -442, -667, -599, 0, 1223, 2919, 4696, 6048,
        6553, 6048, 4696, 2919, 1223, 0, -599, -667, -442, -170, 0, 45, 24, 2 };
    const int *taps = XLDCSpchfirtab();
    int sum = 0;
    for (int i = 0; i < 27; ++i) {
        QCOMPARE(taps[i], expected[i]);
        sum += taps[i];
    }
    QCOMPARE(sum, 32711);
}

void TestXldcSpeech::zeroBlockLayout()
{
    xldcencoder *enc = XLDCSpchEncInit();
    std::vector<short> zeros(96, 0);
    QCOMPARE(XLDCSpchEncode(zeros.data(), 96, enc), 64);
    XLDCEncExit(enc);
    const auto *p = reinterpret_cast<const unsigned char *>(zeros.data());
    std::vector<unsigned char> bytes(p, p + 64);
    std::vector<unsigned char> expected(64, 0);
    expected[4] = 0xE0;
    QCOMPARE(bytes, expected);
    QCOMPARE(decodeSpeech(bytes), std::vector<double>(96, 0.0));
}

void TestXldcSpeech::framing()
{
    // 20 ms at 48 kHz: 192 coded samples, 2 blocks, 128 bytes; they decode to 192 samples.
    xldcencoder *enc = XLDCSpchEncInitL();
    const auto bytes = encodeSpeech(enc, busySignal48k(960));
    QCOMPARE(int(bytes.size()), 128);
    QCOMPARE(int(decodeSpeech(bytes).size()), 192);
    // 100 bytes: one block, the 36 trailing bytes are ignored.
    QCOMPARE(
        int(decodeSpeech(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 100)).size()),
        96);
    QCOMPARE(int(decodeSpeech(std::vector<unsigned char>(1, 0)).size()), 0);
    // Fewer than 5 samples or a null encoder code nothing.
    std::vector<int> four(4, 1 << 20);
    QCOMPARE(XLDCSpchEncodeL(four.data(), 4, enc), 0);
    QCOMPARE(XLDCSpchEncodeL(four.data(), 4, nullptr), 0);
    std::vector<short> none(96, 0);
    QCOMPARE(XLDCSpchEncode(none.data(), 0, enc), 0);
    QCOMPARE(XLDCSpchEncode(none.data(), 96, nullptr), 0);
    XLDCEncExit(enc);
    // The coded rate is the one the capability table gives: 64 bytes every 10 ms.
    int rates[16] = {};
    QCOMPARE(GetEncoderBitrates(rates, 18, 1, 48000), 1);
    QCOMPARE(64 * 8 * 100, rates[0]);
    // Room for one block of two: one is decoded.
    xldcdecoder *dec = XLDCSpchDecInit();
    std::vector<short> out(192, 777);
    QCOMPARE(XLDCSpchDecode(bytes.data(), out.data(), 128, dec, 150), 96);
    QCOMPARE(out[96], short(777));
    XLDCDecExit(dec);
}

void TestXldcSpeech::fieldsOfHandBuiltBlock()
{
    // First value -20000 (20 bits), step field 0xABC (12 bits), no emphasis, delta 1 = +7
    // (low five bits of byte 4), delta 2 = -3 (bits 0-4 of byte 5). The smoothing follows at
    // once, so the output ends at the reconstruction.
    std::vector<unsigned char> b(64, 0);
    const unsigned first = unsigned(-20000) & 0xFFFFF;
    b[0] = uint8_t(first >> 12);
    b[1] = uint8_t(first >> 4);
    b[2] = uint8_t((first & 15) << 4 | 0xA);
    b[3] = 0xBC;
    b[4] = 0x07;
    b[5] = 0x1D; // -3 in five bits
    const auto y = decodeSpeech(b);
    QVERIFY(std::fabs(y.back() - (-20000.0 + 2749.0 * (7 - 3))) <= 1.0);
}

void TestXldcSpeech::deltaBitPosition_data()
{
    QTest::addColumn<int>("bit");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("sample");
    QTest::addColumn<int>("value");
    // Sample k's delta sits at bits 5 (k - 2) to 5 (k - 2) + 4, least significant bit first.
    QTest::newRow("sample 3 = -16 (bits 5-9)") << 5 << 0x10 << 3 << -16;
    QTest::newRow("sample 3 = 15 (bits 5-9)") << 5 << 0x0F << 3 << 15;
    QTest::newRow("sample 2 = -1 (bits 0-4)") << 0 << 0x1F << 2 << -1;
    QTest::newRow("sample 95 = 9 (bits 465-469)") << 465 << 0x09 << 95 << 9;
}

void TestXldcSpeech::deltaBitPosition()
{
    QFETCH(int, bit);
    QFETCH(int, code);
    QFETCH(int, sample);
    QFETCH(int, value);
    const auto block = blockWithDeltaBits(bit, unsigned(code));
    if (bit == 5 && code == 0x10) {
        // The bytes of the example: bits 5-7 of byte 5 are 0, byte 6 has bit 1 set.
        QCOMPARE(int(block[5]), 0);
        QCOMPARE(int(block[6]), 0x02);
    }
    // The decoder's smoothing (255/256) follows a step almost at once: the output is the
    // reconstruction, within one.
    const auto y = decodeSpeech(block);
    QCOMPARE(int(y.size()), 96);
    for (int i = 0; i < 96; ++i) {
        const double expected = i < sample ? 0.0 : value;
        QVERIFY2(std::fabs(y[size_t(i)] - expected) <= 1.0,
            qPrintable(QStringLiteral("sample %1: %2").arg(i).arg(y[size_t(i)])));
    }
}

void TestXldcSpeech::roundTripSnrPerFrequency_data()
{
    QTest::addColumn<double>("hz");
    QTest::addColumn<double>("minSnrDb");
    // -20 dBFS sines (a speech level) at 48 kHz, measured at the coded 9600 Hz; limits a clear
    // margin below what the coder reaches. (Louder high tones overload the 12-bit step.)
    QTest::newRow("200 Hz") << 200.0 << 45.0;
    QTest::newRow("1000 Hz") << 1000.0 << 30.0;
    QTest::newRow("2000 Hz") << 2000.0 << 20.0;
    QTest::newRow("3500 Hz") << 3500.0 << 12.0;
}

void TestXldcSpeech::roundTripSnrPerFrequency()
{
    QFETCH(double, hz);
    QFETCH(double, minSnrDb);
    const auto y = roundTrip(sine48k(hz, -20.0, 48000));
    QCOMPARE(int(y.size()), 9600);
    const ToneFit fit = fitTone(y, hz, 9600.0, 960);
    const double level = 20.0 * std::log10(fit.amplitude / 3276.8);
    qInfo("%g Hz: SNR %.1f dB, level %.2f dB", hz, fit.snrDb, level);
    QVERIFY2(fit.snrDb >= minSnrDb, qPrintable(QString::number(fit.snrDb)));
    // The pass band keeps its level within 1.5 dB (the filter rolls off near 4800 Hz).
    if (hz < 3000.0)
        QVERIFY2(std::fabs(level) < 1.5, qPrintable(QString::number(level)));
}

void TestXldcSpeech::rejectsAliases()
{
    // 9000 Hz at 48 kHz would fold to 600 Hz at 9600 Hz; the decimation filter removes it.
    const auto y = roundTrip(sine48k(9000.0, -20.0, 48000));
    const double level = 20.0 * std::log10(rms(y, 960) * std::sqrt(2.0) / 3276.8);
    qInfo("alias level %.1f dB", level);
    QVERIFY2(level < -40.0, qPrintable(QString::number(level)));
}

void TestXldcSpeech::fullScaleDoesNotWrap()
{
    for (int value : { INT_MAX, INT_MIN }) {
        const auto y = roundTrip(std::vector<int>(9600, value));
        // Full scale decimates to about ±32710 and stays there.
        for (size_t i = 200; i < y.size(); ++i)
            QVERIFY2(std::fabs(std::fabs(y[i]) - 32710.0) < 150.0 && (y[i] > 0) == (value > 0),
                qPrintable(QString::number(y[i])));
    }
}

void TestXldcSpeech::hostileBlocksStayInRange()
{
    std::vector<std::vector<unsigned char>> streams;
    for (unsigned char fill : { 0x7F, 0xFF, 0x80, 0x0F, 0xF0 })
        streams.emplace_back(size_t(64 * 100), fill);
    std::mt19937 random(2125);
    std::vector<unsigned char> noise(64 * 1000);
    for (auto &b : noise)
        b = static_cast<unsigned char>(random());
    streams.push_back(noise);
    for (const auto &s : streams) {
        const auto y = decodeSpeech(s);
        QCOMPARE(int(y.size()), int(s.size()) / 64 * 96);
        for (double v : y)
            QVERIFY(std::fabs(v) <= 32767.0);
    }
}

void TestXldcSpeech::encodersAreIndependent()
{
    const auto a = busySignal48k(960 * 10);
    const auto b = sine48k(440.0, -3.0, 960 * 10);
    xldcencoder *ea = XLDCSpchEncInitL();
    const auto aAlone = encodeSpeech(ea, a);
    XLDCEncExit(ea);
    ea = XLDCSpchEncInitL();
    xldcencoder *eb = XLDCSpchEncInitL();
    std::vector<unsigned char> aMixed;
    for (int k = 0; k < 10; ++k) {
        const auto pa
            = encodeSpeech(ea, std::vector<int>(a.begin() + k * 960, a.begin() + k * 960 + 960));
        encodeSpeech(eb, std::vector<int>(b.begin() + k * 960, b.begin() + k * 960 + 960));
        aMixed.insert(aMixed.end(), pa.begin(), pa.end());
    }
    XLDCEncExit(ea);
    XLDCEncExit(eb);
    QCOMPARE(aMixed, aAlone);
}

QTEST_GUILESS_MAIN(TestXldcSpeech)
#include "tst_xldcspeech.moc"

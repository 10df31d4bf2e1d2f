// Tests of the G.711 codec: companding against spandsp, the 48 kHz encoder's framing, filter and
// saturation, and tones through encoder and decoder.
#include <QtTest>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include <spandsp.h>

#include "engine/codecs/g711.h"
#include "engine/codecs/g722.h"
#include "tests/support/audiocheck.h"

namespace {

using namespace tk::test;

// Encodes a whole signal in blocks of block samples as the engine does; returns the code bytes.
std::vector<uint8_t> encodeAll(int muLaw, std::vector<int> in, int block = 960)
{
    srcG *state = G711Init(0);
    std::vector<uint8_t> codes;
    for (size_t at = 0; at + static_cast<size_t>(block) <= in.size(); at += block) {
        const int n = G711Encode(muLaw, in.data() + at, block, state);
        const auto *bytes = reinterpret_cast<const uint8_t *>(in.data() + at);
        codes.insert(codes.end(), bytes, bytes + n);
    }
    G711Exit(state);
    return codes;
}

std::vector<double> decodeAll(int muLaw, std::vector<uint8_t> codes)
{
    std::vector<int> out(codes.size());
    DoG711Dec(out.data(), static_cast<int>(codes.size()), codes.data(), muLaw);
    return std::vector<double>(out.begin(), out.end());
}

} // namespace

class TstG711 : public QObject
{
    Q_OBJECT

private slots:
    // The per-sample companding against spandsp for every 16-bit value. A-law agrees everywhere.
    // For µ-law we code a negative value from its ones' complement magnitude -y - 1, as the G.191
    // reference does; spandsp codes it from -y, so our code for y equals spandsp's for y + 1. The
    // two differ on 127 inputs, each by one step at a decision level.
    void compandingMatchesSpandsp_data()
    {
        QTest::addColumn<bool>("muLaw");
        QTest::newRow("A-law") << false;
        QTest::newRow("µ-law") << true;
    }
    void compandingMatchesSpandsp()
    {
        QFETCH(bool, muLaw);
        int plainDifferences = 0;
        for (int y = -32768; y <= 32767; ++y) {
            const uint8_t ours = muLaw ? tk::linearToMuLaw(y) : tk::linearToALaw(y);
            const uint8_t reference
                = muLaw ? linear_to_ulaw(y < -1 ? y + 1 : y) : linear_to_alaw(y);
            if (ours != reference)
                QFAIL(qPrintable(QStringLiteral("input %1: ours %2, spandsp %3")
                                     .arg(y)
                                     .arg(ours, 2, 16, QLatin1Char('0'))
                                     .arg(reference, 2, 16, QLatin1Char('0'))));
            if (ours != (muLaw ? linear_to_ulaw(y) : linear_to_alaw(y)))
                ++plainDifferences;
        }
        qInfo("inputs coded differently from spandsp's plain call: %d", plainDifferences);
    }

    void valuesBeyondSixteenBitsSaturate_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("aLaw");
        QTest::addColumn<int>("muLaw");
        QTest::newRow("32767") << 32767 << 0xAA << 0x80;
        QTest::newRow("32768") << 32768 << 0xAA << 0x80;
        QTest::newRow("40000") << 40000 << 0xAA << 0x80;
        QTest::newRow("INT_MAX") << INT_MAX << 0xAA << 0x80;
        QTest::newRow("-32768") << -32768 << 0x2A << 0x00;
        QTest::newRow("-40000") << -40000 << 0x2A << 0x00;
        QTest::newRow("INT_MIN") << INT_MIN << 0x2A << 0x00;
    }
    void valuesBeyondSixteenBitsSaturate()
    {
        QFETCH(int, value);
        QFETCH(int, aLaw);
        QFETCH(int, muLaw);
        QCOMPARE(int(tk::linearToALaw(value)), aLaw);
        QCOMPARE(int(tk::linearToMuLaw(value)), muLaw);
    }

    // Every code through the decoder entry: spandsp's value × 65536; re-coding the value gives
    // the code back (µ-law's negative zero 0x7F comes back as 0xFF).
    void expansionMatchesSpandsp_data()
    {
        QTest::addColumn<int>("muLaw");
        QTest::newRow("A-law") << 0;
        QTest::newRow("µ-law") << 1;
    }
    void expansionMatchesSpandsp()
    {
        QFETCH(int, muLaw);
        std::vector<uint8_t> codes(256);
        for (int c = 0; c < 256; ++c)
            codes[size_t(c)] = uint8_t(c);
        std::vector<int> out(256, 0x5A5A5A5A);
        QCOMPARE(DoG711Dec(out.data(), 256, codes.data(), muLaw), 256);
        for (int c = 0; c < 256; ++c) {
            const int reference = muLaw ? ulaw_to_linear(uint8_t(c)) : alaw_to_linear(uint8_t(c));
            QCOMPARE(out[size_t(c)], reference * 65536);
            QCOMPARE(
                muLaw ? tk::muLawToLinear(uint8_t(c)) : tk::aLawToLinear(uint8_t(c)), reference);
            const int again = muLaw ? tk::linearToMuLaw(reference) : tk::linearToALaw(reference);
            QCOMPARE(again, muLaw && c == 0x7F ? 0xFF : c);
        }
    }

    void decoderRejectsBadArguments_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("nullOut");
        QTest::addColumn<bool>("nullCodes");
        QTest::newRow("count 0") << 0 << false << false;
        QTest::newRow("negative count") << -5 << false << false;
        QTest::newRow("null output") << 4 << true << false;
        QTest::newRow("null codes") << 4 << false << true;
    }
    void decoderRejectsBadArguments()
    {
        QFETCH(int, count);
        QFETCH(bool, nullOut);
        QFETCH(bool, nullCodes);
        unsigned char codes[4] = { 0x80, 0x81, 0x82, 0x83 };
        int out[4] = { 7, 7, 7, 7 };
        for (int muLaw = 0; muLaw < 2; ++muLaw) {
            QCOMPARE(
                DoG711Dec(nullOut ? nullptr : out, count, nullCodes ? nullptr : codes, muLaw), 0);
            for (int v : out)
                QCOMPARE(v, 7);
        }
    }

    void encodedSizes_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("bytes");
        QTest::newRow("20 ms") << 960 << 160;
        QTest::newRow("965: five dropped") << 965 << 160;
        QTest::newRow("one group") << 6 << 1;
        QTest::newRow("5: none") << 5 << 0;
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("negative") << -960 << 0;
    }
    void encodedSizes()
    {
        QFETCH(int, count);
        QFETCH(int, bytes);
        std::vector<int> in = busySignal48k(1000);
        for (int muLaw = 0; muLaw < 2; ++muLaw) {
            srcG *state = G711Init(0);
            QVERIFY(state);
            QCOMPARE(G711Encode(muLaw, in.data(), count, state), bytes);
            G711Exit(state);
        }
    }

    // The five samples after the last whole group never reach the filter: the next call goes
    // on as if they had not been given.
    void trailingSamplesAreDropped()
    {
        const std::vector<int> signal = busySignal48k(960 * 2);
        for (int muLaw = 0; muLaw < 2; ++muLaw) {
            srcG *withTail = G711Init(0);
            srcG *without = G711Init(0);
            std::vector<int> a(signal.begin(), signal.begin() + 965);
            std::vector<int> b(signal.begin(), signal.begin() + 960);
            QCOMPARE(G711Encode(muLaw, a.data(), 965, withTail), 160);
            QCOMPARE(G711Encode(muLaw, b.data(), 960, without), 160);
            QCOMPARE(std::memcmp(a.data(), b.data(), 160), 0);
            std::vector<int> c(signal.begin() + 960, signal.end());
            std::vector<int> d = c;
            QCOMPARE(G711Encode(muLaw, c.data(), 960, withTail), 160);
            QCOMPARE(G711Encode(muLaw, d.data(), 960, without), 160);
            QCOMPARE(std::memcmp(c.data(), d.data(), 160), 0);
            G711Exit(withTail);
            G711Exit(without);
        }
    }

    void splitCallsMatchOneCall_data()
    {
        QTest::addColumn<int>("first");
        QTest::newRow("480 + 480") << 480;
        QTest::newRow("6 + 954") << 6;
        QTest::newRow("954 + 6") << 954;
        QTest::newRow("0 + 960") << 0;
    }
    void splitCallsMatchOneCall()
    {
        QFETCH(int, first);
        // Each of three blocks is split, so the later splits meet a full filter history.
        const std::vector<int> signal = busySignal48k(960 * 3);
        for (int muLaw = 0; muLaw < 2; ++muLaw) {
            const std::vector<uint8_t> whole = encodeAll(muLaw, signal, 960);
            srcG *state = G711Init(0);
            std::vector<uint8_t> split;
            for (int block = 0; block < 3; ++block) {
                std::vector<int> part(
                    signal.begin() + block * 960, signal.begin() + block * 960 + 960);
                const int n1 = G711Encode(muLaw, part.data(), first, state);
                const auto *b1 = reinterpret_cast<const uint8_t *>(part.data());
                std::vector<uint8_t> got(b1, b1 + n1);
                const int n2 = G711Encode(muLaw, part.data() + first, 960 - first, state);
                const auto *b2 = reinterpret_cast<const uint8_t *>(part.data() + first);
                got.insert(got.end(), b2, b2 + n2);
                QCOMPARE(int(got.size()), 160);
                split.insert(split.end(), got.begin(), got.end());
            }
            G711Exit(state);
            QVERIFY(split == whole);
        }
    }

    // Constant inputs after the filter has settled (51 taps: from the ninth code on; before that
    // the filter's negative outer taps may briefly give the other sign).
    void constantInput_data()
    {
        QTest::addColumn<int>("muLaw");
        QTest::addColumn<int>("sample");
        QTest::addColumn<int>("settledCode");
        QTest::newRow("A-law silence") << 0 << 0 << 0xD5;
        QTest::newRow("µ-law silence") << 1 << 0 << 0xFF;
        // Rounds to 32767 (not wrapping to -32768); the filter's DC gain 31270 / 32768 gives
        // 31269 (and -31270 for the negative rail). The codes are spandsp's for those values
        // (for µ-law's negative one by the ones' complement rule of compandingMatchesSpandsp).
        QTest::newRow("A-law full scale") << 0 << INT_MAX << 0xAB;
        QTest::newRow("µ-law full scale") << 1 << INT_MAX << 0x81;
        QTest::newRow("A-law negative full scale") << 0 << INT_MIN << 0x2B;
        QTest::newRow("µ-law negative full scale") << 1 << INT_MIN << 0x01;
        // Below half a 16-bit step: rounds to 0.
        QTest::newRow("A-law below half a step") << 0 << 32767 << 0xD5;
    }
    void constantInput()
    {
        QFETCH(int, muLaw);
        QFETCH(int, sample);
        QFETCH(int, settledCode);
        const std::vector<uint8_t> codes = encodeAll(muLaw, std::vector<int>(960, sample));
        QCOMPARE(int(codes.size()), 160);
        for (size_t i = 9; i < codes.size(); ++i)
            QCOMPARE(int(codes[i]), settledCode);
    }

    // The largest filter output: every tap sees full scale of its own sign, so the sum is 56782,
    // far beyond 16 bits; it must give the largest code of its sign, not a wrapped one.
    void filterOverloadSaturates_data()
    {
        QTest::addColumn<int>("muLaw");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<int>("code");
        QTest::newRow("A-law positive") << 0 << false << 0xAA;
        QTest::newRow("µ-law positive") << 1 << false << 0x80;
        QTest::newRow("A-law negative") << 0 << true << 0x2A;
        QTest::newRow("µ-law negative") << 1 << true << 0x00;
    }
    void filterOverloadSaturates()
    {
        QFETCH(int, muLaw);
        QFETCH(bool, negative);
        QFETCH(int, code);
        // The filter's signs, oldest tap first (symmetric: h[26..50] = h[24..0]).
        const int half[26] = { -257, -395, -452, -410, -268, -49, 204, 437, 596, 633, 525, 276, -76,
            -469, -821, -1041, -1054, -805, -281, 489, 1439, 2464, 3441, 4248, 4779, 4964 };
        // Three leading zeros make 54 samples, so the ninth code sees exactly the last 51.
        std::vector<int> in(3, 0);
        for (int k = 0; k < 51; ++k) {
            const bool tapPositive = half[k < 26 ? k : 50 - k] > 0;
            in.push_back(tapPositive != negative ? INT_MAX : INT_MIN);
        }
        srcG *state = G711Init(0);
        QCOMPARE(G711Encode(muLaw, in.data(), 54, state), 9);
        G711Exit(state);
        QCOMPARE(int(reinterpret_cast<const uint8_t *>(in.data())[8]), code);
    }

    // A tone at 48 kHz through the decimation filter, the coder and the decoder: the 8 kHz output
    // is the same tone (frequency by zero crossings, level within the filter's ripple) with the
    // SNR of G.711. Limits sit 3 dB under the figures measured.
    void toneThroughEncoderAndDecoder_data()
    {
        QTest::addColumn<int>("muLaw");
        QTest::addColumn<double>("hz");
        QTest::addColumn<double>("dbfs");
        QTest::addColumn<double>("minSnrDb");
        QTest::newRow("A-law 1 kHz -10 dBFS") << 0 << 1000.0 << -10.0 << 43.0;
        QTest::newRow("µ-law 1 kHz -10 dBFS") << 1 << 1000.0 << -10.0 << 46.0;
        QTest::newRow("A-law 1 kHz 0 dBFS") << 0 << 1000.0 << 0.0 << 41.0;
        QTest::newRow("µ-law 1 kHz 0 dBFS") << 1 << 1000.0 << 0.0 << 32.0;
        QTest::newRow("A-law 1 kHz -30 dBFS") << 0 << 1000.0 << -30.0 << 37.0;
        QTest::newRow("µ-law 1 kHz -30 dBFS") << 1 << 1000.0 << -30.0 << 39.0;
        QTest::newRow("A-law 1020 Hz -20 dBFS") << 0 << 1020.0 << -20.0 << 35.0;
        QTest::newRow("µ-law 1020 Hz -20 dBFS") << 1 << 1020.0 << -20.0 << 35.0;
        QTest::newRow("A-law 300 Hz -10 dBFS") << 0 << 300.0 << -10.0 << 35.0;
        QTest::newRow("µ-law 3 kHz -10 dBFS") << 1 << 3000.0 << -10.0 << 57.0;
    }
    void toneThroughEncoderAndDecoder()
    {
        QFETCH(int, muLaw);
        QFETCH(double, hz);
        QFETCH(double, dbfs);
        QFETCH(double, minSnrDb);
        const std::vector<double> out
            = decodeAll(muLaw, encodeAll(muLaw, sine48k(hz, dbfs, 48000)));
        QCOMPARE(int(out.size()), 8000);
        const size_t skip = 16; // the filter's 51 taps fill within 9 output samples
        const ToneFit fit = fitTone(out, hz, 8000.0, skip);
        const double gainDb
            = 20.0 * std::log10(fit.amplitude / (2147483647.0 * std::pow(10.0, dbfs / 20.0)));
        const double measuredHz = zeroCrossingHz(out, 8000.0, skip);
        qInfo("SNR %.2f dB, gain %.3f dB, frequency %.3f Hz", fit.snrDb, gainDb, measuredHz);
        QVERIFY2(fit.snrDb >= minSnrDb, qPrintable(QString::number(fit.snrDb)));
        QVERIFY2(std::fabs(gainDb) < 0.6, qPrintable(QString::number(gainDb)));
        QVERIFY2(std::fabs(measuredHz - hz) < 0.5, qPrintable(QString::number(measuredHz)));
    }

    // Tones above 4 kHz must not fold back into the 8 kHz output. Attenuation measured at full
    // scale: 37.8 dB at 5 kHz, 46.7 dB at 6 kHz, 69 dB (A-law) at 12 kHz.
    void stopBandIsRejected_data()
    {
        QTest::addColumn<int>("muLaw");
        QTest::addColumn<double>("hz");
        QTest::addColumn<double>("minRejectionDb");
        QTest::newRow("A-law 5 kHz") << 0 << 5000.0 << 35.0;
        QTest::newRow("µ-law 5 kHz") << 1 << 5000.0 << 35.0;
        QTest::newRow("A-law 6 kHz") << 0 << 6000.0 << 43.0;
        QTest::newRow("µ-law 6 kHz") << 1 << 6000.0 << 43.0;
        QTest::newRow("A-law 12 kHz") << 0 << 12000.0 << 66.0;
        QTest::newRow("µ-law 12 kHz") << 1 << 12000.0 << 66.0;
    }
    void stopBandIsRejected()
    {
        QFETCH(int, muLaw);
        QFETCH(double, hz);
        QFETCH(double, minRejectionDb);
        const std::vector<double> out = decodeAll(muLaw, encodeAll(muLaw, sine48k(hz, 0.0, 48000)));
        const double inputRms = 2147483647.0 / std::sqrt(2.0);
        const double outRms = rms(out, 16);
        const double rejectionDb = outRms > 0 ? 20.0 * std::log10(inputRms / outRms) : 200.0;
        qInfo("rejection %.2f dB", rejectionDb);
        QVERIFY2(rejectionDb >= minRejectionDb, qPrintable(QString::number(rejectionDb)));
    }

    // A missing state or one made for G.722 (a shorter ring) is refused, not overrun.
    void encoderRefusesMissingOrForeignState()
    {
        std::vector<int> in = busySignal48k(960);
        QCOMPARE(G711Encode(0, in.data(), 960, nullptr), 0);
        srcG *g722 = G722Init();
        QVERIFY(g722);
        QCOMPARE(G711Encode(1, in.data(), 960, g722), 0);
        G722Exit(g722);
        srcG *state = G711Init(0);
        QCOMPARE(G711Encode(0, nullptr, 960, state), 0);
        G711Exit(state);
        G711Exit(nullptr);
    }
};

QTEST_APPLESS_MAIN(TstG711)
#include "tst_g711.moc"

// Tests of the AAC encoder and decoder objects over fdk-aac: every profile and transport round
// trip, ffmpeg decoding our ADTS and LOAS streams with the right profile, our decoder on
// ffmpeg's AAC-LC, packets of several frames, set-up refusals and independent streams.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <vector>

#include "engine/codecs/aaccodec.h"
#include "tests/support/audiocheck.h"
#include "tests/support/testsupport.h"

namespace {

using namespace tk::test;

// Channel 4 of 5.1 and 7.1 is the low-frequency channel, which carries only the lowest band.
constexpr double kToneHz[8] = { 500.0, 1100.0, 1700.0, 80.0, 2900.0, 3500.0, 4100.0, 4700.0 };

// Interleaved 16-bit tones, one frequency per channel (or the same one on every channel when
// `same`, for the parametric stereo profiles that rebuild both channels from one).
std::vector<int16_t> tones16(int channels, int rate, int frames, bool same)
{
    std::vector<int16_t> v(size_t(channels) * size_t(frames));
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            const double hz = same ? kToneHz[1] : kToneHz[c];
            v[size_t(i * channels + c)]
                = static_cast<int16_t>(std::lround(8000.0 * std::sin(2.0 * kPi * hz * i / rate)));
        }
    }
    return v;
}

struct Profile
{
    unsigned type;
    int channels;
    int rate;
    int bitRate;
    int frameLength; // 0: the library's default
    int transport; // 1 raw, 2 LOAS, 3 LATM, 4 ADTS, 0 the type's default
    int expectedFrame; // AAC-ELD at low rates per channel adds SBR and doubles the frame
    int expectedAot; // as the decoder reports it (HE-AAC: its AAC-LC core)
    bool parametric;
};

int decoderTypeFor(const Profile &p)
{
    if (p.transport == 1)
        return 2;
    if (p.transport == 4 || (p.transport == 0 && (p.type == 0 || p.type == 2 || p.type == 3)))
        return 0;
    return 1;
}

QString hexOf(const unsigned char *bytes, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
    return s;
}

// Encodes frame by frame; each entry is one call's output (one access unit, or nothing while
// the encoder fills its delay line).
std::vector<std::vector<unsigned char>> encodeFrames(
    tk::AacStreamEncoder &enc, const std::vector<int16_t> &pcm, int channels, int frame)
{
    std::vector<std::vector<unsigned char>> out;
    std::vector<unsigned char> buf(8192 * 8);
    for (size_t k = 0; k + size_t(frame * channels) <= pcm.size(); k += size_t(frame * channels)) {
        const int n
            = FdkAACEncLibEnc(enc, pcm.data() + k, frame * channels, buf.data(), int(buf.size()));
        out.emplace_back(buf.begin(), buf.begin() + n);
    }
    return out;
}

std::vector<double> channelOf(const std::vector<int> &v, int channels, int ch)
{
    std::vector<double> out;
    for (size_t i = size_t(ch); i < v.size(); i += size_t(channels))
        out.push_back(v[i]);
    return out;
}

} // namespace

class TestAacCodec : public QObject
{
    Q_OBJECT

private:
    void addProfiles();

private slots:
    void everyProfileRoundTrips_data();
    void everyProfileRoundTrips();
    void ffmpegDecodesOurStreams_data();
    void ffmpegDecodesOurStreams();
    void weDecodeFfmpegAacLc();
    void packetOfSeveralFramesDecodesToAll_data();
    void packetOfSeveralFramesDecodesToAll();
    void encoderSetUpRefusals();
    void decoderSetUpAndBadInput();
    void streamsAreIndependent();
};

void TestAacCodec::addProfiles()
{
    QTest::addColumn<Profile>("p");
    // type, channels, rate, bit rate, frame, transport, frame out, object type, parametric
    QTest::newRow("AAC-LC mono ADTS") << Profile { 0, 1, 48000, 64000, 0, 0, 1024, 2, false };
    QTest::newRow("AAC-LC stereo ADTS 44.1k")
        << Profile { 0, 2, 44100, 128000, 0, 0, 1024, 2, false };
    QTest::newRow("AAC-LC stereo LOAS") << Profile { 0, 2, 48000, 128000, 0, 2, 1024, 2, false };
    QTest::newRow("AAC-LC stereo raw") << Profile { 0, 2, 48000, 128000, 0, 1, 1024, 2, false };
    QTest::newRow("AAC-LC 6 ch ADTS") << Profile { 0, 6, 48000, 320000, 0, 0, 1024, 2, false };
    QTest::newRow("HE-AAC mono ADTS") << Profile { 2, 1, 48000, 32000, 0, 0, 2048, 2, false };
    QTest::newRow("HE-AAC stereo ADTS") << Profile { 2, 2, 44100, 64000, 0, 0, 2048, 2, false };
    QTest::newRow("HE-AAC stereo raw") << Profile { 2, 2, 48000, 64000, 0, 1, 2048, 2, false };
    QTest::newRow("HE-AACv2 ADTS") << Profile { 3, 2, 48000, 32000, 0, 0, 2048, 2, true };
    QTest::newRow("AAC-LD mono LOAS 480") << Profile { 1, 1, 48000, 64000, 480, 0, 480, 23, false };
    QTest::newRow("AAC-LD stereo LOAS 512")
        << Profile { 1, 2, 48000, 128000, 512, 0, 512, 23, false };
    QTest::newRow("AAC-LD stereo raw 480")
        << Profile { 1, 2, 48000, 128000, 480, 1, 480, 23, false };
    QTest::newRow("AAC-LD 6 ch LOAS") << Profile { 1, 6, 48000, 320000, 512, 0, 512, 23, false };
    QTest::newRow("AAC-ELD mono LOAS 480 SBR")
        << Profile { 4, 1, 48000, 48000, 480, 0, 960, 39, false };
    QTest::newRow("AAC-ELD stereo raw 480 SBR")
        << Profile { 4, 2, 48000, 96000, 480, 1, 960, 39, false };
    QTest::newRow("AAC-ELD stereo raw 480")
        << Profile { 4, 2, 48000, 192000, 480, 1, 480, 39, false };
    QTest::newRow("AAC-ELD stereo LOAS 512 44.1k SBR")
        << Profile { 4, 2, 44100, 96000, 512, 0, 1024, 39, false };
    QTest::newRow("AAC-ELD stereo LOAS 512")
        << Profile { 4, 2, 48000, 256000, 512, 0, 512, 39, false };
    QTest::newRow("AAC-ELD 6 ch LOAS") << Profile { 4, 6, 48000, 256000, 512, 0, 512, 39, false };
    QTest::newRow("AAC-ELDv2 LOAS") << Profile { 5, 2, 48000, 64000, 512, 0, 512, 39, true };
    QTest::newRow("AAC-ELDv2 raw") << Profile { 5, 2, 48000, 64000, 512, 1, 512, 39, true };
}

void TestAacCodec::everyProfileRoundTrips_data()
{
    addProfiles();
}

void TestAacCodec::everyProfileRoundTrips()
{
    QFETCH(Profile, p);
    tk::AacStreamEncoder enc;
    QCOMPARE(
        FdkAACEncLibInit(enc, p.rate, p.type, p.channels, p.bitRate, p.frameLength, p.transport),
        0);
    QCOMPARE(enc.frameLength(), p.expectedFrame);
    const unsigned char *asc = nullptr;
    const int ascSize = FdkAACEncGetASC(enc, &asc);
    QVERIFY(ascSize > 0 && asc);
    if (p.type >= 4 && p.transport == 1) {
        // A raw ELD AudioSpecificConfig starts with the escaped object type 39: F8 in hex.
        QCOMPARE(int(asc[0]), 0xF8);
    }

    const int frames = p.rate; // one second
    const auto pcm = tones16(p.channels, p.rate, frames, p.parametric);
    const auto units = encodeFrames(enc, pcm, p.channels, p.expectedFrame);

    tk::AacStreamDecoder dec;
    const int decType = decoderTypeFor(p);
    const QByteArray hex = hexOf(asc, ascSize).toLatin1();
    QCOMPARE(FdkAACDecLibInit(dec, decType, decType == 2 ? hex.constData() : nullptr), 0);
    std::vector<int> all;
    std::vector<int> out(tk::kAacMaxFrameSamples);
    int decodedUnits = 0;
    int64_t bytes = 0;
    int64_t reportedSum = 0; // the bit rate reported after each unit
    for (const auto &u : units) {
        if (u.empty())
            continue;
        const int n = FdkAACDecLibDec(dec, out.data(), int(out.size()), u.data(), int(u.size()), 0);
        if (n > 0) {
            ++decodedUnits;
            QCOMPARE(n, p.expectedFrame);
            QCOMPARE(FdkAACDecFrameSize(dec), p.expectedFrame);
            int c = 0, reported = 0;
            FdkAACDecGetInfo(dec, &c, nullptr, nullptr, nullptr, &reported);
            // Each unit's own rate: its bytes over the audio it gave.
            QCOMPARE(reported, int(int64_t(u.size()) * 8 * p.rate / n));
            bytes += int64_t(u.size());
            reportedSum += reported;
            all.insert(all.end(), out.begin(), out.begin() + n * c);
        }
    }
    QVERIFY(decodedUnits >= int(units.size()) - 3);
    // Over the stream the units' rates average to the coder's bit rate.
    const double average = double(reportedSum) / decodedUnits;
    QVERIFY2(
        std::fabs(average - p.bitRate) < 0.1 * p.bitRate, qPrintable(QString::number(average)));
    int channels = 0, rate = 0, aot = 0, flags = -1, bitRate = 0;
    QCOMPARE(FdkAACDecGetInfo(dec, &channels, &rate, &aot, &flags, &bitRate), 0);
    // Mono HE-AAC decodes to two channels: the decoder keeps room for parametric stereo.
    const int decodedChannels = (p.type == 2 && p.channels == 1) ? 2 : p.channels;
    QCOMPARE(channels, decodedChannels);
    QCOMPARE(rate, p.rate);
    QCOMPARE(aot, p.expectedAot);
    if (p.type == 3)
        QCOMPARE(flags, 0x8000);
    if (p.type == 5)
        QCOMPARE(flags, 0x40000);
    if (!p.parametric)
        QCOMPARE(flags, 0);
    // Every channel carries its own tone (skipping the codec's start-up).
    for (int c = 0; c < p.channels; ++c) {
        const double hz = p.parametric ? kToneHz[1] : kToneHz[c];
        const ToneFit fit
            = fitTone(channelOf(all, decodedChannels, c), hz, p.rate, size_t(p.rate / 5));
        qInfo("channel %d: SNR %.1f dB", c, fit.snrDb);
        QVERIFY2(fit.snrDb > 15.0,
            qPrintable(QStringLiteral("channel %1: %2 dB").arg(c).arg(fit.snrDb)));
    }
}

void TestAacCodec::ffmpegDecodesOurStreams_data()
{
    QTest::addColumn<Profile>("p");
    QTest::addColumn<QString>("profileName");
    QTest::addColumn<QString>("demuxer");
    QTest::addColumn<bool>("decodes");
    // ffmpeg 5.1 reads the stream configuration of LOAS AAC-LD and AAC-ELD (profile and
    // channels) but has no decoder for the ER object types inside LATM: for those the probe is
    // the check.
    QTest::newRow("AAC-LC ADTS") << Profile { 0, 2, 48000, 128000, 0, 0, 1024, 2, false } << "LC"
                                 << "aac" << true;
    QTest::newRow("HE-AAC ADTS") << Profile { 2, 2, 48000, 64000, 0, 0, 2048, 2, false } << "HE-AAC"
                                 << "aac" << true;
    QTest::newRow("HE-AACv2 ADTS")
        << Profile { 3, 2, 48000, 32000, 0, 0, 2048, 2, true } << "HE-AACv2"
        << "aac" << true;
    QTest::newRow("AAC-LC LOAS") << Profile { 0, 2, 48000, 128000, 0, 2, 1024, 2, false } << "LC"
                                 << "loas" << true;
    QTest::newRow("AAC-LD LOAS") << Profile { 1, 2, 48000, 128000, 512, 0, 512, 23, false } << "LD"
                                 << "loas" << false;
    QTest::newRow("AAC-ELD LOAS") << Profile { 4, 2, 48000, 256000, 512, 0, 512, 39, false }
                                  << "ELD"
                                  << "loas" << false;
}

void TestAacCodec::ffmpegDecodesOurStreams()
{
    QFETCH(Profile, p);
    QFETCH(QString, profileName);
    QFETCH(QString, demuxer);
    QFETCH(bool, decodes);
    TK_REQUIRE_PROGRAM(ffprobe, "ffprobe", "ffmpeg");
    TK_REQUIRE_PROGRAM(ffmpeg, "ffmpeg", "ffmpeg");
    tk::AacStreamEncoder enc;
    QCOMPARE(
        FdkAACEncLibInit(enc, p.rate, p.type, p.channels, p.bitRate, p.frameLength, p.transport),
        0);
    QCOMPARE(enc.frameLength(), p.expectedFrame);
    const auto pcm = tones16(p.channels, p.rate, p.rate, p.parametric);
    QByteArray stream;
    for (const auto &u : encodeFrames(enc, pcm, p.channels, p.expectedFrame))
        stream.append(reinterpret_cast<const char *>(u.data()), qsizetype(u.size()));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("out.aac"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(stream);
    f.close();

    const ProgramRun probe = runProgram(ffprobe,
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), demuxer,
            QStringLiteral("-show_entries"),
            QStringLiteral("stream=codec_name,profile,channels,sample_rate"), QStringLiteral("-of"),
            QStringLiteral("default=noprint_wrappers=1"), file });
    QVERIFY2(probe.finished && probe.exitCode == 0, probe.err.constData());
    const QString info = QString::fromUtf8(probe.out);
    QVERIFY2(info.contains(QStringLiteral("codec_name=aac")), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("profile=") + profileName + QLatin1Char('\n')),
        qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("channels=2")), qPrintable(info));
    if (!decodes)
        return;
    QVERIFY2(info.contains(QStringLiteral("sample_rate=48000")), qPrintable(info));

    // ffmpeg's decode carries the tones.
    const ProgramRun run = runProgram(ffmpeg,
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), demuxer,
            QStringLiteral("-i"), file, QStringLiteral("-f"), QStringLiteral("s16le"),
            QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-") });
    QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
    const auto *s = reinterpret_cast<const int16_t *>(run.out.constData());
    const size_t n = size_t(run.out.size()) / 2;
    QVERIFY(n > size_t(p.rate));
    for (int c = 0; c < 2; ++c) {
        std::vector<double> y;
        for (size_t i = size_t(c); i < n; i += 2)
            y.push_back(s[i]);
        const double hz = p.parametric ? kToneHz[1] : kToneHz[c];
        const ToneFit fit = fitTone(y, hz, 48000.0, 9600);
        QVERIFY2(fit.snrDb > 15.0,
            qPrintable(QStringLiteral("channel %1: %2 dB").arg(c).arg(fit.snrDb)));
    }
}

void TestAacCodec::weDecodeFfmpegAacLc()
{
    TK_REQUIRE_PROGRAM(ffmpeg, "ffmpeg", "ffmpeg");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("lc.aac"));
    const ProgramRun run = runProgram(ffmpeg,
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
            QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=1000:sample_rate=48000:duration=1"),
            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=1500:sample_rate=48000:duration=1"),
            QStringLiteral("-filter_complex"), QStringLiteral("[0:a][1:a]amerge=inputs=2"),
            QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
            QStringLiteral("128k"), QStringLiteral("-f"), QStringLiteral("adts"), file });
    QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
    const QByteArray stream = readWholeFile(file);
    QVERIFY(stream.size() > 1000);

    tk::AacStreamDecoder dec;
    QCOMPARE(FdkAACDecLibInit(dec, 0, nullptr), 0);
    // Chunks of 700 bytes split frames anywhere: the decoder takes what is whole and keeps the
    // rest for the next call.
    std::vector<int> all;
    std::vector<int> out(tk::kAacMaxFrameSamples * 4);
    const auto *bytes = reinterpret_cast<const unsigned char *>(stream.constData());
    for (qsizetype k = 0; k < stream.size(); k += 700) {
        const int len = int(std::min<qsizetype>(700, stream.size() - k));
        const int n = FdkAACDecLibDec(dec, out.data(), int(out.size()), bytes + k, len, 0);
        QVERIFY(n >= 0 || n == -2);
        if (n > 0)
            all.insert(all.end(), out.begin(), out.begin() + n * 2);
    }
    int channels = 0, rate = 0, aot = 0;
    FdkAACDecGetInfo(dec, &channels, &rate, &aot, nullptr, nullptr);
    QCOMPARE(channels, 2);
    QCOMPARE(rate, 48000);
    QCOMPARE(aot, 2);
    QVERIFY(all.size() >= size_t(2 * 40000));
    const ToneFit left = fitTone(channelOf(all, 2, 0), 1000.0, 48000.0, 9600);
    const ToneFit right = fitTone(channelOf(all, 2, 1), 1500.0, 48000.0, 9600);
    QVERIFY2(left.snrDb > 20.0, qPrintable(QString::number(left.snrDb)));
    QVERIFY2(right.snrDb > 20.0, qPrintable(QString::number(right.snrDb)));
}

void TestAacCodec::packetOfSeveralFramesDecodesToAll_data()
{
    QTest::addColumn<Profile>("p");
    QTest::newRow("AAC-LC mono ADTS") << Profile { 0, 1, 48000, 64000, 0, 0, 1024, 2, false };
    QTest::newRow("AAC-LC stereo ADTS") << Profile { 0, 2, 48000, 128000, 0, 0, 1024, 2, false };
    QTest::newRow("AAC-LC 6 ch ADTS") << Profile { 0, 6, 48000, 320000, 0, 0, 1024, 2, false };
    QTest::newRow("AAC-LD mono LOAS") << Profile { 1, 1, 48000, 64000, 480, 0, 480, 23, false };
    QTest::newRow("AAC-LD stereo LOAS") << Profile { 1, 2, 48000, 128000, 512, 0, 512, 23, false };
    QTest::newRow("AAC-LD 6 ch LOAS") << Profile { 1, 6, 48000, 320000, 512, 0, 512, 23, false };
    QTest::newRow("AAC-ELD stereo LOAS") << Profile { 4, 2, 48000, 96000, 480, 0, 960, 39, false };
    QTest::newRow("AAC-ELD 6 ch LOAS") << Profile { 4, 6, 48000, 256000, 512, 0, 512, 39, false };
    QTest::newRow("HE-AAC stereo ADTS") << Profile { 2, 2, 48000, 64000, 0, 0, 2048, 2, false };
}

void TestAacCodec::packetOfSeveralFramesDecodesToAll()
{
    QFETCH(Profile, p);
    tk::AacStreamEncoder enc;
    QCOMPARE(
        FdkAACEncLibInit(enc, p.rate, p.type, p.channels, p.bitRate, p.frameLength, p.transport),
        0);
    const int frame = enc.frameLength();
    const int perPacket = 3;
    const int packets = 12;
    const auto pcm = tones16(p.channels, p.rate, frame * perPacket * packets, false);
    // One encoder call per packet of three frames: the frames come out one after another.
    std::vector<std::vector<unsigned char>> grouped;
    std::vector<unsigned char> buf(65536);
    const size_t step = size_t(frame * perPacket * p.channels);
    for (size_t k = 0; k < pcm.size(); k += step) {
        const int n = FdkAACEncLibEnc(enc, pcm.data() + k, int(step), buf.data(), int(buf.size()));
        QVERIFY(n > 0);
        grouped.emplace_back(buf.begin(), buf.begin() + n);
    }
    // The same stream decoded a packet at a time gives every frame of each packet.
    tk::AacStreamDecoder dec;
    QCOMPARE(FdkAACDecLibInit(dec, decoderTypeFor(p), nullptr), 0);
    std::vector<int> out(size_t(tk::kAacMaxFrameSamples) * perPacket);
    int full = 0;
    int decodedChannels = 0;
    std::vector<double> left;
    for (const auto &g : grouped) {
        const int n = FdkAACDecLibDec(dec, out.data(), int(out.size()), g.data(), int(g.size()), 0);
        QVERIFY2(n % frame == 0 && n <= perPacket * frame, qPrintable(QString::number(n)));
        if (n == perPacket * frame)
            ++full;
        FdkAACDecGetInfo(dec, &decodedChannels, nullptr, nullptr, nullptr, nullptr);
        for (int i = 0; i < n; ++i)
            left.push_back(out[size_t(i * decodedChannels)]);
    }
    QCOMPARE(decodedChannels, p.channels);
    // Only the first packet may come out short while the encoder fills its delay line.
    QVERIFY2(full >= packets - 1, qPrintable(QString::number(full)));
    const ToneFit fit = fitTone(left, kToneHz[0], p.rate, size_t(p.rate / 4));
    QVERIFY2(fit.snrDb > 15.0, qPrintable(QString::number(fit.snrDb)));
    // Room for two frames of a packet of three: the call ends with the two that fitted.
    tk::AacStreamDecoder small;
    QCOMPARE(FdkAACDecLibInit(small, decoderTypeFor(p), nullptr), 0);
    QVERIFY(FdkAACDecLibDec(
                small, out.data(), int(out.size()), grouped[0].data(), int(grouped[0].size()), 0)
        >= 0);
    const int room = frame * p.channels * 2;
    QCOMPARE(FdkAACDecLibDec(small, out.data(), room, grouped[1].data(), int(grouped[1].size()), 0),
        2 * frame);
}

void TestAacCodec::encoderSetUpRefusals()
{
    tk::AacStreamEncoder enc;
    for (int channels : { 0, 7, 9, -1 })
        QCOMPARE(FdkAACEncLibInit(enc, 48000, 0, channels, 128000, 0, 0), 1);
    QCOMPARE(FdkAACEncLibInit(enc, 48000, 6, 2, 128000, 0, 0), 1);
    QVERIFY(!enc.isOpen());
    // ADTS cannot carry AAC-ELD.
    QCOMPARE(FdkAACEncLibInit(enc, 48000, 4, 2, 96000, 512, 4), 1);
    QVERIFY(!enc.isOpen());
    const unsigned char *asc = nullptr;
    QCOMPARE(FdkAACEncGetASC(enc, &asc), 0);
    std::vector<int16_t> pcm(2048, 0);
    std::vector<unsigned char> out(4096);
    QCOMPARE(FdkAACEncLibEnc(enc, pcm.data(), 2048, out.data(), 4096), 0);
    QCOMPARE(FdkAACEncLibExit(enc), 0);
    // 8 channels (7.1) is a layout the encoder takes; LATM is a transport it takes.
    QCOMPARE(FdkAACEncLibInit(enc, 48000, 0, 8, 384000, 0, 0), 0);
    QCOMPARE(enc.channels(), 8);
    QCOMPARE(FdkAACEncLibInit(enc, 48000, 1, 2, 128000, 480, 3), 0);
    QVERIFY(
        FdkAACEncLibEnc(enc, tones16(2, 48000, 480 * 4, false).data(), 480 * 8, out.data(), 4096)
        > 0);
    // An open encoder's output that does not fit the room given is dropped, not overrun.
    QCOMPARE(FdkAACEncLibEnc(enc, tones16(2, 48000, 480, false).data(), 960, out.data(), 8), 0);
}

void TestAacCodec::decoderSetUpAndBadInput()
{
    tk::AacStreamDecoder dec;
    // Raw AudioSpecificConfig as text: AAC-LC, 48000 Hz, stereo is 11 90.
    QCOMPARE(FdkAACDecLibInit(dec, 2, "1190"), 0);
    QVERIFY(dec.isOpen());
    QCOMPARE(FdkAACDecLibInit(dec, 2, "zz"), 1);
    QVERIFY(!dec.isOpen());
    QCOMPARE(FdkAACDecLibInit(dec, 2, ""), 1);
    QCOMPARE(FdkAACDecLibInit(dec, 2, nullptr), 1);
    // Other types are handed back without opening anything.
    QCOMPARE(FdkAACDecLibInit(dec, 3, nullptr), 3);
    QCOMPARE(FdkAACDecLibInit(dec, -1, nullptr), -1);
    QVERIFY(!dec.isOpen());
    std::vector<int> out(tk::kAacMaxFrameSamples);
    const unsigned char junk[64] = { 0xFF, 0xF1, 0x50, 0x80, 0x12, 0x34 };
    QCOMPARE(FdkAACDecLibDec(dec, out.data(), int(out.size()), junk, 64, 0), 0);
    QCOMPARE(FdkAACDecGetInfo(dec, nullptr, nullptr, nullptr, nullptr, nullptr), 0);

    // Empty input returns 0; junk returns an error or nothing, never samples.
    for (int type : { 0, 1, 2 }) {
        QCOMPARE(FdkAACDecLibInit(dec, type, "1190"), 0);
        QCOMPARE(FdkAACDecLibDec(dec, out.data(), int(out.size()), junk, 0, 0), 0);
        const int n = FdkAACDecLibDec(dec, out.data(), int(out.size()), junk, 64, 0);
        QVERIFY2(n <= 0, qPrintable(QString::number(n)));
    }
    // A real frame then decodes; mode 1 (clear history) and 2 (conceal) give a frame.
    tk::AacStreamEncoder enc;
    QCOMPARE(FdkAACEncLibInit(enc, 48000, 0, 2, 128000, 0, 0), 0);
    const auto units = encodeFrames(enc, tones16(2, 48000, 1024 * 6, false), 2, 1024);
    QCOMPARE(FdkAACDecLibInit(dec, 0, nullptr), 0);
    QCOMPARE(
        FdkAACDecLibDec(dec, out.data(), int(out.size()), units[3].data(), int(units[3].size()), 1),
        1024);
    // A concealed frame does not take its input: the next frame comes out alone.
    QCOMPARE(
        FdkAACDecLibDec(dec, out.data(), int(out.size()), units[4].data(), int(units[4].size()), 2),
        1024);
    QCOMPARE(
        FdkAACDecLibDec(dec, out.data(), int(out.size()), units[5].data(), int(units[5].size()), 0),
        1024);
    // Half a frame is not enough for a frame.
    QCOMPARE(FdkAACDecLibInit(dec, 0, nullptr), 0);
    QCOMPARE(FdkAACDecLibDec(
                 dec, out.data(), int(out.size()), units[3].data(), int(units[3].size()) / 2, 0),
        -2);
    FdkAACDecLibExit(dec);
    QVERIFY(!dec.isOpen());
}

void TestAacCodec::streamsAreIndependent()
{
    const auto a = tones16(2, 48000, 1024 * 20, false);
    const auto b = tones16(1, 48000, 480 * 20, false);
    tk::AacStreamEncoder alone;
    QCOMPARE(FdkAACEncLibInit(alone, 48000, 0, 2, 128000, 0, 0), 0);
    const auto aAlone = encodeFrames(alone, a, 2, 1024);
    tk::AacStreamEncoder ea, eb;
    QCOMPARE(FdkAACEncLibInit(ea, 48000, 0, 2, 128000, 0, 0), 0);
    QCOMPARE(FdkAACEncLibInit(eb, 48000, 4, 1, 48000, 480, 0), 0);
    std::vector<unsigned char> buf(8192);
    for (size_t k = 0; k < 20; ++k) {
        const int n = FdkAACEncLibEnc(ea, a.data() + k * 2048, 2048, buf.data(), int(buf.size()));
        QCOMPARE(std::vector<unsigned char>(buf.begin(), buf.begin() + n), aAlone[k]);
        FdkAACEncLibEnc(eb, b.data() + k * 480, 480, buf.data(), int(buf.size()));
    }
}

QTEST_GUILESS_MAIN(TestAacCodec)
#include "tst_aaccodec.moc"

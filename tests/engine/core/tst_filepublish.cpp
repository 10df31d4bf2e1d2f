// Rendered files: PCM WAVE renders read by sox, ffprobe and libsndfile with exact sizes and
// per-channel levels, also converted to another output rate and from files at mixed rates;
// MPEG Layer II raw and in Broadcast Wave files and HE-AAC streams that ffprobe and ffmpeg read
// and decode to the right tone; the render's owner, its closing silence and part lists written
// back into files.
#include <QtTest>
#include <cmath>
#include <cstring>
#include <vector>

#include <sndfile.h>

#include "engine/core/filepublish.h"
#include "engine/core/wavbufpool.h"
#include "tests/support/testsupport.h"

namespace {

std::uint32_t le32(const QByteArray &b, int at)
{
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8
        | std::uint32_t(std::uint8_t(b[at + 2])) << 16
        | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

unsigned le16(const QByteArray &b, int at)
{
    return unsigned(std::uint8_t(b[at])) | unsigned(std::uint8_t(b[at + 1])) << 8;
}

// Left: 1 kHz at -6 dBFS; right: 440 Hz at -20 dBFS (engine scale).
std::vector<std::int32_t> testSignal(int frames, int channels, int rate)
{
    std::vector<std::int32_t> s(size_t(frames) * size_t(channels));
    for (int f = 0; f < frames; ++f) {
        s[size_t(f * channels)] = std::int32_t(
            std::lround(0.5 * 2147483647.0 * std::sin(2 * M_PI * 1000.0 * f / rate)));
        if (channels == 2)
            s[size_t(f * channels + 1)] = std::int32_t(
                std::lround(0.1 * 2147483647.0 * std::sin(2 * M_PI * 440.0 * f / rate)));
    }
    return s;
}

QString probe(const QString &ffprobe, const QString &entries, const QString &file)
{
    const tk::test::ProgramRun r = tk::test::runProgram(
        ffprobe, { "-v", "error", "-show_entries", entries, "-of", "default=nw=1:nk=1", file });
    return r.finished && r.exitCode == 0 ? QString::fromUtf8(r.out).trimmed()
                                         : QStringLiteral("error: ") + QString::fromUtf8(r.err);
}

// The share of the power of a stretch that is at one frequency (Goertzel): 1 for a pure tone.
double toneShare(const std::vector<double> &x, double hz, double rate)
{
    double power = 0;
    for (double v : x)
        power += v * v;
    power /= double(x.size());
    const double c = 2 * std::cos(2 * M_PI * hz / rate);
    double s1 = 0, s2 = 0;
    for (double v : x) {
        const double s0 = v + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double tone
        = (s1 * s1 + s2 * s2 - c * s1 * s2) / (double(x.size()) * double(x.size()) / 2.0);
    return power > 0 ? tone / power : 0;
}

// One channel of interleaved 16-bit samples, frames [from, from + count), as doubles.
std::vector<double> channelStretch(
    const QByteArray &s16le, int channels, int channel, int from, int count)
{
    const auto *s = reinterpret_cast<const std::int16_t *>(s16le.constData());
    const int frames = int(s16le.size() / 2 / channels);
    std::vector<double> x;
    for (int f = from; f < from + count && f < frames; ++f)
        x.push_back(s[f * channels + channel] / 32768.0);
    return x;
}

} // namespace

class TestFilePublish : public QObject
{
    Q_OBJECT

private slots:
    void julianDate_data();
    void julianDate();
    void pcmRender_data();
    void pcmRender();
    void pcmWriterRefusesBadFormats();
    void mpegBroadcastWave_data();
    void mpegBroadcastWave();
    void renderFilesToPcm();
    void startPosition();
    void singleFramePart();
    void gainIsLimited();
    void fadeOutEnds_data();
    void fadeOutEnds();
    void shortRenderLevels();
    void unsupportedRequests();
    void mpegRender_data();
    void mpegRender();
    void resampledPcmRender_data();
    void resampledPcmRender();
    void aacRender_data();
    void aacRender();
    void mixedRateRender();
    void zeroDataAndOwner();
    void writeNewParts();

private:
    // A 16-bit test file from engine samples; its path.
    QString makeFile(
        const QString &name, const std::vector<std::int32_t> &s, int channels, int rate = 48000);
    // Runs a render; the 32-bit frames (format 35) or the bytes written (PCM) come back.
    static std::vector<std::int32_t> renderAsIs(initpublish &req);

private:
    QTemporaryDir m_tmp;
};

void TestFilePublish::julianDate_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("d");
    QTest::addColumn<int>("mjd");
    QTest::newRow("2024-01-31") << 2024 << 1 << 31 << 60340;
    QTest::newRow("2024-03-01") << 2024 << 3 << 1 << 60370;
    QTest::newRow("2000-01-01") << 2000 << 1 << 1 << 51544;
    QTest::newRow("1858-11-17") << 1858 << 11 << 17 << 0;
}

void TestFilePublish::julianDate()
{
    QFETCH(int, y);
    QFETCH(int, m);
    QFETCH(int, d);
    QFETCH(int, mjd);
    QCOMPARE(renderfile::ModifiedJulianDate(y, m, d), mjd);
}

void TestFilePublish::pcmRender_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("levels");
    QTest::addColumn<int>("frames");
    QTest::newRow("stereo 16 44.1k levels") << 2 << 44100 << 16 << true << 44100 * 2 + 77;
    QTest::newRow("stereo 24 32k levels") << 2 << 32000 << 24 << true << 32000 + 255;
    QTest::newRow("mono 24 48k odd size") << 1 << 48000 << 24 << false << 48001;
    QTest::newRow("mono 16 48k levels") << 1 << 48000 << 16 << true << 1000;
}

void TestFilePublish::pcmRender()
{
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(int, bits);
    QFETCH(bool, levels);
    QFETCH(int, frames);
    TK_REQUIRE_PROGRAM(sox, "sox", "sox");
    TK_REQUIRE_PROGRAM(ffprobe, "ffprobe", "ffmpeg");
    const QString path = m_tmp.filePath(
        QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'))
        + ".wav");
    const std::vector<std::int32_t> signal = testSignal(frames, channels, rate);

    renderfile::PcmWaveWriter w;
    QVERIFY(w.Open(path.toStdString(), channels, rate, bits, levels));
    // Uneven blocks, as a render delivers them.
    int done = 0;
    for (int block = 1000; done < frames; block += 777) {
        const int n = std::min(block, frames - done);
        QVERIFY(w.Write(signal.data() + size_t(done) * size_t(channels), n));
        done += n;
    }
    QVERIFY(w.Finish());

    // The header's sizes are what was written.
    const QByteArray file = tk::test::readWholeFile(path);
    const std::uint32_t dataBytes = std::uint32_t(frames * channels * bits / 8);
    QCOMPARE(le32(file, 40), dataBytes);
    QCOMPARE(le32(file, 4), std::uint32_t(file.size() - 8));
    QCOMPARE(le32(file, 24), std::uint32_t(rate));
    const int peakFrames = frames / 256;
    const int levlAt = 44 + int(dataBytes) + int(dataBytes & 1);
    if (levels && peakFrames > 0) {
        QCOMPARE(file.mid(levlAt, 4), QByteArray("levl"));
        QCOMPARE(le32(file, levlAt + 28), std::uint32_t(peakFrames));
        QCOMPARE(le32(file, levlAt + 24), std::uint32_t(channels));
        // Each channel's peaks are its own: -6 dBFS gives 127 or 128 >> 23 steps, -20 dBFS 25.
        for (int p = 0; p < peakFrames; ++p) {
            const int left = std::uint8_t(file[levlAt + 128 + p * channels]);
            QVERIFY2(left >= 126 && left <= 128, qPrintable(QString::number(left)));
            if (channels == 2) {
                const int right = std::uint8_t(file[levlAt + 128 + p * channels + 1]);
                QVERIFY2(right >= 23 && right <= 26,
                    qPrintable(QStringLiteral("right peak %1 at %2").arg(right).arg(p)));
            }
        }
    } else {
        QCOMPARE(file.size(), levlAt);
    }

    // sox and ffprobe agree on the format and the length.
    const tk::test::ProgramRun info = tk::test::runProgram(sox, { "--i", "-s", path });
    QVERIFY2(info.finished && info.exitCode == 0, info.err.constData());
    QCOMPARE(QString::fromUtf8(info.out).trimmed().toLongLong(), qint64(frames));
    const tk::test::ProgramRun infoRate = tk::test::runProgram(sox, { "--i", "-r", path });
    QCOMPARE(QString::fromUtf8(infoRate.out).trimmed().toInt(), rate);
    QCOMPARE(probe(ffprobe, "stream=sample_rate,channels,bits_per_sample", path),
        QStringLiteral("%1\n%2\n%3").arg(rate).arg(channels).arg(bits));
    QCOMPARE(probe(ffprobe, "stream=duration_ts", path).toLongLong(), qint64(frames));

    // libsndfile reads every sample back exactly.
    SF_INFO sfi {};
    SNDFILE *sf = sf_open(path.toLocal8Bit().constData(), SFM_READ, &sfi);
    QVERIFY2(sf != nullptr, sf_strerror(nullptr));
    auto closer = qScopeGuard([&] { sf_close(sf); });
    QCOMPARE(sfi.frames, sf_count_t(frames));
    QCOMPARE(sfi.samplerate, rate);
    QCOMPARE(sfi.channels, channels);
    std::vector<int> back(size_t(frames) * size_t(channels));
    QCOMPARE(sf_readf_int(sf, back.data(), frames), sf_count_t(frames));
    const std::int32_t mask = bits == 16 ? std::int32_t(0xFFFF0000u) : std::int32_t(0xFFFFFF00u);
    for (size_t i = 0; i < back.size(); ++i)
        if (back[i] != (signal[i] & mask))
            QFAIL(qPrintable(
                QStringLiteral("sample %1: %2 != %3").arg(i).arg(back[i]).arg(signal[i] & mask)));
}

void TestFilePublish::pcmWriterRefusesBadFormats()
{
    renderfile::PcmWaveWriter w;
    const std::string path = m_tmp.filePath("bad.wav").toStdString();
    QVERIFY(!w.Open(path, 3, 48000, 16, false));
    QVERIFY(!w.Open(path, 2, 48000, 8, false));
    QVERIFY(!w.Open(path, 2, 0, 16, false));
    QVERIFY(!w.Open(m_tmp.filePath("missing/dir/x.wav").toStdString(), 2, 48000, 16, false));
    QVERIFY(!w.Finish());
}

void TestFilePublish::mpegBroadcastWave_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("frameBytes");
    // Rates where Layer II frames have no padding byte.
    QTest::newRow("48k stereo") << 48000 << 2 << 384;
    QTest::newRow("32k mono") << 32000 << 1 << 576;
}

void TestFilePublish::mpegBroadcastWave()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, frameBytes);
    TK_REQUIRE_PROGRAM(ffmpeg, "ffmpeg", "ffmpeg");
    TK_REQUIRE_PROGRAM(ffprobe, "ffprobe", "ffmpeg");
    const QString tag
        = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString mp2 = m_tmp.filePath(tag + ".mp2");
    const tk::test::ProgramRun enc = tk::test::runProgram(ffmpeg,
        { "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
            QStringLiteral("sine=frequency=1000:sample_rate=%1:duration=3").arg(rate), "-ac",
            QString::number(channels), "-c:a", "mp2", "-b:a", "128k", "-f", "mp2", mp2 });
    QVERIFY2(enc.finished && enc.exitCode == 0, enc.err.constData());
    const QByteArray frames = tk::test::readWholeFile(mp2);
    QCOMPARE(renderfile::MpegFrameBytes(128000, rate), frameBytes);
    QCOMPARE(frames.size() % frameBytes, 0);

    renderfile::MpegBwfRequest r;
    r.description = "News at nine";
    r.country = "DE";
    r.organisation = "TSK";
    r.serial = "000000000042";
    r.time = { 13, 45, 30, 24, 1, 31 };
    r.sourceRate = 44100;
    r.outputRate = rate;
    r.channels = channels;
    r.bitRate = 128000;
    r.mpegFrames = std::uint32_t(frames.size() / frameBytes);
    const std::vector<std::uint8_t> header = renderfile::MpegBwfHeader(r);
    const std::string history = renderfile::CodingHistory(44100, rate, channels);
    const int h = int(history.size()) & ~1;
    QCOMPARE(int(header.size()), h + 712);
    const QString bwf = m_tmp.filePath(tag + ".bwf");
    {
        QFile f(bwf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char *>(header.data()), qint64(header.size()));
        f.write(frames);
    }
    const QByteArray file = tk::test::readWholeFile(bwf);
    QCOMPARE(le32(file, 4), std::uint32_t(file.size() - 8));
    QCOMPARE(file.mid(20, 12), QByteArray("News at nine"));
    QCOMPARE(file.mid(276, 10), QByteArray("Originator"));
    QCOMPARE(file.mid(308, 23), QByteArray("DETSK000000000042134530"));
    QCOMPARE(file.mid(340, 18), QByteArray("2024-01-3113:45:30"));
    const std::uint32_t timeRef = std::uint32_t((13 * 3600 + 45 * 60 + 30) * std::uint64_t(rate));
    QCOMPARE(le32(file, 358), timeRef);
    QCOMPARE(le32(file, 368 + 16), timeRef);
    // MJD 60340 as BCD, lowest pair first.
    QCOMPARE(file.mid(368 + 20, 4), QByteArray("\x40\x03\x06\x80", 4));
    QCOMPARE(file.mid(622, h), QByteArray::fromStdString(history.substr(0, size_t(h))));
    QVERIFY(file.mid(622, h).contains(QByteArray("F=") + QByteArray::number(rate)));
    const int f = 624 + h;
    QCOMPARE(file.mid(f, 4), QByteArray("fmt "));
    QCOMPARE(le16(file, f + 8), 0x50u);
    QCOMPARE(le32(file, f + 12), std::uint32_t(rate));
    QCOMPARE(le16(file, f + 20), unsigned(frameBytes));
    QCOMPARE(file.mid(f + 80, 4), QByteArray("data"));
    QCOMPARE(le32(file, f + 84), std::uint32_t(frames.size()));

    // ffprobe reads it as MPEG Layer II at the output rate, and the whole length decodes.
    QCOMPARE(probe(ffprobe, "stream=codec_name,sample_rate,channels", bwf),
        QStringLiteral("mp2\n%1\n%2").arg(rate).arg(channels));
    const QString raw = m_tmp.filePath(tag + ".raw");
    const tk::test::ProgramRun dec = tk::test::runProgram(ffmpeg,
        { "-nostdin", "-loglevel", "error", "-y", "-i", bwf, "-f", "s16le", "-ac", "1", raw });
    QVERIFY2(dec.finished && dec.exitCode == 0, dec.err.constData());
    const double seconds = double(tk::test::readWholeFile(raw).size()) / 2.0 / rate;
    QVERIFY2(seconds > 2.9 && seconds < 3.2, qPrintable(QString::number(seconds)));
}

QString TestFilePublish::makeFile(
    const QString &name, const std::vector<std::int32_t> &s, int channels, int rate)
{
    const QString path = m_tmp.filePath(name);
    renderfile::PcmWaveWriter w;
    if (!w.Open(path.toStdString(), channels, rate, 16, false)
        || !w.Write(s.data(), int(s.size()) / channels) || !w.Finish())
        return {};
    return path;
}

std::vector<std::int32_t> TestFilePublish::renderAsIs(initpublish &req)
{
    publish p(&req);
    std::vector<std::int32_t> out;
    int length = -1;
    char ext[5] = {};
    p.GetHeaderForFiles(&length, ext, false);
    for (int guard = 0; guard < 10000; ++guard) {
        WavBuf *b = p.GetDataForFiles(0);
        if (b == nullptr)
            break;
        out.insert(out.end(), b->data, b->data + p.lastBlockBytes() / 4);
    }
    return out;
}

namespace {

FileToPublish record(const QString &path)
{
    FileToPublish f;
    const QByteArray p = path.toLocal8Bit();
    std::memcpy(f.path, p.constData(), std::min<size_t>(size_t(p.size()), sizeof f.path - 1));
    return f;
}

} // namespace

void TestFilePublish::renderFilesToPcm()
{
    TK_REQUIRE_PROGRAM(sox, "sox", "sox");
    TK_REQUIRE_PROGRAM(ffprobe, "ffprobe", "ffmpeg");
    // A stereo file with a quiet right channel, then a mono file: a stereo render of both.
    const std::vector<std::int32_t> a = testSignal(72000 + 100, 2, 48000);
    std::vector<std::int32_t> b = testSignal(48000, 1, 48000);
    for (auto &v : b)
        v /= 2;
    std::vector<FileToPublish> files { record(makeFile("a.wav", a, 2)),
        record(makeFile("b.wav", b, 1)) };
    initpublish req;
    req.outputFormat = -1;
    req.outputRate = 48000;
    req.files = files.data();
    req.fileCount = 2;
    publish p(&req);
    QCOMPARE(req.error, 0);
    QCOMPARE(req.totalFrames, 72100 + 48000);
    QCOMPARE(req.channels, 2);
    QCOMPARE(req.sourceRate, 48000);
    QCOMPARE(files[1].channels, 1u);
    QCOMPARE(files[0].parts.size(), size_t(1));

    const QString out = m_tmp.filePath("render.wav");
    QFile f(out);
    QVERIFY(f.open(QIODevice::WriteOnly));
    int length = 0;
    char ext[5] = {};
    const std::uint8_t *header = p.GetHeaderForFiles(&length, ext, true);
    QVERIFY(header != nullptr);
    QCOMPARE(length, 44);
    QCOMPARE(QByteArray(ext), QByteArray(".wav"));
    f.write(reinterpret_cast<const char *>(header), length);
    qint64 dataBytes = 0;
    int guard = 0;
    while (WavBuf *block = p.GetDataForFiles(1)) {
        f.write(reinterpret_cast<const char *>(block->data), p.lastBlockBytes());
        dataBytes += p.lastBlockBytes();
        QVERIFY(++guard < 1000);
    }
    QCOMPARE(p.GetStatus()->framesDone, req.totalFrames);
    const std::uint8_t *chunk = p.GetLastChunks(&length);
    QVERIFY(chunk != nullptr);
    f.write(reinterpret_cast<const char *>(chunk), length);
    f.close();

    const QByteArray file = tk::test::readWholeFile(out);
    QCOMPARE(qint64(le32(file, 40)), dataBytes);
    QCOMPARE(dataBytes, qint64(req.totalFrames) * 4);
    QCOMPARE(le32(file, 4), std::uint32_t(file.size() - 8));
    const tk::test::ProgramRun info = tk::test::runProgram(sox, { "--i", "-s", out });
    QCOMPARE(QString::fromUtf8(info.out).trimmed().toLongLong(), qint64(req.totalFrames));
    QCOMPARE(probe(ffprobe, "stream=sample_rate,channels", out), QStringLiteral("48000\n2"));

    // Sample-exact against the sources: the mono file plays on both channels.
    SF_INFO sfi {};
    SNDFILE *sf = sf_open(out.toLocal8Bit().constData(), SFM_READ, &sfi);
    QVERIFY(sf != nullptr);
    std::vector<int> back(size_t(sfi.frames) * 2);
    QCOMPARE(sf_readf_int(sf, back.data(), sfi.frames), sf_count_t(req.totalFrames));
    sf_close(sf);
    const std::int32_t mask = std::int32_t(0xFFFF0000u);
    for (size_t i = 0; i < a.size(); ++i)
        if (back[i] != (a[i] & mask))
            QFAIL(qPrintable(QStringLiteral("file 1 sample %1").arg(i)));
    for (size_t i = 0; i < b.size(); ++i)
        if (back[a.size() + 2 * i] != (b[i] & mask) || back[a.size() + 2 * i + 1] != (b[i] & mask))
            QFAIL(qPrintable(QStringLiteral("file 2 frame %1").arg(i)));

    // The levl chunk: the right channel of the first file has its own, lower peaks.
    const int levl = 44 + int(dataBytes);
    QCOMPARE(file.mid(levl, 4), QByteArray("levl"));
    const int peakFrames = req.totalFrames / 256;
    QCOMPARE(le32(file, levl + 28), std::uint32_t(peakFrames));
    for (int k = 0; k < 200; ++k) {
        QVERIFY2(std::uint8_t(file[levl + 128 + 2 * k]) >= 120, qPrintable(QString::number(k)));
        const int right = std::uint8_t(file[levl + 128 + 2 * k + 1]);
        QVERIFY2(right >= 23 && right <= 26,
            qPrintable(QStringLiteral("right %1 at %2").arg(right).arg(k)));
    }
}

void TestFilePublish::startPosition()
{
    // A ramp, so every position is recognisable.
    std::vector<std::int32_t> ramp(96000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = std::int32_t(i) << 12;
    std::vector<FileToPublish> files { record(makeFile("r0.wav", ramp, 1)),
        record(makeFile("r1.wav", ramp, 1)), record(makeFile("r2.wav", ramp, 1)) };
    FilePart first { 0, 0, 48000, 0 };
    FilePart second { 0, 60000, 90000, 0 };
    files[2].parts = { first, second };
    initpublish req;
    req.outputFormat = 35;
    req.fileIndex = 2;
    req.startMs = 1500; // frame 72000, inside the second part
    req.files = files.data();
    req.fileCount = 3;
    const std::vector<std::int32_t> out = renderAsIs(req);
    QCOMPARE(req.totalFrames, 90000 - 72000);
    QCOMPARE(int(out.size()), 90000 - 72000);
    QCOMPARE(out.front(), ramp[72000] & std::int32_t(0xFFFF0000u));
    QCOMPARE(out.back(), ramp[89999] & std::int32_t(0xFFFF0000u));
}

void TestFilePublish::singleFramePart()
{
    std::vector<std::int32_t> ramp(4096);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = std::int32_t(i) << 16;
    std::vector<FileToPublish> files { record(makeFile("one.wav", ramp, 1)) };
    files[0].parts = { FilePart { 0, 100, 100, 0 }, FilePart { 0, 2000, 2010, 0 } };
    initpublish req;
    req.outputFormat = 35;
    req.files = files.data();
    req.fileCount = 1;
    const std::vector<std::int32_t> out = renderAsIs(req);
    QCOMPARE(req.totalFrames, 11);
    QCOMPARE(int(out.size()), 11);
    QCOMPARE(out[0], 100 << 16);
    QCOMPARE(out[1], 2000 << 16);
    QCOMPARE(out[10], 2009 << 16);
}

void TestFilePublish::gainIsLimited()
{
    std::vector<std::int32_t> loud(48000);
    for (size_t i = 0; i < loud.size(); ++i)
        loud[i] = std::int32_t(
            std::lround(0.99 * 2147483647.0 * std::sin(2 * M_PI * 1000.0 * double(i) / 48000)));
    std::vector<FileToPublish> files { record(makeFile("loud.wav", loud, 1)) };
    initpublish req;
    req.outputFormat = 35;
    req.gainDb = 6;
    req.files = files.data();
    req.fileCount = 1;
    const std::vector<std::int32_t> out = renderAsIs(req);
    QCOMPARE(int(out.size()), 48000);
    std::int64_t peak = 0;
    for (size_t i = 24000; i < out.size(); ++i)
        peak = std::max<std::int64_t>(peak, std::llabs(std::int64_t(out[i])));
    // Held at the limit (+6 dB would be twice full scale), not clipped.
    QVERIFY2(peak <= 2113929216 + 2 && peak > 2000000000, qPrintable(QString::number(peak)));

    // 0 dB: no gain stage, samples unchanged.
    req = initpublish {};
    req.outputFormat = 35;
    req.files = files.data();
    req.fileCount = 1;
    const std::vector<std::int32_t> plain = renderAsIs(req);
    for (size_t i = 0; i < plain.size(); ++i)
        if (plain[i] != (loud[i] & std::int32_t(0xFFFF0000u)))
            QFAIL("0 dB changed a sample");
}

void TestFilePublish::fadeOutEnds_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<double>("lowest");
    QTest::addColumn<double>("highest");
    QTest::newRow("linear") << 0 << 0.0 << 0.0;
    QTest::newRow("quadratic") << 1 << 0.0 << 0.0;
    QTest::newRow("log about -60 dB") << 2 << 0.0005 << 0.002;
}

void TestFilePublish::fadeOutEnds()
{
    QFETCH(int, shape);
    QFETCH(double, lowest);
    QFETCH(double, highest);
    const std::int32_t level = 1 << 30;
    std::vector<std::int32_t> dc(48000, level);
    std::vector<FileToPublish> files { record(makeFile("dc.wav", dc, 1)) };
    initpublish req;
    req.outputFormat = 35;
    req.fades[1] = std::uint32_t(shape) << 24 | 500u; // 500 ms
    req.files = files.data();
    req.fileCount = 1;
    const std::vector<std::int32_t> out = renderAsIs(req);
    QCOMPARE(int(out.size()), 48000);
    QCOMPARE(out[20000], level); // before the fade
    QVERIFY(out[36000] < level); // half-way through it
    const double last = double(out.back()) / level;
    QVERIFY2(last >= lowest && last <= highest, qPrintable(QString::number(last)));
}

void TestFilePublish::shortRenderLevels()
{
    std::vector<std::int32_t> s(1000, 1 << 28);
    std::vector<FileToPublish> files { record(makeFile("short.wav", s, 1)) };
    initpublish req;
    req.outputFormat = 10;
    req.files = files.data();
    req.fileCount = 1;
    publish p(&req);
    int length = 0;
    char ext[5] = {};
    QVERIFY(p.GetHeaderForFiles(&length, ext, true) != nullptr);
    // Without level computing, every peak keeps the "not computed" value.
    while (p.GetDataForFiles(0) != nullptr) { }
    const std::uint8_t *chunk = p.GetLastChunks(&length);
    QVERIFY(chunk != nullptr);
    QCOMPARE(length, 128 + 3 + 1); // 3 peaks and the pad byte of the odd chunk
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(chunk), 4), QByteArray("levl"));
    QCOMPARE(le32(QByteArray(reinterpret_cast<const char *>(chunk), length), 28), 3u);
    for (int k = 0; k < 3; ++k)
        QCOMPARE(chunk[128 + k], std::uint8_t(127));
}

void TestFilePublish::unsupportedRequests()
{
    std::vector<std::int32_t> s(4800, 1 << 20);
    std::vector<FileToPublish> files { record(makeFile("u.wav", s, 1)),
        record(m_tmp.filePath("missing.wav")) };
    // MPEG needs a bit rate and a rate of the standard's tables, the converter rates of 8 to
    // 192 kHz; PCM has no Broadcast Wave form here and FLAC no encoder.
    struct Case
    {
        int kind, format, rate, bitRate;
    };
    for (const Case &c :
        { Case { 0, 0, 48000, 100000 }, Case { 1, 0, 11025, 64000 }, Case { 0, 10, 4000, 0 },
            Case { 0, 23, 400000, 0 }, Case { 1, 10, 48000, 0 }, Case { 0, 19, 48000, 0 } }) {
        initpublish req;
        req.outputKind = c.kind;
        req.outputFormat = c.format;
        req.outputRate = c.rate;
        req.bitRate = c.bitRate;
        req.files = files.data();
        req.fileCount = 1;
        publish p(&req);
        const QByteArray what = QByteArray::number(c.kind) + "/" + QByteArray::number(c.format)
            + "/" + QByteArray::number(c.rate) + "/" + QByteArray::number(c.bitRate);
        QVERIFY2(!p.supported(), what.constData());
        int length = -1;
        char ext[5] = {};
        QVERIFY2(p.GetHeaderForFiles(&length, ext, false) == nullptr, what.constData());
        QCOMPARE(length, 0);
        QVERIFY2(p.GetDataForFiles(0) == nullptr, what.constData());
    }
    {
        // A missing file is skipped and reported; the rest renders.
        initpublish req;
        req.outputFormat = 35;
        req.files = files.data();
        req.fileCount = 2;
        const std::vector<std::int32_t> out = renderAsIs(req);
        QVERIFY(req.error != 0);
        QCOMPARE(int(out.size()), 4800);
    }
    {
        initpublish req;
        publish p(&req);
        QCOMPARE(req.totalFrames, 0);
        QCOMPARE(p.GetDataForFiles(0), nullptr);
    }
}

void TestFilePublish::mpegRender_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("sourceRate");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::newRow("bwf 48k stereo") << 1 << 48000 << 48000 << 2;
    QTest::newRow("bwf 32k mono") << 1 << 32000 << 32000 << 1;
    QTest::newRow("raw 48k stereo") << 0 << 48000 << 48000 << 2;
    QTest::newRow("bwf 44.1k to 48k stereo") << 1 << 44100 << 48000 << 2;
    QTest::newRow("bwf 48k to 44.1k mono") << 1 << 48000 << 44100 << 1;
    QTest::newRow("raw 48k to 32k stereo") << 0 << 48000 << 32000 << 2;
}

void TestFilePublish::mpegRender()
{
    QFETCH(int, kind);
    QFETCH(int, sourceRate);
    QFETCH(int, rate);
    QFETCH(int, channels);
    TK_REQUIRE_PROGRAM(ffmpeg, "ffmpeg", "ffmpeg");
    TK_REQUIRE_PROGRAM(ffprobe, "ffprobe", "ffmpeg");
    const QString tag
        = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    // Two files, 2.5 s in all, not a whole number of encoder frames.
    const std::vector<std::int32_t> a = testSignal(sourceRate + 333, channels, sourceRate);
    const std::vector<std::int32_t> b = testSignal(sourceRate * 3 / 2, channels, sourceRate);
    std::vector<FileToPublish> files { record(makeFile(tag + "_a.wav", a, channels, sourceRate)),
        record(makeFile(tag + "_b.wav", b, channels, sourceRate)) };
    initpublish req;
    req.outputKind = kind;
    req.outputFormat = 0;
    req.outputRate = rate;
    req.bitRate = 128000;
    req.description = "Render test";
    req.country = "DE";
    req.organisation = "TSK";
    const std::uint8_t when[6] = { 10, 20, 30, 24, 1, 31 };
    std::memcpy(req.originTime, when, 6);
    req.files = files.data();
    req.fileCount = 2;
    publish p(&req);
    QVERIFY(p.supported());
    QCOMPARE(req.totalFrames, int(a.size() + b.size()) / channels);
    // Frames at the output rate.
    const int total = int(std::int64_t(req.totalFrames) * rate / sourceRate);
    QCOMPARE(p.outputFrames(), std::int64_t(total));

    int length = -1;
    char ext[5] = {};
    const std::uint8_t *header = p.GetHeaderForFiles(&length, ext, false);
    QByteArray out;
    if (kind == 1) {
        QVERIFY(header != nullptr);
        QCOMPARE(QByteArray(ext), QByteArray(".bwf"));
        out.append(reinterpret_cast<const char *>(header), length);
    } else {
        QCOMPARE(length, 0);
        QCOMPARE(QByteArray(ext), QByteArray(".mp2"));
    }
    const int headerBytes = int(out.size());
    int guard = 0;
    while (WavBuf *block = p.GetDataForFiles(0)) {
        QVERIFY(p.lastBlockBytes() > 0);
        out.append(reinterpret_cast<const char *>(block->data), p.lastBlockBytes());
        QVERIFY(++guard < 1000);
    }
    const int frameBytes = renderfile::MpegFrameBytes(128000, rate);
    const int mpegFrames = (total + 1151) / 1152;
    QCOMPARE(int(out.size()) - headerBytes, mpegFrames * frameBytes);
    if (kind == 1) {
        // The header's sizes and rate match what was written.
        QCOMPARE(le32(out, 4), std::uint32_t(out.size() - 8));
        QCOMPARE(le32(out, headerBytes - 4), std::uint32_t(out.size() - headerBytes));
        const int f = headerBytes - 88;
        QCOMPARE(out.mid(f, 4), QByteArray("fmt "));
        QCOMPARE(le32(out, f + 12), std::uint32_t(rate));
        QCOMPARE(le32(out, f + 56), std::uint32_t(mpegFrames * 1152));
        QVERIFY(out.mid(622, 100).startsWith(QByteArray("A=PCM,F=") + QByteArray::number(sourceRate)
            + ",W=16,M=" + (channels == 2 ? "stereo" : "mono")
            + "\r\nA=PCM,F=" + QByteArray::number(rate) + ","));
        QCOMPARE(le32(out, 358), std::uint32_t((10 * 3600 + 20 * 60 + 30) * std::uint64_t(rate)));
    }
    const QString path = m_tmp.filePath(tag + QLatin1String(ext));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(out);
    }
    QCOMPARE(probe(ffprobe, "stream=codec_name,sample_rate,channels", path),
        QStringLiteral("mp2\n%1\n%2").arg(rate).arg(channels));
    const QString raw = m_tmp.filePath(tag + ".raw");
    const tk::test::ProgramRun dec = tk::test::runProgram(ffmpeg,
        { "-nostdin", "-loglevel", "error", "-y", "-i", path, "-map_channel", "0.0.0", "-f",
            "s16le", raw });
    QVERIFY2(dec.finished && dec.exitCode == 0, dec.err.constData());
    const QByteArray pcm = tk::test::readWholeFile(raw);
    const int decoded = int(pcm.size() / 2);
    QVERIFY2(std::abs(decoded - mpegFrames * 1152) <= 1152, qPrintable(QString::number(decoded)));
    // The left channel is the 1 kHz tone: nearly all the power of a steady half second inside the
    // first file is at 1 kHz.
    const std::vector<double> mid = channelStretch(pcm, 1, 0, rate / 8, rate / 2);
    const double share = toneShare(mid, 1000, rate);
    QVERIFY2(share > 0.8, qPrintable(QStringLiteral("1 kHz share %1").arg(share)));
    QVERIFY2(toneShare(mid, 1060, rate) < 0.05, "the tone moved");
}

void TestFilePublish::resampledPcmRender_data()
{
    QTest::addColumn<int>("sourceRate");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("format");
    QTest::newRow("44.1k to 48k stereo L16") << 44100 << 48000 << 2 << 10;
    QTest::newRow("48k to 32k mono L24") << 48000 << 32000 << 1 << 23;
    QTest::newRow("32k to 44.1k stereo L24") << 32000 << 44100 << 2 << 23;
    QTest::newRow("48k to 44.1k stereo L16") << 48000 << 44100 << 2 << 10;
}

void TestFilePublish::resampledPcmRender()
{
    QFETCH(int, sourceRate);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, format);
    TK_REQUIRE_PROGRAM(sox, "sox", "sox");
    TK_REQUIRE_PROGRAM(ffprobe, "ffprobe", "ffmpeg");
    const QString tag
        = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    // Two files (a block boundary and a file change inside the render), 2.7 s in all.
    const std::vector<std::int32_t> a = testSignal(sourceRate * 3 / 2 + 101, channels, sourceRate);
    const std::vector<std::int32_t> b = testSignal(sourceRate * 6 / 5, channels, sourceRate);
    std::vector<FileToPublish> files { record(makeFile(tag + "_a.wav", a, channels, sourceRate)),
        record(makeFile(tag + "_b.wav", b, channels, sourceRate)) };
    initpublish req;
    req.outputFormat = format;
    req.outputRate = rate;
    req.files = files.data();
    req.fileCount = 2;
    publish p(&req);
    QVERIFY(p.supported());
    QCOMPARE(req.sourceRate, rate); // the caller's record holds the output rate
    const std::int64_t sourceFrames = std::int64_t(a.size() + b.size()) / channels;
    QCOMPARE(std::int64_t(req.totalFrames), sourceFrames);
    const std::int64_t frames = sourceFrames * rate / sourceRate;
    QCOMPARE(p.outputFrames(), frames);

    const QString path = m_tmp.filePath(tag + ".wav");
    QByteArray file;
    int length = 0;
    char ext[5] = {};
    const std::uint8_t *header = p.GetHeaderForFiles(&length, ext, true);
    QVERIFY(header != nullptr);
    QCOMPARE(length, 44);
    QCOMPARE(QByteArray(ext), QByteArray(".wav"));
    file.append(reinterpret_cast<const char *>(header), length);
    qint64 dataBytes = 0;
    int guard = 0;
    while (WavBuf *block = p.GetDataForFiles(1)) {
        file.append(reinterpret_cast<const char *>(block->data), p.lastBlockBytes());
        dataBytes += p.lastBlockBytes();
        QVERIFY(++guard < 1000);
    }
    const std::uint8_t *chunk = p.GetLastChunks(&length);
    QVERIFY(chunk != nullptr);
    file.append(reinterpret_cast<const char *>(chunk), length);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
    }

    // The header promised exactly what was written, at the output rate.
    const int bytes = format == 23 ? 3 : 2;
    QCOMPARE(dataBytes, frames * channels * bytes);
    QCOMPARE(qint64(le32(file, 40)), dataBytes);
    QCOMPARE(le32(file, 4), std::uint32_t(file.size() - 8));
    QCOMPARE(le32(file, 24), std::uint32_t(rate));
    QCOMPARE(le32(file, 28), std::uint32_t(rate * channels * bytes));
    const int levl = 44 + int(dataBytes) + int(dataBytes & 1);
    QCOMPARE(file.mid(levl, 4), QByteArray("levl"));
    QCOMPARE(le32(file, levl + 28), std::uint32_t(frames / 256));

    const tk::test::ProgramRun info = tk::test::runProgram(sox, { "--i", "-s", path });
    QVERIFY2(info.finished && info.exitCode == 0, info.err.constData());
    QCOMPARE(QString::fromUtf8(info.out).trimmed().toLongLong(), frames);
    QCOMPARE(
        QString::fromUtf8(tk::test::runProgram(sox, { "--i", "-r", path }).out).trimmed().toInt(),
        rate);
    QCOMPARE(probe(ffprobe, "stream=sample_rate,channels,bits_per_sample", path),
        QStringLiteral("%1\n%2\n%3").arg(rate).arg(channels).arg(bytes * 8));

    SF_INFO sfi {};
    SNDFILE *sf = sf_open(path.toLocal8Bit().constData(), SFM_READ, &sfi);
    QVERIFY2(sf != nullptr, sf_strerror(nullptr));
    auto closer = qScopeGuard([&] { sf_close(sf); });
    QCOMPARE(sfi.frames, sf_count_t(frames));
    QCOMPARE(sfi.samplerate, rate);
    std::vector<int> back(size_t(frames) * size_t(channels));
    QCOMPARE(sf_readf_int(sf, back.data(), sfi.frames), sf_count_t(frames));

    // The tones keep their pitch and level: a steady half second inside each file.
    for (const int from : { rate / 4,
             int(std::int64_t(a.size() / size_t(channels)) * rate / sourceRate) + rate / 4 }) {
        for (int c = 0; c < channels; ++c) {
            std::vector<double> x;
            double peak = 0;
            for (int f = from; f < from + rate / 2; ++f) {
                x.push_back(back[size_t(f * channels + c)] / 2147483648.0);
                peak = std::max(peak, std::fabs(x.back()));
            }
            const double hz = c == 0 ? 1000 : 440;
            const double share = toneShare(x, hz, rate);
            QVERIFY2(share > 0.95,
                qPrintable(
                    QStringLiteral("channel %1 at %2: share %3").arg(c).arg(from).arg(share)));
            QVERIFY2(toneShare(x, hz * 1.05, rate) < 0.05, "the tone moved");
            const double want = c == 0 ? 0.5 : 0.1;
            QVERIFY2(std::fabs(peak - want) < want * 0.03,
                qPrintable(QStringLiteral("channel %1 peak %2").arg(c).arg(peak)));
        }
    }
    // Peaks are the output's own, per channel (the filter rings a little at the step where
    // one file's tone ends and the next begins, so those peaks are left out).
    const int change = int(std::int64_t(a.size() / size_t(channels)) * rate / sourceRate / 256);
    for (int k = 4; k < int(frames / 256) - 4; ++k) {
        if (std::abs(k - change) <= 3)
            continue;
        const int left = std::uint8_t(file[levl + 128 + k * channels]);
        QVERIFY2(left >= 124 && left <= 129,
            qPrintable(QStringLiteral("left %1 at %2").arg(left).arg(k)));
        if (channels == 2) {
            const int right = std::uint8_t(file[levl + 128 + k * channels + 1]);
            QVERIFY2(right >= 23 && right <= 27,
                qPrintable(QStringLiteral("right %1 at %2").arg(right).arg(k)));
        }
    }
}

void TestFilePublish::aacRender_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("sourceRate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bitRate");
    QTest::addColumn<QString>("profile");
    // ffprobe names a mono HE-AAC stream HE-AACv2 (it cannot rule parametric stereo out).
    QTest::newRow("HE-AAC 48k stereo") << 3 << 48000 << 2 << 64000 << "HE-AAC";
    QTest::newRow("HE-AAC 44.1k to 48k mono") << 3 << 44100 << 1 << 48000 << "HE-AAC(v2)?";
    QTest::newRow("HE-AACv2 48k mono") << 4 << 48000 << 1 << 32000 << "HE-AACv2";
}

void TestFilePublish::aacRender()
{
    QFETCH(int, format);
    QFETCH(int, sourceRate);
    QFETCH(int, channels);
    QFETCH(int, bitRate);
    QFETCH(QString, profile);
    TK_REQUIRE_PROGRAM(ffmpeg, "ffmpeg", "ffmpeg");
    TK_REQUIRE_PROGRAM(ffprobe, "ffprobe", "ffmpeg");
    const QString tag
        = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    const int rate = 48000;
    const std::vector<std::int32_t> a = testSignal(sourceRate * 2, channels, sourceRate);
    const std::vector<std::int32_t> b = testSignal(sourceRate / 2 + 77, channels, sourceRate);
    std::vector<FileToPublish> files { record(makeFile(tag + "_a.wav", a, channels, sourceRate)),
        record(makeFile(tag + "_b.wav", b, channels, sourceRate)) };
    initpublish req;
    req.outputFormat = format;
    req.outputRate = rate;
    req.bitRate = bitRate;
    req.files = files.data();
    req.fileCount = 2;
    filepublish owner(&req);
    QVERIFY(!owner.empty());
    QVERIFY(owner.render()->supported());
    int length = -1;
    char ext[5] = {};
    QCOMPARE(owner.GetHeaderForFiles(&length, ext, false), nullptr);
    QCOMPARE(length, 0);
    QCOMPARE(QByteArray(ext), QByteArray(".aac"));
    QByteArray out;
    int guard = 0;
    while (WavBuf *block = owner.GetDataForFiles(0)) {
        QVERIFY(owner.lastBlockBytes() > 0);
        out.append(reinterpret_cast<const char *>(block->data), owner.lastBlockBytes());
        QVERIFY(++guard < 1000);
    }
    QCOMPARE(owner.GetStatus()->framesDone, req.totalFrames);
    // ADTS frames from the first byte.
    QVERIFY(out.size() > 1000);
    QCOMPARE(std::uint8_t(out[0]), std::uint8_t(0xFF));
    QCOMPARE(std::uint8_t(out[1]) & 0xF6, 0xF0);
    const QString path = m_tmp.filePath(tag + ".aac");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(out);
    }
    const QString named = probe(ffprobe, "stream=codec_name,profile", path);
    QVERIFY2(QRegularExpression(QStringLiteral("^aac\n%1$").arg(profile)).match(named).hasMatch(),
        qPrintable(named));
    const QString raw = m_tmp.filePath(tag + ".raw");
    const tk::test::ProgramRun dec = tk::test::runProgram(ffmpeg,
        { "-nostdin", "-loglevel", "error", "-y", "-i", path, "-ar", "48000", "-ac", "1", "-f",
            "s16le", raw });
    QVERIFY2(dec.finished && dec.exitCode == 0, dec.err.constData());
    const QByteArray pcm = tk::test::readWholeFile(raw);
    const double seconds = double(pcm.size()) / 2.0 / rate;
    const double want = double(req.totalFrames) / sourceRate;
    // The encoder's delay and closing frames add a little.
    QVERIFY2(seconds > want - 0.05 && seconds < want + 0.35,
        qPrintable(QStringLiteral("%1 s decoded, %2 s rendered").arg(seconds).arg(want)));
    // The first file's left channel is a 1 kHz tone: a steady second in its middle. Mixed to
    // mono, a stereo render adds the quieter 440 Hz tone of the right channel.
    const std::vector<double> x = channelStretch(pcm, 1, 0, rate / 2, rate);
    const double share = toneShare(x, 1000, rate);
    const double floor = channels == 2 ? 0.75 : 0.9;
    QVERIFY2(share > floor, qPrintable(QStringLiteral("1 kHz share %1").arg(share)));
    QVERIFY2(toneShare(x, 1060, rate) < 0.05, "the tone moved");
}

void TestFilePublish::mixedRateRender()
{
    TK_REQUIRE_PROGRAM(sox, "sox", "sox");
    // A 48 kHz file, then one at 44.1 kHz and a mono one at 32 kHz: the later files are
    // converted to the first file's rate and keep their pitch and length.
    struct Source
    {
        int rate, channels, frames;
    };
    const Source sources[] = { { 48000, 2, 48000 }, { 44100, 2, 52920 }, { 32000, 1, 25600 } };
    std::vector<FileToPublish> files;
    for (const Source &src : sources)
        files.push_back(record(makeFile(QStringLiteral("mixed_%1.wav").arg(src.rate),
            testSignal(src.frames, src.channels, src.rate), src.channels, src.rate)));
    initpublish req;
    req.outputFormat = 23;
    req.outputRate = 48000;
    req.files = files.data();
    req.fileCount = 3;
    publish p(&req);
    QVERIFY(p.supported());
    QCOMPARE(req.totalFrames, 48000 + 57600 + 38400);
    QCOMPARE(req.channels, 2);

    const QString path = m_tmp.filePath("mixed.wav");
    QByteArray file;
    int length = 0;
    char ext[5] = {};
    const std::uint8_t *header = p.GetHeaderForFiles(&length, ext, false);
    QVERIFY(header != nullptr);
    file.append(reinterpret_cast<const char *>(header), length);
    int guard = 0;
    while (WavBuf *block = p.GetDataForFiles(0)) {
        file.append(reinterpret_cast<const char *>(block->data), p.lastBlockBytes());
        QVERIFY(++guard < 1000);
    }
    QCOMPARE(p.GetStatus()->framesDone, req.totalFrames);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    QCOMPARE(le32(file, 40), std::uint32_t(144000 * 2 * 3));
    QCOMPARE(le32(file, 4), std::uint32_t(file.size() - 8));
    const tk::test::ProgramRun info = tk::test::runProgram(sox, { "--i", "-s", path });
    QVERIFY2(info.finished && info.exitCode == 0, info.err.constData());
    QCOMPARE(QString::fromUtf8(info.out).trimmed().toInt(), 144000);

    SF_INFO sfi {};
    SNDFILE *sf = sf_open(path.toLocal8Bit().constData(), SFM_READ, &sfi);
    QVERIFY2(sf != nullptr, sf_strerror(nullptr));
    auto closer = qScopeGuard([&] { sf_close(sf); });
    std::vector<int> back(size_t(sfi.frames) * 2);
    QCOMPARE(sf_readf_int(sf, back.data(), sfi.frames), sf_count_t(144000));
    // A steady half second in the middle of each file's stretch.
    const int starts[] = { 0, 48000, 48000 + 57600 };
    const int lengths[] = { 48000, 57600, 38400 };
    for (int k = 0; k < 3; ++k) {
        for (int c = 0; c < 2; ++c) {
            std::vector<double> x;
            double peak = 0;
            const int from = starts[k] + lengths[k] / 2 - 12000;
            for (int f = from; f < from + 24000; ++f) {
                x.push_back(back[size_t(f * 2 + c)] / 2147483648.0);
                peak = std::max(peak, std::fabs(x.back()));
            }
            const bool mono = sources[k].channels == 1;
            const double hz = c == 0 || mono ? 1000 : 440;
            const double share = toneShare(x, hz, 48000);
            QVERIFY2(share > 0.95,
                qPrintable(
                    QStringLiteral("file %1 channel %2: share %3").arg(k).arg(c).arg(share)));
            QVERIFY2(toneShare(x, hz * 1.05, 48000) < 0.05, "the tone moved");
            const double want = c == 0 || mono ? 0.5 : 0.1;
            QVERIFY2(std::fabs(peak - want) < want * 0.03,
                qPrintable(QStringLiteral("file %1 channel %2 peak %3").arg(k).arg(c).arg(peak)));
        }
    }
}

void TestFilePublish::zeroDataAndOwner()
{
    // An empty owner answers with nothing.
    filepublish none(nullptr);
    QVERIFY(none.empty());
    int length = -1;
    char ext[5] = {};
    QCOMPARE(none.GetHeader(&length, ext), nullptr);
    QCOMPARE(length, 0);
    length = -1;
    QCOMPARE(none.GetHeaderForFiles(&length, ext, true), nullptr);
    QCOMPARE(length, 0);
    QCOMPARE(none.GetDataForFiles(1), nullptr);
    QCOMPARE(none.GetStatus(), nullptr);
    length = 7;
    QCOMPARE(none.GetLastChunks(&length), nullptr);
    QCOMPARE(length, 7);
    QCOMPARE(none.Convert(nullptr), 0);
    QCOMPARE(none.lastBlockBytes(), 0);

    // An owner renders exactly as the render it holds.
    const std::vector<std::int32_t> s = testSignal(30000, 2, 48000);
    std::vector<FileToPublish> files { record(makeFile("owner.wav", s, 2)) };
    initpublish req;
    req.outputFormat = 10;
    req.outputRate = 48000;
    req.files = files.data();
    req.fileCount = 1;
    filepublish owner(&req);
    QCOMPARE(req.totalFrames, 30000);
    const std::uint8_t *header = owner.GetHeaderForFiles(&length, ext, false);
    QVERIFY(header != nullptr);
    QCOMPARE(length, 44);
    QCOMPARE(le32(QByteArray(reinterpret_cast<const char *>(header), 44), 40), 30000u * 4);
    QByteArray data;
    while (WavBuf *b = owner.GetDataForFiles(0))
        data.append(reinterpret_cast<const char *>(b->data), owner.lastBlockBytes());
    QCOMPARE(data.size(), 30000 * 4);
    for (int i = 0; i < 30000 * 2; i += 997) {
        const std::int16_t v = std::int16_t(le16(data, 2 * i));
        QCOMPARE(v, std::int16_t(s[size_t(i)] >> 16));
    }
    QCOMPARE(owner.GetStatus()->framesDone, 30000);

    // The closing silence of a play: 16384 frames of the output channels, held.
    WavBuf *zero = owner.render()->GetZeroData();
    QVERIFY(zero != nullptr);
    QCOMPARE(zero->frames, 16384);
    QCOMPARE(zero->channels, 2);
    QCOMPARE(zero->inUse.load(), 1);
    for (int i = 0; i < 16384 * 2; ++i)
        if (zero->data[i] != 0)
            QFAIL("the silent block is not silent");
}

void TestFilePublish::writeNewParts()
{
    TK_REQUIRE_PROGRAM(sox, "sox", "sox");
    const std::vector<std::int32_t> s = testSignal(48000, 1, 48000);
    const QString a = makeFile("parts_a.wav", s, 1);
    const QString b = makeFile("parts_b.wav", s, 1);
    std::vector<FileToPublish> edited { record(a), record(b), record(m_tmp.filePath("gone.wav")) };
    edited[0].parts = { FilePart { 0, 1000, 9000, 0 }, FilePart { 0, 20000, 30000, 0 } };
    const QByteArray untouched = tk::test::readWholeFile(b);

    // Only the first file's list differs from the file's own (one part over the whole file):
    // the second gives none, the missing file is passed over.
    filepublish owner(nullptr);
    QCOMPARE(owner.WriteNewParts(edited.data(), 3), 1);
    QCOMPARE(tk::test::readWholeFile(b), untouched);

    // The file now carries the parts, still reads as the same audio, and a render takes them.
    std::vector<FileToPublish> again { record(a) };
    initpublish req;
    req.outputKind = -1;
    req.files = again.data();
    req.fileCount = 1;
    {
        publish reading(&req);
    }
    QCOMPARE(again[0].parts.size(), size_t(2));
    QCOMPARE(again[0].parts[0].start, std::int64_t(1000));
    QCOMPARE(again[0].parts[0].end, std::int64_t(9000));
    QCOMPARE(again[0].parts[1].start, std::int64_t(20000));
    QCOMPARE(again[0].parts[1].end, std::int64_t(30000));
    QCOMPARE(req.totalFrames, 8000 + 10000);
    const tk::test::ProgramRun info = tk::test::runProgram(sox, { "--i", "-s", a });
    QVERIFY2(info.finished && info.exitCode == 0, info.err.constData());
    QCOMPARE(QString::fromUtf8(info.out).trimmed().toInt(), 48000);

    // The same lists again (b's given as its own): nothing to write.
    edited[1].parts = { FilePart { 0, 0, 48000, 0 } };
    const QByteArray written = tk::test::readWholeFile(a);
    QCOMPARE(owner.WriteNewParts(edited.data(), 3), 0);
    QCOMPARE(tk::test::readWholeFile(a), written);
    QCOMPARE(tk::test::readWholeFile(b), untouched);
}

QTEST_GUILESS_MAIN(TestFilePublish)
#include "tst_filepublish.moc"

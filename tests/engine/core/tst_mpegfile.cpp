// Tests of MPEG file decoding: the frame search past a leading tag, Layer II and Layer III files
// made by ffmpeg and twolame decoded to the last frame against ffmpeg's decoding, WAVE files with
// PCM or MPEG audio, progress, and files that hold nothing to decode.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <vector>

#include "engine/codecs/mpegenc.h"
#include "engine/core/mpegfile.h"
#include "tests/support/testsupport.h"

namespace {

using namespace tk::test;

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

struct FileResult
{
    std::vector<int16_t> samples; // top 16 bits of what GetData gave
    int calls = 0;
    std::vector<int> progress;
};

FileResult decodeAll(DecodeFile &d)
{
    FileResult r;
    for (;;) {
        DecodeFile::Output *o = d.GetData();
        if (!o || o->frames == 0)
            break;
        ++r.calls;
        for (int i = 0; i < o->frames * d.channels(); ++i) {
            if ((o->samples[i] & 0xFFFF) != 0)
                return FileResult(); // not 16-bit values widened: a fault
            r.samples.push_back(static_cast<int16_t>(o->samples[i] >> 16));
        }
        r.progress.push_back(d.Progress());
        if (r.calls > 100000)
            break;
    }
    return r;
}

// The SNR of a against the reference, sample by sample.
double snrAgainst(const std::vector<int16_t> &a, const QByteArray &ref)
{
    const auto *b = reinterpret_cast<const int16_t *>(ref.constData());
    const size_t n = std::min(a.size(), size_t(ref.size() / 2));
    double sig = 0;
    double err = 0;
    for (size_t i = 0; i < n; ++i) {
        sig += double(b[i]) * b[i];
        err += double(a[i] - b[i]) * (a[i] - b[i]);
    }
    return 10.0 * std::log10(std::max(sig, 1.0) / std::max(err, 1.0));
}

QByteArray ffmpegPcm(const QString &ffmpeg, const QString &path)
{
    const ProgramRun run
        = runProgram(ffmpeg, { "-nostdin", "-v", "error", "-i", path, "-f", "s16le", "pipe:1" });
    return run.finished && run.exitCode == 0 ? run.out : QByteArray();
}

} // namespace

class TestMpegFile : public QObject
{
    Q_OBJECT

private slots:
    void peerFilesDecodeToTheLastFrame_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("frameBytes"); // of an unpadded frame
        QTest::addColumn<int>("frameSamples");
        QTest::addColumn<int>("kbps");
        QTest::addColumn<int>("tagBytes");
        QTest::addColumn<double>("minSnr");
        // libmad and ffmpeg agree closely: measured 72.2 to 76.1 dB on Layer II, 94.9 dB on
        // Layer III.
        QTest::newRow("mp2 48k 192 stereo, 1000-byte tag")
            << "mp2" << 48000 << 2 << 576 << 1152 << 192 << 1000 << 60.0;
        QTest::newRow("mp2 44.1k 128 stereo padded")
            << "mp2" << 44100 << 2 << 417 << 1152 << 128 << 0 << 60.0;
        QTest::newRow("twolame 44.1k 192 mono padded")
            << "twolame" << 44100 << 1 << 626 << 1152 << 192 << 37 << 60.0;
        QTest::newRow("mp3 24k 64 mono (MPEG-2 Layer III)")
            << "mp3" << 24000 << 1 << 192 << 576 << 64 << 0 << 70.0;
        QTest::newRow("mp2 in wav 48k 128 stereo")
            << "wav" << 48000 << 2 << 384 << 1152 << 128 << 0 << 60.0;
    }
    void peerFilesDecodeToTheLastFrame()
    {
        QFETCH(QString, kind);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(int, frameBytes);
        QFETCH(int, frameSamples);
        QFETCH(int, tagBytes);
        QFETCH(double, minSnr);
        TK_REQUIRE_PROGRAM(ffmpeg, "ffmpeg", "ffmpeg");
        TK_REQUIRE_PROGRAM(twolame, "twolame", "twolame");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString source = QString("sine=f=700:r=%1:d=2.5").arg(rate);
        const QString made = dir.filePath(kind == "wav" ? "made.wav" : "made.bin");
        QStringList args { "-nostdin", "-v", "error", "-f", "lavfi", "-i", source, "-ac",
            QString::number(channels) };
        QFETCH(int, kbps);
        if (kind == "mp2" || kind == "wav")
            args << "-c:a"
                 << "mp2"
                 << "-b:a" << QString("%1k").arg(kbps) << "-f" << (kind == "wav" ? "wav" : "mp2")
                 << made;
        else if (kind == "mp3")
            args << "-c:a"
                 << "libmp3lame"
                 << "-b:a" << QString("%1k").arg(kbps) << "-write_xing"
                 << "0"
                 << "-id3v2_version"
                 << "0"
                 << "-f"
                 << "mp3" << made;
        else
            args << "-f"
                 << "s16le" << dir.filePath("in.raw");
        ProgramRun run = runProgram(ffmpeg, args);
        QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
        if (kind == "twolame") {
            run = runProgram(twolame,
                { "--raw-input", "--samplerate", QString::number(rate), "--channels", "1",
                    "--bitrate", QString::number(kbps), "--mode", "m", "--padding", "--quiet",
                    dir.filePath("in.raw"), made });
            QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
        }
        QByteArray bytes = readWholeFile(made);
        QVERIFY(!bytes.isEmpty());
        const QByteArray reference = ffmpegPcm(ffmpeg, made);
        QVERIFY(!reference.isEmpty());
        QString path = made;
        if (tagBytes > 0) {
            // A tag in front, with bytes that look like the start of a header.
            QByteArray tag(tagBytes, 'x');
            tag[10] = char(0xFF);
            tag[11] = char(0xFD);
            bytes.prepend(tag);
            path = dir.filePath("tagged.mp2");
            QVERIFY(writeFile(path, bytes));
        }

        DecodeFile d(path.toLocal8Bit().constData());
        QVERIFY(!d.isPcm());
        QCOMPARE(d.channels(), channels);
        QCOMPARE(d.sampleRate(), rate);
        QVERIFY2(d.firstFrameBytes() == frameBytes || d.firstFrameBytes() == frameBytes + 1,
            qPrintable(QString::number(d.firstFrameBytes())));
        const FileResult r = decodeAll(d);
        QVERIFY(r.calls > 0);
        // Every frame, the last one included, gives as many samples as ffmpeg decodes.
        QCOMPARE(int(r.samples.size()), int(reference.size() / 2));
        QCOMPARE(int(r.samples.size()) % (frameSamples * channels), 0);
        const double snr = snrAgainst(r.samples, reference);
        qInfo("%s: %d frames, %.1f dB against ffmpeg", qPrintable(kind), r.calls, snr);
        QVERIFY2(snr > minSnr, qPrintable(QString::number(snr)));
        QCOMPARE(r.progress.back(), 100);
        QCOMPARE(d.errorCount(), 0);
    }

    void pcmWaveIsReportedAsPcm()
    {
        TK_REQUIRE_PROGRAM(ffmpeg, "ffmpeg", "ffmpeg");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char *name : { "pcm.wav", "PCM.BWF" }) {
            const QString path = dir.filePath(name);
            const ProgramRun run = runProgram(ffmpeg,
                { "-nostdin", "-v", "error", "-f", "lavfi", "-i", "sine=f=500:r=48000:d=0.5",
                    "-c:a", "pcm_s16le", "-f", "wav", path });
            QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
            DecodeFile d(path.toLocal8Bit().constData());
            QVERIFY(d.isPcm());
            QCOMPARE(d.channels(), 0);
            QCOMPARE(d.GetData()->frames, 0);
        }
    }

    void progressRunsToTheEnd()
    {
        // Our own 48 kHz 256 kbit/s frames: 1302 of 768 bytes and 64 bytes of filling make a
        // 1,000,000-byte file.
        QByteArray bytes;
        tk::MPegEncoder e;
        QCOMPARE(e.MPegInit([&](const unsigned char *p,
                                int n) { bytes.append(reinterpret_cast<const char *>(p), n); },
                     1, 11, 1),
            0);
        for (int f = 0; f < 1302; ++f) {
            for (int i = 0; i < 1152; ++i)
                e.mpegCVinBuffers[0][i] = e.mpegCVinBuffers[1][i]
                    = static_cast<int16_t>(8000.0 * std::sin(0.05 * (f * 1152 + i)));
            e.MPegConvert();
        }
        e.MPegExit();
        bytes.append(QByteArray(64, '\0'));
        QCOMPARE(bytes.size(), 1000000);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("progress.mp2");
        QVERIFY(writeFile(path, bytes));
        DecodeFile d(path.toLocal8Bit().constData());
        QCOMPARE(d.channels(), 2);
        QCOMPARE(d.sampleRate(), 48000);
        const FileResult r = decodeAll(d);
        // The filling at the end is no frame, so the last frame is followed by neither a header
        // nor the end of the file: decoding stops before it.
        QCOMPARE(r.calls, 1301);
        bool half = false;
        for (size_t i = 1; i < r.progress.size(); ++i) {
            QVERIFY(r.progress[i] >= r.progress[i - 1]);
            half = half || r.progress[i] == 50;
        }
        QVERIFY(half);
        QCOMPARE(r.progress.back(), 100);
    }

    void brokenFrameEndsDecoding()
    {
        QByteArray bytes;
        tk::MPegEncoder e;
        QCOMPARE(e.MPegInit([&](const unsigned char *p,
                                int n) { bytes.append(reinterpret_cast<const char *>(p), n); },
                     0, 7, 0),
            0);
        for (int f = 0; f < 20; ++f)
            e.MPegConvert();
        e.MPegExit();
        QCOMPARE(bytes.size(), 20 * 417);
        bytes[10 * 417 + 1] = char(0xF9); // frame 10: reserved layer
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("broken.mp2");
        QVERIFY(writeFile(path, bytes));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        DecodeFile d(path.toLocal8Bit().constData());
        QCOMPARE(d.channels(), 1);
        QCOMPARE(d.sampleRate(), 44100);
        const FileResult r = decodeAll(d);
        QCOMPARE(r.calls, 9); // frame 9 is followed by no valid header
        QCOMPARE(d.GetData()->frames, 0); // and it does not resume
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList { "broken.mp2" });
    }

    void nothingToDecode_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        QByteArray noise(20000, '\0');
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919) ^ (i >> 3));
        QByteArray oneFrame(768, '\0');
        oneFrame[0] = char(0xFF);
        oneFrame[1] = char(0xFD);
        oneFrame[2] = char(0xC4);
        oneFrame[3] = char(0x04);
        QTest::newRow("noise") << noise << "noise.mp2";
        QTest::newRow("one frame, no second") << oneFrame << "single.mp2";
        QTest::newRow("empty") << QByteArray() << "empty.mp2";
        QTest::newRow("wav with junk") << noise << "junk.wav";
        QTest::newRow("short path") << oneFrame << "a.b";
        QTest::newRow("missing") << QByteArray() << "";
    }
    void nothingToDecode()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString path = dir.filePath(name.isEmpty() ? "missing.mp2" : name);
        if (!name.isEmpty())
            QVERIFY(writeFile(path, content));
        if (name == "a.b") {
            QVERIFY(QDir::setCurrent(dir.path()));
            path = name;
        }
        DecodeFile d(path.toLocal8Bit().constData());
        QCOMPARE(d.channels(), 0);
        QVERIFY(!d.isPcm());
        QCOMPARE(d.GetData()->frames, 0);
        QVERIFY(d.Progress() >= 0);
        QVERIFY(QDir::setCurrent(QDir::tempPath()));
    }

    void headerLengths()
    {
        const unsigned char l2[4] = { 0xFF, 0xFD, 0xC4, 0x04 };
        const unsigned char l3lsf[4] = { 0xFF, 0xF3, 0x84, 0xC4 };
        const unsigned char padded[4] = { 0xFF, 0xFD, 0x82, 0x04 };
        const unsigned char reserved[4] = { 0xFF, 0xF9, 0xC4, 0x04 };
        QCOMPARE(DecodeFile::GetMfb(l2), 768);
        QCOMPARE(DecodeFile::GetMfb(l3lsf), 192);
        QCOMPARE(DecodeFile::GetMfb(padded), 418);
        QCOMPARE(DecodeFile::GetMfb(reserved), 0);
        QCOMPARE(DecodeFile::GetMfb(nullptr), 0);
    }
};

QTEST_GUILESS_MAIN(TestMpegFile)
#include "tst_mpegfile.moc"

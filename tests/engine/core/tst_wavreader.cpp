// Tests of the WAVE reader: files made by sox and ffmpeg, malformed files, pad bytes, levels
// computed without touching the file, blocks and channel mapping, parts, and part lists and
// levels written back.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <climits>
#include <cstring>
#include <vector>

#include "engine/codecs/playrecord.h"
#include "engine/codecs/recordfile.h"
#include "engine/core/wavreader.h"
#include "tests/support/testsupport.h"

namespace {

using Samples = std::vector<int32_t>;

// Low byte first, as RIFF stores numbers: 0x1234 becomes 34 12. Bits above the sixteenth are
// dropped by the casts, so callers may pass wider or negative values on purpose.
QByteArray le16(quint32 v)
{
    return QByteArray(1, char(v)) + char(v >> 8);
}

// Low half first, so 0x12345678 becomes 78 56 34 12.
QByteArray le32(quint32 v)
{
    return le16(v & 0xFFFF) + le16(v >> 16);
}

// Reads back what le32 writes. Each byte goes through quint8 first, since a plain char of 0xFF
// could be widened as -1 and set all the higher bits. The caller has to make sure that four bytes
// are there.
quint32 rd32(const QByteArray &b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8
        | quint32(quint8(b[at + 2])) << 16 | quint32(quint8(b[at + 3])) << 24;
}

// The size field counts the body alone, never the pad byte: a body of 3 bytes gives 8 + 3 + 1 = 12
// bytes with a stated size of 3. With pad false an odd chunk is followed directly by the next one.
QByteArray chunk(const QByteArray &id, const QByteArray &body, bool pad = true)
{
    QByteArray c = id + le32(quint32(body.size())) + body;
    if (pad && (body.size() & 1))
        c.append('\0');
    return c;
}

// Builds the 16 bytes of a plain fmt body. A negative blockAlign means the matching value, 2 × 16
// / 8 = 4 for 16-bit stereo; a given one allows headers that contradict themselves.
QByteArray fmtBody(int tag, int channels, int rate, int bits, int blockAlign = -1)
{
    if (blockAlign < 0)
        blockAlign = channels * bits / 8;
    return le16(quint32(tag)) + le16(quint32(channels)) + le32(quint32(rate))
        + le32(quint32(rate * blockAlign)) + le16(quint32(blockAlign)) + le16(quint32(bits));
}

// The body has 40 bytes: 16 as in fmtBody, the extension size 22, and the 22 bytes that follow it.
// These are valid bits (2), speaker mask (4), sub-format tag (2) and the fixed tail (14).
QByteArray extensibleFmt(int channels, int rate, int bits, quint32 mask, int subTag)
{
    static const QByteArray guidTail = QByteArray::fromHex("000000001000800000aa00389b71");
    return fmtBody(0xFFFE, channels, rate, bits) + le16(22) + le16(quint32(bits)) + le32(mask)
        + le16(quint32(subTag)) + guidTail;
}

QByteArray riff(const QByteArray &chunks)
{
    // The RIFF size leaves out its own 8-byte header but counts "WAVE", hence the 4 on top of the
    // chunks. It always equals the file size minus 8.
    return "RIFF" + le32(quint32(chunks.size() + 4)) + "WAVE" + chunks;
}

// 16-bit samples: frame f, channel c holds f * 8 + c (small, distinct).
QByteArray pcm16(int frames, int channels)
{
    QByteArray d;
    // With up to eight channels the values do not collide within a frame. From frame 4096 on, f ×
    // 8 passes 32767 and reads as negative, and from frame 8192 on the values repeat; pcm16Sample
    // wraps in the same way.
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            d += le16(quint32(f * 8 + c));
    return d;
}

// The engine sample the reader makes of pcm16's value at frame f, channel c.
int32_t pcm16Sample(int f, int c)
{
    // The cast to int16_t gives the sign that the reader sees, and the factor 65536 moves the
    // value into the upper half of a 32-bit sample. Frame 99, channel 0 gives 792 × 65536.
    return int32_t(int16_t(quint16(f * 8 + c))) * 65536;
}

// A file record for WriteNewParts: the path and parts (first frame, end frame).
FileToPublish withParts(const QByteArray &path, const QList<QPair<qint64, qint64>> &parts)
{
    FileToPublish record;
    // Copies at most one byte less than the field holds, so the last byte is never written here. A
    // longer path would be cut.
    std::strncpy(record.path, path.constData(), sizeof record.path - 1);
    for (const auto &p : parts)
        record.parts.push_back({ 0, p.first, p.second, 0 });
    return record;
}

// The path travels in the record, so r may be a reader that has not been given a file yet.
bool write(readwavefile &r, const QByteArray &path, const QList<QPair<qint64, qint64>> &parts)
{
    const FileToPublish record = withParts(path, parts);
    return r.WriteNewParts(&record);
}

// Returns a null string on failure. On success the QFile is closed, and so flushed, when the
// function returns, and a reader opened afterwards sees the whole content.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

// The result is mostly used as local(path).constData() within one call. That pointer is valid only
// until the end of the statement, so a reader cannot keep it.
QByteArray local(const QString &path)
{
    return QFile::encodeName(path);
}

// Reads the whole file through GetBuf: samples and block sizes.
Samples readAll(readwavefile &r, int outChannels, QList<int> *blockFrames = nullptr)
{
    // The result may be longer than the file, since the silence that fills up a short last block
    // is kept: 100 frames come back as 256. Callers compare the leading part or expect the filled
    // length.
    Samples all;
    r.StartFile(false);
    // An outChannels of 0 asks for the layout of the file, so the number of samples per frame
    // comes from the reader.
    const int perFrame = outChannels == 0 ? r.channels() : outChannels;
    // GetBuf goes on delivering silent blocks after the end of the audio, so the loop stops by
    // counting samples. The guard bounds it should the count never be reached.
    for (int guard = 0; guard < 10000; ++guard) {
        WavBuf *b = r.GetBuf(outChannels);
        if (!b)
            break;
        if (blockFrames)
            blockFrames->append(b->frames);
        all.insert(all.end(), b->data, b->data + size_t(b->frames) * size_t(perFrame));
        // Gives the block back to the pool. If it were kept, GetBuf would return null after 32
        // blocks and a longer file would seem to end there.
        b->inUse = 0;
        if (r.totalFrames() == 0 || all.size() >= size_t(r.totalFrames()) * size_t(perFrame))
            break;
    }
    r.StopFile();
    return all;
}

// Copies the bytes unchanged, so the raw data must already have this machine's byte order, which
// sox uses for raw output by default. An incomplete last sample is dropped.
Samples fromRaw32(const QByteArray &raw)
{
    Samples s(size_t(raw.size()) / 4);
    std::memcpy(s.data(), raw.constData(), s.size() * 4);
    return s;
}

// The peak bytes for 32-bit samples: per 256 frames and channel the largest magnitude (-2^31
// counts as 2^31 - 1) >> 23, and one more peak frame of zeros.
std::vector<uint8_t> peaksOf(const Samples &s, int channels)
{
    const size_t frames = s.size() / size_t(channels);
    // 1000 frames give 1000 / 256 + 1 = 4 peak frames. The 232 frames left over after the third
    // full block are not measured, and the fourth peak frame stays 0.
    std::vector<uint8_t> peaks((frames / 256 + 1) * size_t(channels), 0);
    for (size_t b = 0; b < frames / 256; ++b) {
        for (int c = 0; c < channels; ++c) {
            // Works in 64 bits because the magnitude of -2^31 does not fit 32. It is then limited
            // to 2^31 - 1, and shifting by 23 keeps the result in 0 to 255.
            qint64 largest = 0;
            for (size_t f = b * 256; f < (b + 1) * 256; ++f)
                largest = std::max(largest,
                    std::min<qint64>(qAbs(qint64(s[f * size_t(channels) + size_t(c)])), INT_MAX));
            peaks[b * size_t(channels) + size_t(c)] = uint8_t(largest >> 23);
        }
    }
    return peaks;
}

// State of a file before and after reading. The time is kept beside the bytes because writing the
// same bytes again would not show in the content.
struct Snapshot
{
    QByteArray bytes;
    QDateTime modified;
};

Snapshot snapshot(const QString &path)
{
    return { tk::test::readWholeFile(path),
        QFileInfo(path).fileTime(QFileDevice::FileModificationTime) };
}

// A recording made by the recorder: 24-bit mono of the given frames.
QString record(const QTemporaryDir &dir, const QString &base, const Samples &s, int channels)
{
    recordfile r(dir.path(), base, 1, QStringLiteral("%b_%n"));
    initplay fmt;
    fmt.channels = channels;
    fmt.sampleRate = 48000;
    // 24 bits keep the upper three bytes of each 32-bit sample, so the lowest eight bits of s do
    // not survive the recording.
    fmt.bits = 24;
    if (r.hasError() || !r.StartFile(&fmt))
        return QString();
    // newdata counts frames, not single samples, hence the division by the channel count.
    r.newdata(s.data(), int(s.size()) / channels, channels);
    r.writeBuff();
    // The name is asked for only after a StopFile that returned 1. Any failure gives a null
    // string, which callers test with isEmpty.
    return r.StopFile() == 1 ? r.FullFileName() : QString();
}

} // namespace

// The cases write a small file, let a reader parse it, and compare header values, samples, levels
// or parts with numbers worked out independently. Cases that change files use a directory of their
// own.
class TstWavReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Files from two independent writers, in every width and 1 to 8 channels (sox and ffmpeg
    // write WAVE_FORMAT_EXTENSIBLE with a speaker mask above two channels or 16 bits), read
    // sample for sample as sox decodes them, with levels computed and the file left as it was.
    void readsFilesOfPeers_data()
    {
        // The rates include 8000 and 192000, the two ends of the accepted range; status_data tries
        // the values just outside it.
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("encoding"); // sox -e / ffmpeg codec
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("frames");
        QTest::newRow("sox 8-bit mono")
            << QStringLiteral("sox") << QStringLiteral("unsigned-integer") << 8 << 1 << 8000
            << 3000;
        // 20000 frames need a second block, as one holds 16384. The rows with 20001, 17000 and
        // 40000 frames do the same for other widths and channel counts.
        QTest::newRow("sox 16-bit stereo")
            << QStringLiteral("sox") << QStringLiteral("signed-integer") << 16 << 2 << 44100
            << 20000;
        QTest::newRow("sox 24-bit stereo")
            << QStringLiteral("sox") << QStringLiteral("signed-integer") << 24 << 2 << 48000
            << 20001;
        QTest::newRow("sox 32-bit mono")
            << QStringLiteral("sox") << QStringLiteral("signed-integer") << 32 << 1 << 96000
            << 5000;
        QTest::newRow("sox float stereo")
            << QStringLiteral("sox") << QStringLiteral("floating-point") << 32 << 2 << 48000
            << 7000;
        QTest::newRow("sox 16-bit 3 channels")
            << QStringLiteral("sox") << QStringLiteral("signed-integer") << 16 << 3 << 32000
            << 4000;
        QTest::newRow("sox 24-bit 6 channels")
            << QStringLiteral("sox") << QStringLiteral("signed-integer") << 24 << 6 << 48000
            << 3000;
        QTest::newRow("sox 16-bit 8 channels")
            << QStringLiteral("sox") << QStringLiteral("signed-integer") << 16 << 8 << 192000
            << 17000;
        QTest::newRow("ffmpeg 8-bit stereo")
            << QStringLiteral("ffmpeg") << QStringLiteral("pcm_u8") << 8 << 2 << 22050 << 3000;
        QTest::newRow("ffmpeg 16-bit mono")
            << QStringLiteral("ffmpeg") << QStringLiteral("pcm_s16le") << 16 << 1 << 44100 << 40000;
        // 3001 frames of 15 bytes make 45015 bytes of audio, an odd count, so the end of the data
        // chunk falls on an odd offset.
        QTest::newRow("ffmpeg 24-bit 5 channels")
            << QStringLiteral("ffmpeg") << QStringLiteral("pcm_s24le") << 24 << 5 << 48000 << 3001;
        QTest::newRow("ffmpeg 32-bit 8 channels")
            << QStringLiteral("ffmpeg") << QStringLiteral("pcm_s32le") << 32 << 8 << 48000 << 2000;
        QTest::newRow("ffmpeg float stereo")
            << QStringLiteral("ffmpeg") << QStringLiteral("pcm_f32le") << 32 << 2 << 44100 << 5000;
        QTest::newRow("ffmpeg 16-bit 7 channels")
            << QStringLiteral("ffmpeg") << QStringLiteral("pcm_s16le") << 16 << 7 << 48000 << 2500;
    }
    void readsFilesOfPeers()
    {
        QFETCH(QString, tool);
        QFETCH(QString, encoding);
        QFETCH(int, bits);
        QFETCH(int, channels);
        QFETCH(int, rate);
        QFETCH(int, frames);
        // sox is needed for the ffmpeg rows too, because it decodes every file for the comparison
        // below.
        TK_REQUIRE_PROGRAM(sox, "sox", "sox");
        const QString path = m_dir.filePath(
            QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'))
            + QStringLiteral(".wav"));
        // The length in seconds is only for ffmpeg, which is not given a frame count. Should it
        // round to one frame more or less, the case still holds, as the expected count is taken
        // from sox's decoding.
        const QString seconds = QString::number(double(frames) / rate, 'f', 9);
        if (tool == QLatin1String("sox")) {
            // -R makes sox's random numbers repeatable, so the noise is the same in each run. The
            // s after the count makes it a number of samples, not seconds.
            const auto made = tk::test::runProgram(sox,
                { QStringLiteral("-R"), QStringLiteral("-n"), QStringLiteral("-r"),
                    QString::number(rate), QStringLiteral("-b"), QString::number(bits),
                    QStringLiteral("-c"), QString::number(channels), QStringLiteral("-e"), encoding,
                    path, QStringLiteral("synth"), QString::number(frames) + "s",
                    QStringLiteral("whitenoise"), QStringLiteral("vol"), QStringLiteral("0.97") });
            QVERIFY2(made.finished && made.exitCode == 0, made.err.constData());
        } else {
            // Asked for only in this branch, so the sox rows do not depend on ffmpeg.
            TK_REQUIRE_PROGRAM(ffmpeg, "ffmpeg", "ffmpeg");
            QStringList exprs;
            // Each channel gets a level and a pitch of its own: channel 0 has 1.0 at 200 Hz,
            // channel 7 has 0.3 at 1250 Hz. Swapped or shifted channels therefore show up as wrong
            // samples.
            for (int c = 0; c < channels; ++c)
                exprs << QStringLiteral("%1*sin(%2*2*PI*t)").arg(1.0 - 0.1 * c).arg(200 + 150 * c);
            const auto made = tk::test::runProgram(ffmpeg,
                { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                    QStringLiteral("lavfi"), QStringLiteral("-i"),
                    QStringLiteral("aevalsrc=exprs=%1:s=%2:d=%3")
                        .arg(exprs.join(QLatin1Char('|')))
                        .arg(rate)
                        .arg(seconds),
                    QStringLiteral("-c:a"), encoding, QStringLiteral("-y"), path });
            QVERIFY2(made.finished && made.exitCode == 0, made.err.constData());
        }
        // Decodes to 32-bit signed samples on standard output, the same full scale that the reader
        // uses, so the two can be compared number by number.
        const auto decoded = tk::test::runProgram(sox,
            { path, QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-e"),
                QStringLiteral("signed"), QStringLiteral("-b"), QStringLiteral("32"),
                QStringLiteral("-") });
        QVERIFY(decoded.finished && decoded.exitCode == 0);
        const Samples expected = fromRaw32(decoded.out);
        QVERIFY(!expected.empty());

        // Taken before the reader is created, since parsing already computes the levels and must
        // not touch the file.
        const Snapshot before = snapshot(path);
        readwavefile r(local(path).constData());
        QCOMPARE(r.status(), 0);
        QCOMPARE(r.channels(), channels);
        QCOMPARE(r.bitsPerSample(), bits);
        QCOMPARE(r.sampleRate(), rate);
        // Only the names of the float encodings, floating-point and pcm_f32le, contain an f.
        QCOMPARE(r.isFloat(), encoding.contains(QLatin1String("f")));
        QCOMPARE(qsizetype(r.totalFrames()), qsizetype(expected.size()) / channels);
        // A file without a part list counts as one part that covers all of it.
        QCOMPARE(r.parts().size(), size_t(1));
        QCOMPARE(r.parts().front().end, qint64(r.totalFrames()));

        const Samples got = readAll(r, 0);
        // At least as many, not exactly: readAll keeps the silence that fills up the last block.
        QCOMPARE(got.size() >= expected.size(), true);
        // sox rounds float samples to the nearest integer, the reader truncates toward zero.
        const qint64 tolerance = r.isFloat() ? 1 : 0;
        // A loop instead of one comparison of the vectors, so a failure names the sample and both
        // values. The difference is taken in 64 bits, as two samples of opposite sign can lie
        // further apart than 32 bits can hold.
        for (size_t i = 0; i < expected.size(); ++i) {
            if (qAbs(qint64(got[i]) - qint64(expected[i])) > tolerance)
                QFAIL(qPrintable(
                    QStringLiteral("sample %1: %2, sox %3").arg(i).arg(got[i]).arg(expected[i])));
        }
        // Neither tool writes a levl chunk, so the levels must have been computed by the reader.
        QVERIFY(!r.levelsFromFile());
        const std::vector<uint8_t> peaks = peaksOf(expected, channels);
        QCOMPARE(r.levelFrames(), quint32(peaks.size() / size_t(channels)));
        // Float files are left out here: a difference of one step between sox and the reader can
        // carry a peak over a multiple of 2^23 and change its byte.
        if (!r.isFloat())
            QVERIFY(r.levels() == peaks);

        const Snapshot after = snapshot(path);
        QVERIFY(after.bytes == before.bytes);
        QCOMPARE(after.modified, before.modified);
    }

    // The rows show what each status stands for: 0 usable, 1 a header cut short, 2 a rate out of
    // range or no usable fmt chunk, 3 a sample width, 4 no audio, 5 audio that runs past the end,
    // 6 a tag or layout that is not supported. Some formats are reported by their tag number
    // instead.
    void status_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("status");
        // Most rows share this chunk of 100 stereo frames, which makes 400 bytes. A row with
        // status 0 has to hold 100 frames as well, because status() checks that number.
        const QByteArray data = chunk("data", pcm16(100, 2));
        QTest::newRow("usable") << riff(chunk("fmt ", fmtBody(1, 2, 48000, 16)) + data) << 0;
        QTest::newRow("rate 7999") << riff(chunk("fmt ", fmtBody(1, 2, 7999, 16)) + data) << 2;
        QTest::newRow("rate 192001") << riff(chunk("fmt ", fmtBody(1, 2, 192001, 16)) + data) << 2;
        // The block size 4 is given by hand here and for 12 bits, since the derived values would
        // be 1 and 3 bytes.
        QTest::newRow("bits 4") << riff(chunk("fmt ", fmtBody(1, 2, 48000, 4, 4)) + data) << 3;
        QTest::newRow("bits 12") << riff(chunk("fmt ", fmtBody(1, 2, 48000, 12, 4)) + data) << 3;
        QTest::newRow("bits 64") << riff(chunk("fmt ", fmtBody(1, 1, 48000, 64)) + data) << 3;
        // Tag 3, float, is accepted with 32 bits but not with 16, although 16 bits are fine for
        // tag 1.
        QTest::newRow("float 16-bit") << riff(chunk("fmt ", fmtBody(3, 2, 48000, 16)) + data) << 3;
        QTest::newRow("no audio") << riff(chunk("fmt ", fmtBody(1, 2, 48000, 16))) << 4;
        QTest::newRow("empty data chunk")
            << riff(chunk("fmt ", fmtBody(1, 2, 48000, 16)) + chunk("data", QByteArray())) << 4;
        // The chunk claims 100000 bytes while only 400 follow. It is written by hand because
        // chunk() always states the true size.
        QTest::newRow("data past the end")
            << riff(chunk("fmt ", fmtBody(1, 2, 48000, 16)) + "data" + le32(100000) + pcm16(100, 2))
            << 5;
        // The status is the tag itself: 0x50 is 80. The extensible row with sub-format 0x50 must
        // give the same number, which shows that the sub-format is looked at.
        QTest::newRow("MPEG tag 0x50")
            << riff(chunk("fmt ", fmtBody(0x50, 2, 48000, 16)) + data) << 80;
        QTest::newRow("extensible mask 3, PCM")
            << riff(chunk("fmt ", extensibleFmt(2, 48000, 16, 3, 1)) + data) << 0;
        // Mask 0x33 names four speakers for two channels. The status is then 0xFFFE, or 65534, the
        // extensible tag itself.
        QTest::newRow("extensible mask 0x33 on two channels")
            << riff(chunk("fmt ", extensibleFmt(2, 48000, 16, 0x33, 1)) + data) << 65534;
        QTest::newRow("extensible 5.1 mask, six channels") << riff(
            chunk("fmt ", extensibleFmt(6, 48000, 16, 0x3F, 1)) + chunk("data", pcm16(100, 6)))
                                                           << 0;
        QTest::newRow("extensible MPEG sub-format")
            << riff(chunk("fmt ", extensibleFmt(2, 48000, 16, 3, 0x50)) + data) << 80;
        QTest::newRow("tag 0") << riff(chunk("fmt ", fmtBody(0, 2, 48000, 16)) + data) << 6;
        QTest::newRow("ADPCM tag 2") << riff(chunk("fmt ", fmtBody(2, 2, 48000, 16)) + data) << 6;
        QTest::newRow("no fmt chunk") << riff(data) << 2;
        // The block size is given as 4, since 0 channels would derive 0, which the row with block
        // align 0 covers.
        QTest::newRow("0 channels") << riff(chunk("fmt ", fmtBody(1, 0, 48000, 16, 4)) + data) << 6;
        QTest::newRow("9 channels") << riff(chunk("fmt ", fmtBody(1, 9, 48000, 16)) + data) << 6;
        // 32000 bytes are claimed for a frame that needs only 4.
        QTest::newRow("block align too large")
            << riff(chunk("fmt ", fmtBody(1, 2, 48000, 16, 32000)) + data) << 6;
        QTest::newRow("block align 0")
            << riff(chunk("fmt ", fmtBody(1, 2, 48000, 16, 0)) + data) << 6;
        QTest::newRow("fmt chunk of 14 bytes")
            << riff(chunk("fmt ", fmtBody(1, 2, 48000, 16).left(14)) + data) << 1;
        // Announces 16 bytes but ends after 10, so unlike the row above it is the file and not the
        // chunk that is too short.
        QTest::newRow("fmt chunk past the end")
            << riff("fmt " + le32(16) + fmtBody(1, 2, 48000, 16).left(10)) << 1;
        // The length 6 is passed because the text contains a zero byte, at which a plain string
        // literal would be cut. The same goes for the next row.
        QTest::newRow("header cut in the fmt size") << riff(QByteArray("fmt \x10\x00", 6)) << 1;
        QTest::newRow("header cut after RIFF") << QByteArray("RIFF\x10\0", 6) << 1;
        // Five bytes are too few for another chunk header of eight. Once the audio has been found,
        // such a rest does not make the file unusable.
        QTest::newRow("stray bytes after the audio")
            << riff(chunk("fmt ", fmtBody(1, 2, 48000, 16)) + data + "xyz12") << 0;
        QTest::newRow("chunk past the end after the audio")
            << riff(chunk("fmt ", fmtBody(1, 2, 48000, 16)) + data + "LIST" + le32(0xFFFFFFFF))
            << 0;
        // The size claims almost 4 GB while 130 bytes follow. The reader has to ignore the chunk
        // and compute the levels, not rely on the stated size.
        QTest::newRow("levl chunk with a huge size") << riff(chunk("fmt ", fmtBody(1, 2, 48000, 16))
            + data + "levl" + le32(0xFFFFFF00) + QByteArray(130, '\x01'))
                                                     << 0;
        QTest::newRow("levl chunk smaller than its header")
            << riff(chunk("fmt ", fmtBody(1, 2, 48000, 16)) + data + chunk("levl", "abc")) << 0;
        // Claims a million cue points but ends after the count, so the count must not be believed
        // either.
        QTest::newRow("cue chunk with a huge size") << riff(chunk("fmt ", fmtBody(1, 2, 48000, 16))
            + data + "cue " + le32(0x7FFFFFF0) + le32(1000000))
                                                    << 0;
        QTest::newRow("random bytes") << QByteArray::fromHex("00ff13a8b7c6d5e4f3021100") << 2;
        // An empty file gives status 0, like a missing one, and not the 1 of a cut header.
        // status() therefore tests for it separately.
        QTest::newRow("empty file") << QByteArray() << 0;
    }
    void status()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, status);
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("t.wav"), file);
        QVERIFY(!path.isEmpty());
        readwavefile r(local(path).constData());
        QCOMPARE(r.status(), status);
        // No audio to play, for whichever reason: the reader must refuse to open the file, hand
        // out no block and hold no levels, so a caller that ignores the status still gets nothing.
        if (status != 0 || file.isEmpty()) {
            QCOMPARE(r.totalFrames(), quint64(0));
            QCOMPARE(r.StartFile(false), 0);
            QVERIFY(!r.isOpen());
            QVERIFY(r.GetBuf(0) == nullptr);
            QVERIFY(r.levels().empty());
            return;
        }
        QCOMPARE(r.totalFrames(), quint64(100));
        // 100 frames contain no full block of 256, so there is just the one closing peak frame:
        // 100 / 256 + 1 = 1.
        QCOMPARE(r.levelFrames(), 1u);
        const Samples s = readAll(r, 0);
        // The single block holds 100 frames and is filled up to 256, in the channel count of the
        // file.
        QCOMPARE(s.size(), size_t(256 * r.channels()));
        // Frames 0..99 as written, then silence: nothing after the data chunk is audio.
        QCOMPARE(s[size_t(99 * r.channels())], pcm16Sample(99, 0));
        QCOMPARE(s[size_t(100 * r.channels())], 0);
    }

    void missingFileHasNoFrames()
    {
        readwavefile r(local(m_dir.filePath(QStringLiteral("missing.wav"))).constData());
        QCOMPARE(r.status(), 0);
        QCOMPARE(r.totalFrames(), quint64(0));
        QVERIFY(r.GetBuf(0) == nullptr);
        // A path of 300 characters is turned down as a whole: path() is empty afterwards, not
        // shortened, so no other file can be meant by it.
        const std::string longPath(300, 'a');
        r.parseheader(longPath.c_str());
        QCOMPARE(r.status(), 0);
        QVERIFY(r.path().empty());
        // A null path leaves the reader without audio, just as a missing file does.
        r.parseheader(nullptr);
        QCOMPARE(r.totalFrames(), quint64(0));
    }

    // Chunks of odd size: with the pad byte RIFF asks for, and without it (files written by
    // older recorders): both are walked to the chunks that follow.
    void oddChunksWithAndWithoutPadBytes_data()
    {
        QTest::addColumn<bool>("pad");
        QTest::newRow("padded") << true;
        QTest::newRow("unpadded") << false;
    }
    void oddChunksWithAndWithoutPadBytes()
    {
        QFETCH(bool, pad);
        // A levl body by hand: eight numbers (32 bytes) and 88 zero bytes make a header of 120,
        // then three peaks follow, 123 bytes in all and so an odd size. The last number, 128, is
        // where the peaks begin, counted from the start of the chunk.
        QByteArray levlBody = le32(0) + le32(1) + le32(1) + le32(256) + le32(1) + le32(3) + le32(0)
            + le32(128) + QByteArray(88, '\0') + QByteArray("\x10\x20\x30", 3);
        // 8 + 4 + 5 = 17 bytes, again odd, so the very first chunk already puts the walk on an odd
        // offset when it is not padded.
        const QByteArray list = QByteArray("INFOISFT") + le32(5) + QByteArray("sox\0\0", 5);
        // The audio has 3 × 777 = 2331 bytes, also odd. The cue chunk has an even body and is the
        // same in both rows.
        const QByteArray file = riff(chunk("LIST", list, pad)
            + chunk("fmt ", fmtBody(1, 1, 48000, 24)) + chunk("data", QByteArray(3 * 777, 'x'), pad)
            + chunk("levl", levlBody, pad) + chunk("cue ", le32(0), pad));
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("odd.wav"), file);
        readwavefile r(local(path).constData());
        QCOMPARE(r.status(), 0);
        QCOMPARE(r.totalFrames(), quint64(777));
        // The peaks and the cue offset can only be found by stepping correctly over the odd data
        // and levl chunks before them; one byte off and the chunk names would not match.
        QVERIFY(r.levelsFromFile());
        QCOMPARE(r.levels(), (std::vector<uint8_t> { 0x10, 0x20, 0x30 }));
        QVERIFY(r.cueChunkOffset() > 0);
    }

    // The recorder's files: an odd data chunk with its pad byte, and the same recording as
    // older recorders wrote it (levl straight after the audio): the peaks come from the file.
    void readsRecordingsWithTheirPeaks()
    {
        QTemporaryDir dir;
        Samples s(1001);
        // The values jump between -1000000000 and 999000000, which fits 32 bits. Neighbouring
        // samples differ widely, so a shift by a byte or a frame cannot go unnoticed.
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = int32_t((i * 7919u) % 2000u) * 1000000 - 1000000000;
        const QString path = record(dir, QStringLiteral("odd"), s, 1);
        QVERIFY(!path.isEmpty());
        const QByteArray padded = tk::test::readWholeFile(path);
        // In the recorder's files the size of the audio stands at offset 652 and the audio begins
        // at 656. 1001 frames of 3 bytes are 3003, an odd number, which makes the pad byte
        // necessary.
        QCOMPARE(rd32(padded, 652), 3003u);

        readwavefile r(local(path).constData());
        QCOMPARE(r.status(), 0);
        QCOMPARE(r.totalFrames(), quint64(1001));
        QVERIFY(r.levelsFromFile());
        // The recorder stored three peak frames, one for each full 256 of the 1001 frames. Levels
        // computed by the reader would have a fourth, so the count also shows where they came
        // from.
        QCOMPARE(r.levelFrames(), 3u);
        const Samples got = readAll(r, 0);
        // The lowest byte is masked off because the recording keeps 24 bits of each sample.
        for (size_t i = 0; i < s.size(); ++i)
            QCOMPARE(got[i], int32_t(quint32(s[i]) & 0xFFFFFF00u));

        QByteArray unpadded = padded;
        // Takes out the single pad byte, which stands right after the 3003 bytes of audio, so that
        // levl begins at an odd offset.
        unpadded.remove(656 + 3003, 1);
        // The RIFF size has to shrink with the file, otherwise the file would differ from an old
        // recording in a second way.
        unpadded.replace(4, 4, le32(quint32(unpadded.size() - 8)));
        const QString old = writeFile(dir, QStringLiteral("old.wav"), unpadded);
        readwavefile o(local(old).constData());
        QCOMPARE(o.status(), 0);
        QVERIFY(o.levelsFromFile());
        QVERIFY(o.levels() == r.levels());
        // Reading an unpadded file must not repair it on disk.
        QCOMPARE(tk::test::readWholeFile(old), unpadded);
    }

    // No peak values in the file (none at all, or a levl chunk of a recording shorter than
    // 256 frames): they are computed in memory and the file stays as it was, however often it
    // is read.
    void levelsWithoutChangingTheFile()
    {
        QTemporaryDir dir;
        const QString plain = writeFile(dir, QStringLiteral("plain.wav"),
            riff(chunk("fmt ", fmtBody(1, 2, 48000, 16)) + chunk("data", pcm16(1000, 2))));
        // 200 frames are fewer than one peak block, so the recorder writes a levl chunk without
        // any peak in it.
        Samples shortRecording(200, 1 << 28);
        const QString recorded = record(dir, QStringLiteral("short"), shortRecording, 1);
        QVERIFY(!recorded.isEmpty());
        // 200 frames of 3 bytes are 600, an even count without a pad byte, so the levl size stands
        // 4 bytes after 656 + 600. A size of 120 is the bare header.
        QCOMPARE(rd32(tk::test::readWholeFile(recorded), 656 + 600 + 4), 120u);

        for (const QString &path : { plain, recorded }) {
            const Snapshot before = snapshot(path);
            // Had the first round written levels into the file, the second would find them there
            // and levelsFromFile would be true.
            for (int round = 0; round < 2; ++round) {
                readwavefile r(local(path).constData());
                QCOMPARE(r.status(), 0);
                QVERIFY(!r.levelsFromFile());
                // 1000 / 256 + 1 = 4 for the plain file and 200 / 256 + 1 = 1 for the short
                // recording.
                QCOMPARE(r.levelFrames(), quint32(r.totalFrames() / 256 + 1));
                QCOMPARE(r.levels().size(), size_t(r.levelFrames()) * size_t(r.channels()));
                QCOMPARE(int(r.levels().back()), 0); // the last peak frame stays 0
            }
            const Snapshot after = snapshot(path);
            QVERIFY(after.bytes == before.bytes);
            QCOMPARE(after.modified, before.modified);
        }
        readwavefile r(local(plain).constData());
        QCOMPARE(r.levelFrames(), 4u); // 1000 frames: three computed, the fourth 0
        // pcm16: frame f, channel c = f * 8 + c; the largest of block 2 is frame 767.
        QCOMPARE(int(r.levels()[4]), pcm16Sample(767, 0) >> 23);
        // Index 5 is block 2, channel 1: 2 × 2 + 1. Frame 767 holds 767 × 8 + 1 = 6137, and with
        // the factor 65536 and the shift by 23 that comes to 6137 / 128, or 47.
        QCOMPARE(int(r.levels()[5]), pcm16Sample(767, 1) >> 23);
    }

    // Asked for, the levels are appended once as a levl chunk that peers still accept.
    void writeLevelsAppendsALevlChunk()
    {
        TK_REQUIRE_PROGRAM(sox, "sox", "sox");
        QTemporaryDir dir;
        const QByteArray original
            = riff(chunk("fmt ", fmtBody(1, 2, 48000, 16)) + chunk("data", pcm16(1000, 2)));
        const QString path = writeFile(dir, QStringLiteral("w.wav"), original);
        readwavefile r(local(path).constData());
        QVERIFY(r.WriteLevels());
        const QByteArray file = tk::test::readWholeFile(path);
        // Bytes 4 to 7 hold the RIFF size, which has to grow with the new chunk, so the comparison
        // starts at offset 8.
        QCOMPARE(file.left(original.size()).mid(8), original.mid(8));
        QCOMPARE(file.mid(original.size(), 4), QByteArray("levl"));
        QCOMPARE(rd32(file, original.size() + 4), 128u); // 2 x 4 + 120
        // The field 28 bytes into the chunk is the number of peak frames, 1000 / 256 + 1 = 4. With
        // two channels these are the 2 × 4 bytes counted above.
        QCOMPARE(rd32(file, original.size() + 28), 4u);
        QCOMPARE(rd32(file, original.size() + 32), 0xFFFFFFFFu);
        QCOMPARE(rd32(file, 4), quint32(file.size() - 8));

        readwavefile again(local(path).constData());
        QVERIFY(again.levelsFromFile());
        // The first reader computed its levels, the second read them from the chunk; both must
        // have the same bytes.
        QVERIFY(again.levels() == r.levels());
        // Makes sox read the whole file and write nothing. -V2 lets it print warnings, so empty
        // error output means that it accepts the added chunk without complaint.
        const auto run = tk::test::runProgram(sox, { QStringLiteral("-V2"), path, "-n" });
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QString::fromUtf8(run.err), QString());

        // A file that does not end where its RIFF size says is not appended to.
        QByteArray stray = original + "zz";
        const QString strayPath = writeFile(dir, QStringLiteral("stray.wav"), stray);
        readwavefile s(local(strayPath).constData());
        QCOMPARE(s.status(), 0);
        // Reading the file with two bytes beyond its RIFF size still works, but appending would
        // place the new chunk behind bytes that belong to none, so it is refused and the file
        // stays as it is.
        QVERIFY(!s.WriteLevels());
        QCOMPARE(tk::test::readWholeFile(strayPath), stray);
    }

    void blocks()
    {
        QTemporaryDir dir;
        // The levl body of 200 letters directly follows the audio. If the reader went past the
        // data chunk, these letters would show up as samples where silence is expected.
        const QString path = writeFile(dir, QStringLiteral("b.wav"),
            riff(chunk("fmt ", fmtBody(1, 1, 48000, 16)) + chunk("data", pcm16(16384 + 100, 1))
                + chunk("levl", QByteArray(200, 'L'))));
        readwavefile r(local(path).constData());
        QList<int> sizes;
        const Samples s = readAll(r, 0, &sizes);
        // The last read gives 100 frames: the block is filled up to 256 with silence, and the
        // chunk after the audio is not read as audio.
        QCOMPARE(sizes, (QList<int> { 16384, 256 }));
        QCOMPARE(s[16384 + 99], pcm16Sample(16384 + 99, 0));
        QCOMPARE(s[16384 + 100], 0);
        QCOMPARE(s[16384 + 255], 0);

        // GoToSample moves by frames.
        r.StartFile(false);
        QCOMPARE(r.GoToSample(16000), 0);
        WavBuf *b = r.GetBuf(0);
        QVERIFY(b);
        // 16484 - 16000 = 484 frames remain. That is above 256, so the block is handed out at this
        // length without added silence.
        QCOMPARE(b->frames, 484);
        QCOMPARE(b->data[0], pcm16Sample(16000, 0));
        QCOMPARE(r.GoToSample(1000000), 0); // past the end: silence follows
        b = r.GetBuf(0);
        QVERIFY(b);
        QCOMPARE(b->frames, 256);
        QCOMPARE(b->data[0], 0);
        r.StopFile();
        // Without an open file there is no position to move, hence -1 instead of 0.
        QCOMPARE(r.GoToSample(0), -1);
    }

    void poolOfThirtyTwoBlocks()
    {
        QTemporaryDir dir;
        // 300 frames fill only the first block. The other 31 blocks requested below lie past the
        // end and are silent, yet each takes a place in the pool.
        const QString path = writeFile(dir, QStringLiteral("p.wav"),
            riff(chunk("fmt ", fmtBody(1, 1, 48000, 16)) + chunk("data", pcm16(300, 1))));
        readwavefile r(local(path).constData());
        r.StartFile(false);
        QList<WavBuf *> held;
        for (int i = 0; i < 32; ++i) {
            WavBuf *b = r.GetBuf(0);
            QVERIFY(b);
            // GetBuf marks the block as taken, and the user sets inUse back to 0 when done with
            // it.
            QCOMPARE(b->inUse.load(), 1);
            held.append(b);
        }
        QVERIFY(r.GetBuf(0) == nullptr); // all in use
        held.first()->inUse = 0;
        // The freed block is handed out again at once, so a full pool recovers as soon as one
        // block is returned.
        QCOMPARE(r.GetBuf(0), held.first());
        QVERIFY(r.GetBuf(9) == nullptr);
        QVERIFY(r.GetBuf(-1) == nullptr);
    }

    // One reader, file after file, as the renderer uses it: a parse alone, a file without audio,
    // a short file mapped to eight channels and one longer than the whole pool all read as
    // they should, and a block keeps its buffer from one file to the next.
    void readerReusedFileAfterFile()
    {
        QTemporaryDir dir;
        const QString headerOnly = writeFile(dir, QStringLiteral("h.wav"),
            riff(chunk("fmt ", fmtBody(1, 2, 48000, 16)) + chunk("data", QByteArray())));
        const QString shortMono = writeFile(dir, QStringLiteral("s.wav"),
            riff(chunk("fmt ", fmtBody(1, 1, 44100, 16)) + chunk("data", pcm16(100, 1))));
        // 33 full blocks and 10 frames, 540682 frames in all, which makes 34 blocks to read.
        constexpr int kLongFrames = 33 * 16384 + 10; // past the 32 blocks of the pool
        const QString longStereo = writeFile(dir, QStringLiteral("l.wav"),
            riff(chunk("fmt ", fmtBody(1, 2, 48000, 16)) + chunk("data", pcm16(kLongFrames, 2))));

        readwavefile r;
        // Parsing alone already gives the frame count, the channels and the levels; StartFile is
        // only needed to read samples.
        r.parseheader(local(longStereo).constData());
        QCOMPARE(r.status(), 0);
        QCOMPARE(r.totalFrames(), quint64(kLongFrames));
        QCOMPARE(r.channels(), 2);
        QCOMPARE(r.levelFrames(), quint32(kLongFrames / 256 + 1));

        r.parseheader(local(headerOnly).constData());
        // The values of the long file must be gone now. If its frame count survived, StartFile
        // could open a file that has nothing to play.
        QCOMPARE(r.status(), int(readwavefile::kNoAudio));
        QCOMPARE(r.totalFrames(), quint64(0));
        r.StartFile(false);
        QVERIFY(!r.isOpen());
        QVERIFY(r.GetBuf(0) == nullptr);

        r.parseheader(local(shortMono).constData());
        QCOMPARE(r.status(), 0);
        r.StartFile(false);
        // Asks for eight channels of a mono file, which needs eight values a frame. Index 99 × 8 +
        // 7 below is the last channel of the last frame with audio.
        WavBuf *first = r.GetBuf(8);
        QVERIFY(first);
        QCOMPARE(first->frames, 256);
        QCOMPARE(first->data[99 * 8 + 7], pcm16Sample(99, 0));
        QCOMPARE(first->data[100 * 8], 0);
        QCOMPARE(first->data[255 * 8 + 7], 0);
        // Remembered in order to compare it after the pool has been used for another file with
        // another channel count.
        int32_t *const firstBuffer = first->data;
        first->inUse = 0;
        r.StopFile();

        r.parseheader(local(longStereo).constData());
        QCOMPARE(r.status(), 0);
        QList<int> sizes;
        const Samples s = readAll(r, 0, &sizes);
        // 34 blocks can only come out of a pool of 32 if blocks handed back are used again.
        QCOMPARE(sizes.size(), 34);
        QCOMPARE(sizes.last(), 256);
        QCOMPARE(s.size(), size_t(33 * 16384 + 256) * 2);
        // The frames lie at the edges where errors would show: the two sides of the first block
        // border, the first frame after 32 blocks, and the last frame of the audio.
        for (int f : { 0, 16383, 16384, 32 * 16384, 33 * 16384 + 9 })
            for (int c = 0; c < 2; ++c)
                QCOMPARE(s[size_t(f) * 2 + size_t(c)], pcm16Sample(f, c));
        QCOMPARE(s[size_t(33 * 16384 + 10) * 2], 0);

        r.StartFile(false);
        WavBuf *again = r.GetBuf(0);
        // After a new StartFile the first request gets the same block as the very first one did,
        // and its buffer has neither moved nor been replaced.
        QCOMPARE(again, first);
        QCOMPARE(again->data, firstBuffer);
        QCOMPARE(again->data[1], pcm16Sample(0, 1));
        r.StopFile();
    }

    // Integer samples are moved up to the full 32-bit scale, with the lower bits zero. Float
    // samples are multiplied by 2^31: 0.5 gives 0x40000000, 1.5 × 2^-31 is cut to 1, values beyond
    // full scale stop at the limits, and NaN becomes 0.
    void sampleConversion_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("bits");
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<Samples>("expected");
        // 8-bit WAVE samples are unsigned with 128 as silence: 0xff is 127 steps above it and
        // gives 0x7F000000, 0x7f is one step below and gives -0x01000000.
        QTest::newRow("8-bit unsigned") << 1 << 8 << QByteArray::fromHex("0080ff7f")
                                        << Samples { INT_MIN, 0, 0x7F000000, -0x01000000 };
        QTest::newRow("16-bit") << 1 << 16 << QByteArray::fromHex("00800100ffff")
                                << Samples { INT_MIN, 0x10000, -0x10000 };
        // Bytes 56 34 12 are the number 0x123456, which becomes 0x12345600.
        QTest::newRow("24-bit") << 1 << 24 << QByteArray::fromHex("000080563412ffffff")
                                << Samples { INT_MIN, 0x12345600, -0x100 };
        QTest::newRow("32-bit") << 1 << 32 << QByteArray::fromHex("0000008078563412")
                                << Samples { INT_MIN, 0x12345678 };
        // 0.5, -1.0, 1.0, 1.5, -2.0, NaN, 2^-31 x 1.5, infinity
        QTest::newRow("float, clamped at full scale")
            << 3 << 32
            << QByteArray::fromHex(
                   "0000003f000080bf0000803f0000c03f000000c00000c07f000040300000807f")
            << Samples { 0x40000000, INT_MIN, INT_MAX, INT_MAX, INT_MIN, 0, 1, INT_MAX };
    }
    void sampleConversion()
    {
        QFETCH(int, tag);
        QFETCH(int, bits);
        QFETCH(QByteArray, raw);
        QFETCH(Samples, expected);
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("c.wav"),
            riff(chunk("fmt ", fmtBody(tag, 1, 48000, bits)) + chunk("data", raw)));
        readwavefile r(local(path).constData());
        QCOMPARE(r.status(), 0);
        const Samples s = readAll(r, 0);
        // The file has only a few frames and the block is filled up to 256, so just the leading
        // samples are compared.
        QCOMPARE(Samples(s.begin(), s.begin() + qsizetype(expected.size())), expected);
    }

    // Expected values for the three situations: as many channels as in the file, fewer, where
    // several are mixed into one, and more, where they are repeated.
    void channelMapping_data()
    {
        QTest::addColumn<int>("fileChannels");
        QTest::addColumn<Samples>("frame"); // one frame, repeated
        QTest::addColumn<int>("outChannels");
        QTest::addColumn<Samples>("expected");
        const int a = 0x40000000; // 0.5
        QTest::newRow("as in the file") << 3 << Samples { 1, 2, 3 } << 0 << Samples { 1, 2, 3 };
        QTest::newRow("same count") << 2 << Samples { 1, 2 } << 2 << Samples { 1, 2 };
        QTest::newRow("mono to stereo") << 1 << Samples { 5 } << 2 << Samples { 5, 5 };
        QTest::newRow("stereo to mono") << 2 << Samples { 1000, 3000 } << 1 << Samples { 2000 };
        // Halving each sample with rounding down before adding gives -1 + -1 = -2, while adding
        // first would give -1. The row fixes this order.
        QTest::newRow("stereo to mono, -1 and -1")
            << 2 << Samples { -1, -1 } << 1 << Samples { -2 };
        // File channel c goes to output c modulo 2: (10 + 30) / 2 = 20 and (20 + 40) / 2 = 30.
        QTest::newRow("four to two: pairs halved")
            << 4 << Samples { 10, 20, 30, 40 } << 2 << Samples { 20, 30 };
        // Output 1 receives only file channel 1 and is still divided by 2, like output 0: 20 / 2 =
        // 10 and (10 + 30) / 2 = 20.
        QTest::newRow("three to two: divisor 2")
            << 3 << Samples { 10, 20, 30 } << 2 << Samples { 20, 10 };
        // File channels 0, 3 and 6 meet in output 0. Their plain sum is about twice full scale and
        // would not fit 32 bits.
        QTest::newRow("seven to three at full scale: no overflow")
            << 7 << Samples { a, a, a, a, a, a, INT_MAX } << 3
            << Samples { INT_MAX, a, a }; // 3 x 0.5 / 2 clamped; 2 x 0.5 / 2
        QTest::newRow("eight to one")
            << 8 << Samples { 8, 8, 8, 8, 8, 8, 8, 8 } << 1 << Samples { 8 };
        QTest::newRow("two to five: channel modulo two")
            << 2 << Samples { 1, 2 } << 5 << Samples { 1, 2, 1, 2, 1 };
        QTest::newRow("mono to eight")
            << 1 << Samples { 9 } << 8 << Samples { 9, 9, 9, 9, 9, 9, 9, 9 };
    }
    void channelMapping()
    {
        QFETCH(int, fileChannels);
        QFETCH(Samples, frame);
        QFETCH(int, outChannels);
        QFETCH(Samples, expected);
        constexpr int kFrames = 16384 + 300; // a full block, then one filled up with silence
        QByteArray raw;
        for (int f = 0; f < kFrames; ++f)
            for (const int32_t v : frame)
                raw += le32(quint32(v));
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("m.wav"),
            riff(chunk("fmt ", fmtBody(1, fileChannels, 48000, 32)) + chunk("data", raw)));
        readwavefile r(local(path).constData());
        QCOMPARE(r.status(), 0);
        const int out = outChannels == 0 ? fileChannels : outChannels;
        const Samples s = readAll(r, outChannels);
        // Exactly the frames of the file: the second block has 300 frames, more than 256, so no
        // silence is added to it.
        QCOMPARE(s.size(), size_t(16384 + 300) * size_t(out));
        // Checks the first and last frames of both blocks, where a mapping that loses its place
        // between channels would show.
        for (int f : { 0, 1, 16383, 16384, 16384 + 299 })
            QCOMPARE(Samples(s.begin() + f * out, s.begin() + (f + 1) * out), expected);
    }

    void parts_data()
    {
        QTest::addColumn<QByteArray>("cue");
        QTest::addColumn<QByteArray>("plst");
        QTest::addColumn<QList<qint64>>("expected"); // first, end, first, end, ...
        // A cue point has 24 bytes and carries the frame twice, as position and as sample offset,
        // with the name of the chunk it refers to in between.
        auto cuePoint = [](quint32 id, quint32 frame) {
            return le32(id) + le32(frame) + "data" + le32(0) + le32(0) + le32(frame);
        };
        // A playlist entry consists of a cue id, a length and a loop count. The cue point at 800
        // plus the length 500 would end at 1300, so the end is cut to the 1000 frames of the file.
        QTest::newRow("entry past the end is cut")
            << chunk("cue ", le32(1) + cuePoint(1, 800))
            << chunk("plst", le32(1) + le32(1) + le32(500) + le32(0))
            << QList<qint64> { 800, 1000 };
        // The playlist uses only points 1 and 3; points 2 and 4 mark ends and make no parts of
        // their own. The ends come from the lengths: 10 + 10 = 20 and 500 + 400 = 900.
        QTest::newRow("two parts")
            << chunk("cue ",
                   le32(4) + cuePoint(1, 10) + cuePoint(2, 20) + cuePoint(3, 500)
                       + cuePoint(4, 900))
            << chunk("plst", le32(2) + le32(1) + le32(10) + le32(0) + le32(3) + le32(400) + le32(0))
            << QList<qint64> { 10, 20, 500, 900 };
        // The entry for id 7 is skipped and does not stop the list: the next one still gives 100
        // to 150.
        QTest::newRow("entry without a cue point gives no part")
            << chunk("cue ", le32(1) + cuePoint(1, 100))
            << chunk("plst", le32(2) + le32(7) + le32(5) + le32(0) + le32(1) + le32(50) + le32(0))
            << QList<qint64> { 100, 150 };
        // Start and end are both limited to 1000. The part is kept with no length, unlike an entry
        // whose cue point does not exist.
        QTest::newRow("cue point past the end: an empty part at the end")
            << chunk("cue ", le32(1) + cuePoint(1, 5000))
            << chunk("plst", le32(1) + le32(1) + le32(10) + le32(0))
            << QList<qint64> { 1000, 1000 };
        // The cue point has id 9 while the entry asks for 1, so no part results, and the reader
        // falls back to a single part for the whole file.
        QTest::newRow("no match: the whole file")
            << chunk("cue ", le32(1) + cuePoint(9, 100))
            << chunk("plst", le32(1) + le32(1) + le32(10) + le32(0)) << QList<qint64> { 0, 1000 };
        QTest::newRow("no chunks: the whole file")
            << QByteArray() << QByteArray() << QList<qint64> { 0, 1000 };
    }
    void parts()
    {
        QFETCH(QByteArray, cue);
        QFETCH(QByteArray, plst);
        QFETCH(QList<qint64>, expected);
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("parts.wav"),
            riff(chunk("fmt ", fmtBody(1, 1, 48000, 16)) + chunk("data", pcm16(1000, 1)) + cue
                + plst));
        readwavefile r(local(path).constData());
        QCOMPARE(r.status(), 0);
        QList<qint64> got;
        // Puts start and end into one flat list, so the comparison also catches a wrong number of
        // parts.
        for (const FilePart &p : r.parts())
            got << p.start << p.end;
        QCOMPARE(got, expected);
    }

    // Part lists written back: appended to a file without them (sizes 52 and 16 for one part,
    // seen by libsndfile), rewritten in place when the sizes match, and renamed JUNK and
    // appended anew when they do not, so that no other chunk is ever overwritten.
    void writeNewParts()
    {
        TK_REQUIRE_PROGRAM(sndfileInfo, "sndfile-info", "sndfile-programs");
        TK_REQUIRE_PROGRAM(sox, "sox", "sox");
        QTemporaryDir dir;
        const QByteArray audio = pcm16(1000, 2);
        const QByteArray original
            = riff(chunk("fmt ", fmtBody(1, 2, 48000, 16)) + chunk("data", audio));
        const QString path = writeFile(dir, QStringLiteral("w.wav"), original);
        const QByteArray p = local(path);
        // Made without a path: the first write below has to find the file through the record
        // alone.
        readwavefile r;

        QVERIFY(write(r, p, { { 100, 900 } }));
        QByteArray file = tk::test::readWholeFile(path);
        QCOMPARE(file.left(original.size()).mid(8), original.mid(8));
        // 52 is the count (4 bytes) and two cue points of 24, one for the start of the part and
        // one for its end.
        QCOMPARE(file.mid(original.size(), 8), "cue " + le32(52));
        // The cue chunk takes 8 + 52 = 60 bytes, so the playlist begins there. Its 16 bytes are
        // the count and one entry of 12.
        QCOMPARE(file.mid(original.size() + 60, 8), "plst" + le32(16));
        // One entry: cue id 1, length 900 - 100 = 800, loop count 0.
        QCOMPARE(file.mid(original.size() + 68, 16), le32(1) + le32(1) + le32(800) + le32(0));
        QCOMPARE(rd32(file, 4), quint32(file.size() - 8));
        // The reader that wrote the list must show the new parts itself, without parsing the file
        // again by hand.
        QCOMPARE(r.parts().size(), size_t(1));
        QCOMPARE(r.parts()[0].start, qint64(100));
        QCOMPARE(r.parts()[0].end, qint64(900));
        const auto info = tk::test::runProgram(sndfileInfo, { path });
        QVERIFY(info.finished);
        const QString text = QString::fromUtf8(info.out);
        QVERIFY2(text.contains(QRegularExpression(
                     QStringLiteral("Cue ID :\\s+1\\s+Pos :\\s+100 .*Offset :\\s+100"))),
            info.out.constData());
        QVERIFY2(text.contains(QRegularExpression(
                     QStringLiteral("Cue ID :\\s+2\\s+Pos :\\s+900 .*Offset :\\s+900"))),
            info.out.constData());
        // The test takes *** in the output as a complaint by libsndfile about the file.
        QVERIFY2(!text.contains(QLatin1String("***")), info.out.constData());

        // Same count: in place, the file keeps its size.
        QVERIFY(write(r, p, { { 200, 300 } }));
        QCOMPARE(tk::test::readWholeFile(path).size(), file.size());
        // A new reader, so the parts are known to come from the file and not from what r
        // remembers.
        readwavefile check(p.constData());
        QCOMPARE(check.parts().size(), size_t(1));
        QCOMPARE(check.parts()[0].start, qint64(200));
        QCOMPARE(check.parts()[0].end, qint64(300));

        // Another count: the old chunks become JUNK, new ones follow.
        QVERIFY(write(r, p, { { 0, 10 }, { 500, 1000 } }));
        file = tk::test::readWholeFile(path);
        // Two parts need a cue body of 4 + 4 × 24 = 100 bytes and a playlist of 4 + 2 × 12 = 28,
        // which do not match the old 52 and 16. The old chunks keep their place and size, so the
        // chunk walk still works.
        QCOMPARE(file.mid(original.size(), 4), QByteArray("JUNK"));
        QCOMPARE(file.mid(original.size() + 60, 4), QByteArray("JUNK"));
        QCOMPARE(file.left(original.size()).mid(8), original.mid(8));
        // The reader has to pass over the JUNK chunks and take the list that follows them.
        readwavefile two(p.constData());
        QCOMPARE(two.parts().size(), size_t(2));
        QCOMPARE(two.parts()[1].start, qint64(500));
        QCOMPARE(two.parts()[1].end, qint64(1000));
        const auto run = tk::test::runProgram(sox, { QStringLiteral("-V2"), path, "-n" });
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QString::fromUtf8(run.err), QString());

        // Frames beyond 32 bits cannot be cue positions: refused, nothing written.
        const QByteArray before = tk::test::readWholeFile(path);
        // 2^32 is one more than a 32-bit field can hold; stored there it would turn into 0.
        QVERIFY(!write(r, p, { { 0, qint64(1) << 32 } }));
        // A part that ends before it starts is refused in the same way.
        QVERIFY(!write(r, p, { { 50, 10 } }));
        // Both refusals must come before the first byte is written, since a half-done change would
        // already show here.
        QCOMPARE(tk::test::readWholeFile(path), before);
    }

    // A small cue chunk without a playlist, directly before the audio: the longer part list
    // must not run into the data chunk.
    void neverOverwritesTheChunkAfterAPartList()
    {
        QTemporaryDir dir;
        const QByteArray audio = pcm16(1000, 1);
        const QByteArray cue
            = chunk("cue ", le32(1) + le32(1) + le32(5) + "data" + le32(0) + le32(0) + le32(5));
        // The cue chunk has room for one point, 4 + 24 = 28 bytes, and the audio follows it. Three
        // parts need six points, 4 + 6 × 24 = 148 bytes, which in place would run far into the
        // samples.
        const QString path = writeFile(dir, QStringLiteral("c.wav"),
            riff(chunk("fmt ", fmtBody(1, 1, 48000, 16)) + cue + chunk("data", audio)));
        const QByteArray p = local(path);
        readwavefile r;
        QVERIFY(write(r, p, { { 1, 2 }, { 3, 4 }, { 5, 6 } }));
        const QByteArray file = tk::test::readWholeFile(path);
        // Searched for together with its size, because each cue point also contains the word data,
        // followed there by a zero.
        const qsizetype dataAt = file.indexOf("data" + le32(quint32(audio.size())));
        QVERIFY(dataAt > 0);
        QCOMPARE(file.mid(dataAt + 8, audio.size()), audio);
        readwavefile again(p.constData());
        // All three parts must be readable, so the new list was written elsewhere and not cut to
        // fit.
        QCOMPARE(again.parts().size(), size_t(3));
        QCOMPARE(again.parts()[2].start, qint64(5));
        QCOMPARE(again.parts()[2].end, qint64(6));
    }

private:
    // Holds the files that sox and ffmpeg write in readsFilesOfPeers, named after their rows.
    // initTestCase checks that it could be created.
    QTemporaryDir m_dir;
};

// Each of these test sources becomes a program of its own, and this one needs no display either.
QTEST_GUILESS_MAIN(TstWavReader)
#include "tst_wavreader.moc"

// Tests of the WAVE/BWF recorder: names and numbering, the header and levl layout, packing and
// peaks, files read back by sox, ffmpeg and libsndfile, the ring under a stalled writer, the
// roll-over before the 32-bit size limit and failing writes.
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

#include <sndfile.h>
#include <sys/resource.h>

#include "engine/codecs/playrecord.h"
#include "engine/codecs/recordfile.h"
#include "foundation/timerthread.h"
#include "tests/support/testsupport.h"

namespace {

using Samples = std::vector<int>;

// Sets only the three fields StartFile is tested with; the rest keep the defaults of initplay.
initplay format(int channels, int rate, int bits)
{
    initplay record;
    record.channels = channels;
    record.sampleRate = rate;
    record.bits = bits;
    return record;
}

// Reads two little-endian bytes. The cast to quint8 comes first because char may be signed: 0xFF
// would otherwise widen to 0xFFFFFFFF and spoil the upper bits. Bytes 5C 02 give 604. The caller
// makes sure that both positions exist.
quint32 le16(const QByteArray &b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8;
}

// The shift binds tighter than the OR, so the second half goes to the upper 16 bits before the two
// are joined.
quint32 le32(const QByteArray &b, qsizetype at)
{
    return le16(b, at) | le16(b, at + 2) << 16;
}

// Used for the time reference, which can pass 2^32 at high sample rates.
quint64 le64(const QByteArray &b, qsizetype at)
{
    return quint64(le32(b, at)) | quint64(le32(b, at + 4)) << 32;
}

// Full-range samples with the extremes, seeded so a failure can be repeated.
Samples noise(int frames, int channels, quint32 seed)
{
    QRandomGenerator rng(seed);
    Samples s(size_t(frames) * size_t(channels));
    for (int &v : s)
        v = int(rng.generate());
    // Both ends of the range are always present, whatever the seed. An empty vector has no first
    // or last element, hence the check; with a single sample INT_MIN wins.
    if (!s.empty()) {
        s[0] = INT_MAX;
        s[s.size() - 1] = INT_MIN;
    }
    return s;
}

// Sample values that count frames: frame f, channel c holds (f * 8 + c) << 8, so any frame read
// back tells where it came from (exact at 24 bits).
Samples counting(quint64 firstFrame, int frames, int channels)
{
    // For example frame 2, channel 1 gives (2 * 8 + 1) << 8 = 4352. The step of 8 leaves room for
    // at most 8 channels. The modulo keeps values positive, but numbering repeats after 2^23 / 8 =
    // 1048576 frames, so a test must stay below that to identify frames.
    Samples s(size_t(frames) * size_t(channels));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            s[size_t(f) * size_t(channels) + size_t(c)]
                = int(((firstFrame + quint64(f)) * 8 + quint64(c)) % (1u << 23)) << 8;
    return s;
}

// What a file of the given width holds for an engine sample, as libsndfile and sox return it
// in 32 bits: the stored top bits.
int stored(int sample, int bits)
{
    // The low bits are cut and not rounded: 0x123456FF becomes 0x12345600 at 24 bits and
    // 0x12340000 at 16. Masking the unsigned value keeps the sign bit of negative samples.
    return int(quint32(sample) & (bits == 24 ? 0xFFFFFF00u : 0xFFFF0000u));
}

// Feeds the samples in blocks of blockFrames, letting the writer run after each block.
void feed(recordfile &r, const Samples &s, int channels, int blockFrames, bool write = true)
{
    // Any samples left over after the last whole frame are not fed.
    const int frames = int(s.size() / size_t(channels));
    for (int f = 0; f < frames; f += blockFrames) {
        // The last block is shorter when the frames are not a multiple of blockFrames.
        const int n = std::min(blockFrames, frames - f);
        r.newdata(s.data() + size_t(f) * size_t(channels), n, channels);
        // Without this call nothing empties the ring, which is how the overflow test fills it.
        if (write)
            r.writeBuff();
    }
}

// The peak bytes the levl chunk must hold: per 256-frame block and channel the largest
// magnitude >> 23, with -2^31 ignored.
QByteArray expectedPeaks(const Samples &s, int channels)
{
    QByteArray peaks;
    // Only complete blocks give a peak. 1001 frames make three blocks, and the last 233 frames
    // have none.
    const int blocks = int(s.size() / size_t(channels)) / 256;
    for (int b = 0; b < blocks; ++b) {
        for (int c = 0; c < channels; ++c) {
            int largest = 0;
            for (int f = b * 256; f < (b + 1) * 256; ++f) {
                const int v = s[size_t(f) * size_t(channels) + size_t(c)];
                // The magnitude of INT_MIN does not fit an int, so negating it would overflow.
                if (v != INT_MIN)
                    largest = std::max(largest, v < 0 ? -v : v);
            }
            // INT_MAX >> 23 is 255, so each value fits one byte. The order is block by block with
            // the channels side by side, which puts block b, channel c at b * channels + c.
            peaks.append(char(largest >> 23));
        }
    }
    return peaks;
}

// A parsed levl chunk. The offset of -1 and size of 0 remain when no chunk was found.
struct Levl
{
    qsizetype offset = -1;
    quint32 size = 0;
    QByteArray header;
    QByteArray peaks;
};

// The levl chunk after the audio: at 656 + data size + pad.
Levl levlOf(const QByteArray &file)
{
    Levl l;
    // Expects a file with at least the 656 header bytes, as the data size is read from the last
    // four of them.
    const quint32 data = le32(file, 652);
    // Chunks start at even positions. 1001 mono frames at 24 bits are 3003 bytes, so the chunk is
    // at 656 + 3003 + 1 = 3660.
    l.offset = 656 + qsizetype(data) + qsizetype(data & 1u);
    // mid() past the end gives an empty array, so a file that stops after the audio also ends up
    // here.
    if (file.mid(l.offset, 4) != "levl")
        return Levl();
    l.size = le32(file, l.offset + 4);
    l.header = file.mid(l.offset, 128);
    // The size field leaves out the 8 bytes of chunk id and size. The 128 header bytes therefore
    // account for 120 of it, and the rest is peaks.
    l.peaks = file.mid(l.offset + 128, qsizetype(l.size) - 120);
    return l;
}

// Everything the checks need from libsndfile, gathered in one go so that the file is closed again
// when they run. When opened is false the other members say nothing about the file.
struct SndFileRead
{
    bool opened = false;
    SF_INFO info {};
    std::vector<int> samples;
    QByteArray log;
    SF_BROADCAST_INFO bext {};
    bool hasBext = false;
};

SndFileRead readWithSndFile(const QString &path)
{
    SndFileRead r;
    // For reading, sf_open expects a format of 0 in SF_INFO, which the braces on the member
    // provide.
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &r.info);
    if (!f)
        return r;
    r.opened = true;
    char log[8192] = {};
    // The parse log belongs to the handle, so it has to be fetched before sf_close.
    sf_command(f, SFC_GET_LOG_INFO, log, sizeof log);
    r.log = log;
    r.hasBext = sf_command(f, SFC_GET_BROADCAST_INFO, &r.bext, sizeof r.bext) == SF_TRUE;
    r.samples.resize(size_t(r.info.frames) * size_t(r.info.channels));
    // The readf variant counts frames, not samples, and delivers each sample in the top bits of a
    // 32-bit int. That is the same form stored() produces.
    const sf_count_t got = sf_readf_int(f, r.samples.data(), r.info.frames);
    // Shrinks to what was really delivered, so that a short read shows up as a difference and not
    // as trailing zeros.
    r.samples.resize(size_t(got) * size_t(r.info.channels));
    sf_close(f);
    return r;
}

// libsndfile's parse log flags problems with "***". The one note it also gives for files that
// sox and ffmpeg write themselves (24-bit mono with an odd frame count) is allowed.
QStringList sndFileComplaints(const QByteArray &log)
{
    QStringList complaints;
    for (const QByteArray &line : log.split('\n')) {
        if (line.startsWith("***") && !line.contains("'data' chunk should be an even number"))
            complaints << QString::fromUtf8(line);
    }
    return complaints;
}

// The bytes are in the order of the host, which equals ffmpeg's s32le on a little-endian machine.
QByteArray rawInt32(const std::vector<int> &samples)
{
    return QByteArray(
        reinterpret_cast<const char *>(samples.data()), qsizetype(samples.size() * sizeof(int)));
}

std::vector<int> storedSamples(const Samples &s, int bits)
{
    std::vector<int> out(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        out[i] = stored(s[i], bits);
    return out;
}

// Decodes a file with sox and with ffmpeg into 32-bit samples, checking that neither warns.
void checkPeersDecode(const QString &path, const std::vector<int> &expected, int channels, int rate,
    int bits, quint64 timeReference)
{
    TK_REQUIRE_PROGRAM(sox, "sox", "sox");
    TK_REQUIRE_PROGRAM(ffmpeg, "ffmpeg", "ffmpeg");
    TK_REQUIRE_PROGRAM(ffprobe, "ffprobe", "ffmpeg");

    // At this level sox prints warnings as well as errors, so the check for an empty error stream
    // below covers both. The final dash sends the raw samples to standard output.
    const auto soxRun = tk::test::runProgram(sox,
        { QStringLiteral("-V2"), path, QStringLiteral("-t"), QStringLiteral("raw"),
            QStringLiteral("-e"), QStringLiteral("signed"), QStringLiteral("-b"),
            QStringLiteral("32"), QStringLiteral("-") });
    QVERIFY(soxRun.finished);
    QCOMPARE(soxRun.exitCode, 0);
    QCOMPARE(QString::fromUtf8(soxRun.err), QString());
    QVERIFY(soxRun.out == rawInt32(expected));

    // ffmpeg widens 16 and 24-bit samples into the top of 32 bits, so one expected byte sequence
    // serves for sox and ffmpeg alike.
    const auto ffRun = tk::test::runProgram(ffmpeg,
        { QStringLiteral("-v"), QStringLiteral("warning"), QStringLiteral("-i"), path,
            QStringLiteral("-f"), QStringLiteral("s32le"), QStringLiteral("-") });
    QVERIFY(ffRun.finished);
    QCOMPARE(ffRun.exitCode, 0);
    // A plain PCM format chunk has no speaker mask, so ffmpeg names the layout it assumes.
    QString ffErr = QString::fromUtf8(ffRun.err);
    // Only this line is taken out; anything else ffmpeg prints still fails the comparison.
    ffErr.remove(QRegularExpression(QStringLiteral("Guessed Channel Layout[^\n]*\n")));
    QCOMPARE(ffErr, QString());
    QVERIFY(ffRun.out == rawInt32(expected));

    const auto probe = tk::test::runProgram(ffprobe,
        { QStringLiteral("-v"), QStringLiteral("warning"), QStringLiteral("-show_streams"),
            QStringLiteral("-show_format"), QStringLiteral("-of"), QStringLiteral("json"), path });
    QVERIFY(probe.finished);
    QCOMPARE(probe.exitCode, 0);
    QCOMPARE(QString::fromUtf8(probe.err), QString());
    const QJsonObject json = QJsonDocument::fromJson(probe.out).object();
    const QJsonObject stream = json.value(QStringLiteral("streams")).toArray().at(0).toObject();
    QCOMPARE(stream.value(QStringLiteral("channels")).toInt(), channels);
    // ffprobe writes the sample rate as a JSON string but the channel count as a number, so the
    // two are read differently.
    QCOMPARE(stream.value(QStringLiteral("sample_rate")).toString(), QString::number(rate));
    QCOMPARE(stream.value(QStringLiteral("bits_per_sample")).toInt(), bits);
    // The time base of a WAVE stream is one sample period, so this duration is a number of frames.
    // toInteger() keeps all 64 bits.
    QCOMPARE(stream.value(QStringLiteral("duration_ts")).toInteger(),
        qint64(expected.size() / size_t(channels)));
    // ffprobe takes the time reference from the bext chunk and reports it as text among the
    // format's tags.
    const QJsonObject tags
        = json.value(QStringLiteral("format")).toObject().value(QStringLiteral("tags")).toObject();
    QCOMPARE(
        tags.value(QStringLiteral("time_reference")).toString(), QString::number(timeReference));
}

// Checks one finished recording against the input with libsndfile, sox and ffmpeg.
void checkRecording(const QString &path, const Samples &input, int channels, int rate, int bits)
{
    const QByteArray file = tk::test::readWholeFile(path);
    QVERIFY(file.size() > 656);
    const std::vector<int> expected = storedSamples(input, bits);

    const SndFileRead snd = readWithSndFile(path);
    // With no handle, sf_strerror reports why the last sf_open failed.
    QVERIFY2(snd.opened, sf_strerror(nullptr));
    QCOMPARE(sndFileComplaints(snd.log), QStringList());
    QCOMPARE(snd.info.channels, channels);
    QCOMPARE(snd.info.samplerate, rate);
    QCOMPARE(snd.info.format, SF_FORMAT_WAV | (bits == 24 ? SF_FORMAT_PCM_24 : SF_FORMAT_PCM_16));
    QVERIFY(snd.samples == expected);
    QVERIFY(snd.hasBext);
    // These fields have no terminator, so the lengths are given. Position 340 follows from 12
    // bytes of RIFF header, 8 of chunk header and 320 of text fields; the time follows at 350 and
    // the reference at 358.
    QCOMPARE(QByteArray(snd.bext.origination_date, 10), file.mid(340, 10));
    QCOMPARE(QByteArray(snd.bext.origination_time, 8), file.mid(350, 8));
    const quint64 timeReference
        = quint64(snd.bext.time_reference_low) | quint64(snd.bext.time_reference_high) << 32;
    QCOMPARE(timeReference, le64(file, 358));

    checkPeersDecode(path, expected, channels, rate, bits, timeReference);
}

QString nameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

// Writes recognisable content, so a test can notice when a file it placed was replaced. The folder
// has to exist already.
void touch(const QString &path, const QByteArray &content = QByteArray("old"))
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

// Most tests put their recorder into a temporary folder of their own, since numbering and backups
// depend on the files found there. The usual order is constructor, hasError(), StartFile, then
// newdata and writeBuff in turn, and StopFile before the file is read.
class TstRecordFile : public QObject
{
    Q_OBJECT

private slots:
    void copy32to24Packs_data()
    {
        QTest::addColumn<Samples>("in");
        QTest::addColumn<int>("outBytes");
        QTest::addColumn<int>("bits");
        QTest::addColumn<QByteArray>("out");
        // 0x123456FF lies in memory as FF 56 34 12, and the lowest byte is dropped. Rounding would
        // have given 57 as the first output byte.
        QTest::newRow("24 bits: upper three bytes, no rounding") << Samples { 0x123456FF,
            int(0x80000000u), -1 } << 9 << 24 << QByteArray::fromHex("563412000080ffffff");
        QTest::newRow("16 bits: upper two bytes") << Samples { 0x1234FFFF, int(0x80000000u), -1 }
                                                  << 6 << 16 << QByteArray::fromHex("34120080ffff");
        // The length is counted in output bytes and may end inside a sample. Four bytes are the
        // three of the first sample and then 77, the lowest kept byte of the second.
        QTest::newRow("24 bits: a part of a sample")
            << Samples { 0x11223344, 0x55667788 } << 4 << 24 << QByteArray::fromHex("33221177");
        // For a width other than 16 or 24 the bytes are copied from the start, including the
        // lowest one: 44 33 22.
        QTest::newRow("other widths copy")
            << Samples { 0x11223344 } << 3 << 32 << QByteArray::fromHex("443322");
    }
    void copy32to24Packs()
    {
        QFETCH(Samples, in);
        QFETCH(int, outBytes);
        QFETCH(int, bits);
        QFETCH(QByteArray, out);
        // Four extra guard bytes follow the output and must still read G afterwards.
        QByteArray buffer(outBytes + 4, 'G');
        copy32to24(reinterpret_cast<unsigned char *>(buffer.data()),
            reinterpret_cast<const unsigned char *>(in.data()), outBytes, bits);
        QCOMPARE(buffer.left(outBytes).toHex(), out.toHex());
        QCOMPARE(buffer.mid(outBytes), QByteArray("GGGG")); // nothing written past the end
    }

    // The reference is rate * ms / 1000, the number of samples since midnight.
    void timeReferenceIn64Bits_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("ms");
        QTest::addColumn<quint64>("expected");
        // 48000 * 90000 is 4320000000, already more than 32 bits hold, although the result of
        // 4320000 is small. The product has to be formed in 64 bits.
        QTest::newRow("midnight") << 48000 << 0 << quint64(0);
        QTest::newRow("90 s after midnight: rate x ms passes 2^32")
            << 48000 << 90000 << quint64(4320000);
        QTest::newRow("last ms of the day at 48 kHz") << 48000 << 86399999 << quint64(4147199952);
        QTest::newRow("last ms of the day at 192 kHz: above 2^32")
            << 192000 << 86399999 << quint64(16588799808);
        // 44100 * 1 / 1000 is 44.1, and the fraction is dropped.
        QTest::newRow("integer division") << 44100 << 1 << quint64(44);
        // A time of -1 means there is none and gives 0, not a huge unsigned number.
        QTest::newRow("no time") << 48000 << -1 << quint64(0);
    }
    void timeReferenceIn64Bits()
    {
        QFETCH(int, rate);
        QFETCH(int, ms);
        QFETCH(quint64, expected);
        QCOMPARE(bwfTimeReference(rate, ms), expected);
    }

    void channelConversion_data()
    {
        QTest::addColumn<int>("inChannels");
        QTest::addColumn<int>("fileChannels");
        QTest::addColumn<Samples>("in");
        QTest::addColumn<Samples>("out");
        // Each side is halved before the two are added. For -1 and -1 that gives -1 + -1 = -2,
        // where halving the sum would give -1.
        QTest::newRow("stereo into mono")
            << 2 << 1 << Samples { 1000, 3000, -1, -1 } << Samples { 2000, -2 };
        // Halving first keeps the sum in range: INT_MAX >> 1 is 1073741823, and twice that is
        // INT_MAX - 1.
        QTest::newRow("stereo into mono at full scale")
            << 2 << 1 << Samples { INT_MAX, INT_MAX, INT_MIN, INT_MIN }
            << Samples { INT_MAX - 1, INT_MIN };
        QTest::newRow("equal counts pass")
            << 3 << 3 << Samples { 1, 2, 3, 4, 5, 6 } << Samples { 1, 2, 3, 4, 5, 6 };
        QTest::newRow("mono to every channel")
            << 1 << 3 << Samples { 7, 8 } << Samples { 7, 7, 7, 8, 8, 8 };
        QTest::newRow("surplus channels dropped")
            << 4 << 2 << Samples { 1, 2, 3, 4, 5, 6, 7, 8 } << Samples { 1, 2, 5, 6 };
        // File channel c takes input channel c % 2, so the five channels get 1, 2, 1, 2, 1. The
        // mono row follows the same rule with a modulus of 1.
        QTest::newRow("channel modulo input count")
            << 2 << 5 << Samples { 1, 2 } << Samples { 1, 2, 1, 2, 1 };
    }
    void channelConversion()
    {
        QFETCH(int, inChannels);
        QFETCH(int, fileChannels);
        QFETCH(Samples, in);
        QFETCH(Samples, out);
        recordfile r(m_dir.path(), QStringLiteral("conv"), 1, QStringLiteral("%b_%n"));
        QVERIFY(!r.hasError());
        const initplay fmt = format(fileChannels, 48000, 24);
        // The conversion needs the file's channel count, which the recorder learns from StartFile.
        QVERIFY(r.StartFile(&fmt));
        const int frames = int(in.size()) / inChannels;
        const int *result = r.ProcessToFileFormat(in.data(), frames, inChannels);
        QCOMPARE(Samples(result, result + out.size()), out);
        // With equal counts no copy is made and the input pointer itself is returned. The result
        // is then valid only as long as the caller's buffer.
        if (inChannels == fileChannels)
            QCOMPARE(result, in.data());
        // No audio was fed, so StopFile deletes the file and the next row finds the name free
        // again.
        r.StopFile();
    }

    // A number of -1 asks for the next free one, and 0 or more is taken as given. The expected
    // name is a pattern because date and time fields can't be known beforehand.
    void names_data()
    {
        QTest::addColumn<QString>("nameTemplate");
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expectedName"); // a regular expression
        QTest::addColumn<int>("expectedNumber");
        QTest::newRow("dots and underscores become blanks")
            << QStringLiteral("%b_%n") << QStringLiteral("my.take_one") << -1 << QStringList()
            << QStringLiteral("my take one_001\\.wav") << 1;
        QTest::newRow("next after 001 and 002")
            << QStringLiteral("%b_%n") << QStringLiteral("my.take_one") << -1
            << QStringList { QStringLiteral("my take one_001.wav"),
                   QStringLiteral("my take one_002.wav") }
            << QStringLiteral("my take one_003\\.wav") << 3;
        // As text x_999 sorts after x_1000, which would lead to 1000 being used a second time. The
        // numbers have to be compared as integers.
        QTest::newRow("x_1000 counts above x_999 by value")
            << QStringLiteral("%b_%n") << QStringLiteral("x") << -1
            << QStringList { QStringLiteral("x_999.wav"), QStringLiteral("x_1000.wav") }
            << QStringLiteral("x_1001\\.wav") << 1001;
        // The next number is one above the highest match, so the unused 1 to 3 are not filled.
        // Another base name, another extension and a part that is no number are left out of the
        // search.
        QTest::newRow("gaps and foreign files")
            << QStringLiteral("%b_%n") << QStringLiteral("x") << -1
            << QStringList { QStringLiteral("x_004.wav"), QStringLiteral("x_abc.wav"),
                   QStringLiteral("y_900.wav"), QStringLiteral("x_010.txt") }
            << QStringLiteral("x_005\\.wav") << 5;
        // The number has to be found in its place within the template; the digits of the date
        // behind it must not be taken for it.
        QTest::newRow("number with date-time fields")
            << QStringLiteral("%b_%n_%s") << QStringLiteral("show") << -1
            << QStringList { QStringLiteral("show_041_240131-140509.wav") }
            << QStringLiteral("show_042_\\d{6}-\\d{6}\\.wav") << 42;
        // Without a number field there is nothing to search for, and the number is 1.
        QTest::newRow("no %n: number 1, date-time carried")
            << QStringLiteral("%b %t") << QStringLiteral("show") << -1 << QStringList()
            << QStringLiteral("show \\d\\d-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d\\.wav") << 1;
        // For number 0 the %s field also turns into 000 instead of a date and time.
        QTest::newRow("number 0 gives 000 for %s")
            << QStringLiteral("%b_%n_%s") << QStringLiteral("a") << 0 << QStringList()
            << QStringLiteral("a_000_000\\.wav") << 0;
        QTest::newRow("numbers above 99 unpadded")
            << QStringLiteral("%i-%n") << QStringLiteral("a") << 1234 << QStringList()
            << QStringLiteral("a-1234\\.wav") << 1234;
        QTest::newRow("%d like %b") << QStringLiteral("%d%n") << QStringLiteral("a") << 7
                                    << QStringList() << QStringLiteral("a007\\.wav") << 7;
        // The dots and slashes disappear from the name, which leaves etcx inside the given folder.
        QTest::newRow("separators in the base name stay in the folder")
            << QStringLiteral("%b_%n") << QStringLiteral("../../etc/x") << 1 << QStringList()
            << QStringLiteral("etcx_001\\.wav") << 1;
        // Used as a wildcard, [live] would stand for a single letter and miss the existing take,
        // so the count would start again at 001. Brackets have to be matched literally.
        QTest::newRow("glob characters in the base name")
            << QStringLiteral("%b_%n") << QStringLiteral("take [live]") << -1
            << QStringList { QStringLiteral("take [live]_007.wav") }
            << QStringLiteral("take \\[live\\]_008\\.wav") << 8;
        // Nothing usable is left of two dots, so the fixed name Recording is used.
        QTest::newRow("empty result") << QStringLiteral("%b") << QStringLiteral("..") << 1
                                      << QStringList() << QStringLiteral("Recording\\.wav") << 1;
    }
    void names()
    {
        QFETCH(QString, nameTemplate);
        QFETCH(QString, base);
        QFETCH(int, number);
        QFETCH(QStringList, existing);
        QFETCH(QString, expectedName);
        QFETCH(int, expectedNumber);
        QTemporaryDir dir;
        for (const QString &name : existing)
            touch(dir.filePath(name));
        recordfile r(dir.path(), base, number, nameTemplate);
        QVERIFY(!r.hasError());
        QCOMPARE(QFileInfo(r.FullFileName()).absolutePath(), QDir(dir.path()).absolutePath());
        // The anchored pattern has to match the whole name, so extra text before or after it
        // fails.
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(expectedName))
                     .match(nameOf(r.FullFileName()))
                     .hasMatch(),
            qPrintable(r.FullFileName()));
        QCOMPARE(r.recordNumber(), expectedNumber);
        // No existing file was touched, and the write test left nothing behind.
        QStringList expectedFiles = existing;
        // entryList() returns the names sorted, so the expected list needs the same order. Hidden
        // files are listed too, in case a probe file was left under such a name.
        expectedFiles.sort();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expectedFiles);
    }

    // The backup is made by the constructor and not by StartFile. Until StartFile runs, the old
    // content exists under both names.
    void existingFileIsBackedUpBeforeItIsOverwritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("take_001.wav"));
        touch(path, "older recording");
        recordfile r(dir.path(), QStringLiteral("take"), 1, QStringLiteral("%b_%n"));
        QVERIFY(!r.hasError());
        QCOMPARE(r.FullFileName(), path);
        const QStringList backups
            = QDir(dir.path()).entryList({ QStringLiteral("take_001_Backup_*.wav") }, QDir::Files);
        QCOMPARE(backups.size(), 1);
        QVERIFY(QRegularExpression(QStringLiteral("^take_001_Backup_\\d{6}_\\d{6}\\.wav$"))
                    .match(backups.first())
                    .hasMatch());
        const QString backup = dir.filePath(backups.first());
        QCOMPARE(tk::test::readWholeFile(backup), QByteArray("older recording"));
        // The original is copied, not moved, so it is still complete if the recording never
        // starts.
        QCOMPARE(tk::test::readWholeFile(path), QByteArray("older recording"));

        const initplay fmt = format(1, 48000, 16);
        QVERIFY(r.StartFile(&fmt));
        const Samples s = noise(300, 1, 5);
        feed(r, s, 1, 100);
        QCOMPARE(r.StopFile(), 1);
        QCOMPARE(tk::test::readWholeFile(path).left(4), QByteArray("RIFF"));
        // Writing the new recording must not reach the backup, which would happen if both names
        // led to the same file.
        QCOMPARE(tk::test::readWholeFile(backup), QByteArray("older recording"));

        // A second recorder of the same name within the same second keeps both backups.
        recordfile again(dir.path(), QStringLiteral("take"), 1, QStringLiteral("%b_%n"));
        // The backup name only resolves to seconds, so the second recorder may need another name
        // to avoid replacing the first backup.
        QVERIFY(!again.hasError());
        QCOMPARE(QDir(dir.path())
                     .entryList({ QStringLiteral("take_001_Backup_*.wav") }, QDir::Files)
                     .size(),
            2);
    }

    void emptyRecordingIsDeletedAndCanStartAgain()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("take_001.wav"));
        touch(path, "older recording");
        recordfile r(dir.path(), QStringLiteral("take"), 1, QStringLiteral("%b_%n"));
        QVERIFY(!r.hasError());
        const initplay fmt = format(2, 48000, 24);
        // Starting has already replaced the older recording at this path. After the empty
        // recording is deleted, its content exists only in the backup.
        QVERIFY(r.StartFile(&fmt));
        r.writeBuff();
        // 0 means that no file was kept; a recording with audio returns 1.
        QCOMPARE(r.StopFile(), 0);
        QVERIFY(!QFileInfo::exists(path));
        const QStringList backups
            = QDir(dir.path()).entryList({ QStringLiteral("take_001_Backup_*.wav") }, QDir::Files);
        QCOMPARE(backups.size(), 1);
        QCOMPARE(
            tk::test::readWholeFile(dir.filePath(backups.first())), QByteArray("older recording"));

        // The same recorder records again, with peaks counted from the new start.
        QVERIFY(r.StartFile(&fmt));
        // 600 frames give two complete blocks for each of two channels, so four peaks. Any state
        // left from the first start would shift or lengthen them.
        const Samples s = noise(600, 2, 9);
        feed(r, s, 2, 128);
        QCOMPARE(r.StopFile(), 1);
        const QByteArray file = tk::test::readWholeFile(path);
        QCOMPARE(levlOf(file).peaks, expectedPeaks(s, 2));
    }

    void folderProblemsSetTheErrorFlag()
    {
        QTemporaryDir dir;
        const QString plainFile = dir.filePath(QStringLiteral("plain"));
        touch(plainFile);
        // A plain file stands where the parent folder would have to be, so the folder can't be
        // created.
        recordfile underFile(
            plainFile + QStringLiteral("/sub"), QStringLiteral("a"), 1, QStringLiteral("%b_%n"));
        QVERIFY(underFile.hasError());
        const initplay fmt = format(1, 48000, 24);
        QVERIFY(!underFile.StartFile(&fmt));
        const Samples s = noise(10, 1, 1);
        // Calls on a recorder that never started have to be accepted and ignored, since audio may
        // still arrive after a failed start.
        underFile.newdata(s.data(), 10, 1); // harmless
        underFile.writeBuff();
        QCOMPARE(underFile.StopFile(), 0);

        recordfile noFolder(QString(), QStringLiteral("a"), 1, QStringLiteral("%b_%n"));
        QVERIFY(noFolder.hasError());

        // A missing folder is created with its parents.
        const QString deep = dir.filePath(QStringLiteral("x/y/z"));
        recordfile created(deep, QStringLiteral("a"), -1, QStringLiteral("%b_%n"));
        QVERIFY(!created.hasError());
        QVERIFY(QFileInfo(deep).isDir());
    }

    // A file of this name already in the folder must come through the constructor's write test
    // unchanged. The listing includes hidden files and shows that nothing else remains either.
    void usersTesticalFileIsLeftAlone()
    {
        QTemporaryDir dir;
        const QString users = dir.filePath(QStringLiteral("testical.wav"));
        touch(users, "the user's own file");
        recordfile r(dir.path(), QStringLiteral("a"), 1, QStringLiteral("%b_%n"));
        QVERIFY(!r.hasError());
        QCOMPARE(tk::test::readWholeFile(users), QByteArray("the user's own file"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList { QStringLiteral("testical.wav") });
    }

    // The limits are 1 to 8 channels, 16 or 24 bits and a positive rate. The layout test records
    // with the largest channel count and with both widths.
    void startFileRejectsFormats_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("bits");
        QTest::newRow("no channels") << 0 << 48000 << 24;
        QTest::newRow("nine channels") << 9 << 48000 << 24;
        QTest::newRow("32 bits") << 2 << 48000 << 32;
        QTest::newRow("8 bits") << 2 << 48000 << 8;
        QTest::newRow("no bits") << 2 << 48000 << 0;
        QTest::newRow("rate 0") << 2 << 0 << 24;
        QTest::newRow("negative rate") << 2 << -48000 << 24;
    }
    void startFileRejectsFormats()
    {
        QFETCH(int, channels);
        QFETCH(int, rate);
        QFETCH(int, bits);
        QTemporaryDir dir;
        recordfile r(dir.path(), QStringLiteral("a"), 1, QStringLiteral("%b_%n"));
        QVERIFY(!r.hasError());
        const initplay fmt = format(channels, rate, bits);
        QVERIFY(!r.StartFile(&fmt));
        QVERIFY(!r.StartFile(nullptr));
        // The format has to be checked before the file is opened, otherwise a refused start would
        // leave an empty file behind.
        QVERIFY(!QFileInfo::exists(r.FullFileName()));
        QCOMPARE(r.StopFile(), 0);
    }

    // The constructor finds a usable folder, so hasError() is false and the failure first appears
    // in StartFile. Its result must be checked even after a good constructor.
    void unopenableFileWritesNothing()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("rec"));
        recordfile r(folder, QStringLiteral("a"), 1, QStringLiteral("%b_%n"));
        QVERIFY(!r.hasError());
        // The folder disappears and a file takes its name before the recording starts.
        QVERIFY(QDir(folder).removeRecursively());
        touch(folder, "not a folder");
        const initplay fmt = format(2, 48000, 24);
        QVERIFY(!r.StartFile(&fmt));
        const Samples s = noise(20000, 2, 3);
        // Audio offered after the failed start is dropped without touching the file that now has
        // the folder's name.
        feed(r, s, 2, 512);
        QCOMPARE(r.StopFile(), 0);
        QCOMPARE(tk::test::readWholeFile(folder), QByteArray("not a folder"));
    }

    void layout_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("rate");
        // 1001 frames of 3 bytes are 3003, an odd number, so a pad byte follows the audio.
        QTest::newRow("24-bit mono, odd frames: odd data, pad byte") << 1 << 24 << 1001 << 48000;
        // One frame short of a peak block, so the levl chunk consists of its header alone.
        QTest::newRow("24-bit mono, 255 frames: no peaks") << 1 << 24 << 255 << 44100;
        QTest::newRow("16-bit stereo") << 2 << 16 << 1000 << 44100;
        // 20000 frames of 6 bytes are 120000 bytes, nearly five slots of 24576.
        QTest::newRow("24-bit stereo, several slots") << 2 << 24 << 20000 << 48000;
        // A slot of 24576 bytes is not a multiple of the 9-byte frame, so some frames begin in one
        // slot and end in the next.
        QTest::newRow("24-bit three channels: frames across slots") << 3 << 24 << 9000 << 96000;
        QTest::newRow("16-bit 8 channels") << 8 << 16 << 5000 << 48000;
        // 300 frames make one block, and five channels make five peaks, so the levl chunk needs a
        // pad byte.
        QTest::newRow("24-bit 5 channels, odd peak count") << 5 << 24 << 300 << 32000;
    }
    void layout()
    {
        QFETCH(int, channels);
        QFETCH(int, bits);
        QFETCH(int, frames);
        QFETCH(int, rate);
        QTemporaryDir dir;
        const quint32 seed = QRandomGenerator::global()->generate();
        // The seed changes with each run and is logged, so that a failing run can be repeated with
        // the same samples.
        qInfo("seed %u", seed);
        const Samples s = noise(frames, channels, seed);

        recordfile r(dir.path(), QStringLiteral("take"), -1, QStringLiteral("%b_%n"));
        QVERIFY(!r.hasError());
        const initplay fmt = format(channels, rate, bits);
        // The two times enclose StartFile, which takes the time stamp for the header.
        const QDateTime before = QDateTime::currentDateTime();
        QVERIFY(r.StartFile(&fmt));
        const QDateTime after = QDateTime::currentDateTime();
        // 333 divides neither the 256-frame peak block nor a slot, so both boundaries fall inside
        // the fed blocks.
        feed(r, s, channels, 333);
        QCOMPARE(r.StopFile(), 1);
        QCOMPARE(r.recordedFiles(), QStringList { r.FullFileName() });
        QCOMPARE(r.droppedFrames(), quint64(0));

        const QByteArray file = tk::test::readWholeFile(r.FullFileName());
        const int blockAlign = channels * bits / 8;
        const quint32 dataBytes = quint32(frames * blockAlign);
        const QByteArray peaks = expectedPeaks(s, channels);
        const qsizetype levlAt = 656 + dataBytes + (dataBytes & 1u);
        // For 1001 mono frames at 24 bits the levl chunk is at 3660 and has 3 peaks, so the file
        // is 3660 + 128 + 3 + 1 = 3792 bytes long. Both pad bytes count here.
        const qsizetype length = levlAt + 128 + peaks.size() + (peaks.size() & 1);
        QCOMPARE(file.size(), length);

        QCOMPARE(file.left(4), QByteArray("RIFF"));
        // The RIFF size leaves out its own 8 bytes of id and size.
        QCOMPARE(le32(file, 4), quint32(length - 8));
        QCOMPARE(file.mid(8, 8), QByteArray("WAVEbext"));
        // The chunk's content begins at 20, and 20 + 604 = 624 is where the format chunk is
        // expected below.
        QCOMPARE(le32(file, 16), 604u);
        QCOMPARE(file.mid(20, 320), QByteArray(320, '\0')); // description, originator, ref.
        const QDateTime stamp = QDateTime::fromString(
            QString::fromLatin1(file.mid(340, 18)), QStringLiteral("yyyy-MM-ddhh:mm:ss"));
        QVERIFY2(stamp.isValid(), file.mid(340, 18).constData());
        // The stamp holds whole seconds only, so the earlier time is cut to its second as well.
        // Without that a start at 12:00:00.700 would seem to lie after its own stamp of 12:00:00.
        QVERIFY(stamp >= before.addMSecs(-before.time().msec()) && stamp <= after);
        // The reference starts again at 0 at midnight, so its range can only be checked when both
        // times are on the same day.
        if (before.date() == after.date()) {
            QVERIFY(
                le64(file, 358) >= bwfTimeReference(rate, before.time().msecsSinceStartOfDay()));
            QVERIFY(le64(file, 358) <= bwfTimeReference(rate, after.time().msecsSinceStartOfDay()));
        }
        QCOMPARE(le16(file, 366), 0u); // version
        QCOMPARE(file.mid(368, 256), QByteArray(256, '\0')); // UMID, reserved, coding history
        // The length is given because the chunk size of 16 is followed by NUL bytes that would
        // otherwise end the text.
        QCOMPARE(file.mid(624, 8), QByteArray("fmt \x10\0\0\0", 8));
        QCOMPARE(le16(file, 632), 1u);
        QCOMPARE(le16(file, 634), quint32(channels));
        QCOMPARE(le32(file, 636), quint32(rate));
        QCOMPARE(le32(file, 640), quint32(rate * blockAlign));
        QCOMPARE(le16(file, 644), quint32(blockAlign));
        QCOMPARE(le16(file, 646), quint32(bits));
        QCOMPARE(file.mid(648, 4), QByteArray("data"));
        QCOMPARE(le32(file, 652), dataBytes);
        if (dataBytes & 1u)
            QCOMPARE(file.at(656 + dataBytes), '\0');

        const Levl levl = levlOf(file);
        QCOMPARE(levl.offset, levlAt);
        // The size counts the peaks without their pad byte, as is the rule for RIFF chunks.
        QCOMPARE(levl.size, quint32(120 + peaks.size()));
        QCOMPARE(le32(levl.header, 8), 0u); // version
        QCOMPARE(le32(levl.header, 12), 1u); // one byte per point
        QCOMPARE(le32(levl.header, 16), 1u); // positive peaks
        QCOMPARE(le32(levl.header, 20), 256u);
        QCOMPARE(le32(levl.header, 24), quint32(channels));
        // The number of blocks, in which one entry covers all channels.
        QCOMPARE(le32(levl.header, 28), quint32(peaks.size() / channels));
        QCOMPARE(le32(levl.header, 36), 128u);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}(:\\d\\d){5}:\\d{3}$"))
                    .match(QString::fromLatin1(levl.header.mid(40, 23)))
                    .hasMatch());
        // The time stamp ends at 63, and the rest of the 128-byte header is reserved and zero.
        QCOMPARE(levl.header.mid(63, 65), QByteArray(65, '\0'));
        QCOMPARE(levl.peaks.toHex(), peaks.toHex());
        // The field at 32 is the position of the largest peak. Noise often gives several equal
        // ones, so the value found there is compared and not the index. The bytes are compared as
        // unsigned because a signed char would rank 255 below 0.
        if (peaks.isEmpty())
            QCOMPARE(le32(levl.header, 32), 0u);
        else
            QCOMPARE(quint8(peaks.at(le32(levl.header, 32))),
                quint8(*std::max_element(peaks.begin(), peaks.end(),
                    [](char a, char b) { return quint8(a) < quint8(b); })));

        checkRecording(r.FullFileName(), s, channels, rate, bits);
    }

    void peakValues_data()
    {
        QTest::addColumn<Samples>("block"); // one channel, repeated over 512 frames
        QTest::addColumn<QByteArray>("peaks");
        QTest::addColumn<quint32>("peakOfPeaks");
        // INT_MAX >> 23 is 255. The 512 frames make two blocks, hence two bytes in each row. Both
        // are equal, so the peak of peaks is always the first, index 0.
        QTest::newRow("full scale gives 255")
            << Samples { INT_MAX, -INT_MAX } << QByteArray("\xff\xff", 2) << 0u;
        QTest::newRow("silence gives 0") << Samples { 0 } << QByteArray("\0\0", 2) << 0u;
        // 2^31 >> 23 would be 256, which no longer fits a byte. The other samples of the block
        // decide instead: 2^24 >> 23 is 2.
        QTest::newRow("-2^31 is ignored")
            << Samples { INT_MIN, 1 << 24 } << QByteArray("\x02\x02", 2) << 0u;
        // The magnitude counts, so a purely negative signal still gives 2^30 >> 23 = 128.
        QTest::newRow("half scale") << Samples { -(1 << 30) } << QByteArray("\x80\x80", 2) << 0u;
    }
    void peakValues()
    {
        QFETCH(Samples, block);
        QFETCH(QByteArray, peaks);
        QFETCH(quint32, peakOfPeaks);
        QTemporaryDir dir;
        recordfile r(dir.path(), QStringLiteral("p"), 1, QStringLiteral("%b_%n"));
        const initplay fmt = format(1, 48000, 24);
        QVERIFY(r.StartFile(&fmt));
        Samples s(512);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = block[i % block.size()];
        feed(r, s, 1, 100);
        QCOMPARE(r.StopFile(), 1);
        const Levl levl = levlOf(tk::test::readWholeFile(r.FullFileName()));
        QCOMPARE(levl.peaks.toHex(), peaks.toHex());
        QCOMPARE(le32(levl.header, 32), peakOfPeaks);
    }

    void peakOfPeaksIsAPeakValueIndex()
    {
        QTemporaryDir dir;
        recordfile r(dir.path(), QStringLiteral("p"), 1, QStringLiteral("%b_%n"));
        const initplay fmt = format(2, 48000, 24);
        QVERIFY(r.StartFile(&fmt));
        // Four blocks in stereo, all at a low level with a peak value of 2, so the two samples set
        // below stand out with 128.
        Samples s(size_t(4 * 256 * 2), 1 << 24);
        s[size_t((2 * 256 + 17) * 2 + 1)] = 1 << 30; // block 2, right channel
        s[size_t((3 * 256 + 5) * 2 + 1)] = 1 << 30; // as large later: the first one counts
        feed(r, s, 2, 256);
        QCOMPARE(r.StopFile(), 1);
        const Levl levl = levlOf(tk::test::readWholeFile(r.FullFileName()));
        // The index runs over single peak values and not over blocks: 2 * 2 + 1 = 5. Block 3 has
        // an equal peak at index 7, which must not replace it.
        QCOMPARE(le32(levl.header, 32), 5u); // block 2 x 2 channels + channel 1
    }

    // Without a writer the ring takes eight slots less one byte; the rest of the input is
    // dropped and counted, the kept frames and their peaks stay in step, and once the writer has
    // run the ring takes audio again.
    void fullRingDropsAndCounts()
    {
        QTemporaryDir dir;
        recordfile r(dir.path(), QStringLiteral("ring"), 1, QStringLiteral("%b_%n"));
        const initplay fmt = format(2, 48000, 24);
        QVERIFY(r.StartFile(&fmt));
        // 8 * 24576 - 1 is 196607 bytes, which holds 32767 whole frames of 6 bytes.
        const int capacity = (8 * 24576 - 1) / 6; // frames
        const Samples first = counting(0, capacity + 1000, 2);
        // After 68 blocks of 480 there is room for 127 more frames. The next call keeps those and
        // drops 353, and the last two calls lose 480 and 167, which makes 1000.
        feed(r, first, 2, 480, false);
        QCOMPARE(r.droppedFrames(), quint64(1000));
        QVERIFY(r.overruns() >= 1);
        r.writeBuff();
        // The numbering goes on after the dropped frames, so the file shows a jump of 1000 at the
        // point of the loss.
        const Samples second = counting(quint64(capacity) + 1000, 3000, 2);
        feed(r, second, 2, 480);
        QCOMPARE(r.StopFile(), 1);
        QCOMPARE(r.droppedFrames(), quint64(1000));

        Samples kept(first.begin(), first.begin() + capacity * 2);
        kept.insert(kept.end(), second.begin(), second.end());
        const SndFileRead snd = readWithSndFile(r.FullFileName());
        QVERIFY(snd.opened);
        QVERIFY(snd.samples == storedSamples(kept, 24));
        // Peaks must be counted from the frames that entered the ring. If dropped frames were
        // included, every later block would be shifted against the audio.
        QCOMPARE(levlOf(tk::test::readWholeFile(r.FullFileName())).peaks.toHex(),
            expectedPeaks(kept, 2).toHex());
    }

    // One call with more than the ring holds (131072 samples at 24 bits is sixteen slots): the
    // part that fits is kept, the rest counted.
    void oversizedCallKeepsWhatFits()
    {
        QTemporaryDir dir;
        recordfile r(dir.path(), QStringLiteral("big"), 1, QStringLiteral("%b_%n"));
        const initplay fmt = format(2, 48000, 24);
        QVERIFY(r.StartFile(&fmt));
        const Samples s = counting(0, 65536, 2);
        r.newdata(s.data(), 65536, 2);
        const int capacity = (8 * 24576 - 1) / 6;
        QCOMPARE(r.droppedFrames(), quint64(65536 - capacity));
        // An overrun is counted per call, however many frames it loses: here 65536 - 32767 =
        // 32769.
        QCOMPARE(r.overruns(), 1u);
        // writeBuff was never called, so StopFile itself has to write out what the ring still
        // holds.
        QCOMPARE(r.StopFile(), 1);
        const SndFileRead snd = readWithSndFile(r.FullFileName());
        QVERIFY(snd.samples == storedSamples(Samples(s.begin(), s.begin() + 2 * capacity), 24));
    }

    // 48 kHz, 8 channels, 24 bits fed in real time from an audio-like thread while a 100 ms
    // writer thread stalls once for a second: the loss is counted and the file holds the kept
    // frames in order, whole, with matching peaks.
    void stalledWriterLosesCountedWholeFrames()
    {
        QTemporaryDir dir;
        recordfile r(dir.path(), QStringLiteral("stall"), 1, QStringLiteral("%b_%n"));
        // This format produces 1152000 bytes a second, so the ring is full after about 170 ms. A
        // stall of a second is sure to overflow it.
        const initplay fmt = format(8, 48000, 24);
        QVERIFY(r.StartFile(&fmt));

        std::atomic<int> ticks { 0 };
        TimerThread timer;
        // The direct connection runs the writer in the timer's own thread. The default connection
        // would queue the call to the test's thread, which runs no event loop here, and nothing
        // would be written.
        connect(
            &timer, &TimerThread::timeout, &timer,
            [&] {
                if (++ticks == 3)
                    QThread::msleep(1000);
                r.writeBuff();
            },
            Qt::DirectConnection);
        timer.start(100);

        std::atomic<quint64> fed { 0 };
        std::thread audio([&] {
            QElapsedTimer clock;
            clock.start();
            constexpr int kBlock = 480;
            Samples block;
            while (clock.elapsed() < 2000) {
                // Frames due by the clock: a late thread catches up, as a sound card would
                // deliver the audio it holds.
                const quint64 due = quint64(clock.elapsed()) * 48;
                while (fed + kBlock <= due) {
                    block = counting(fed, kBlock, 8);
                    r.newdata(block.data(), kBlock, 8);
                    fed += kBlock;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        // The order matters: first the audio ends, then the writer thread has to be finished, and
        // only then may StopFile write the rest. Otherwise two threads would be writing the file
        // at once.
        audio.join();
        timer.stop();
        QVERIFY(timer.wait(5000));
        QCOMPARE(r.StopFile(), 1);

        QVERIFY(r.overruns() >= 1);
        QVERIFY(r.droppedFrames() > 0);
        const SndFileRead snd = readWithSndFile(r.FullFileName());
        QVERIFY(snd.opened);
        // Each frame fed is either in the file or counted as dropped, with none missing and none
        // counted twice.
        QCOMPARE(quint64(snd.info.frames) + r.droppedFrames(), fed.load());
        // Every kept frame is whole and later than the one before.
        qint64 previous = -1;
        Samples kept;
        for (sf_count_t f = 0; f < snd.info.frames; ++f) {
            const int *frame = snd.samples.data() + f * 8;
            // Undoes counting(): the shift removes the empty low byte and the division removes the
            // channel. Two seconds are about 96000 frames, far below the point where the numbers
            // repeat.
            const qint64 index = (quint32(frame[0]) >> 8) / 8;
            for (int c = 0; c < 8; ++c)
                QCOMPARE(quint32(frame[c]) >> 8, quint32(index * 8 + c));
            // Gaps are allowed where frames were dropped, but a repeated or older frame is not.
            QVERIFY(index > previous);
            previous = index;
            kept.insert(kept.end(), frame, frame + 8);
        }
        QCOMPARE(levlOf(tk::test::readWholeFile(r.FullFileName())).peaks.toHex(),
            expectedPeaks(kept, 8).toHex());
    }

    // While recording, and after a crash (here: no StopFile), the file on disk reads as a plain
    // BWF with every slot written so far.
    void fileOnDiskStaysReadableWhileRecording()
    {
        QTemporaryDir dir;
        QString path;
        // A slot of 24576 bytes holds 4096 stereo frames of 6 bytes. The last 100 frames do not
        // fill one and stay in the ring.
        const Samples s = noise(3 * 4096 + 100, 2, 21); // three full slots and a part
        {
            recordfile r(dir.path(), QStringLiteral("live"), 1, QStringLiteral("%b_%n"));
            const initplay fmt = format(2, 48000, 24);
            QVERIFY(r.StartFile(&fmt));
            path = r.FullFileName();
            feed(r, s, 2, 480);
            // The file is opened a second time while the recorder still has it open, so the sizes
            // in the header must already match the slots written.
            const SndFileRead during = readWithSndFile(path);
            QVERIFY(during.opened);
            QCOMPARE(sndFileComplaints(during.log), QStringList());
            QCOMPARE(during.info.frames, sf_count_t(3 * 4096));
        }
        const SndFileRead after = readWithSndFile(path);
        QVERIFY(after.opened);
        QCOMPARE(sndFileComplaints(after.log), QStringList());
        // Leaving the scope destroyed the recorder without StopFile. The file still holds exactly
        // the three full slots, and the 100 frames from the ring are lost.
        QVERIFY(after.samples == storedSamples(Samples(s.begin(), s.begin() + 3 * 4096 * 2), 24));
    }

    // The size limit lowered so that each file holds twenty 256-frame blocks: the recording goes
    // on in new files, none over the limit, never onto an existing file, each readable alone,
    // with its own peaks and a time reference that follows on.
    void rollsOverBeforeTheSizeLimit()
    {
        QTemporaryDir dir;
        // Takes the name the second file would get, so the recorder has to go on with -3.
        touch(dir.filePath(QStringLiteral("take_001-2.wav")), "someone else's");
        recordfile r(dir.path(), QStringLiteral("take"), -1, QStringLiteral("%b_%n"));
        QVERIFY(!r.hasError());
        constexpr int kChannels = 2;
        constexpr int kBlockBytes = 256 * kChannels * 3;
        // Fixed parts are the 656 header bytes, the levl header and one possible pad byte after
        // the audio and after the peaks. Each block then costs 1536 bytes of audio and 2 of peaks,
        // which makes 786 + 20 * 1538 = 31546.
        const quint64 limit = 656 + 1 + 128 + 1 + 20 * (kBlockBytes + kChannels);
        r.setMaxFileBytes(limit);
        const initplay fmt = format(kChannels, 48000, 24);
        QVERIFY(r.StartFile(&fmt));
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        const Samples s = noise(12000, kChannels, seed);
        feed(r, s, kChannels, 100);
        // The result is 1 although the recording went into three files; recordedFiles() tells how
        // many there are.
        QCOMPARE(r.StopFile(), 1);

        const QStringList files = r.recordedFiles();
        QCOMPARE(files.size(), 3);
        QCOMPARE(nameOf(files.at(0)), QStringLiteral("take_001.wav"));
        QCOMPARE(nameOf(files.at(1)), QStringLiteral("take_001-3.wav"));
        QCOMPARE(nameOf(files.at(2)), QStringLiteral("take_001-4.wav"));
        QCOMPARE(tk::test::readWholeFile(dir.filePath(QStringLiteral("take_001-2.wav"))),
            QByteArray("someone else's"));

        // 20 blocks of 256 frames fill the first two files, and 12000 - 2 * 5120 = 1760 are left.
        // Each change falls on a block boundary, so no peak covers audio from two files.
        const int perFile[] = { 5120, 5120, 1760 };
        quint64 frame = 0;
        quint64 firstReference = 0;
        for (int i = 0; i < 3; ++i) {
            const QByteArray file = tk::test::readWholeFile(files.at(i));
            QVERIFY(quint64(file.size()) <= limit);
            QCOMPARE(le32(file, 652), quint32(perFile[i] * kChannels * 3));
            const Samples part(s.begin() + qsizetype(frame) * kChannels,
                s.begin() + qsizetype(frame + quint64(perFile[i])) * kChannels);
            QCOMPARE(levlOf(file).peaks.toHex(), expectedPeaks(part, kChannels).toHex());
            if (i == 0)
                firstReference = le64(file, 358);
            // Later files take the first file's reference plus the frames before them instead of
            // reading the clock again. The modulo, one day of samples, covers a recording that
            // runs past midnight.
            QCOMPARE(le64(file, 358), (firstReference + frame) % (48000ull * 86400));
            checkRecording(files.at(i), part, kChannels, 48000, 24);
            frame += quint64(perFile[i]);
        }
    }

    // The file system refuses to grow the file (as a full disk would): the failure is counted,
    // and the file is closed with sizes that match what it holds.
    void failingWritesAreCountedAndTheFileStaysValid()
    {
        QTemporaryDir dir;
        recordfile r(dir.path(), QStringLiteral("full"), 1, QStringLiteral("%b_%n"));
        const initplay fmt = format(3, 48000, 24);
        QVERIFY(r.StartFile(&fmt));
        rlimit old {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        // Growing a file past the limit raises SIGXFSZ, which ends the process by default. With
        // the signal ignored, the write returns an error that the recorder can count.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        // Only the soft limit is lowered. The hard one stays as it was, so the old limit can be
        // set again afterwards.
        small.rlim_cur = 60000; // about two slots of audio
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        // 10000 frames of 9 bytes are 90000 bytes, well over the limit.
        const Samples s = noise(10000, 3, 77);
        feed(r, s, 3, 500);
        const int kept = r.StopFile();
        // The limit and the handler apply to the whole process. They are restored before the
        // checks on the file, because a failed check returns at once and would leave them in force
        // for later tests.
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &old), 0);
        std::signal(SIGXFSZ, previousHandler);

        QCOMPARE(kept, 1);
        QVERIFY(r.writeErrors() > 0);
        const QByteArray file = tk::test::readWholeFile(r.FullFileName());
        QVERIFY(file.size() <= 60000);
        const quint32 data = le32(file, 652);
        // Neither a slot nor the limit is a multiple of 9, so a failing write can stop inside a
        // frame. The incomplete frame must not be counted in the data size.
        QCOMPARE(data % 9, 0u); // whole frames only
        QVERIFY(data > 0);
        const SndFileRead snd = readWithSndFile(r.FullFileName());
        QVERIFY(snd.opened);
        QCOMPARE(snd.info.frames, sf_count_t(data / 9));
        // Three bytes per sample, so data / 3 is the number of samples kept, counted over all
        // channels.
        QVERIFY(snd.samples == storedSamples(Samples(s.begin(), s.begin() + data / 3), 24));
        // The levl chunk did not fit: the file ends with the audio and its pad byte.
        QCOMPARE(le32(file, 4) + 8, quint32(file.size()));
        QCOMPARE(quint32(file.size()), 656 + data + (data & 1u));
        QCOMPARE(sndFileComplaints(snd.log), QStringList());
    }

private:
    // Shared by the rows of channelConversion; the other tests create their own folder.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TstRecordFile)
#include "tst_recordfile.moc"

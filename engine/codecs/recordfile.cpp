// The WAVE/BWF recorder: naming, header, ring between audio and writer threads, peaks, levl.
#include "engine/codecs/recordfile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/codecs/playrecord.h"
#include "foundation/filenames.h"
#include "foundation/log/tracelog.h"

namespace {

// The audio thread may fill a slot only while its state is free, and the writer may read it only
// while it is full.
constexpr int kSlotFree = 1;
constexpr int kSlotFull = 0;
// Larger than any real peak index, so the test in finishFile that no lost value lies before the
// end of the file's range passes as long as nothing was lost.
constexpr quint64 kNoLostPeak = ~quint64(0);
// Size of the bext body. It fixes the layout used by fillHeader: 12 + 8 + 604 = 624 for fmt, 24
// bytes later 648 for data, and 8 more give the 656 of kHeaderBytes.
constexpr int kBextBytes = 604;
constexpr int kMaxRate = 1000000;
// Chunk bytes that are not audio or peaks: header, pad after the audio, levl header, its pad.
constexpr quint64 kFixedFileBytes = recordfile::kHeaderBytes + 1 + recordfile::kLevlHeaderBytes + 1;

void put16(unsigned char *p, quint32 v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void put32(unsigned char *p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

void put64(unsigned char *p, quint64 v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

void putText(unsigned char *p, const QByteArray &text, int size)
{
    // Longer text is cut at size and shorter text gets no terminator, so the target must be zeroed
    // beforehand, as fillHeader does.
    std::memcpy(p, text.constData(), size_t(std::min<qsizetype>(text.size(), size)));
}

// The cleaned file name (without folder and extension) for a number; see ConstructFilename.
QString recordName(const QString &baseName, int number, const QString &nameTemplate)
{
    // The blanks keep the base name from adding "_" or "." separators of its own. nextAutoNumber
    // finds the number by counting such fields, so an extra one would move it to another position.
    QString base = baseName;
    base.replace(QLatin1Char('_'), QLatin1Char(' '));
    base.replace(QLatin1Char('.'), QLatin1Char(' '));

    QString name = nameTemplate;
    name.replace(QLatin1String("%b"), base);
    name.replace(QLatin1String("%i"), base);
    name.replace(QLatin1String("%d"), base);
    if (name.contains(QLatin1String("%n"))) {
        // A negative number counts as 0. Padding is to three digits only: 7 gives "007", 100 gives
        // "100" and 1000 gives "1000".
        const int n = std::max(number, 0);
        name.replace(QLatin1String("%n"),
            n > 99 ? QString::number(n) : QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')));
    }
    // The clock is read once, so a template holding both %s and %t shows the same moment in both.
    const QDateTime now = QDateTime::currentDateTime();
    if (name.contains(QLatin1String("%s")))
        name.replace(QLatin1String("%s"),
            number < 1 ? QStringLiteral("000") : now.toString(QStringLiteral("yyMMdd-HHmmss")));
    if (name.contains(QLatin1String("%t")))
        name.replace(QLatin1String("%t"),
            number < 1 ? QStringLiteral("000") : now.toString(QStringLiteral("yy-MM-dd HH-mm-ss")));
    // A template that leaves nothing usable still gives a file inside the folder.
    if (!sanitizeFileName(name))
        name = QStringLiteral("Recording");
    return name;
}

// A decimal field of a file name: digits only, small enough that one more still fits an int.
int parseNumberField(const QString &field)
{
    // Nine digits reach at most 999,999,999, so the + 1 in nextAutoNumber cannot overflow. The
    // result -1 for anything else loses against the 0 that nextAutoNumber starts from, which makes
    // such a file count as absent.
    if (field.isEmpty() || field.size() > 9)
        return -1;
    for (const QChar c : field) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    }
    return field.toInt();
}

} // namespace

quint64 bwfTimeReference(int sampleRate, int msSinceMidnight)
{
    if (sampleRate <= 0 || msSinceMidnight <= 0)
        return 0;
    // The multiplication comes before the division, so milliseconds are not lost: half a second
    // past noon at 48 kHz is 48000 x 43,200,500 / 1000 = 2,073,624,000 samples.
    return quint64(sampleRate) * quint64(msSinceMidnight) / 1000u;
}

// Shifts each sample down and emits its low byte first, so the output is little-endian whatever
// the byte order of the host. The sample 0x12345678 becomes 56 34 12 for 24 bits and 34 12 for 16
// bits.
void copy32to24(unsigned char *out, const unsigned char *in, int outBytes, int bits)
{
    if (!out || !in || outBytes <= 0)
        return;
    if (bits != 24 && bits != 16) {
        std::memcpy(out, in, size_t(outBytes));
        return;
    }
    const int width = bits / 8;
    const int drop = 4 - width; // low bytes of the 32-bit sample that are not stored
    int o = 0;
    while (o < outBytes) {
        quint32 sample;
        // memcpy rather than a pointer cast, because the input may be unaligned. Four input bytes
        // are read even when outBytes ends within this sample.
        std::memcpy(&sample, in, 4);
        in += 4;
        for (int b = 0; b < width && o < outBytes; ++b, ++o)
            out[o] = static_cast<unsigned char>(sample >> (8 * (drop + b)));
    }
}

recordfile::recordfile(
    const QString &folder, const QString &baseName, int number, const QString &nameTemplate)
{
    // The states get a value before the first early return, so even a failed object holds defined
    // ones.
    for (auto &state : m_slotState)
        state.store(kSlotFree, std::memory_order_relaxed);
    // The destructor deletes every entry, also after one of the early returns below, so all of
    // them have to be null from here on.
    for (auto &block : m_peakBlocks)
        block.store(nullptr, std::memory_order_relaxed);

    if (folder.isEmpty() || (!QDir(folder).exists() && !QDir().mkpath(folder))) {
        TraceL(1, "record folder cannot be created: %s", folder.toUtf8().constData());
        m_error = true;
        return;
    }

    // Only a number chosen here may be moved on by the loop below. A number given by the caller is
    // kept, and an existing file of that name is backed up instead.
    const bool counting = number < 0 && nameTemplate.contains(QLatin1String("%n"));
    if (number < 0)
        number = counting ? nextAutoNumber(folder, baseName, nameTemplate) : 1;
    ConstructFilename(folder, baseName, number, nameTemplate);
    m_error = false;
    // A number is never used twice: a file made since the folder was listed moves us on.
    for (int tries = 0; counting && tries < 10000 && QFileInfo::exists(m_fullPath); ++tries)
        ConstructFilename(folder, baseName, m_number + 1, nameTemplate);
    // The backup is a copy and the file itself stays in place until StartFile truncates it. If the
    // copy fails, the recording is refused so that the older audio is not overwritten.
    if (QFileInfo::exists(m_fullPath) && !backUpExistingFile()) {
        m_error = true;
        return;
    }
    if (!folderIsWritable(folder)) {
        TraceL(1, "record folder not writable: %s", folder.toUtf8().constData());
        m_error = true;
        return;
    }

    // All buffers are allocated here without exceptions, so newdata never has to allocate. A null
    // m_slotData is what StartFile, newdata, writeBuff and StopFile test to do nothing.
    m_slotData.reset(new (std::nothrow) unsigned char[size_t(kSlots) * kSlotBytes]);
    m_convert.reset(new (std::nothrow) int[kMaxConvertSamples]);
    // A failure here is not an error: ensurePeakBlocks tries again on the writer's side, and until
    // then appendPeak records the values as lost.
    m_peakBlocks[0].store(new (std::nothrow) unsigned char[kPeakBlockBytes]);
    if (!m_slotData || !m_convert) {
        m_slotData.reset();
        m_error = true;
        return;
    }

    // These fields are the same for every file of the object. The sizes, the point count and the
    // position of the largest peak are filled in by finishFile, and StartFile replaces the channel
    // count.
    std::memcpy(m_levlHeader.data(), "levl", 4);
    put32(m_levlHeader.data() + 12, 1); // one unsigned byte per peak point
    put32(m_levlHeader.data() + 16, 1); // positive peak only
    put32(m_levlHeader.data() + 20, kFramesPerPeak);
    put32(m_levlHeader.data() + 24, quint32(m_channels));
    put32(m_levlHeader.data() + 36, kLevlHeaderBytes);
    const QDateTime now = QDateTime::currentDateTime();
    char stamp[28] = {};
    // The text takes 23 characters, so the zeroed 28-byte field keeps at least one terminating
    // zero. It holds the time of construction, not that of StartFile.
    std::snprintf(stamp, sizeof stamp, "%04d:%02d:%02d:%02d:%02d:%02d:%03d", now.date().year(),
        now.date().month(), now.date().day(), now.time().hour(), now.time().minute(),
        now.time().second(), now.time().msec());
    std::memcpy(m_levlHeader.data() + 40, stamp, sizeof stamp);
}

recordfile::~recordfile()
{
    if (isOpen())
        close();
    // The blocks are raw pointers owned by this object. StartFile keeps them for the next
    // recording, so this is the only place that frees them.
    for (auto &block : m_peakBlocks)
        delete[] block.load();
}

void recordfile::ConstructFilename(
    const QString &folder, const QString &baseName, int number, const QString &nameTemplate)
{
    m_number = number;
    m_fullPath
        = QStringLiteral("%1/%2.wav").arg(folder, recordName(baseName, number, nameTemplate));
    // QFile must not be renamed while it is open, so this belongs before StartFile opens the file.
    setFileName(m_fullPath);
}

// The largest number among the folder's files that match the name pattern, plus 1 (by value:
// "x_1000" counts above "x_999" although it sorts before it).
int recordfile::nextAutoNumber(
    const QString &folder, const QString &baseName, const QString &nameTemplate) const
{
    // Number 0 puts "000" where the number, date and time go, and each "000" then becomes a
    // wildcard: "Mix_000.wav" turns into the pattern Mix_.*\.wav. The literal parts are escaped so
    // that characters such as "(" or "." match only themselves.
    const QString zeroName = recordName(baseName, 0, nameTemplate) + QStringLiteral(".wav");
    QStringList literal = zeroName.split(QStringLiteral("000"));
    for (QString &part : literal)
        part = QRegularExpression::escape(part);
    const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(literal.join(QStringLiteral(".*"))));

    // Template and file names are split by the same rule, which makes the field index comparable.
    // With "%b_%n" the index is 1, and "Mix_007.wav" splits into Mix, 007 and wav, so field 1
    // gives 7.
    QString templ = nameTemplate;
    templ.replace(QLatin1Char('.'), QLatin1Char('_'));
    const qsizetype position = templ.split(QLatin1Char('_')).indexOf(QStringLiteral("%n"));
    // "%n" does not stand alone between separators, as in "%b %n". Counting then starts at 1 and
    // the constructor steps over names that already exist.
    if (position < 0)
        return 1;

    int largest = 0;
    const QStringList files = QDir(folder).entryList(QDir::Files);
    for (QString name : files) {
        if (!pattern.match(name).hasMatch())
            continue;
        name.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QStringList fields = name.split(QLatin1Char('_'));
        if (position < fields.size())
            largest = std::max(largest, parseNumberField(fields.at(position)));
    }
    // Gaps are not filled: files 1, 2 and 7 give 8. A folder without a match gives 1.
    return largest + 1;
}

bool recordfile::backUpExistingFile()
{
    // ConstructFilename ends every path in ".wav", so a dot is found and the backup keeps the
    // extension.
    const qsizetype dot = m_fullPath.lastIndexOf(QLatin1Char('.'));
    const QString stem = m_fullPath.left(dot);
    const QString extension = m_fullPath.mid(dot);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd_hhmmss"));
    QString backup = stem + QStringLiteral("_Backup_%1").arg(stamp) + extension;
    // Two backups within one second get a counter instead of failing.
    for (int k = 2; QFileInfo::exists(backup) && k < 1000; ++k)
        backup = stem + QStringLiteral("_Backup_%1_%2").arg(stamp).arg(k) + extension;
    // QFile::copy refuses to overwrite, so an older backup survives even if all the counter names
    // are taken.
    if (!QFile::copy(m_fullPath, backup)) {
        TraceL(1, "record backup copy failed: %s", backup.toUtf8().constData());
        return false;
    }
    TraceL(3, "record backup copy: %s", backup.toUtf8().constData());
    return true;
}

// A temporary file of our own, so no file of the user's is ever opened or deleted.
bool recordfile::folderIsWritable(const QString &folder) const
{
    // The X characters are replaced to form a unique name, and the file is removed when probe goes
    // out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".tkwritetest-XXXXXX")));
    return probe.open();
}

void recordfile::setMaxFileBytes(quint64 bytes)
{
    // The limit is only stored here. StartFile turns it into m_maxDataBytes, so a change does not
    // affect a recording in progress.
    m_maxFileBytes = std::min(bytes, kMaxFileBytes);
}

bool recordfile::StartFile(const initplay *record)
{
    if (m_error || !m_slotData || !record)
        return false;
    const int channels = record->channels;
    const int rate = record->sampleRate;
    const int bits = record->bits;
    // Rejection comes before any state is touched. The later code divides by channels, rate and
    // frame size, and these ranges keep all three above zero.
    if (channels < 1 || channels > kMaxChannels || rate < 1 || rate > kMaxRate
        || (bits != 16 && bits != 24)) {
        TraceL(1, "record format rejected: %d channels, %d Hz, %d bits", channels, rate, bits);
        return false;
    }
    if (isOpen())
        close();
    m_channels = channels;
    m_rate = rate;
    m_bits = bits;
    put32(m_levlHeader.data() + 24, quint32(m_channels));

    m_header.fill(0);
    // The ring is reset without synchronisation, which relies on neither newdata nor writeBuff
    // running during StartFile.
    for (auto &state : m_slotState)
        state.store(kSlotFree, std::memory_order_relaxed);
    m_current.store(0, std::memory_order_release);
    m_fill = 0;
    m_writeIndex = 0;
    m_maxima.fill(0);
    m_largest = 0;
    m_largestIndex.store(0);
    m_peakCount.store(0);
    m_firstLostPeak.store(kNoLostPeak);
    m_frameCounter = 0;
    m_droppedFrames.store(0);
    m_overruns.store(0);
    m_writeErrors.store(0);
    m_reportedOverruns = 0;
    m_reportedWriteErrors = 0;
    m_files.clear();
    m_fileDataBytes = 0;
    m_fileFirstFrame = 0;
    m_streamBytes = 0;
    m_skipBytes = 0;
    m_fileWriteFailed = false;

    // Audio per file: whole 256-frame blocks, so each file's peak values start a block, and
    // room for the fixed chunks and one peak byte per channel per block.
    const quint64 block = quint64(kFramesPerPeak) * quint64(frameBytes());
    const quint64 room = m_maxFileBytes > kFixedFileBytes ? m_maxFileBytes - kFixedFileBytes : 0;
    // Each block costs its audio plus one peak byte per channel. Stereo at 24 bits under the full
    // limit: 4,294,966,509 / (1536 + 2) = 2,792,566 blocks, or 4,289,381,376 audio bytes. The
    // minimum of one block keeps the limit above zero, since with zero writeAudio would roll over
    // endlessly without writing.
    m_maxDataBytes = std::max<quint64>(1, room / (block + quint64(m_channels))) * block;

    // A roll-over in an earlier recording leaves the name of its last file in QFile, so the first
    // path is set again.
    setFileName(m_fullPath);
    // Unbuffered, so the result of write shows at once how much was accepted. writeAudio relies on
    // this to find the last whole frame after a failure.
    if (!open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        TraceL(1, "record file cannot be opened: %s", m_fullPath.toUtf8().constData());
        return false;
    }
    // Roll-over files derive their date, time and time reference from these two values instead of
    // the clock, so they follow on by frame count even when the writer runs late.
    m_start = QDateTime::currentDateTime();
    m_timeReference = bwfTimeReference(m_rate, m_start.time().msecsSinceStartOfDay());
    fillHeader(m_start, m_timeReference);
    if (!writeHeader()) {
        close();
        remove();
        return false;
    }
    m_files.append(m_fullPath);
    TraceL(3, "record start: %s, %d channels, %d Hz, %d bits", m_fullPath.toUtf8().constData(),
        m_channels, m_rate, m_bits);
    return true;
}

// Builds the complete header in m_header. The RIFF size at 4 and the data size at 652 stay zero
// until updateSizes or finishFile writes them into the file, and bext fields not set here stay
// zero too.
void recordfile::fillHeader(const QDateTime &start, quint64 timeReference)
{
    unsigned char *h = m_header.data();
    m_header.fill(0);
    const int blockAlign = frameBytes();
    std::memcpy(h, "RIFF", 4);
    std::memcpy(h + 8, "WAVE", 4);
    std::memcpy(h + 12, "bext", 4);
    put32(h + 16, kBextBytes);
    // The bext body starts at 20, and its description and originator fields take 320 bytes, which
    // puts the date at 340, the time at 350 and the time reference at 358.
    putText(h + 340, start.date().toString(QStringLiteral("yyyy-MM-dd")).toLatin1(), 10);
    putText(h + 350, start.time().toString(QStringLiteral("hh:mm:ss")).toLatin1(), 8);
    put64(h + 358, timeReference);
    std::memcpy(h + 624, "fmt ", 4);
    put32(h + 628, 16);
    put16(h + 632, 1);
    put16(h + 634, quint32(m_channels));
    put32(h + 636, quint32(m_rate));
    // Bytes per second: 48000 Hz with 6-byte frames gives 288,000. The largest accepted format,
    // 1,000,000 x 24, still fits 32 bits.
    put32(h + 640, quint32(m_rate) * quint32(blockAlign));
    put16(h + 644, quint32(blockAlign));
    put16(h + 646, quint32(m_bits));
    std::memcpy(h + 648, "data", 4);
}

bool recordfile::writeHeader()
{
    if (write(reinterpret_cast<const char *>(m_header.data()), kHeaderBytes) == kHeaderBytes)
        return true;
    m_writeErrors.fetch_add(1, std::memory_order_relaxed);
    TraceL(1, "record header write failed: %s", fileName().toUtf8().constData());
    return false;
}

void recordfile::newdata(const int *samples, int frames, int channels)
{
    if (!samples || frames <= 0 || channels <= 0 || !m_slotData)
        return;
    // Whole frames whose converted samples fit m_convert: 65,536 frames for a stereo file. Without
    // the split, ProcessToFileFormat would convert only the first part of a larger block.
    const int piece = kMaxConvertSamples / m_channels;
    bool lost = false;
    while (frames > 0) {
        const int n = std::min(frames, piece);
        // The room is settled before anything is measured, so CalcLevel sees exactly the frames
        // that pack stores. Measuring dropped frames would shift all later peaks against the
        // audio.
        const int fit = framesThatFit(n);
        if (fit > 0) {
            const int *converted = ProcessToFileFormat(samples, fit, channels);
            CalcLevel(converted, fit);
            pack(converted, fit * m_channels);
        }
        if (fit < n) {
            m_droppedFrames.fetch_add(quint64(n - fit), std::memory_order_relaxed);
            lost = true;
        }
        // Steps over the dropped frames as well, using the input's channel count, which can differ
        // from the file's.
        samples += size_t(n) * size_t(channels);
        frames -= n;
    }
    if (lost)
        m_overruns.fetch_add(1, std::memory_order_relaxed);
}

// Frames that fit the current slot and the free slots after it. The last slot entered must keep
// room, because the current slot is only marked full when the next one is free to take over.
int recordfile::framesThatFit(int frames) const
{
    // Only this thread changes m_current, so a relaxed load is enough. The acquire on the states
    // makes sure the writer has finished reading a slot before it counts as free.
    const int current = m_current.load(std::memory_order_relaxed);
    int freeAhead = 0;
    for (int i = 1; i < kSlots; ++i) {
        if (m_slotState[size_t((current + i) % kSlots)].load(std::memory_order_acquire)
            != kSlotFree)
            break;
        ++freeAhead;
    }
    // The - 1 keeps the last slot from filling up. In 16-bit mono with 384 bytes left and no free
    // slot ahead, 383 / 2 = 191 frames fit and two bytes stay unused. With 384 / 2 = 192 frames
    // pack would complete the slot and move into one the writer still owns.
    const qint64 room = qint64(slotBytes() - m_fill) + qint64(freeAhead) * slotBytes() - 1;
    return int(std::min<qint64>(frames, room / frameBytes()));
}

void recordfile::pack(const int *samples, int count)
{
    // A slot holds 8192 whole samples, so chunk is a multiple of the sample width and no sample is
    // split. Frames can be split: 8192 is not divisible by 3 channels, so a slot may end within a
    // frame.
    const int width = bytesPerSample();
    const int size = slotBytes();
    const unsigned char *in = reinterpret_cast<const unsigned char *>(samples);
    qint64 remaining = qint64(count) * width;
    int current = m_current.load(std::memory_order_relaxed);
    while (remaining > 0) {
        const int chunk = int(std::min<qint64>(size - m_fill, remaining));
        copy32to24(slot(current) + m_fill, in, chunk, m_bits);
        in += size_t(chunk / width) * 4;
        m_fill += chunk;
        remaining -= chunk;
        if (m_fill == size) {
            // The release store comes after the slot's last byte, so a writer that sees the full
            // state also sees the audio. From here on the slot must not be touched until it is
            // free again.
            m_slotState[size_t(current)].store(kSlotFull, std::memory_order_release);
            current = (current + 1) % kSlots;
            m_fill = 0;
            m_current.store(current, std::memory_order_release);
        }
    }
}

const int *recordfile::ProcessToFileFormat(const int *samples, int frames, int channels)
{
    // With equal counts nothing is copied and the caller's buffer is returned, so the result is
    // read-only and lives no longer than the input.
    if (!samples || channels <= 0 || channels == m_channels || !m_convert)
        return samples;
    frames = std::min(frames, kMaxConvertSamples / m_channels);
    int *out = m_convert.get();
    if (channels == 2 && m_channels == 1) {
        // Each side is halved before adding because the sum of two full-scale samples would
        // overflow an int: 2 x 1,073,741,823 = 2,147,483,646 still fits.
        for (int f = 0; f < frames; ++f)
            out[f] = (samples[2 * f] >> 1) + (samples[2 * f + 1] >> 1);
        return out;
    }
    for (int f = 0; f < frames; ++f) {
        const int *frame = samples + size_t(f) * size_t(channels);
        // Mono fills every file channel, stereo into four channels gives left, right, left, right,
        // and four channels into two keep the first two.
        for (int c = 0; c < m_channels; ++c)
            out[f * m_channels + c] = frame[c % channels];
    }
    return out;
}

void recordfile::CalcLevel(const int *samples, int frames)
{
    if (!samples)
        return;
    for (int f = 0; f < frames; ++f) {
        const int *frame = samples + size_t(f) * size_t(m_channels);
        for (int c = 0; c < m_channels; ++c) {
            const int v = frame[c];
            if (v == INT_MIN)
                continue; // its absolute value does not exist as an int
            const int magnitude = v < 0 ? -v : v;
            if (magnitude > m_maxima[size_t(c)])
                m_maxima[size_t(c)] = magnitude;
        }
        // The counter runs on across calls, so a 256-frame block may span several of them. Its
        // 32-bit wrap does no harm because 2^32 is a multiple of 256. A last partial block never
        // produces a value.
        if (++m_frameCounter % kFramesPerPeak != 0)
            continue;
        for (int c = 0; c < m_channels; ++c) {
            const int maximum = m_maxima[size_t(c)];
            // Compares the full maximum, not the stored byte, and only a strictly larger one
            // replaces it, so the first of equal peaks stays. The count is read before appendPeak
            // raises it and is therefore the index of the value about to be stored.
            if (maximum > m_largest) {
                m_largest = maximum;
                m_largestIndex.store(
                    m_peakCount.load(std::memory_order_relaxed), std::memory_order_relaxed);
            }
            // Maps the 31 magnitude bits to one byte: full scale, 2^31 - 1, gives 255 and half
            // scale, 2^30, gives 128.
            appendPeak(static_cast<unsigned char>(maximum >> 23));
            m_maxima[size_t(c)] = 0;
        }
    }
}

void recordfile::appendPeak(unsigned char value)
{
    // Index 1,048,576 is the first byte of block 1. The index advances even when the value is
    // lost, so a value's position keeps telling which frames and channel it belongs to.
    const quint64 index = m_peakCount.load(std::memory_order_relaxed);
    const quint64 block = index / kPeakBlockBytes;
    unsigned char *store = block < kMaxPeakBlocks
        ? m_peakBlocks[size_t(block)].load(std::memory_order_acquire)
        : nullptr;
    if (store)
        store[index % kPeakBlockBytes] = value;
    else if (m_firstLostPeak.load(std::memory_order_relaxed) == kNoLostPeak)
        m_firstLostPeak.store(index, std::memory_order_release);
    // Published after the value itself, so a reader that acquires this count finds all the values
    // below it in place.
    m_peakCount.store(index + 1, std::memory_order_release);
}

// Writer thread: the block being filled and the next one exist before the audio thread needs
// them (a block lasts at least 1,048,576 / (8 x 192000 / 256) s, about 3 minutes).
void recordfile::ensurePeakBlocks()
{
    // Blocks are only added, never replaced, so a pointer the audio thread has loaded stays valid
    // throughout the recording.
    const quint64 block = m_peakCount.load(std::memory_order_acquire) / kPeakBlockBytes;
    for (quint64 b = block; b <= block + 1 && b < kMaxPeakBlocks; ++b) {
        if (!m_peakBlocks[size_t(b)].load(std::memory_order_acquire))
            m_peakBlocks[size_t(b)].store(
                new (std::nothrow) unsigned char[kPeakBlockBytes], std::memory_order_release);
    }
}

void recordfile::writeBuff()
{
    if (!m_slotData)
        return;
    ensurePeakBlocks();
    // Without a newly written slot the header is already right, and the seeks, writes and flush
    // are skipped.
    const quint64 before = m_streamBytes;
    writeFullSlots();
    if (m_streamBytes != before && isOpen()) {
        // After a crash the file still reads as a plain BWF with everything written so far.
        updateSizes();
        flush();
    }
    reportLosses();
}

// Full slots in ring order from the oldest; slots the audio thread fills meanwhile follow in
// the same call.
void recordfile::writeFullSlots()
{
    while (m_slotState[size_t(m_writeIndex)].load(std::memory_order_acquire) == kSlotFull) {
        writeAudio(slot(m_writeIndex), slotBytes());
        // Freed only after writeAudio returns, because the audio thread may overwrite the slot
        // immediately. The slot is freed even if the disk write failed, so the ring keeps
        // draining.
        m_slotState[size_t(m_writeIndex)].store(kSlotFree, std::memory_order_release);
        m_writeIndex = (m_writeIndex + 1) % kSlots;
    }
}

void recordfile::writeAudio(const unsigned char *data, qint64 bytes)
{
    while (bytes > 0) {
        if (m_skipBytes > 0) {
            const qint64 skip = std::min<qint64>(qint64(m_skipBytes), bytes);
            m_skipBytes -= quint64(skip);
            m_streamBytes += quint64(skip);
            data += skip;
            bytes -= skip;
            continue;
        }
        // With no file open, as after a failed roll-over, the audio is discarded but still
        // counted.
        if (!isOpen()) {
            m_streamBytes += quint64(bytes);
            return;
        }
        // Tested before the next byte is written, not when the limit is reached, so a recording
        // that ends exactly at the limit leaves no empty continuation file.
        if (m_fileDataBytes >= m_maxDataBytes) {
            if (!rollOver()) {
                m_streamBytes += quint64(bytes);
                return;
            }
            continue;
        }
        const qint64 n = std::min<qint64>(bytes, qint64(m_maxDataBytes - m_fileDataBytes));
        const qint64 written = std::max<qint64>(write(reinterpret_cast<const char *>(data), n), 0);
        // Counts what was handed over, not what was written, so the place within a frame is known
        // after a failure too.
        m_streamBytes += quint64(n);
        if (written == n) {
            m_fileDataBytes += quint64(n);
        } else {
            // Keep the whole frames that reached the file and skip the rest of the cut frame,
            // so the audio after the gap is not shifted by a part of a frame.
            const quint64 frame = quint64(frameBytes());
            // Example with 6-byte frames: 600 bytes in the file and 100 more written give 700, cut
            // to 696. If the stream then stands at 1000, 1000 % 6 = 4 and the next 2 bytes are
            // skipped to reach a frame start.
            m_fileDataBytes = (m_fileDataBytes + quint64(written)) / frame * frame;
            m_skipBytes = (frame - m_streamBytes % frame) % frame;
            m_fileWriteFailed = true;
            m_writeErrors.fetch_add(1, std::memory_order_relaxed);
            // Moves back over the partial frame so that the next write replaces it.
            seek(qint64(kHeaderBytes + m_fileDataBytes));
        }
        data += n;
        bytes -= n;
    }
}

QString recordfile::nextRollOverPath() const
{
    const QString stem = m_fullPath.left(m_fullPath.lastIndexOf(QLatin1Char('.')));
    // The first file has no suffix, so with one file in the list the search starts at "-2". Names
    // already taken are passed over, and an empty result means none was free.
    for (int k = int(m_files.size()) + 1; k < 100000; ++k) {
        const QString path = QStringLiteral("%1-%2.wav").arg(stem).arg(k);
        if (!QFileInfo::exists(path))
            return path;
    }
    return QString();
}

bool recordfile::rollOver()
{
    // Has to come first: finishFile uses m_fileFirstFrame, m_fileDataBytes and m_fileWriteFailed
    // of the old file and closes it, which setFileName below needs.
    finishFile();
    m_fileFirstFrame = m_streamBytes / quint64(frameBytes());
    m_fileDataBytes = 0;
    m_fileWriteFailed = false;
    const QString path = nextRollOverPath();
    setFileName(path);
    if (path.isEmpty()
        || !open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        m_writeErrors.fetch_add(1, std::memory_order_relaxed);
        TraceL(1, "record cannot continue in a new file: %s", path.toUtf8().constData());
        return false;
    }
    const QDateTime start = m_start.addMSecs(qint64(m_fileFirstFrame * 1000 / quint64(m_rate)));
    const quint64 day = quint64(m_rate) * 86400u;
    // The time reference wraps at midnight. At 48 kHz a day has 4,147,200,000 samples, so a sum of
    // 4,147,300,000 is written as 100,000.
    fillHeader(start, (m_timeReference + m_fileFirstFrame) % day);
    if (!writeHeader()) {
        close();
        remove();
        return false;
    }
    m_files.append(path);
    TraceL(3, "record continues in %s at frame %llu", path.toUtf8().constData(),
        static_cast<unsigned long long>(m_fileFirstFrame));
    return true;
}

void recordfile::updateSizes()
{
    // The position is restored at the end because writeAudio simply continues where the file
    // stands.
    const qint64 here = pos();
    unsigned char size[4];
    // The RIFF size leaves out its own 8-byte start: 24,576 audio bytes give 648 + 24,576 =
    // 25,224.
    put32(size, quint32(kHeaderBytes - 8 + m_fileDataBytes));
    seek(4);
    write(reinterpret_cast<const char *>(size), 4);
    put32(size, quint32(m_fileDataBytes));
    seek(kHeaderBytes - 4);
    write(reinterpret_cast<const char *>(size), 4);
    seek(here);
}

// Returns the position of the largest value relative to first, counted in values of all channels
// and not in frames. The values must all be in the store, which finishFile ensures by passing a
// count of 0 otherwise.
quint32 recordfile::peakOfPeaks(quint64 first, quint64 count) const
{
    if (count == 0)
        return 0;
    // Testing remembered >= first before subtracting avoids an unsigned wrap. With first 1000,
    // count 500 and remembered 1200 the result is 200, without a scan.
    const quint64 remembered = m_largestIndex.load(std::memory_order_relaxed);
    // The largest of the whole recording so far lies in this file: it is this file's largest.
    if (remembered >= first && remembered - first < count)
        return quint32(remembered - first);
    quint32 best = 0;
    unsigned char largest = 0;
    for (quint64 i = 0; i < count; ++i) {
        const quint64 index = first + i;
        const unsigned char v
            = m_peakBlocks[size_t(index / kPeakBlockBytes)].load()[index % kPeakBlockBytes];
        if (v > largest) {
            largest = v;
            best = quint32(i);
        }
    }
    return best;
}

bool recordfile::writePeaks(quint64 first, quint64 count)
{
    while (count > 0) {
        const quint64 offset = first % kPeakBlockBytes;
        // Splits the range where a block ends: 10 values from index 1,048,570 are written as 6
        // from the first block and 4 from the next.
        const quint64 n = std::min<quint64>(count, kPeakBlockBytes - offset);
        const unsigned char *block = m_peakBlocks[size_t(first / kPeakBlockBytes)].load();
        if (write(reinterpret_cast<const char *>(block + offset), qint64(n)) != qint64(n))
            return false;
        first += n;
        count -= n;
    }
    return true;
}

void recordfile::finishFile()
{
    if (!isOpen())
        return;
    static const char zero = 0;
    // Starts right after the last whole frame, whatever position an earlier failure left.
    seek(qint64(kHeaderBytes + m_fileDataBytes));
    if (m_fileDataBytes & 1u)
        write(&zero, 1); // RIFF pad byte; the data size stays odd
    const qint64 audioEnd = pos();

    // The file's peak values, when all of them are in the store and in step with its audio.
    const quint64 frames = m_fileDataBytes / quint64(frameBytes());
    // Converts frames to value indices: a stereo file that starts at frame 512 begins with value
    // 4, and 1000 frames hold three complete blocks, so 6 values. The frames after the last
    // complete block have none.
    const quint64 first = m_fileFirstFrame / kFramesPerPeak * quint64(m_channels);
    quint64 count = frames / kFramesPerPeak * quint64(m_channels);
    // A failed write breaks the match between audio and peaks, a start inside a block would shift
    // them, and the last two tests make sure every value was both counted and stored.
    const bool complete = !m_fileWriteFailed && m_fileFirstFrame % kFramesPerPeak == 0
        && first + count <= m_peakCount.load(std::memory_order_acquire)
        && m_firstLostPeak.load(std::memory_order_acquire) >= first + count;
    if (!complete && count > 0) {
        TraceL(1, "record peaks incomplete, levl chunk left empty: %s",
            fileName().toUtf8().constData());
        count = 0;
    }
    // Works on a copy, so the prepared header can serve the next file as well.
    std::array<unsigned char, kLevlHeaderBytes> levl = m_levlHeader;
    put32(levl.data() + 4, quint32(kLevlHeaderBytes - 8 + count));
    put32(levl.data() + 28, quint32(count / quint64(m_channels)));
    put32(levl.data() + 32, peakOfPeaks(first, count));
    // The steps stop at the first failure. The last one adds the pad byte for an odd number of
    // values, which the chunk size does not include.
    const bool levlWritten
        = write(reinterpret_cast<const char *>(levl.data()), kLevlHeaderBytes) == kLevlHeaderBytes
        && writePeaks(first, count) && ((count & 1u) == 0 || write(&zero, 1) == 1);
    if (!levlWritten) {
        // No part of a chunk is left behind: the file ends with its audio.
        m_writeErrors.fetch_add(1, std::memory_order_relaxed);
        seek(audioEnd);
    }
    // The end of the audio after a failed levl write, else the end of the chunk with its pad. The
    // final RIFF size follows from it.
    const qint64 end = pos();
    resize(end); // drops what a failed write left beyond the end
    unsigned char size[4];
    put32(size, quint32(end - 8));
    seek(4);
    write(reinterpret_cast<const char *>(size), 4);
    put32(size, quint32(m_fileDataBytes));
    seek(kHeaderBytes - 4);
    write(reinterpret_cast<const char *>(size), 4);
    if (!flush())
        m_writeErrors.fetch_add(1, std::memory_order_relaxed);
    close();
    TraceL(3, "record file closed: %s, %llu frames", fileName().toUtf8().constData(),
        static_cast<unsigned long long>(frames));
}

void recordfile::reportLosses()
{
    // Runs on the writer's side because the audio thread only raises counters. Comparing with the
    // last reported value gives one trace per change, however many calls lost frames in between.
    const quint32 overruns = m_overruns.load(std::memory_order_relaxed);
    if (overruns != m_reportedOverruns) {
        m_reportedOverruns = overruns;
        TraceL(1, "record ring full %u times, %llu frames lost: %s", overruns,
            static_cast<unsigned long long>(m_droppedFrames.load(std::memory_order_relaxed)),
            m_fullPath.toUtf8().constData());
    }
    const quint32 errors = m_writeErrors.load(std::memory_order_relaxed);
    if (errors != m_reportedWriteErrors) {
        m_reportedWriteErrors = errors;
        TraceL(1, "record write failed %u times: %s", errors, fileName().toUtf8().constData());
    }
}

int recordfile::StopFile()
{
    if (!m_slotData)
        return 0;
    // Full slots go first to keep the order. The loop stops at the partly filled slot, whose state
    // is still free, and that rest is written next.
    writeFullSlots();
    if (m_fill > 0) {
        // m_fill is a plain int of the audio thread, so it may be read here only once feeding has
        // stopped. Setting it to 0 keeps a second call from writing the same bytes again.
        writeAudio(slot(m_current.load(std::memory_order_acquire)), m_fill);
        m_fill = 0;
    }
    reportLosses();
    if (isOpen()) {
        // Applies only to the first file. After a roll-over the earlier files hold audio, so the
        // recording is kept.
        if (m_files.size() == 1 && m_fileDataBytes == 0) {
            close();
            remove();
            m_files.clear();
            TraceL(3, "record without audio deleted: %s", m_fullPath.toUtf8().constData());
            return 0;
        }
        finishFile();
    }
    // Decided by the list and not by the open file, so a recording whose roll-over failed still
    // returns 1 for the files it completed.
    return m_files.isEmpty() ? 0 : 1;
}

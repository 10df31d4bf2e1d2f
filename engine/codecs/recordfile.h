// The WAVE/BWF recorder: bext + fmt + data + levl files fed from the audio thread through a
// lock-free ring and written by a timer thread.
#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

struct initplay;

// The BWF time reference: samples since local midnight, rate x ms / 1000 in 64 bits (the product
// overflows 32 bits about 89 s after midnight at 48 kHz). A negative rate or time gives 0.
quint64 bwfTimeReference(int sampleRate, int msSinceMidnight);

// Packs 32-bit engine samples (full scale at 2^31) into outBytes bytes of little-endian samples:
// the upper three bytes of each sample for 24 bits, the upper two for 16, without rounding; any
// other width copies outBytes bytes unchanged. in holds at least outBytes / (bits / 8) samples
// (rounded up); out holds outBytes bytes. Neither needs any alignment.
void copy32to24(unsigned char *out, const unsigned char *in, int outBytes, int bits);

// One recording: a 656-byte header (RIFF, bext, fmt, data), the audio, a pad byte when the audio
// size is odd, then a levl peak chunk (one byte per channel for every 256 frames) and its pad
// byte when odd.
//
// Threads: the constructor, StartFile, StopFile and the destructor run on the owner's thread;
// newdata on the audio thread (it never allocates, locks, blocks or touches the file);
// writeBuff on the owner's record timer thread. The owner stops feeding and stops the timer
// before StopFile. Frames are sample frames (one sample of every channel).
//
// When the writer falls behind and the ring has no free slot, newdata drops whole frames of its
// input and counts them (droppedFrames, overruns); the frames it keeps and the peak values stay
// in step. A file never exceeds maxFileBytes (4 GiB - 1 unless lowered): the writer ends it at a
// multiple of 256 frames and continues in "<name>-2.wav", "<name>-3.wav", ... (never an existing
// file) with the next frames, the next peak values and a time reference that follows on.
class recordfile : public QFile
{
public:
    static constexpr int kHeaderBytes = 656;
    static constexpr int kLevlHeaderBytes = 128;
    static constexpr int kSlots = 8;
    static constexpr int kSlotSamples = 8192;
    static constexpr int kSlotBytes = 24576;
    // Largest block ProcessToFileFormat converts at once, in samples (frames x file channels);
    // newdata takes longer blocks in pieces.
    static constexpr int kMaxConvertSamples = 131072;
    static constexpr int kPeakBlockBytes = 1048576;
    static constexpr int kMaxPeakBlocks = 100;
    static constexpr int kFramesPerPeak = 256;
    static constexpr int kMaxChannels = 8;
    static constexpr quint64 kMaxFileBytes = 0xFFFFFFFFu;

    // Prepares the recording: creates the folder when missing, picks the number (a negative
    // number asks for the next free one when the template contains "%n"), builds the name, copies
    // an existing file of that name to a backup name and checks that the folder is writable.
    // On failure hasError() is true and nothing else is prepared; the owner then discards it.
    recordfile(
        const QString &folder, const QString &baseName, int number, const QString &nameTemplate);
    // Closes the file if it is still open (without StopFile the levl chunk is missing, but the
    // sizes written by the last writeBuff keep the file readable).
    ~recordfile() override;

    // Builds and stores the full path "<folder>/<name>.wav" and the number. Template fields: %b,
    // %i, %d the base name ("_" and "." as blanks); %n the number (at least three digits); %s and
    // %t the local date-time ("yyMMdd-HHmmss", "yy-MM-dd HH-mm-ss"), "000" for a number below 1.
    void ConstructFilename(
        const QString &folder, const QString &baseName, int number, const QString &nameTemplate);
    QString FullFileName() const { return m_fullPath; }

    bool hasError() const { return m_error; }
    int recordNumber() const { return m_number; }

    // Takes channels (1 to 8), rate (Hz, above 0) and bits (16 or 24) from the record, opens the
    // file (truncating it) and writes the header. False when the record is null or out of range
    // (nothing is opened) or the file cannot be opened; later writes then do nothing on disk.
    bool StartFile(const initplay *record);

    // Audio thread: interleaved 32-bit samples of frames x channels; converted to the file's
    // channel layout, measured for peaks and packed into the ring.
    void newdata(const int *samples, int frames, int channels);
    // The channel conversion of newdata: the input itself when the counts are equal, else the
    // conversion buffer (two channels into mono: (left >> 1) + (right >> 1); otherwise file
    // channel c takes input channel c modulo channels). At most kMaxConvertSamples / file
    // channels frames are converted.
    const int *ProcessToFileFormat(const int *samples, int frames, int channels);
    // The peak step of newdata, over samples already in the file's channel layout.
    void CalcLevel(const int *samples, int frames);

    // Timer thread: writes the full slots in order, rolls over to a new file at the size limit,
    // keeps the header's sizes up to date and traces new losses.
    void writeBuff();

    // Writes what is left, then the levl chunk and the final sizes, and closes the file.
    // Returns 1 when a file was kept, 0 when no audio arrived (the file is then deleted; an
    // existing older file of that name survives as its backup copy) or none was opened.
    int StopFile();

    // Lowers the file size limit (bytes, whole file). Owner's thread, before StartFile.
    void setMaxFileBytes(quint64 bytes);
    // Every file of the recording in order (more than one after a roll-over). Not while
    // recording: read it after StopFile.
    QStringList recordedFiles() const { return m_files; }
    // Frames the audio thread dropped because the ring was full, and in how many calls; file
    // writes that failed. Any thread; reset by StartFile.
    quint64 droppedFrames() const { return m_droppedFrames.load(std::memory_order_relaxed); }
    quint32 overruns() const { return m_overruns.load(std::memory_order_relaxed); }
    quint32 writeErrors() const { return m_writeErrors.load(std::memory_order_relaxed); }

private:
    int bytesPerSample() const { return m_bits / 8; }
    int slotBytes() const { return bytesPerSample() * kSlotSamples; }
    int frameBytes() const { return m_channels * bytesPerSample(); }
    unsigned char *slot(int index) const { return m_slotData.get() + index * kSlotBytes; }

    int nextAutoNumber(
        const QString &folder, const QString &baseName, const QString &nameTemplate) const;
    bool backUpExistingFile();
    bool folderIsWritable(const QString &folder) const;

    int framesThatFit(int frames) const;
    void pack(const int *samples, int count);
    void appendPeak(unsigned char value);

    void ensurePeakBlocks();
    void writeFullSlots();
    void writeAudio(const unsigned char *data, qint64 bytes);
    bool rollOver();
    QString nextRollOverPath() const;
    void fillHeader(const QDateTime &start, quint64 timeReference);
    bool writeHeader();
    void updateSizes();
    void finishFile();
    void reportLosses();
    quint32 peakOfPeaks(quint64 first, quint64 count) const;
    bool writePeaks(quint64 first, quint64 count);

    std::array<unsigned char, kHeaderBytes> m_header {};

    // Ring: eight slots of kSlotBytes; a state word per slot (kSlotFree or kSlotFull) is the only
    // hand-over between the threads (release by the side that finished with the slot, acquire by
    // the other).
    std::unique_ptr<unsigned char[]> m_slotData;
    std::array<std::atomic<int>, kSlots> m_slotState;
    std::atomic<int> m_current { 0 }; // slot being filled (audio thread)
    int m_fill = 0; // bytes already in the current slot (audio thread)
    int m_writeIndex = 0; // next slot to write, in ring order (writer)

    QString m_fullPath;

    // Peak store: one continuous sequence of peak values over up to 100 blocks. The audio thread
    // appends; the writer allocates the next block ahead of time, so the audio thread never
    // does. A value without a block is lost and its index kept in m_firstLostPeak.
    std::array<std::atomic<unsigned char *>, kMaxPeakBlocks> m_peakBlocks;
    std::atomic<quint64> m_peakCount { 0 };
    std::atomic<quint64> m_firstLostPeak { ~quint64(0) };
    quint32 m_frameCounter = 0; // frames since the start, marks the 256-frame blocks

    std::array<unsigned char, kLevlHeaderBytes> m_levlHeader {};

    std::array<int, kMaxChannels> m_maxima {}; // running maximum per channel (audio thread)
    int m_largest = 0; // largest maximum so far (audio thread)
    std::atomic<quint64> m_largestIndex { 0 }; // peak-value index of the largest maximum

    std::unique_ptr<int[]> m_convert; // kMaxConvertSamples

    int m_number = 0;
    int m_rate = 44100;
    int m_channels = 1;
    int m_bits = 24;
    bool m_error = false;

    // Writer side: the open file, its audio bytes, where it starts in the recording.
    quint64 m_maxFileBytes = kMaxFileBytes;
    quint64 m_maxDataBytes = 0; // a multiple of 256 frames
    quint64 m_fileDataBytes = 0;
    // The file's first frame, counted in the recording (frames handed to the writer).
    quint64 m_fileFirstFrame = 0;
    // Bytes handed to writeAudio since the start; after a failed write the rest of the frame it
    // cut is skipped (m_skipBytes), so later frames stay whole.
    quint64 m_streamBytes = 0;
    quint64 m_skipBytes = 0;
    bool m_fileWriteFailed = false;
    QDateTime m_start;
    quint64 m_timeReference = 0;
    QStringList m_files;

    std::atomic<quint64> m_droppedFrames { 0 };
    std::atomic<quint32> m_overruns { 0 };
    std::atomic<quint32> m_writeErrors { 0 };
    quint32 m_reportedOverruns = 0;
    quint32 m_reportedWriteErrors = 0;
};

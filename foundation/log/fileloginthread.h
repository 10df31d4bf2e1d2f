// A thread that owns one log file: writes under its lock, flushes from its own thread.
#pragma once

#include <QFile>
#include <QMutex>
#include <QRecursiveMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>
#include <atomic>

// Every operation takes the writer's recursive lock for its whole duration, so writes from
// any thread are serialised against each other, against opens, clears and closes, and against
// the writer thread's flush. The thread itself only flushes: every 550 ms, once more than
// 10000 bytes are pending.
class FileLogInThread : public QThread
{
    Q_OBJECT

public:
    // Starts the thread at once. objectName may be null.
    explicit FileLogInThread(const char *objectName = nullptr);
    // Closes the file keeping it, then ends the thread (bounded by 1000 ms). Not from run().
    ~FileLogInThread() override;

    // Switches to another file, creating its folder. A mode with Append is opened for reading
    // and writing at the end of the existing content instead, so that rewrite can move back
    // (a file opened for appending always writes at its end). Returns whether the file is open;
    // the same name while open keeps the file and returns true, while not open retries.
    bool openLog(const QString &name, QIODevice::OpenMode mode);

    // Writes a NUL-terminated byte string. With rewrite, the text replaces whatever was written
    // since the end of the last normal write (the saved position). Nothing happens while no
    // file is open.
    void writeRaw(const char *text, bool rewrite);
    void writeText(const QString &text, bool rewrite);

    // Closes the file; deletes it unless keep is set. The file name becomes empty.
    void closeLog(bool keep);
    // Empties the current file and goes on writing to it (deletes it when it is not open).
    void clearLog();
    // Flushes when open; a successful flush resets the pending count. Returns the flush result.
    bool flushLog();

    QString fileName() const;
    // Bytes written since the last successful flush.
    qint64 unflushedBytes() const { return m_unflushed.load(std::memory_order_relaxed); }

    // The writer's lock: hold it to make several writes one unit (a trace line is four writes).
    QRecursiveMutex &mutex() const { return m_lock; }

protected:
    void run() override;

private:
    qint64 m_savedPosition = 0;
    std::atomic<qint64> m_unflushed { 0 };
    QFile *m_file = nullptr;
    mutable QRecursiveMutex m_lock;

    // Ends the flushing loop without waiting for the current sleep to run out.
    QMutex m_stopMutex;
    QWaitCondition m_stopCondition;
    bool m_stop = false;
};

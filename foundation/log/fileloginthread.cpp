// The log file writer thread: positioned writes under a recursive lock, flushing on its thread.
#include "foundation/log/fileloginthread.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

namespace {

constexpr int kFlushPeriodMs = 550;
constexpr qint64 kFlushThresholdBytes = 10000;
constexpr unsigned long kStopWaitMs = 1000;

} // namespace

FileLogInThread::FileLogInThread(const char *objectName)
{
    if (objectName)
        setObjectName(QString::fromLatin1(objectName));
    m_file = new QFile(this);
    QThread::start(QThread::NormalPriority);
}

FileLogInThread::~FileLogInThread()
{
    closeLog(true);
    {
        QMutexLocker stopLock(&m_stopMutex);
        m_stop = true;
        m_stopCondition.wakeAll();
    }
    wait(kStopWaitMs);
}

bool FileLogInThread::openLog(const QString &name, QIODevice::OpenMode mode)
{
    QMutexLocker locker(&m_lock);
    if (!m_file)
        return false;
    if (name == m_file->fileName() && m_file->isOpen())
        return true;
    if (m_file->isOpen())
        m_file->close();
    if (name.isEmpty()) {
        m_file->setFileName(QString());
        return false;
    }
    QDir().mkpath(QFileInfo(name).absolutePath());
    m_file->setFileName(name);
    m_savedPosition = 0;
    m_unflushed.store(0, std::memory_order_relaxed);

    // A file opened for appending writes every byte at its end, which would turn each
    // rewritten tail into a new one: open for reading and writing and start at the end.
    const bool append = mode.testFlag(QIODevice::Append);
    if (append)
        mode = (mode & ~QIODevice::OpenMode(QIODevice::Append | QIODevice::WriteOnly))
            | QIODevice::ReadWrite;
    if (!m_file->open(mode))
        return false;
    if (append && !m_file->seek(m_file->size())) {
        m_file->close();
        return false;
    }
    m_savedPosition = m_file->pos();
    return true;
}

void FileLogInThread::writeRaw(const char *text, bool rewrite)
{
    if (!text)
        return;
    QMutexLocker locker(&m_lock);
    if (!m_file || !m_file->isOpen())
        return;
    if (rewrite) {
        m_file->seek(m_savedPosition);
        // Whatever the previous tail left beyond the new one must go too.
        const qint64 len = qint64(qstrlen(text));
        const qint64 written = m_file->write(text, len);
        if (written > 0)
            m_unflushed.fetch_add(written, std::memory_order_relaxed);
        if (m_file->pos() < m_file->size())
            m_file->resize(m_file->pos());
        return;
    }
    const qint64 written = m_file->write(text, qint64(qstrlen(text)));
    if (written > 0)
        m_unflushed.fetch_add(written, std::memory_order_relaxed);
    m_savedPosition = m_file->pos();
}

void FileLogInThread::writeText(const QString &text, bool rewrite)
{
    const QByteArray utf8 = text.toUtf8();
    writeRaw(utf8.constData(), rewrite);
}

void FileLogInThread::closeLog(bool keep)
{
    QMutexLocker locker(&m_lock);
    if (!m_file)
        return;
    if (m_file->isOpen())
        m_file->close();
    if (!keep && !m_file->fileName().isEmpty())
        QFile::remove(m_file->fileName());
    m_file->setFileName(QString());
}

void FileLogInThread::clearLog()
{
    QMutexLocker locker(&m_lock);
    if (!m_file || m_file->fileName().isEmpty())
        return;
    if (!m_file->isOpen()) {
        QFile::remove(m_file->fileName());
        return;
    }
    const QIODevice::OpenMode mode = m_file->openMode();
    m_file->close();
    QFile::remove(m_file->fileName());
    m_file->open(mode);
    // The old saved position lies past the end of the empty file: a rewrite from there would
    // fill the gap with zero bytes.
    m_savedPosition = 0;
}

bool FileLogInThread::flushLog()
{
    QMutexLocker locker(&m_lock);
    if (!m_file || !m_file->isOpen())
        return false;
    if (!m_file->flush())
        return false;
    m_unflushed.store(0, std::memory_order_relaxed);
    return true;
}

QString FileLogInThread::fileName() const
{
    QMutexLocker locker(&m_lock);
    return m_file ? m_file->fileName() : QString();
}

void FileLogInThread::run()
{
    for (;;) {
        {
            QMutexLocker stopLock(&m_stopMutex);
            if (!m_stop)
                m_stopCondition.wait(&m_stopMutex, kFlushPeriodMs);
            if (m_stop)
                return;
        }
        if (m_unflushed.load(std::memory_order_relaxed) <= kFlushThresholdBytes)
            continue;
        flushLog();
    }
}

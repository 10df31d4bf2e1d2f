// Process-wide trace state and the functions that write trace, connection and Qt lines.
#include "foundation/log/tracelog.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QReadWriteLock>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "foundation/log/fileloginthread.h"

namespace {

constexpr size_t kTextBytes = 500; // 499 bytes of text and the NUL
constexpr size_t kNameBytes = 256; // remembered file name with its NUL

std::atomic<int> g_level { 0 };

// The writer is used under the read lock and replaced only under the write lock, so a trace
// call on another thread never meets a deleted writer. Recursive: Qt may report a warning from
// inside a write, and the message handler writes again on the same thread.
QReadWriteLock g_writerLock(QReadWriteLock::Recursive);
FileLogInThread *g_writer = nullptr;
QElapsedTimer g_clock;

// jInit calls come from one thread in the program; the lock keeps tests and mistakes safe.
QMutex g_initMutex;

QMutex g_nameMutex;
char g_traceName[kNameBytes] = "libtrace.txt";

QString isoNow()
{
    return QDateTime::currentDateTime().toString(Qt::ISODate);
}

void writeOwnColumns(int level, const QString &line)
{
    TraceL(level, "|%s", line.toUtf8().constData());
}

} // namespace

void TraceL(int level, const char *fmt, ...)
{
    if (!fmt || !*fmt) {
        QReadLocker reader(&g_writerLock);
        if (g_writer)
            g_writer->flushLog();
        return;
    }
    const int current = g_level.load(std::memory_order_relaxed);
    if (current <= 0 || level > current)
        return;

    QReadLocker reader(&g_writerLock);
    FileLogInThread *writer = g_writer;
    if (!writer)
        return;

    char text[kTextBytes];
    va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    if (n < 0)
        text[0] = '\0';

    char clock[24];
    std::snprintf(clock, sizeof clock, "%lld", static_cast<long long>(g_clock.elapsed()));

    // One hold of the writer's lock for the four writes, so lines of threads never mix.
    QMutexLocker lineLock(&writer->mutex());
    writer->writeRaw(clock, false);
    if (fmt[0] != '|')
        writer->writeRaw("||Lib| ", false);
    writer->writeRaw(text, false);
    writer->writeRaw("\n", false);
}

void jInit(int level, const char *fileName)
{
    QMutexLocker init(&g_initMutex);
    g_level.store(level, std::memory_order_relaxed);
    InitTrace(level, fileName);

    if (level != 0 && !g_writer) {
        auto *writer = new FileLogInThread("LoggingFileLogInThread");
        QWriteLocker replace(&g_writerLock);
        g_writer = writer;
        g_clock.start();
    } else if (!fileName) {
        FileLogInThread *old = nullptr;
        {
            QWriteLocker replace(&g_writerLock);
            old = g_writer;
            g_writer = nullptr;
        }
        // No trace call can be inside it any more: they hold the read lock while they use it.
        delete old;
        return;
    }

    if (g_writer) {
        const QString name = fileName ? QString::fromLocal8Bit(fileName) : QString();
        g_writer->openLog(name, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    }
}

void jClear()
{
    QReadLocker reader(&g_writerLock);
    if (g_writer)
        g_writer->clearLog();
    else
        TraceClear();
}

void jLogConnection(const QString &what, const QString &details)
{
    if (g_level.load(std::memory_order_relaxed) <= 0)
        return;
    QString text = details;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    writeOwnColumns(1, isoNow() + QLatin1String("|Call| ") + what + QLatin1String(" : ") + text);
}

void jLogConnectionSIP(const QString &text)
{
    if (g_level.load(std::memory_order_relaxed) <= 0)
        return;
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    writeOwnColumns(1, isoNow() + QLatin1String("|SIP| ") + line);
}

void myMessageOutput(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    if (msg.contains(QLatin1String("libpng warning")))
        return;
    const QString prefix = isoNow() + QLatin1Char('|');
    const auto located = [&](const char *kind) {
        // One pass of arg(): a "%2" inside the message stays as it is.
        return prefix
            + QString::fromLatin1(kind).arg(msg,
                QString::fromUtf8(context.file ? context.file : ""), QString::number(context.line),
                QString::fromUtf8(context.function ? context.function : ""));
    };
    switch (type) {
    case QtWarningMsg: {
        const QString line = prefix + QLatin1String("Warning| ") + msg;
        if (!line.contains(QLatin1String("QSocketNotifier")))
            writeOwnColumns(2, line);
        break;
    }
    case QtInfoMsg:
        writeOwnColumns(2, prefix + QLatin1String("Info| ") + msg);
        break;
    case QtCriticalMsg:
        writeOwnColumns(1, located("Critical| %1 (%2:%3, %4)"));
        TraceL(0, nullptr);
        break;
    case QtFatalMsg:
        writeOwnColumns(1, located("Fatal| %1 (%2:%3, %4)"));
        TraceL(0, nullptr);
        break;
    case QtDebugMsg:
        break;
    }
}

void InitTrace(int /*level*/, const char *name)
{
    if (!name)
        return;
    QMutexLocker locker(&g_nameMutex);
    const size_t len = std::strlen(name);
    if (len < kNameBytes)
        std::memcpy(g_traceName, name, len + 1);
    else
        g_traceName[0] = '\0';
}

void TraceClear()
{
    QMutexLocker locker(&g_nameMutex);
    if (g_traceName[0])
        QFile::remove(QString::fromLocal8Bit(g_traceName));
}

int traceLevel()
{
    return g_level.load(std::memory_order_relaxed);
}

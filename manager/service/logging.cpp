// The manager's message handler, log writer glue and day rule.
#include "manager/service/logging.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QReadWriteLock>
#include <QScopeGuard>
#include <QSettings>
#include <QTimer>

#include "foundation/log/fileloginthread.h"
#include "foundation/log/logfilename.h"
#include "manager/service/manager.h"

int Logging::TraceLevel = 0;
std::function<void(const QUrl &)> Logging::openFolderHook;

namespace {

// The writer is used under the read lock and replaced only under the write lock, so a line
// written on another thread never meets a deleted writer.
QReadWriteLock g_writerLock(QReadWriteLock::Recursive);
FileLogInThread *g_logger = nullptr;
std::atomic<int> g_level { 0 };
bool g_handlerInstalled = false;

// Set while this thread writes a line: a message raised from inside that write (Qt warning
// about the file, say) would otherwise write into the middle of it, or recurse.
thread_local bool t_writing = false;

QString stamp()
{
    return QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char('|');
}

// A file left from an earlier day: its birth time where the file system keeps one, else its
// last modification.
bool bornBefore(const QString &file, const QDate &today)
{
    const QFileInfo info(file);
    QDateTime born = info.birthTime();
    if (!born.isValid())
        born = info.lastModified();
    return born.isValid() && born.date() < today;
}

} // namespace

Logging::Logging(QObject *parent)
    : QObject(parent)
{ }

void Logging::jInit(int level, const QString &name)
{
    // A message raised in here (by the writer or the file) must not wait for the lock held
    // here: it is dropped like one raised while writing a line.
    const bool outer = !t_writing;
    t_writing = true;
    const auto done = qScopeGuard([outer] {
        if (outer)
            t_writing = false;
    });
    QWriteLocker replace(&g_writerLock);
    TraceLevel = level;
    g_level.store(level);
    if (level != 0 && !g_logger) {
        g_logger = new FileLogInThread("LoggingFileLogInThread");
    } else if (name.isEmpty()) {
        delete g_logger;
        g_logger = nullptr;
        return;
    }
    if (g_logger)
        g_logger->openLog(name, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

void Logging::jLog(int level, const QString &text)
{
    if (level > g_level.load() || t_writing)
        return;
    if (!text.isEmpty() && level <= 0)
        return;
    QReadLocker reader(&g_writerLock);
    if (!g_logger)
        return;
    t_writing = true;
    {
        // One hold of the writer's lock for the line and its newline: lines never mix, and a
        // second thread waits here instead of losing its line.
        QMutexLocker line(&g_logger->mutex());
        if (text.isEmpty()) {
            g_logger->flushLog();
        } else {
            g_logger->writeText(text, false);
            g_logger->writeRaw("\n", false);
        }
    }
    t_writing = false;
}

void Logging::jClear()
{
    QReadLocker reader(&g_writerLock);
    if (g_logger)
        g_logger->clearLog();
}

QString Logging::currentFile()
{
    QReadLocker reader(&g_writerLock);
    if (!g_logger)
        return QString();
    QMutexLocker locker(&g_logger->mutex());
    return g_logger->fileName();
}

void Logging::myMessageOutput(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    if (g_level.load() == 0)
        return;
    const bool framework = msg.startsWith(QLatin1Char('Q'));
    const auto located = [&](const char *kind) {
        // One pass of arg(): a "%2" inside the message stays as it is.
        return stamp()
            + QString::fromLatin1(kind).arg(msg,
                QString::fromUtf8(context.file ? context.file : ""), QString::number(context.line),
                QString::fromUtf8(context.function ? context.function : ""));
    };
    switch (type) {
    case QtInfoMsg:
        jLog(2,
            stamp()
                + (msg.contains(QLatin1Char('|')) ? QLatin1String("Info| ")
                                                  : QLatin1String("Info|| "))
                + msg);
        break;
    case QtWarningMsg:
        jLog(framework ? 3 : 2, stamp() + QLatin1String("Warning| ") + msg);
        break;
    case QtCriticalMsg:
        jLog(framework ? 3 : 2, located("Critical| %1 (%2:%3, %4)"));
        jSync();
        break;
    case QtFatalMsg:
        jLog(1, located("Fatal| %1 (%2:%3, %4)"));
        jSync();
        break;
    case QtDebugMsg:
        break;
    }
}

void Logging::SetLogging()
{
    int level = 0;
    int days = 5;
    if (iniSettings) {
        level = iniSettings->value(QStringLiteral("LoggingLevel"), 0).toInt();
        days = iniSettings->value(QStringLiteral("LoggingDays"), 5).toInt();
    }
    const QString folder = QFileInfo(logDir).absoluteFilePath();
    QDir().mkpath(folder);
    QString file = folder + QLatin1String("/log.csv");

    if (!g_handlerInstalled && level != 0) {
        qInstallMessageHandler(&Logging::myMessageOutput);
        g_handlerInstalled = true;
    }

    const QDateTime at = now();
    if (days == 0) {
        jInit(level, file);
        if (applyCount == 0)
            jClear();
    } else {
        file = tk::logFileForDay(folder, days, at.date());
        jInit(level, file);
        if (days != 6 && QFileInfo::exists(file) && bornBefore(file, at.date()))
            jClear();
        if (!m_dayTimer) {
            m_dayTimer = new QTimer(this);
            m_dayTimer->setSingleShot(true);
            connect(m_dayTimer, &QTimer::timeout, this, &Logging::SetLogging);
        }
        m_dayTimer->start(tk::msUntilNextLogDay(at.time()));
    }

    jLog(1, stamp() + QLatin1String("Log|| ' csv value sperarator |' "));
    jLog(1, stamp() + QLatin1String("Log|| csv text delimiter ' "));
    jLog(1, stamp() + QStringLiteral("Log|| Level Set to %1").arg(level));
    ++applyCount;
}

int Logging::dayTimerInterval() const
{
    return m_dayTimer && m_dayTimer->isActive() ? m_dayTimer->interval() : -1;
}

void Logging::infoShowMessage(const QString &message)
{
    qInfo() << message;
}

void Logging::infoUpdate(int instanceNr, const QString &line)
{
    QString text = line;
    text.replace(QLatin1String(":;"), QLatin1String(" - "));
    if (lastStatus.value(instanceNr) == text)
        return;
    qInfo().nospace() << instanceNr << "|" << text;
    lastStatus.insert(instanceNr, text);
}

void Logging::loggingOpenLoc()
{
    jSync();
    const QString file = currentFile();
    // Without a writer, or a writer without a file, there is no folder to show.
    if (file.isEmpty() || !openFolderHook)
        return;
    openFolderHook(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
}

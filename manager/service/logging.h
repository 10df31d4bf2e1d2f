// The manager's log: Qt's messages of every thread as '|'-separated lines in one file of the
// log folder, named and emptied by the day rule.
#pragma once

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtGlobal>
#include <functional>

class FileLogInThread;
class QTimer;

// Levels: a line of level L is written when L <= TraceLevel; 0 writes nothing. Level 1: the
// header lines and fatal messages; 2: info messages and warnings and critical messages not
// beginning with "Q"; 3: those beginning with "Q" (the framework's own). Every line begins with
// the local date and time (ISO) and "|".
//
// Threads: myMessageOutput and the static j* functions may be called from any thread; a line
// is written whole under the writer's lock, and a thread that finds another writing waits for
// it. Only a message raised on a thread while that same thread writes a line is dropped.
// The slots run on the GUI thread.
class Logging : public QObject
{
    Q_OBJECT

public:
    explicit Logging(QObject *parent = nullptr);

    // Sets the level; a non-zero level creates the writer when there is none, and the writer
    // then opens name for appending. Level 0 with an empty name deletes the writer.
    static void jInit(int level, const QString &name);
    // Writes text and a newline at level; an empty text flushes the file instead.
    static void jLog(int level, const QString &text);
    static void jSync() { jLog(0, QString()); }
    // Empties the current log file; nothing without a writer.
    static void jClear();
    // The Qt message handler.
    static void myMessageOutput(
        QtMsgType type, const QMessageLogContext &context, const QString &msg);

    // The current file of the writer, empty without one.
    static QString currentFile();

    // Opens a folder on the desktop; set by the manager's window (the service has no desktop).
    static std::function<void(const QUrl &)> openFolderHook;

    static int TraceLevel;

    // The local date and time the day rule and the day timer go by; tests set it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    int applyCount = 0; // completed SetLogging runs
    QMap<int, QString> lastStatus; // the last status line logged per instance number
    QString logDir; // the log folder, set by the manager before each SetLogging

    // The day timer's interval, -1 while there is none.
    int dayTimerInterval() const;

public slots:
    // Reads "LoggingLevel" and "LoggingDays" from the manager's INI file, opens the day's file
    // (emptying it when it is left from an earlier day), restarts the day timer and writes the
    // header lines.
    void SetLogging();
    // Logs the message as an info message.
    void infoShowMessage(const QString &message);
    // Logs "<number>|<line>" with the ":;" column separators as " - ", unless the same line was
    // the last logged for that number.
    void infoUpdate(int instanceNr, const QString &line);
    // Flushes and opens the folder of the current log file through openFolderHook.
    static void loggingOpenLoc();

private:
    QTimer *m_dayTimer = nullptr;
};

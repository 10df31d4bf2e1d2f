// Process-wide trace log: printf-style trace lines, connection lines and Qt's message handler,
// all written through one FileLogInThread.
#pragma once

#include <QString>
#include <QtGlobal>

// Writes "clock||Lib| text\n" when level is at most the trace level and logging is on; a
// format beginning with "|" supplies its own columns ("clock" then the text as formatted).
// The text is cut at 499 bytes. A null or empty format asks for a flush instead.
// Any thread; a call above the trace level costs one comparison.
void TraceL(int level, const char *fmt, ...) Q_ATTRIBUTE_FORMAT_PRINTF(2, 3);

// Sets the trace level and the log file (a path in the local 8-bit encoding). A level above 0
// creates the writer when there is none; a null name ends logging (the file is kept).
// GUI thread.
void jInit(int level, const char *fileName);
// Empties the current log file; without a writer, deletes the file last given to jInit.
void jClear();
// "date-time|Call| what : details" at level 1, newlines of details as blanks.
void jLogConnection(const QString &what, const QString &details);
// "date-time|SIP| text" at level 1, newlines as blanks.
void jLogConnectionSIP(const QString &text);
// The Qt message handler: warnings and info at level 2, critical and fatal at level 1
// followed by a flush; debug messages and a few noisy warnings are dropped.
void myMessageOutput(QtMsgType type, const QMessageLogContext &context, const QString &msg);

// The remembered file name (at most 255 bytes, initially "libtrace.txt"): a null name keeps
// it, a longer one empties it. TraceClear deletes the file it names.
void InitTrace(int level, const char *name);
void TraceClear();

// The current trace level (0: nothing is written).
int traceLevel();

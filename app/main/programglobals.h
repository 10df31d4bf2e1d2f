// Program-wide values of the instance program: its raw command line, version, settings folder
// and the clock its day-bound work reads.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

// The raw program arguments, the program path first; filled once by the entry point.
extern QList<QByteArray> commandline;
// The settings folder with a trailing "/"; set by the main window's constructor.
extern QString inipath;
// The application font's pixel size, 13 once the main window is built.
extern float fontsize;

namespace tk::main {

// The program's version text.
inline constexpr const char *kVersion = "6.4.1";
// The user agent of web requests and of the SIP stack, with %1 the version.
inline constexpr const char *kUserAgentPattern = "TeskStudio(_%1_)MAC";

QByteArray userAgent();

// The wall clock of the program (the day timer of the trace log); tests replace it.
QDateTime now();
void setClock(std::function<QDateTime()> clock);

} // namespace tk::main

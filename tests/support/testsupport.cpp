// Helpers shared by the tests.
#include "tests/support/testsupport.h"

#include <QFile>
#include <QProcess>

namespace tk::test {

// Reads files and runs peer programs, reporting failure through an empty array or an unfinished
// run, so callers must check the result.
QByteArray readWholeFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

ProgramRun runProgram(
    const QString &program, const QStringList &arguments, const QByteArray &input, int timeoutMs)
{
    ProgramRun run;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(timeoutMs))
        return run;
    process.write(input);
    // Gives the program end of file; one that reads its input to the end would otherwise wait
    // until the time-out.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(2000);
        return run;
    }
    // A crash within the time-out also counts as not finished.
    run.finished = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

bool inCi()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

} // namespace tk::test

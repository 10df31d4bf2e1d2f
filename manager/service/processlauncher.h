// The launcher of one instance process, and what the manager may learn of processes it did not
// start itself.
#pragma once

#include <QProcess>
#include <QString>

// Starts the instance as a separate process (no shell: the program and its argument list),
// knows its process id, asks it to quit (SIGTERM) or forces it (SIGKILL) through its own
// handle, and reports the QProcess events. GUI thread.
class MacProcess : public QProcess
{
    Q_OBJECT

public:
    explicit MacProcess(QObject *parent = nullptr);
    ~MacProcess() override;

    // The process id of the running process, 0 when none runs.
    qint64 pid() const;
};

namespace tk::proc {

// The program a running process executes (the target of /proc/<pid>/exe), empty when there is
// no such process or it cannot be read.
QString executableOf(qint64 pid);
// Whether the process exists and executes the program at path (both compared canonically).
bool runsProgram(qint64 pid, const QString &path);
// Whether a process with that id exists and is not a zombie.
bool isAlive(qint64 pid);

} // namespace tk::proc

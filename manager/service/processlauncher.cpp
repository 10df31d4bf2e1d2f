// Instance processes: launching, stopping, the start queue with its cascade, and the watchdog.
#include "manager/service/processlauncher.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <csignal>

#include <signal.h>
#include <sys/types.h>

#include "app/main/link/instancepipecommand.h"
#include "app/main/link/remoteparameterid.h"
#include "foundation/bus/multicastsocketserver.h"
#include "manager/service/manager.h"

MacProcess::MacProcess(QObject *parent)
    : QProcess(parent)
{
    setProcessChannelMode(QProcess::ForwardedChannels);
}

MacProcess::~MacProcess()
{
    if (state() != QProcess::NotRunning) {
        kill();
        waitForFinished(2000);
    }
}

qint64 MacProcess::pid() const
{
    return state() == QProcess::NotRunning ? 0 : processId();
}

namespace tk::proc {

QString executableOf(qint64 pid)
{
    if (pid <= 0)
        return {};
    return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
}

bool runsProgram(qint64 pid, const QString &path)
{
    const QString exe = executableOf(pid);
    if (exe.isEmpty() || path.isEmpty())
        return false;
    const QString wanted = QFileInfo(path).canonicalFilePath();
    return !wanted.isEmpty() && QFileInfo(exe).canonicalFilePath() == wanted;
}

bool isAlive(qint64 pid)
{
    if (pid <= 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) S ...": the state letter follows the last ')'.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return false;
    const char state = line.at(close + 2);
    return state != 'Z' && state != 'X';
}

} // namespace tk::proc

void Manager::processEnque(uint id)
{
    TK_Instance *record = instance(id);
    if (!record || startQueue.contains(id))
        return;
    if (startQueue.isEmpty())
        startInProgress = false;
    if (!record->process)
        processCreate(id);
    startQueue.append(id);
}

void Manager::processCreate(uint id)
{
    TK_Instance *record = instance(id);
    if (!record)
        return;
    qInfo().noquote() << QStringLiteral("%1|").arg(record->instanceNr) + "createProcess for"
                      << record->exePath;
    auto *process = new MacProcess(this);
    process->setObjectName(QFileInfo(record->setupPath).fileName());
    process->setProgram(record->exePath);
    record->process = process;
    connect(process, &QProcess::errorOccurred, this, &Manager::processError);
    connect(process, &QProcess::started, this, &Manager::processStarted);
    connect(process, &QProcess::finished, this, &Manager::processFinished);
    connect(process, &QProcess::stateChanged, this, &Manager::processChanged);
}

void Manager::processStart(uint id)
{
    TK_Instance *record = instance(id);
    if (!record || !record->process)
        return;
    clientsForceUpdate(id);
    windowUpdate(id);
    const QString number = QStringLiteral("%1|").arg(record->instanceNr);
    qInfo().noquote() << number + "startProcess";
    QStringList arguments;
    if (record->emberPort > 0)
        arguments << QStringLiteral("-emberport=%1").arg(record->emberPort);
    arguments << QString::fromLatin1(
        QUrl::toPercentEncoding(record->setupPath, QByteArrayLiteral("/"), QByteArrayLiteral(" ")));
    MacProcess *process = record->process;
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(2000);
    }
    process->setProgram(record->exePath);
    process->setArguments(arguments);
    process->start();
    m_startWaitId = id;
    m_startWaitTicks = 0;
    if (!process->waitForStarted(2000)) {
        // A launch that failed releases the queue at once.
        qWarning().noquote() << number + "startProcess failed:" << process->errorString();
        if (m_startWaitId == id)
            startInProgress = false;
    }
    qInfo().noquote() << number + "startProcess done";
}

void Manager::processStop(uint id, bool force)
{
    TK_Instance *record = instance(id);
    if (!record || !record->process)
        return;
    const QString number = QStringLiteral("%1|").arg(record->instanceNr);
    qInfo().noquote() << number + "stopProcess";
    MacProcess *process = record->process;
    if (process->state() != QProcess::NotRunning) {
        if (force)
            process->kill();
        else
            process->terminate();
        process->waitForFinished(2000);
    } else if (record->pid != 0) {
        stopReportedProcess(*record, force);
    }
    qInfo().noquote() << number + "stopProcess done";
}

void Manager::stopReportedProcess(TK_Instance &record, bool force)
{
    // An instance the manager did not launch: it is asked to quit over the bus first; its
    // reported pid is signalled only while /proc shows that it still runs the instance's
    // program (a pid may have been reused by an unrelated process).
    const QString number = QStringLiteral("%1|").arg(record.instanceNr);
    if (bus && record.busClient != 0)
        bus->sendDataTo(
            record.busClient, QByteArray(instancePipeCommandText(InstancePipeCommand::Terminate)));
    const qint64 pid = record.pid;
    if (!tk::proc::runsProgram(pid, record.exePath)) {
        qInfo().noquote() << number + "reported process" << pid
                          << "does not run the instance's program (any more); not signalled";
        return;
    }
    ::kill(pid_t(pid), force ? SIGKILL : SIGTERM);
    QElapsedTimer waited;
    waited.start();
    while (tk::proc::isAlive(pid) && waited.elapsed() < 2000)
        QThread::msleep(5);
}

void Manager::processStartCascaded()
{
    if (startQueue.isEmpty())
        return;
    startInProgress = true;
    processStart(startQueue.takeFirst());
}

void Manager::instanceMarkAlive(uint id)
{
    TK_Instance *record = instance(id);
    if (!record)
        return;
    if (record->watchdogCount < 0 && !startQueue.isEmpty())
        processStartCascaded();
    record = instance(id);
    if (record && record->watchdogCount <= 86399)
        record->watchdogCount = 0;
}

void Manager::watchdogOnTimer()
{
    const QList<uint> ids = instances.keys();
    for (const uint id : ids) {
        TK_Instance *record = instance(id);
        if (!record)
            continue;
        const int c = record->watchdogCount;
        const int t = record->inactivityTime;
        const QString number = QStringLiteral("%1|").arg(record->instanceNr);
        if (c >= 86400) {
            qInfo().noquote() << number + tr("Restart due to command");
            instanceRestart(id);
            continue;
        }
        if (t != 0 && c >= t + 2) {
            qInfo().noquote() << number + tr("Restart due to timeout");
            processStop(id, true);
            if ((record = instance(id)))
                record->watchdogCount = -1;
            processStart(id);
            continue;
        }
        if (t == 0 && record->signalCode == 2) {
            instanceDelete(id, true);
            continue;
        }
        if (c < 0) {
            // Not reporting since its start: the start queue waits for it only so long.
            if (startInProgress && m_startWaitId == id && ++m_startWaitTicks >= startWaitLimit) {
                qInfo().noquote() << number + "no status record since the start; next start";
                startInProgress = false;
            }
            continue;
        }
        record->watchdogCount = c + 1;
        if (c < 3)
            continue;
        // Passed on only when it changes; the line with its countdown shows every tick.
        if (record->status != 0) {
            record->status = 0;
            clientsUpdate(id, int(RemoteParameterId::Status), 0);
        }
        QStringList columns = StatusPrepMessage(*record, 2);
        columns[3] = tr("Non-responsive...");
        if (t == 0) {
            columns[4] = tr("No Watchdog Inactivitytime set");
        } else {
            const int r = t + 2 - (c + 1);
            columns[4] = r > 0 ? tr("Restart in %1").arg(r) : tr("Restarting...");
        }
        emit StatusUpdate(record->instanceNr, columns.join(QLatin1String(":;")));
    }
    if (!startInProgress && !startQueue.isEmpty())
        processStartCascaded();
}

void Manager::instanceRestart(uint id)
{
    TK_Instance *record = instance(id);
    if (!record)
        return;
    if (record->watchdogCount <= 86399) {
        record->watchdogCount = 86400;
        return;
    }
    const QString program = record->exePath;
    const QString setup = record->setupPath;
    const int port = record->emberPort;
    const int time = record->inactivityTime;
    const int flags = record->flags | TK_Instance::kGuarded;
    nextInstanceNr = instanceDelete(id, false);
    instanceCreate(id, program, setup, port, time, flags);
    nextInstanceNr = int(instances.size());
}

void Manager::processStarted()
{
    auto *process = qobject_cast<QProcess *>(sender());
    if (!process)
        return;
    qInfo().noquote() << "processStarted" << process->program() << process->arguments();
    emit StatusMessage(tr("processStarted: %1").arg(process->objectName()));
}

void Manager::processFinished(int exitCode)
{
    const QString name = sender() ? sender()->objectName() : QString();
    qInfo().noquote() << "processFinished" << name << "exitcode" << exitCode;
    emit StatusMessage(tr("processFinished: %1").arg(name));
}

void Manager::processChanged(QProcess::ProcessState state)
{
    const QString name = sender() ? sender()->objectName() : QString();
    qInfo().noquote() << "Process state"
                      << QMetaEnum::fromType<QProcess::ProcessState>().valueToKey(state) << name;
}

void Manager::processError(QProcess::ProcessError error)
{
    // A launch that failed releases the start queue (the others are reported by finished).
    auto *process = qobject_cast<MacProcess *>(sender());
    if (error != QProcess::FailedToStart || !process)
        return;
    const TK_Instance *waiting = instance(m_startWaitId);
    if (waiting && waiting->process == process)
        startInProgress = false;
}

// The SNMP peers the manager's tests start: snmptrapd on a loopback address, the net-snmp tools
// that ask the agent, and a free UDP port.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QUdpSocket>
#include <QtTest>

#include "tests/support/testsupport.h"

namespace tk::test {

// A UDP port on address that was free a moment ago.
inline quint16 freeUdpPort(const QHostAddress &address)
{
    QUdpSocket probe;
    if (!probe.bind(address, 0, QAbstractSocket::DontShareAddress))
        return 0;
    return probe.localPort();
}

// Runs a net-snmp tool (no MIBs, numeric OIDs, no retry, timeoutSeconds per request, its files in
// home) while the event loop keeps serving the agent; ends it after waitMs.
inline ProgramRun runSnmpTool(const QString &program, const QStringList &arguments,
    const QString &home, int timeoutSeconds, int waitMs)
{
    ProgramRun run;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("SNMP_PERSISTENT_DIR"), home);
    env.insert(QStringLiteral("SNMPCONFPATH"), home);
    process.setProcessEnvironment(env);
    process.start(program,
        QStringList {
            "-M", "/dev/null", "-m", "", "-On", "-r", "0", "-t", QString::number(timeoutSeconds) }
            + arguments);
    if (!process.waitForStarted(waitMs))
        return run;
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, waitMs)) {
        process.kill();
        process.waitForFinished(2000);
        return run;
    }
    run.finished = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// snmptrapd on address:port, logging each version-1 trap as one line
// "TRAP1 <enterprise>|<generic>|<specific>|<agent>|<binding>~<binding>...".
class TrapReceiver
{
public:
    static constexpr int kTrapWaitMs = 15000;

    TrapReceiver(
        const QString &program, const QString &folder, const QHostAddress &address, quint16 port)
    {
        const QString conf = folder + QStringLiteral("/snmptrapd-%1.conf").arg(address.toString());
        QFile f(conf);
        if (f.open(QIODevice::WriteOnly))
            f.write("disableAuthorization yes\nformat1 TRAP1 %N|%w|%q|%A|%V~%v\\n\n");
        f.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SNMP_PERSISTENT_DIR"), folder);
        env.insert(QStringLiteral("HOME"), folder);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(
            &m_process, &QProcess::readyRead, &m_process, [this] { m_out += m_process.readAll(); });
        m_process.start(program,
            { "-f", "-Lo", "-C", "-c", conf, "-On", "-M", "/dev/null", "-m", "",
                QStringLiteral("udp:%1:%2").arg(address.toString()).arg(port) });
    }
    ~TrapReceiver()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    // Up: it printed its version line; false when it ended (port taken) or stayed silent.
    bool waitUntilUp()
    {
        return QTest::qWaitFor(
                   [&] {
                       return m_out.contains("NET-SNMP version")
                           || m_process.state() == QProcess::NotRunning;
                   },
                   kTrapWaitMs)
            && m_process.state() == QProcess::Running && !m_out.contains("Stopped");
    }
    QList<QByteArray> traps() const
    {
        QList<QByteArray> list;
        for (const QByteArray &line : m_out.split('\n')) {
            if (line.startsWith("TRAP1 "))
                list.append(line.mid(6));
        }
        return list;
    }
    bool waitForTraps(int n)
    {
        return QTest::qWaitFor([&] { return traps().size() >= n; }, kTrapWaitMs);
    }
    QByteArray output() const { return m_out; }

private:
    QProcess m_process;
    QByteArray m_out;
};

} // namespace tk::test

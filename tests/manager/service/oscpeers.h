// The OSC peers the manager's tests start: Debian's liblo-tools oscdump as a target, and oscsend.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QProcess>
#include <QTcpServer>
#include <QUdpSocket>
#include <QtTest>

#include "tests/manager/service/snmppeers.h"
#include "tests/support/testsupport.h"

namespace tk::test {

// A TCP port on the loopback interface that was free a moment ago: an instance's Ember+ port in
// the OSC tests (its provider listens there when the port is still free; served either way).
inline quint16 freeTcpPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress(QHostAddress::LocalHost), 0))
        return 0;
    return probe.serverPort();
}

// oscdump on a free UDP port, one line per received message ("<time tag> <address> <tags>
// <arguments>"); messages are sent to it on 127.0.0.1.
class OscDump
{
public:
    static constexpr int kWaitMs = 15000;

    explicit OscDump(const QString &program)
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(
            &m_process, &QProcess::readyRead, &m_process, [this] { m_out += m_process.readAll(); });
        // A port taken meanwhile makes oscdump end: then another one.
        for (int attempt = 0; attempt < 10 && !m_up; ++attempt) {
            m_port = freeUdpPort(QHostAddress(QHostAddress::LocalHost));
            m_out.clear();
            m_process.start(QStringLiteral("stdbuf"),
                { QStringLiteral("-oL"), program, QStringLiteral("-L"), QString::number(m_port) });
            m_up = waitUntilUp();
            if (!m_up)
                stop();
        }
    }
    ~OscDump() { stop(); }

    bool isUp() const { return m_up; }
    quint16 port() const { return m_port; }
    QByteArray output() const { return m_out; }

    // The messages printed so far, without their time tags.
    QList<QByteArray> messages() const
    {
        QList<QByteArray> list;
        for (const QByteArray &line : m_out.split('\n')) {
            // "xxxxxxxx.xxxxxxxx " first: the time tag in hexadecimal.
            if (line.size() > 18 && line.at(8) == '.' && line.at(17) == ' ' && line.at(18) == '/')
                list.append(line.mid(18));
        }
        return list;
    }
    bool waitFor(const QByteArray &message)
    {
        return QTest::qWaitFor([&] { return messages().contains(message); }, kWaitMs);
    }
    // Sends a marker message and waits until it is printed: everything sent to oscdump before
    // it has been printed too.
    bool sync()
    {
        const QByteArray address = "/sync/" + QByteArray::number(++m_syncs);
        QUdpSocket socket;
        socket.writeDatagram(marker(address), QHostAddress(QHostAddress::LocalHost), m_port);
        return waitFor(address + " N Nil");
    }

private:
    static QByteArray marker(const QByteArray &address)
    {
        QByteArray out = address;
        out.append(4 - address.size() % 4, '\0');
        out.append(",N\0\0", 4);
        return out;
    }
    bool waitUntilUp()
    {
        if (!m_process.waitForStarted(kWaitMs))
            return false;
        // Probes until one is printed: then oscdump listens.
        QUdpSocket socket;
        return QTest::qWaitFor(
                   [&] {
                       if (m_process.state() != QProcess::Running)
                           return true;
                       socket.writeDatagram(
                           marker("/probe"), QHostAddress(QHostAddress::LocalHost), m_port);
                       return m_out.contains("/probe N");
                   },
                   kWaitMs)
            && m_process.state() == QProcess::Running;
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

    QProcess m_process;
    QByteArray m_out;
    quint16 m_port = 0;
    bool m_up = false;
    int m_syncs = 0;
};

// Runs oscsend with host 127.0.0.1 and port while the event loop keeps running.
inline bool oscSend(const QString &program, quint16 port, const QStringList &message)
{
    QProcess process;
    process.start(
        program, QStringList { QStringLiteral("127.0.0.1"), QString::number(port) } + message);
    if (!process.waitForStarted(15000))
        return false;
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 15000)) {
        process.kill();
        process.waitForFinished(2000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace tk::test

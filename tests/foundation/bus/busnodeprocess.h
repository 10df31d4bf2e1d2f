// The tk_busnode test program as a child process: commands on its standard input, report lines
// collected from its output; and the trace lines of a bus or link in the test process. Shared by
// the bus and production-link tests.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include "foundation/log/tracelog.h"
#include "tests/support/testsupport.h"

namespace tk::test {

constexpr int kNodeWaitMs = 10000;

// The node program's path, given to the tests by the build.
inline QString busnodePath()
{
    return qEnvironmentVariable("TK_BUSNODE");
}

// One tk_busnode process: commands go to its standard input, its report lines are collected.
class Node
{
public:
    explicit Node(const QStringList &arguments, const QStringList &launcher = QStringList())
    {
        QObject::connect(
            &m_process, &QProcess::readyReadStandardOutput, [this] { collectLines(); });
        if (launcher.isEmpty()) {
            m_process.setProgram(busnodePath());
            m_process.setArguments(arguments);
        } else {
            m_process.setProgram(launcher.first());
            m_process.setArguments(launcher.mid(1) + QStringList(busnodePath()) + arguments);
        }
        m_process.start();
    }
    ~Node()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    Node(const Node &) = delete;
    Node &operator=(const Node &) = delete;

    // Lines from index from on are searched; mark() gives the index of the next line.
    bool waitFor(const QString &line, qsizetype from = 0, int timeoutMs = kNodeWaitMs)
    {
        return QTest::qWaitFor([&] { return m_lines.indexOf(line, from) >= 0; }, timeoutMs);
    }
    // The first line from index from on that begins with prefix, or an empty text after the
    // time-out.
    QString waitForPrefix(const QString &prefix, qsizetype from = 0, int timeoutMs = kNodeWaitMs)
    {
        QString found;
        (void)QTest::qWaitFor(
            [&] {
                for (qsizetype i = from; i < m_lines.size(); ++i) {
                    if (m_lines.at(i).startsWith(prefix)) {
                        found = m_lines.at(i);
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        return found;
    }
    qsizetype mark() const { return m_lines.size(); }
    int count(const QString &line) const { return int(m_lines.count(line)); }
    bool hasLog(const QString &fragment, qsizetype from = 0) const
    {
        for (qsizetype i = from; i < m_lines.size(); ++i) {
            if (m_lines.at(i).startsWith(QLatin1String("log ")) && m_lines.at(i).contains(fragment))
                return true;
        }
        return false;
    }
    QStringList lines() const { return m_lines; }
    // The messages the node received, "got <sender> <text>".
    QStringList got() const { return m_lines.filter(QRegularExpression(QStringLiteral("^got "))); }

    void command(const QString &line) { m_process.write(line.toLocal8Bit() + '\n'); }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
        m_killed = true;
    }
    // True when the node ends by itself with exit code 0 after "quit".
    bool quit(int timeoutMs = kNodeWaitMs)
    {
        command(QStringLiteral("quit"));
        return m_process.waitForFinished(timeoutMs)
            && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    bool killed() const { return m_killed; }
    QByteArray errorOutput()
    {
        m_errors += m_process.readAllStandardError();
        return m_errors;
    }
    QString dump()
    {
        return QStringLiteral("\n--- lines of %1:\n%2\n--- stderr:\n%3")
            .arg(m_process.arguments().join(QLatin1Char(' ')),
                m_lines.mid(qMax<qsizetype>(0, m_lines.size() - 40))
                    .join(QLatin1Char('\n'))
                    .left(6000),
                QString::fromLocal8Bit(errorOutput().right(3000)));
    }

private:
    void collectLines()
    {
        m_buffer += m_process.readAllStandardOutput();
        qsizetype end = 0;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            m_lines.append(QString::fromLocal8Bit(m_buffer.left(end)));
            m_buffer.remove(0, end + 1);
        }
    }

    QProcess m_process;
    QByteArray m_buffer;
    QStringList m_lines;
    QByteArray m_errors;
    bool m_killed = false;
};

// Writes the process's trace log (level 2: warnings and the lines of the bus and the link) to a
// file of its own while it lives.
class TraceCapture
{
public:
    TraceCapture()
    {
        m_path = m_dir.filePath(QStringLiteral("trace.txt")).toLocal8Bit();
        jInit(2, m_path.constData());
    }
    ~TraceCapture() { jInit(0, nullptr); }
    TraceCapture(const TraceCapture &) = delete;
    TraceCapture &operator=(const TraceCapture &) = delete;

    // Ends the capture and gives what was written.
    QByteArray finish()
    {
        jInit(0, nullptr);
        return readWholeFile(QString::fromLocal8Bit(m_path));
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

} // namespace tk::test

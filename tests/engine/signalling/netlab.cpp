/*
 * Drives ip, nft and sysctl as child processes to build and use named network namespaces, and
 * moves the calling thread between them with setns. Steps that wait report failure as false plus a
 * text in why, which is written without a null check, so callers must pass a string. addNamespace
 * records names in m_namespaces and tearDown deletes what is listed there. enter and leave share
 * m_home, a descriptor of the namespace the thread came from, and belong on the same thread.
 */
#include "tests/engine/signalling/netlab.h"

#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include "tests/support/testsupport.h"

namespace tk::test {

namespace {

    constexpr int kStepTimeoutMs = 20000;

    QString namespacePath(const QString &name)
    {
        return QStringLiteral("/run/netns/") + name;
    }

} // namespace

QString findSystemProgram(const char *name)
{
    QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (path.isEmpty()) {
        path = QStandardPaths::findExecutable(QString::fromLatin1(name),
            { QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                QStringLiteral("/usr/local/sbin") });
    }
    return path;
}

NetLab::NetLab()
    : m_ip(findSystemProgram("ip"))
    , m_nft(findSystemProgram("nft"))
    , m_sysctl(findSystemProgram("sysctl"))
{ }

NetLab::~NetLab()
{
    tearDown();
}

bool NetLab::ready(QString *why) const
{
    if (m_ip.isEmpty() || m_nft.isEmpty() || m_sysctl.isEmpty()) {
        *why = QStringLiteral("needs ip (iproute2), nft (nftables) and sysctl (procps)");
        return false;
    }
    if (!m_dir.isValid()) {
        *why = QStringLiteral("no temporary folder");
        return false;
    }
    return true;
}

bool NetLab::addNamespace(const QString &name, QString *why)
{
    // A crashed run with the same process id may have left it behind.
    if (QFile::exists(namespacePath(name)))
        runProgram(m_ip, { QStringLiteral("netns"), QStringLiteral("del"), name }, QByteArray(),
            kStepTimeoutMs);
    if (!ip({ QStringLiteral("netns"), QStringLiteral("add"), name }, why))
        return false;
    // Recorded before the loopback step, so a namespace whose lo fails to come up is still deleted
    // by tearDown.
    m_namespaces.append(name);
    return ip({ QStringLiteral("-n"), name, QStringLiteral("link"), QStringLiteral("set"),
                  QStringLiteral("lo"), QStringLiteral("up") },
        why);
}

bool NetLab::ip(const QStringList &arguments, QString *why)
{
    const ProgramRun run = runProgram(m_ip, arguments, QByteArray(), kStepTimeoutMs);
    if (run.finished && run.exitCode == 0)
        return true;
    *why = QStringLiteral("ip %1 failed: %2")
               .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(run.err));
    return false;
}

bool NetLab::ipSteps(const QList<QStringList> &steps, QString *why)
{
    for (const QStringList &step : steps) {
        if (!ip(step, why))
            return false;
    }
    return true;
}

bool NetLab::execIn(const QString &ns, const QString &program, const QStringList &arguments,
    QString *why, QByteArray *out) const
{
    const ProgramRun run = runProgram(m_ip,
        QStringList { QStringLiteral("netns"), QStringLiteral("exec"), ns, program } + arguments,
        QByteArray(), kStepTimeoutMs);
    // Output is appended before the exit code is looked at, so a caller gets it from a failed run
    // too; standard output comes first, then the error output.
    if (out)
        *out += run.out + run.err;
    if (run.finished && run.exitCode == 0)
        return true;
    *why = QStringLiteral("%1 %2 in %3 failed (%4): %5")
               .arg(program, arguments.join(QLatin1Char(' ')), ns)
               .arg(run.exitCode)
               .arg(QString::fromLocal8Bit(run.out + run.err));
    return false;
}

bool NetLab::loadRules(const QString &ns, const QByteArray &rules, QString *why)
{
    const QString file = writeFile(ns + QStringLiteral(".nft"), rules);
    if (file.isEmpty()) {
        *why = QStringLiteral("cannot write the rule file");
        return false;
    }
    return execIn(ns, m_nft, { QStringLiteral("-f"), file }, why);
}

bool NetLab::enableForwarding(const QString &ns, QString *why)
{
    // The ip_forward switch is kept per network namespace, so the host's own setting stays as it
    // was.
    return execIn(
        ns, m_sysctl, { QStringLiteral("-qw"), QStringLiteral("net.ipv4.ip_forward=1") }, why);
}

void NetLab::startIn(QProcess &process, const QString &ns, const QString &program,
    const QStringList &arguments) const
{
    process.start(m_ip,
        QStringList { QStringLiteral("netns"), QStringLiteral("exec"), ns, program } + arguments);
}

bool NetLab::enter(const QString &ns, QString *why)
{
    // Namespaces belong to threads, hence the path through the thread id; /proc/self/ns/net would
    // give the main thread's. A second enter without leave keeps the first m_home, so leave goes
    // back to the start and not one step.
    if (m_home < 0)
        m_home = ::open(("/proc/self/task/" + QByteArray::number(gettid()) + "/ns/net").constData(),
            O_RDONLY | O_CLOEXEC);
    const int fd = ::open(QFile::encodeName(namespacePath(ns)).constData(), O_RDONLY | O_CLOEXEC);
    const bool ok = m_home >= 0 && fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
    // The descriptor is needed only for setns; the thread itself keeps the namespace alive
    // afterwards.
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        *why = QStringLiteral("cannot enter the namespace ") + ns;
    return ok;
}

void NetLab::leave()
{
    if (m_home >= 0) {
        ::setns(m_home, CLONE_NEWNET);
        ::close(m_home);
        // With -1 a second leave does nothing and the next enter records its starting point
        // afresh.
        m_home = -1;
    }
}

QString NetLab::writeFile(const QString &name, const QByteArray &contents)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(contents) != contents.size())
        return QString();
    return path;
}

bool NetLab::processHasUdpPort(qint64 pid, int port)
{
    QFile table(QStringLiteral("/proc/%1/net/udp").arg(pid));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    // The kernel prints local addresses as hex address, colon and four upper-case hex digits of
    // the port: port 5060 gives ":13C4", which ends a column such as "0100007F:13C4".
    const QByteArray suffix
        = QStringLiteral(":%1").arg(port, 4, 16, QLatin1Char('0')).toUpper().toLatin1();
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> cols = line.simplified().split(' ');
        if (cols.size() > 2 && cols[1].endsWith(suffix))
            return true;
    }
    return false;
}

void NetLab::tearDown()
{
    // Leaving comes first, because a namespace lives on while a thread is still inside it, even
    // after its name is deleted.
    leave();
    for (const QString &name : m_namespaces)
        runProgram(m_ip, { QStringLiteral("netns"), QStringLiteral("del"), name }, QByteArray(),
            kStepTimeoutMs);
    m_namespaces.clear();
}

} // namespace tk::test

// Servers the transfer tests start on loopback: python3's http.server (plain and TLS), vsftpd
// (plain and explicit TLS), sshd for SFTP; a test certificate authority made with openssl and
// a system user that exists only while a test runs.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/testsupport.h"

namespace tk::test {

// A CA and a server certificate for 127.0.0.1 and localhost signed by it, in dir.
struct TestCa
{
    QString caFile;
    QString certFile;
    QString keyFile;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

inline TestCa makeTestCa(const QString &dir,
    const QString &san = QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"))
{
    TestCa ca;
    ca.caFile = dir + QStringLiteral("/ca.pem");
    ca.certFile = dir + QStringLiteral("/server.pem");
    ca.keyFile = dir + QStringLiteral("/server.key");
    const QString caKey = dir + QStringLiteral("/ca.key");
    const QString csr = dir + QStringLiteral("/server.csr");
    const QString ext = dir + QStringLiteral("/ext.cnf");
    QFile e(ext);
    if (!e.open(QIODevice::WriteOnly)) {
        ca.error = QStringLiteral("cannot write ") + ext;
        return ca;
    }
    e.write(san.toUtf8() + "\n");
    e.close();
    const QList<QStringList> steps = {
        { "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", caKey, "-out", ca.caFile,
            "-days", "2", "-subj", "/CN=TeskStudio test CA" },
        { "req", "-newkey", "rsa:2048", "-nodes", "-keyout", ca.keyFile, "-out", csr, "-subj",
            "/CN=127.0.0.1" },
        { "x509", "-req", "-in", csr, "-CA", ca.caFile, "-CAkey", caKey, "-CAcreateserial", "-out",
            ca.certFile, "-days", "2", "-extfile", ext },
    };
    for (const QStringList &args : steps) {
        const ProgramRun run = runProgram(QStringLiteral("openssl"), args);
        if (!run.finished || run.exitCode != 0) {
            ca.error = QStringLiteral("openssl %1 failed: %2")
                           .arg(args.first(), QString::fromUtf8(run.err));
            return ca;
        }
    }
    return ca;
}

// python3 tests/foundation/transfer/webserver.py on a free port; stopped by the destructor.
class WebServer
{
public:
    // root: the folder it serves and where it logs each request's Authorization header.
    // cert and key empty: plain HTTP.
    bool start(const QString &root, const QString &cert = QString(), const QString &key = QString())
    {
        m_root = root;
        m_tls = !cert.isEmpty();
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::SeparateChannels);
        m_process->start(QStringLiteral("python3"),
            { QStringLiteral(TK_WEBSERVER_PY), root, cert.isEmpty() ? QStringLiteral("-") : cert,
                key.isEmpty() ? QStringLiteral("-") : key });
        if (!m_process->waitForStarted(5000))
            return false;
        QByteArray out;
        const bool up = QTest::qWaitFor(
            [&] {
                out += m_process->readAllStandardOutput();
                return out.contains('\n') || m_process->state() == QProcess::NotRunning;
            },
            10000);
        if (!up || !out.startsWith("PORT "))
            return false;
        m_port = out.mid(5).trimmed().toInt();
        return m_port > 0;
    }
    ~WebServer()
    {
        if (m_process && m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(3000);
        }
    }
    int port() const { return m_port; }
    QString url(const QString &path) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3")
            .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
            .arg(m_port)
            .arg(path);
    }
    // The Authorization header of every request so far, as "path header" lines.
    QStringList authLog() const
    {
        QStringList lines
            = QString::fromUtf8(readWholeFile(m_root + QStringLiteral("/auth-%1.log").arg(m_port)))
                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines;
    }

private:
    std::unique_ptr<QProcess> m_process;
    QString m_root;
    bool m_tls = false;
    int m_port = 0;
};

// A free TCP port on 127.0.0.1 (bound and released; the caller retries when it is taken).
inline int freeTcpPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return 0;
    return probe.serverPort();
}

inline bool waitForTcpPort(int port, int timeoutMs, QProcess *process)
{
    return QTest::qWaitFor(
               [&] {
                   if (process->state() == QProcess::NotRunning)
                       return true;
                   QTcpSocket s;
                   s.connectToHost(QHostAddress::LocalHost, quint16(port));
                   return s.waitForConnected(200);
               },
               timeoutMs)
        && process->state() != QProcess::NotRunning;
}

// A login user with a password for the FTP and SFTP servers, removed again by the destructor.
// Needs root (the tests run as root in CI); the machine's server configurations stay as they are.
class TestUser
{
public:
    bool create(const QString &home)
    {
        if (::geteuid() != 0) {
            error = QStringLiteral("creating a test user needs root");
            return false;
        }
        name = QStringLiteral("tk%1x%2")
                   .arg(::getpid())
                   .arg(QRandomGenerator::global()->bounded(100000));
        password = QStringLiteral("Pw-%1-test").arg(QRandomGenerator::global()->bounded(1000000));
        // useradd takes a lock on the user files: another test may hold it for a moment.
        for (int attempt = 0; attempt < 10; ++attempt) {
            const ProgramRun add = runProgram(
                QStringLiteral("useradd"), { "-M", "-N", "-d", home, "-s", "/bin/sh", name });
            if (add.finished && add.exitCode == 0) {
                m_made = true;
                break;
            }
            error = QString::fromUtf8(add.err);
            QTest::qWait(300);
        }
        if (!m_made)
            return false;
        const ProgramRun pw = runProgram(QStringLiteral("chpasswd"), {},
            (name + QLatin1Char(':') + password + QLatin1Char('\n')).toUtf8());
        if (!pw.finished || pw.exitCode != 0) {
            error = QString::fromUtf8(pw.err);
            return false;
        }
        return true;
    }
    ~TestUser()
    {
        for (int attempt = 0; m_made && attempt < 10; ++attempt) {
            const ProgramRun del = runProgram(QStringLiteral("userdel"), { name });
            if (del.finished && (del.exitCode == 0 || del.exitCode == 6))
                break;
            QTest::qWait(300);
        }
    }
    QString name;
    QString password;
    QString error;

private:
    bool m_made = false;
};

// A server program with a configuration file, on a free port; stopped by the destructor.
class ConfiguredServer
{
public:
    ~ConfiguredServer() { stop(); }
    void stop()
    {
        if (m_process && m_process->state() != QProcess::NotRunning) {
            m_process->terminate();
            if (!m_process->waitForFinished(3000)) {
                m_process->kill();
                m_process->waitForFinished(3000);
            }
        }
    }
    int port() const { return m_port; }
    QString log() const { return m_process ? QString::fromUtf8(m_log) : QString(); }

protected:
    // configText holds %PORT%; tries a few ports.
    bool startWith(const QString &program, const QString &configPath, const QString &configText,
        const QStringList &arguments)
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            m_port = freeTcpPort();
            QFile c(configPath);
            if (!c.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return false;
            c.write(QString(configText)
                        .replace(QLatin1String("%PORT%"), QString::number(m_port))
                        .toUtf8());
            c.close();
            m_process = std::make_unique<QProcess>();
            m_process->setProcessChannelMode(QProcess::MergedChannels);
            QObject::connect(
                m_process.get(), &QProcess::readyRead, [this] { m_log += m_process->readAll(); });
            m_process->start(program, arguments);
            if (m_process->waitForStarted(5000) && waitForTcpPort(m_port, 10000, m_process.get()))
                return true;
            stop();
        }
        return false;
    }

private:
    std::unique_ptr<QProcess> m_process;
    QByteArray m_log;
    int m_port = 0;
};

// vsftpd serving root to local users; with a certificate, explicit TLS (AUTH TLS) is offered.
// extra: further vsftpd.conf lines; a later line wins ("force_local_logins_ssl=YES\n" makes TLS
// required, "local_max_rate=N\n" throttles every transfer to N bytes/s).
class FtpServer : public ConfiguredServer
{
public:
    bool start(const QString &dir, const QString &root, const QString &cert = QString(),
        const QString &key = QString(), const QString &extra = QString())
    {
        const QString program = QStandardPaths::findExecutable(
            QStringLiteral("vsftpd"), { QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin") });
        QDir().mkpath(dir + QStringLiteral("/empty"));
        QString conf = QStringLiteral(
            "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=%PORT%\n"
            "background=NO\nanonymous_enable=NO\nlocal_enable=YES\nwrite_enable=YES\n"
            "local_umask=022\nlocal_root=%1\nseccomp_sandbox=NO\nisolate=NO\n"
            "isolate_network=NO\nsecure_chroot_dir=%2/empty\npam_service_name=vsftpd\n"
            "xferlog_enable=NO\nconnect_from_port_20=NO\npasv_address=127.0.0.1\n")
                           .arg(root, dir);
        if (!cert.isEmpty())
            conf += QStringLiteral("ssl_enable=YES\nrsa_cert_file=%1\nrsa_private_key_file=%2\n"
                                   "force_local_logins_ssl=NO\nforce_local_data_ssl=NO\n"
                                   "require_ssl_reuse=NO\nssl_tlsv1=YES\n")
                        .arg(cert, key);
        conf += extra;
        const QString path = dir + QStringLiteral("/vsftpd.conf");
        return startWith(program, path, conf, { path });
    }
};

// sshd with password login and the SFTP subsystem for one user; writes a known-hosts file
// that holds its host key.
class SshServer : public ConfiguredServer
{
public:
    bool start(const QString &dir, const QString &user)
    {
        const QString program = QStandardPaths::findExecutable(
            QStringLiteral("sshd"), { QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin") });
        hostKey = dir + QStringLiteral("/hostkey");
        const ProgramRun gen = runProgram(
            QStringLiteral("ssh-keygen"), { "-q", "-t", "ed25519", "-N", "", "-f", hostKey });
        if (!gen.finished || gen.exitCode != 0)
            return false;
        // sshd wants its privilege-separation folder (a runtime folder its service makes too).
        QDir().mkpath(QStringLiteral("/run/sshd"));
        const QString conf = QStringLiteral(
            "ListenAddress 127.0.0.1\nPort %PORT%\nHostKey %1\nPidFile %2/sshd.pid\n"
            "PasswordAuthentication yes\nKbdInteractiveAuthentication no\n"
            "PubkeyAuthentication no\nUsePAM no\nPermitRootLogin no\nAllowUsers %3\n"
            "StrictModes no\nAuthorizedKeysFile none\nSubsystem sftp internal-sftp\n")
                                 .arg(hostKey, dir, user);
        const QString path = dir + QStringLiteral("/sshd.conf");
        if (!startWith(program, path, conf, { "-D", "-e", "-f", path }))
            return false;
        knownHosts = dir + QStringLiteral("/known_hosts");
        const QByteArray pub = readWholeFile(hostKey + QStringLiteral(".pub"));
        const QList<QByteArray> parts = pub.split(' ');
        QFile kh(knownHosts);
        if (parts.size() < 2 || !kh.open(QIODevice::WriteOnly))
            return false;
        kh.write(QStringLiteral("[127.0.0.1]:%1 ").arg(port()).toUtf8() + parts[0] + ' '
            + parts[1].trimmed() + '\n');
        return true;
    }
    // The SHA-256 fingerprint ssh-keygen gives for the host key ("SHA256:...").
    QString fingerprint() const
    {
        const ProgramRun run = runProgram(
            QStringLiteral("ssh-keygen"), { "-l", "-E", "sha256", "-f", hostKey + ".pub" });
        const QList<QByteArray> parts = run.out.split(' ');
        return parts.size() > 1 ? QString::fromLatin1(parts[1]) : QString();
    }
    QString hostKey;
    QString knownHosts;
};

// Sets a file's or folder's mode bits, for the servers' users to read what a test serves.
inline void openUp(const QString &path, mode_t mode)
{
    ::chmod(QFile::encodeName(path).constData(), mode);
}

// Starts the FTP and SFTP servers over root, the home of a test user made for them: a test CA
// in dir/ca, vsftpd plain and with explicit TLS (its state in dir/ftp and dir/ftps) and sshd
// (dir/ssh). An empty text when all run, else what failed.
inline QString startFileServers(const QString &dir, const QString &root, TestCa &ca, TestUser &user,
    FtpServer &ftp, FtpServer &ftps, SshServer &ssh)
{
    const QDir d(dir);
    for (const char *sub : { "ca", "ftp", "ftps", "ssh" })
        if (!QDir().mkpath(d.filePath(QString::fromLatin1(sub))))
            return QStringLiteral("cannot make ") + d.filePath(QString::fromLatin1(sub));
    ca = makeTestCa(d.filePath(QStringLiteral("ca")));
    if (!ca.ok())
        return ca.error;
    if (!user.create(root))
        return user.error;
    if (!ftp.start(d.filePath(QStringLiteral("ftp")), root))
        return ftp.log();
    if (!ftps.start(d.filePath(QStringLiteral("ftps")), root, ca.certFile, ca.keyFile))
        return ftps.log();
    if (!ssh.start(d.filePath(QStringLiteral("ssh")), user.name))
        return ssh.log();
    return QString();
}

} // namespace tk::test

// The programs of the FTP and SFTP servers and root for their test user: a test that needs them
// skips outside CI where they are missing and fails in CI.
#define TK_REQUIRE_FILE_SERVERS()                                                                  \
    do {                                                                                           \
        TK_REQUIRE_PROGRAM(vsftpd_, "vsftpd", "vsftpd");                                           \
        TK_REQUIRE_PROGRAM(sshd_, "sshd", "openssh-server");                                       \
        TK_REQUIRE_PROGRAM(keygen_, "ssh-keygen", "openssh-client");                               \
        TK_REQUIRE_PROGRAM(openssl_, "openssl", "openssl");                                        \
        if (::geteuid() != 0) {                                                                    \
            if (tk::test::inCi())                                                                  \
                QFAIL("the FTP and SFTP tests make a test user and need root");                    \
            QSKIP("the FTP and SFTP tests make a test user and need root");                        \
        }                                                                                          \
    } while (false)

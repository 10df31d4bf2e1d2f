// Servers the transfer tests start on loopback: python3's http.server (plain and TLS) and a
// test certificate authority made with openssl.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QtTest>
#include <memory>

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

} // namespace tk::test

#include "tests/engine/signalling/ua/sippeers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>
#include <QUdpSocket>

namespace tk::test {

int freeLoopbackPort(bool tcp, bool v6)
{
    const QHostAddress host = v6 ? QHostAddress::LocalHostIPv6 : QHostAddress::LocalHost;
    // A port free for both UDP and TCP, so either transport can use it.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QUdpSocket udp;
        if (!udp.bind(host, 0))
            continue;
        const quint16 port = udp.localPort();
        QTcpServer server;
        if (!server.listen(host, port))
            continue;
        (void)tcp;
        return port;
    }
    return 0;
}

bool portIsBound(int port, bool tcp)
{
    const QString hex = QStringLiteral(":%1 ").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    const QStringList files = tcp
        ? QStringList { QStringLiteral("/proc/net/tcp"), QStringLiteral("/proc/net/tcp6") }
        : QStringList { QStringLiteral("/proc/net/udp"), QStringLiteral("/proc/net/udp6") };
    for (const QString &name : files) {
        QFile f(name);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (const QByteArray &line : lines) {
            // "  sl  local_address rem_address ..." : the local address is the second field.
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() > 2 && fields[1].endsWith(hex.trimmed().toLatin1()))
                return true;
        }
    }
    return false;
}

SippPeer::SippPeer() = default;

SippPeer::~SippPeer()
{
    stop();
}

bool SippPeer::start(const QByteArray &scenarioXml, const QString &remote, const QStringList &extra,
    QString *error, bool v6, const QString &transport)
{
    // A free port can be taken by another program between our check and sipp's bind: then
    // sipp ends at once, and another port is tried.
    // The same when one of its other ports (media, control) was taken meanwhile.
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (startOnce(scenarioXml, remote, extra, error, v6, transport))
            return true;
        stop();
    }
    return false;
}

bool SippPeer::startOnce(const QByteArray &scenarioXml, const QString &remote,
    const QStringList &extra, QString *error, bool v6, const QString &transport)
{
    const QString sipp = QStandardPaths::findExecutable(QStringLiteral("sipp"));
    if (sipp.isEmpty()) {
        if (error)
            *error = QStringLiteral("sipp is missing (Debian package sip-tester)");
        return false;
    }
    dir_ = std::make_unique<QTemporaryDir>();
    const QString scenario = dir_->filePath(QStringLiteral("scenario.xml"));
    QFile f(scenario);
    if (!f.open(QIODevice::WriteOnly) || f.write(scenarioXml) != scenarioXml.size()) {
        if (error)
            *error = QStringLiteral("cannot write the scenario");
        return false;
    }
    f.close();
    port_ = freeLoopbackPort(transport != QLatin1String("u1"), v6);
    int mediaPort = port_;
    int controlPort = port_;
    while (mediaPort == port_)
        mediaPort = freeLoopbackPort(false, v6);
    while (controlPort == port_ || controlPort == mediaPort)
        controlPort = freeLoopbackPort(false, v6);
    QStringList args;
    if (!remote.isEmpty())
        args << remote;
    args << QStringLiteral("-sf") << scenario << QStringLiteral("-i")
         << (v6 ? QStringLiteral("::1") : QStringLiteral("127.0.0.1")) << QStringLiteral("-p")
         << QString::number(port_) << QStringLiteral("-t") << transport << QStringLiteral("-m")
         << QStringLiteral("1") << QStringLiteral("-nostdin") << QStringLiteral("-timeout")
         << QStringLiteral("25") << QStringLiteral("-timeout_error") << QStringLiteral("-trace_err")
         << QStringLiteral("-error_file") << dir_->filePath(QStringLiteral("errors.log"))
         << QStringLiteral("-trace_msg") << QStringLiteral("-message_file")
         << dir_->filePath(QStringLiteral("messages.log")) << QStringLiteral("-mp")
         << QString::number(mediaPort) << QStringLiteral("-cp") << QString::number(controlPort);
    args << extra;
    process_ = std::make_unique<QProcess>();
    process_->setWorkingDirectory(dir_->path());
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->start(sipp, args);
    if (!process_->waitForStarted(10000)) {
        if (error)
            *error = QStringLiteral("sipp did not start");
        return false;
    }
    // An answering sipp must be bound before we send; a calling one starts at once. The
    // port is watched in /proc, never probed, so sipp's own bind cannot collide with ours.
    if (remote.isEmpty()) {
        QElapsedTimer t;
        t.start();
        const bool tcp = transport != QLatin1String("u1");
        // waitForFinished both waits and notices an early exit (a port sipp could not bind).
        while (!portIsBound(port_, tcp) && t.elapsed() < 10000)
            if (process_->waitForFinished(20))
                break;
        if (!portIsBound(port_, tcp)) {
            if (error)
                *error = QStringLiteral("sipp did not bind its port: ")
                    + QString::fromLocal8Bit(diagnostics());
            return false;
        }
    }
    return true;
}

bool SippPeer::waitSucceeded(int timeoutMs)
{
    if (!process_)
        return false;
    // waitForFinished answers false for a process Qt has already reaped: look at the state first.
    if (process_->state() != QProcess::NotRunning && !process_->waitForFinished(timeoutMs)) {
        output_ += process_->readAll();
        return false;
    }
    output_ += process_->readAll();
    return process_->exitStatus() == QProcess::NormalExit && process_->exitCode() == 0;
}

QByteArray SippPeer::diagnostics() const
{
    if (process_)
        output_ += process_->readAll();
    QByteArray out = output_.right(3000);
    if (dir_) {
        QFile e(dir_->filePath(QStringLiteral("errors.log")));
        if (e.open(QIODevice::ReadOnly))
            out += "\n--- errors\n" + e.readAll().right(3000);
        QFile m(dir_->filePath(QStringLiteral("messages.log")));
        if (m.open(QIODevice::ReadOnly))
            out += "\n--- messages\n" + m.readAll().right(6000);
    }
    return out;
}

void SippPeer::stop()
{
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

KamailioPeer::KamailioPeer() = default;

KamailioPeer::~KamailioPeer()
{
    stop();
}

bool KamailioPeer::start(const QString &realm, const QString &password, QString *error)
{
    QString kamailio = QStandardPaths::findExecutable(QStringLiteral("kamailio"));
    if (kamailio.isEmpty())
        kamailio = QStandardPaths::findExecutable(
            QStringLiteral("kamailio"), { QStringLiteral("/usr/sbin"), QStringLiteral("/sbin") });
    if (kamailio.isEmpty()) {
        if (error)
            *error = QStringLiteral("kamailio is missing (Debian package kamailio)");
        return false;
    }
    // A free port can be taken by another program before kamailio binds it: then kamailio
    // ends at once, and another port is tried.
    for (int attempt = 0; attempt < 3; ++attempt) {
        dir_ = std::make_unique<QTemporaryDir>();
        port_ = freeLoopbackPort(false, false);
        QByteArray cfg = "#!KAMAILIO\n"
                         "debug=2\nlog_stderror=yes\nfork=yes\nchildren=1\ndisable_tcp=yes\n"
                         "auto_aliases=no\n"
                         "listen=udp:127.0.0.1:"
            + QByteArray::number(port_)
            + "\n"
              "loadmodule \"tm.so\"\nloadmodule \"sl.so\"\nloadmodule \"pv.so\"\n"
              "loadmodule \"maxfwd.so\"\nloadmodule \"usrloc.so\"\nloadmodule \"registrar.so\"\n"
              "loadmodule \"auth.so\"\nloadmodule \"xlog.so\"\nloadmodule \"textops.so\"\n"
              "modparam(\"usrloc\", \"db_mode\", 0)\n"
              "modparam(\"auth\", \"nonce_expire\", 60)\n"
              "request_route {\n"
              "  if (!mf_process_maxfwd_header(\"10\")) { sl_send_reply(\"483\", \"Too Many "
              "Hops\"); "
              "exit; }\n"
              "  if (is_method(\"REGISTER\")) {\n";
        if (!password.isEmpty())
            cfg += "    if (!pv_www_authenticate(\"" + realm.toUtf8() + "\", \"" + password.toUtf8()
                + "\", \"0\")) {\n"
                  "      www_challenge(\""
                + realm.toUtf8() + "\", \"1\");\n      exit;\n    }\n";
        cfg += "    if (!save(\"location\")) { sl_reply_error(); }\n"
               "    exit;\n"
               "  }\n"
               "  if (is_method(\"OPTIONS\")) { sl_send_reply(\"200\", \"OK\"); exit; }\n"
               "  sl_send_reply(\"404\", \"Not Here\");\n"
               "}\n";
        const QString cfgPath = dir_->filePath(QStringLiteral("kamailio.cfg"));
        QFile f(cfgPath);
        if (!f.open(QIODevice::WriteOnly) || f.write(cfg) != cfg.size()) {
            if (error)
                *error = QStringLiteral("cannot write the kamailio config");
            return false;
        }
        f.close();
        process_ = std::make_unique<QProcess>();
        process_->setWorkingDirectory(dir_->path());
        process_->setProcessChannelMode(QProcess::MergedChannels);
        process_->start(kamailio,
            { QStringLiteral("-f"), cfgPath, QStringLiteral("-DD"), QStringLiteral("-E"),
                QStringLiteral("-Y"), dir_->path(), QStringLiteral("-m"), QStringLiteral("32"),
                QStringLiteral("-M"), QStringLiteral("8"), QStringLiteral("-w"), dir_->path() });
        if (!process_->waitForStarted(10000)) {
            if (error)
                *error = QStringLiteral("kamailio did not start");
            return false;
        }
        // Ready when its port is taken; waitForFinished both waits and notices an early exit.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 15000) {
            if (portIsBound(port_, false))
                return true;
            if (process_->waitForFinished(50))
                break;
        }
        output_ += process_->readAll();
        stop();
    }
    if (error)
        *error
            = QStringLiteral("kamailio did not listen: ") + QString::fromLocal8Bit(diagnostics());
    return false;
}

QByteArray KamailioPeer::diagnostics() const
{
    if (process_)
        output_ += process_->readAll();
    return output_.right(4000);
}

void KamailioPeer::stop()
{
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(5000)) {
            process_->kill();
            process_->waitForFinished(5000);
        }
    }
}

} // namespace tk::test

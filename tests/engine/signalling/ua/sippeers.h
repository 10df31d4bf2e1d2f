// Peer programs for SIP tests on loopback: a sipp runner (scenario text in, exit status and logs
// out) and a kamailio runner (a registrar from our own config, in a temporary folder). Each
// stops its program when it goes out of scope, also when the test fails.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace tk::test {

// A free loopback port for protocol "udp" or "tcp" (bound once and released, so another program
// can take it).
int freeLoopbackPort(bool tcp = false, bool v6 = false);
// True when some socket is bound to the port (read from /proc/net, without touching it).
bool portIsBound(int port, bool tcp);

class SippPeer
{
public:
    SippPeer();
    ~SippPeer();

    // Starts sipp with the scenario on 127.0.0.1 (or ::1) at a free port. remote is "host:port"
    // for a calling scenario, empty for an answering one. Returns false with a reason.
    bool start(const QByteArray &scenarioXml, const QString &remote, const QStringList &extra,
        QString *error, bool v6 = false, const QString &transport = QStringLiteral("u1"));
    int port() const { return port_; }
    // Waits for sipp to end by itself; true when it did and every call succeeded.
    bool waitSucceeded(int timeoutMs = 30000);
    // What sipp wrote, with its error log, for failure messages.
    QByteArray diagnostics() const;
    void stop();

private:
    bool startOnce(const QByteArray &scenarioXml, const QString &remote, const QStringList &extra,
        QString *error, bool v6, const QString &transport);

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
    mutable QByteArray output_;
};

class KamailioPeer
{
public:
    KamailioPeer();
    ~KamailioPeer();

    // Starts kamailio as a registrar on udp:127.0.0.1:<free port>. With a password, every
    // REGISTER must answer a digest challenge (qop auth) for realm with that password.
    bool start(const QString &realm, const QString &password, QString *error);
    int port() const { return port_; }
    QByteArray diagnostics() const;
    void stop();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
    mutable QByteArray output_;
};

} // namespace tk::test

// Peers for SIP call tests on loopback: kamailio as registrar and proxy (config written here),
// and baresip registered through it, answering calls by itself with a sine tone as its source.
// Each stops its program when it goes out of scope, also when the test fails.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace tk::test {

class KamailioProxy
{
public:
    KamailioProxy();
    ~KamailioProxy();
    // Registrar without authentication; calls to a registered user are relayed to it with
    // record-routing. False with a reason.
    bool start(QString *error);
    int port() const { return port_; }
    QByteArray diagnostics() const;
    void stop();

private:
    bool startOnce(const QString &kamailio, QString *error);

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
    mutable QByteArray output_;
};

class BaresipPeer
{
public:
    BaresipPeer();
    ~BaresipPeer();
    // Starts baresip for sip:user@127.0.0.1:registrarPort with auto-answer and PCMU/PCMA.
    bool start(const QString &user, int registrarPort, QString *error);
    // Waits until the output shows text (true) or the time runs out.
    bool waitForOutput(const QByteArray &text, int timeoutMs);
    QByteArray output() const;
    void stop();

private:
    bool startOnce(const QString &baresip, const QString &user, int registrarPort, QString *error);

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> process_;
    mutable QByteArray output_;
};

} // namespace tk::test

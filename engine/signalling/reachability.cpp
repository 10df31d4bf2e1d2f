// Public-address lookup and port reachability tests of UPnPio.
#include <QDebug>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include "engine/signalling/upnpio.h"

const QByteArray &upnpSearchDatagram();

namespace {

QString addressText(const QHostAddress &a)
{
    return a.isNull() ? QString() : a.toString();
}

} // namespace

void UPnPio::GetWANaddressByIfConfig()
{
    m_lookups.removeAll(QPointer<MiniGetter>());
    auto *getter = new MiniGetter(boundEntry);
    m_lookups.append(getter);
    connect(getter, &MiniGetter::finished, this, &UPnPio::slot_downloadedWAN);
    getter->wget(m_lookupUrl);
}

void UPnPio::slot_downloadedWAN(QPointer<MiniGetter> getter)
{
    if (!getter)
        return;
    localAddress = boundEntry.ip();
    if (getter->status() == 200) {
        const QByteArray firstLine = getter->replyBody().split('\n').first().trimmed();
        publicAddress = QHostAddress(QString::fromLatin1(firstLine));
        localAddress = getter->localAddress();
    }
    emit newRouterForwarding(QString(), QList<UPnPForward>());
    getter->deleteLater();
}

int UPnPio::testForPortForwarded(int port) const
{
    if (routers.isEmpty())
        return 0;
    QString p = QString::number(port);
    QString a = addressText(routers.first()->getLocalAddress());
    for (const UPnPRouter *r : routers) {
        const QList<UPnPForward> list = r->getForwards();
        const UPnPForward *found = nullptr;
        for (const UPnPForward &f : list) {
            if ((f.protocol.contains(QLatin1String("UDP"), Qt::CaseInsensitive)
                    || f.protocol.contains(QLatin1String("TCP"), Qt::CaseInsensitive))
                && f.enabled.contains(QLatin1String("1"), Qt::CaseInsensitive)
                && f.internalPort == p && f.internalClient == a) {
                found = &f;
                break;
            }
        }
        if (!found)
            return 0;
        p = found->externalPort;
        a = addressText(r->getWanAddress());
        if (!isPrivate(a))
            break;
    }
    bool ok = false;
    const int result = p.toInt(&ok, 10);
    return ok ? result : 0;
}

void UPnPio::testForPortReachable(QHostAddress &local, int port, bool tcp)
{
    testTcp = tcp;
    const bool ipv6 = local.protocol() == QAbstractSocket::IPv6Protocol;
    const QString target = globalWANip(ipv6);
    if (target.isEmpty() || isPrivate(target)) {
        emit portTestresult(ipv6, port, false);
        return;
    }
    int targetPort = testForPortForwarded(port);
    if (targetPort == 0)
        targetPort = port;

    auto *test = new PortTest;
    test->port = targetPort;
    test->ipv6 = ipv6;
    test->timer = new QTimer(this);
    test->timer->setSingleShot(true);
    test->timer->setTimerType(Qt::PreciseTimer);
    connect(test->timer, &QTimer::timeout, this, [this, test] { endTest(test, false); });
    pendingTests.append(test);

    if (tcp) {
        auto *socket = new QTcpSocket(this);
        test->socket = socket;
        test->server = new QTcpServer(this);
        if (!test->server->listen(local, static_cast<quint16>(port))) {
            qWarning() << QStringLiteral("+++++ Cannot listen to TCP test port: %1")
                              .arg(test->server->errorString());
        }
        connect(test->server, &QTcpServer::newConnection, this, &UPnPio::slot_testPortTCP);
        test->timer->start(m_portTestWindowMs);
        socket->connectToHost(QHostAddress(target), static_cast<quint16>(targetPort));
    } else {
        auto *sender = new QUdpSocket(this);
        auto *receiver = new QUdpSocket(this);
        test->socket = receiver;
        if (!receiver->bind(local, static_cast<quint16>(port))) {
            qWarning() << QStringLiteral("+++++ Cannot bind to UDP test port: %1")
                              .arg(receiver->errorString());
        }
        connect(receiver, &QIODevice::readyRead, this, &UPnPio::slot_testPortUDP);
        test->timer->start(m_portTestWindowMs);
        sender->writeDatagram(
            upnpSearchDatagram(), QHostAddress(target), static_cast<quint16>(targetPort));
        sender->flush();
        sender->deleteLater();
    }
}

void UPnPio::endTest(PortTest *test, bool result)
{
    if (!pendingTests.removeOne(test))
        return; // already ended
    emit portTestresult(test->ipv6, test->port, result);
    if (test->socket) {
        test->socket->abort();
        test->socket->deleteLater();
    }
    if (test->server) {
        // The port is free again as soon as its test is over.
        test->server->close();
        test->server->deleteLater();
    }
    test->timer->stop();
    test->timer->deleteLater();
    delete test;
}

void UPnPio::slot_testPortTCP()
{
    auto *server = qobject_cast<QTcpServer *>(sender());
    if (!server)
        return;
    while (server->hasPendingConnections()) {
        QTcpSocket *accepted = server->nextPendingConnection();
        accepted->abort();
        accepted->deleteLater();
        for (PortTest *test : QList<PortTest *>(pendingTests)) {
            if (test->server == server) {
                endTest(test, true);
                return; // the server is closed with its test
            }
        }
    }
}

void UPnPio::slot_testPortUDP()
{
    auto *receiver = qobject_cast<QUdpSocket *>(sender());
    if (!receiver)
        return;
    char data[8];
    QHostAddress from;
    const qint64 got = receiver->readDatagram(data, sizeof data, &from);
    const QByteArray text(data, got > 0 ? static_cast<qsizetype>(got) : 0);
    for (PortTest *test : QList<PortTest *>(pendingTests)) {
        if (test->socket != receiver)
            continue;
        const bool ok = addressText(from) == globalWANip(test->ipv6) && text.contains("M-SEARCH");
        endTest(test, ok);
        return;
    }
}

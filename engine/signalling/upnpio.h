// How this computer can be reached from the internet on one network interface: gateway
// discovery by SSDP, port mapping along a chain of gateways, public-address lookup and port
// reachability tests.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QNetworkAddressEntry>
#include <QNetworkInterface>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUdpSocket>
#include <QUrl>

#include "engine/signalling/httpmini.h"
#include "engine/signalling/upnpparse.h"
#include "engine/signalling/upnprouter.h"

class QTcpServer;

// One running reachability test.
struct PortTest
{
    QAbstractSocket *socket = nullptr; // connecting TCP socket or receiving UDP socket
    QTcpServer *server = nullptr; // listening server of a TCP test
    QTimer *timer = nullptr; // this test's own time-out
    int port = 0; // the port reported (the external port when a mapping chain was found)
    bool ipv6 = false;
};

// GUI thread only. Owns its gateway objects and its tests; the mappings it made itself are
// renewed before their lease runs out and removed by releaseForwards() and the destructor.
class UPnPio : public QUdpSocket
{
    Q_OBJECT

public:
    // Lease of the mappings made by setPortForward, seconds; renewed at half that time.
    static constexpr int kLeaseSeconds = 3600;
    // Time a reachability test waits for its own traffic (ms) unless changed.
    static constexpr int kPortTestWindowMs = 100;

    // Collects the usable addresses of the interface (all usable interfaces when it is not
    // valid) and binds the search socket to the first IPv4 one.
    UPnPio(QNetworkInterface &interface, QObject *parent);
    // The same over a given list of address entries (a caller that has chosen them itself).
    UPnPio(const QList<QNetworkAddressEntry> &entries, QObject *parent);
    ~UPnPio() override;

    static bool isPrivate(const QString &address);
    static QString toGateway(const QString &ip, int which);
    static bool inSameSubnet(const QString &a, const QString &b, const QString &mask);

    void testNetWork(QNetworkInterface &interface);
    void clearRouters();

    UPnPRouter *at(const QString &host) const;
    UPnPRouter *at(int index) const;
    UPnPRouter *lastRouter();
    QString lastWanip();
    QString globalWANip(bool ipv6);
    QString localIp() const;
    QString infoRouterPath() const;

    // Maps the port on every gateway of the chain to this computer, with a finite lease.
    void setPortForward(int port, bool tcp);
    void addForward(const QString &gateway, const UPnPForward &forward);
    void removeForward(const QString &gateway, const UPnPForward &forward);
    // Removes every mapping setPortForward made (when mapping is no longer wanted).
    void releaseForwards();
    // The mappings setPortForward made and keeps renewing.
    QList<UPnPForward> ownForwards() const;

    void GetWANaddressByIfConfig();
    void testForPortReachable(QHostAddress &local, int port, bool tcp);
    int testForPortForwarded(int port) const;

    // Port the searches go to (1900 unless changed).
    void setDiscoveryPort(quint16 port) { m_discoveryPort = port; }
    // Address of the public-address service (a build setting unless changed).
    void setLookupUrl(const QUrl &url) { m_lookupUrl = url; }
    QUrl lookupUrl() const { return m_lookupUrl; }
    // Lease of the mappings setPortForward makes from now on, seconds (at least 2).
    void setLeaseSeconds(int seconds);
    int leaseSeconds() const { return m_leaseSeconds; }
    // Window of the reachability tests started from now on, ms.
    void setPortTestWindow(int ms) { m_portTestWindowMs = ms; }
    int pendingTestCount() const { return static_cast<int>(pendingTests.size()); }

    bool hasGlobalIPv4 = false;
    bool hasGlobalIPv6 = false;
    bool testTcp = false;
    QList<QNetworkAddressEntry> addresses;
    QList<UPnPRouter *> routers;
    QString lastError;
    QHostAddress localAddress;
    QHostAddress publicAddress;
    QNetworkAddressEntry boundEntry;

public slots:
    void discover(const QString &destip);

signals:
    void newRouterDiscovered(int num);
    void newRouterForwarding(const QString &gateway, const QList<UPnPForward> &forwards);
    void portTestresult(bool ipv6, int port, bool result);
    // A text for the user from a gateway (title, rich text with every remote part escaped).
    void userMessage(const QString &title, const QString &text);

private slots:
    void error(QAbstractSocket::SocketError err);
    void onReadyRead();
    void slot_newForwarding(const QString &gateway, const QList<UPnPForward> &forwards);
    void slot_downloadedWAN(QPointer<MiniGetter> getter);
    void slot_testPortUDP();
    void slot_testPortTCP();

private:
    struct OwnForward
    {
        QString gateway;
        UPnPForward forward;
    };

    void bindSocket();
    void keepEntry(const QNetworkAddressEntry &entry);
    UPnPRouter *parseResponse(const QByteArray &datagram, const QHostAddress &sender);
    bool senderAccepted(const QHostAddress &sender) const;
    void cascade(const QString &gateway, const UPnPForward &forward, bool add);
    void testForCascade(const QString &wanip);
    void setError(const QString &text);
    void endTest(PortTest *test, bool result);
    void renewForwards();

    QList<PortTest *> pendingTests;
    QList<QPointer<MiniGetter>> m_lookups; // public-address lookups in flight
    QList<OwnForward> m_own;
    QList<QHostAddress> m_unicastTargets;
    QTimer m_renewTimer;
    QUrl m_lookupUrl;
    quint16 m_discoveryPort = 1900;
    int m_portTestWindowMs = kPortTestWindowMs;
    int m_leaseSeconds = kLeaseSeconds;
};

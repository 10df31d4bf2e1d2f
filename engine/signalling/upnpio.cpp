// Gateway discovery by SSDP and port mapping along a chain of gateways.
#include "engine/signalling/upnpio.h"

#include <QDebug>
#include <QStringList>
#include <algorithm>

namespace {

const QByteArray kSearch
    = QByteArrayLiteral("M-SEARCH * HTTP/1.1\r\n"
                        "Host: 239.255.255.250:1900\r\n"
                        "ST: urn:schemas-upnp-org:device:InternetGatewayDevice:1\r\n"
                        "Man: \"ssdp:discover\"\r\n"
                        "MX: 3\r\n"
                        "\r\n");

// Decimal conversion where anything that is not a signed 32-bit number counts as 0.
int number(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    return ok ? n : 0;
}

QString addressText(const QHostAddress &a)
{
    return a.isNull() ? QString() : a.toString();
}

} // namespace

// The search datagram, for the reachability test.
const QByteArray &upnpSearchDatagram()
{
    return kSearch;
}

UPnPio::UPnPio(QNetworkInterface &interface, QObject *parent)
    : QUdpSocket(parent)
{
    testNetWork(interface);
    bindSocket();
}

UPnPio::UPnPio(const QList<QNetworkAddressEntry> &entries, QObject *parent)
    : QUdpSocket(parent)
{
    for (const QNetworkAddressEntry &e : entries)
        keepEntry(e);
    bindSocket();
}

UPnPio::~UPnPio()
{
    releaseForwards();
    // The tests' sockets, servers and timers are children and go with this object.
    qDeleteAll(pendingTests);
    pendingTests.clear();
    for (const QPointer<MiniGetter> &getter : std::as_const(m_lookups)) {
        if (getter) {
            getter->disconnect(this);
            getter->abort();
            getter->deleteLater();
        }
    }
    clearRouters();
}

void UPnPio::setError(const QString &text)
{
    lastError = text;
    qWarning() << text;
}

void UPnPio::bindSocket()
{
#ifdef TK_PUBLIC_ADDRESS_HOST
    m_lookupUrl = QUrl(QStringLiteral("http://" TK_PUBLIC_ADDRESS_HOST ":80/ip"));
#else
    m_lookupUrl = QUrl(QStringLiteral("http://ifconfig.me:80/ip"));
#endif
    m_renewTimer.setInterval(m_leaseSeconds * 1000 / 2);
    connect(&m_renewTimer, &QTimer::timeout, this, &UPnPio::renewForwards);

    if (addresses.isEmpty()) {
        if (!bind(QHostAddress::Any, 0))
            setError(tr("Cannot bind to UDP port: %1").arg(errorString()));
    } else {
        for (const QNetworkAddressEntry &e : std::as_const(addresses)) {
            if (e.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            if (bind(e.ip(), 0))
                boundEntry = e;
            else
                setError(
                    tr("Cannot bind %1 to UDP port: %2").arg(e.ip().toString(), errorString()));
            break;
        }
    }
    connect(this, &QIODevice::readyRead, this, &UPnPio::onReadyRead);
    connect(this, &QAbstractSocket::errorOccurred, this, &UPnPio::error);
}

void UPnPio::keepEntry(const QNetworkAddressEntry &e)
{
    const QAbstractSocket::NetworkLayerProtocol p = e.ip().protocol();
    if (p != QAbstractSocket::IPv4Protocol && p != QAbstractSocket::IPv6Protocol)
        return;
    if (e.dnsEligibility() == QNetworkAddressEntry::DnsIneligible)
        return;
    addresses.append(e);
    if (!isPrivate(e.ip().toString())) {
        if (p == QAbstractSocket::IPv4Protocol)
            hasGlobalIPv4 = true;
        else
            hasGlobalIPv6 = true;
    }
}

void UPnPio::testNetWork(QNetworkInterface &interface)
{
    hasGlobalIPv4 = false;
    hasGlobalIPv6 = false;
    addresses.clear();
    clearRouters();
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : all) {
        const QNetworkInterface::InterfaceType type = iface.type();
        if (type == QNetworkInterface::Loopback || type == QNetworkInterface::Ppp
            || type == QNetworkInterface::Unknown)
            continue;
        const QNetworkInterface::InterfaceFlags mask = QNetworkInterface::IsUp
            | QNetworkInterface::IsRunning | QNetworkInterface::IsLoopBack
            | QNetworkInterface::IsPointToPoint;
        if ((iface.flags() & mask) != (QNetworkInterface::IsUp | QNetworkInterface::IsRunning))
            continue;
        if (interface.isValid() && iface.index() != interface.index())
            continue;
        for (const QNetworkAddressEntry &e : iface.addressEntries())
            keepEntry(e);
    }
}

void UPnPio::clearRouters()
{
    while (!routers.isEmpty())
        delete routers.takeLast();
    lastError.clear();
}

bool UPnPio::isPrivate(const QString &address)
{
    if (address.contains(QLatin1Char(':')))
        return address.startsWith(QLatin1Char('f'));
    const QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() < 4)
        return false;
    const QString &p0 = parts.at(0);
    const QString &p1 = parts.at(1);
    const int n1 = number(p1);
    if (p0 == QLatin1String("0") || p0 == QLatin1String("10"))
        return true;
    if (p0 == QLatin1String("100"))
        return n1 >= 64 && n1 <= 127;
    if (p0 == QLatin1String("169"))
        return p1 == QLatin1String("254");
    if (p0 == QLatin1String("172"))
        return n1 >= 16 && n1 <= 31;
    if (p0 == QLatin1String("192"))
        return p1 == QLatin1String("168");
    if (p0 == QLatin1String("198"))
        return n1 == 18 || n1 == 19;
    return false;
}

QString UPnPio::toGateway(const QString &ip, int which)
{
    QStringList parts = ip.split(QLatin1Char('.'));
    if (parts.size() < 4)
        return QString();
    parts[3] = which == 0 ? QStringLiteral("1") : QStringLiteral("254");
    return parts.join(QLatin1Char('.'));
}

bool UPnPio::inSameSubnet(const QString &a, const QString &b, const QString &mask)
{
    const QStringList pa = a.split(QLatin1Char('.'));
    const QStringList pb = b.split(QLatin1Char('.'));
    const QStringList pm = mask.split(QLatin1Char('.'));
    if (pa.size() < 4 || pb.size() < 4 || pm.size() < 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        const int m = number(pm.at(i));
        if ((number(pa.at(i)) & m) != (number(pb.at(i)) & m))
            return false;
    }
    return true;
}

void UPnPio::discover(const QString &destip)
{
    lastError.clear();
    const QHostAddress target(destip);
    if (target.isNull())
        return; // no address (a WAN address without four parts): nobody can answer
    if (!target.isMulticast() && !m_unicastTargets.contains(target))
        m_unicastTargets.append(target);
    writeDatagram(kSearch, target, m_discoveryPort);
}

void UPnPio::error(QAbstractSocket::SocketError)
{
    setError(tr("UPnP Error: %1").arg(errorString()));
}

void UPnPio::onReadyRead()
{
    while (hasPendingDatagrams()) {
        const qint64 size = pendingDatagramSize();
        QByteArray datagram(size > 0 ? size : 0, '\0');
        QHostAddress sender;
        const qint64 got = readDatagram(datagram.data(), datagram.size(), &sender);
        if (got < 0) {
            setError(tr("Error Reading UDP Datagram: %1").arg(errorString()));
            break;
        }
        datagram.truncate(got);
        UPnPRouter *router = parseResponse(datagram, sender);
        if (!router)
            continue;
        lastError.clear();
        connect(router, &UPnPRouter::newRouterForwarding, this, &UPnPio::slot_newForwarding);
        connect(router, &UPnPRouter::userMessage, this, &UPnPio::userMessage);
        routers.append(router);
        emit newRouterDiscovered(static_cast<int>(routers.size()) - 1);
    }
}

bool UPnPio::senderAccepted(const QHostAddress &sender) const
{
    for (const QHostAddress &t : m_unicastTargets) {
        if (t.isEqual(sender, QHostAddress::ConvertV4MappedToIPv4))
            return true;
    }
    if (!boundEntry.ip().isNull())
        return sender.isInSubnet(boundEntry.ip(), boundEntry.prefixLength());
    for (const QNetworkAddressEntry &e : addresses) {
        if (sender.isInSubnet(e.ip(), e.prefixLength()))
            return true;
    }
    return false;
}

UPnPRouter *UPnPio::parseResponse(const QByteArray &datagram, const QHostAddress &sender)
{
    const std::optional<SsdpAnswer> answer = parseSsdpAnswer(datagram);
    if (!answer)
        return nullptr;
    const QUrl location(answer->location, QUrl::TolerantMode);
    const QString host = location.host(QUrl::FullyDecoded);
    // Only a gateway of our own network (or one we asked directly) may answer, and only for
    // itself: the description is fetched from the address the answer came from.
    const QHostAddress locationHost(host);
    if (locationHost.isNull() || !locationHost.isEqual(sender, QHostAddress::ConvertV4MappedToIPv4)
        || !senderAccepted(sender))
        return nullptr;
    if (at(host))
        return nullptr;
    return new UPnPRouter(answer->server, answer->location, boundEntry);
}

UPnPRouter *UPnPio::at(const QString &host) const
{
    for (UPnPRouter *r : routers) {
        if (r->getGatewayip() == host)
            return r;
    }
    return nullptr;
}

UPnPRouter *UPnPio::at(int index) const
{
    if (index < 0 || index >= routers.size())
        return nullptr;
    return routers.at(index);
}

UPnPRouter *UPnPio::lastRouter()
{
    if (routers.isEmpty()) {
        setError(tr("No UPNP router response"));
        return nullptr;
    }
    return routers.last();
}

QString UPnPio::lastWanip()
{
    UPnPRouter *r = lastRouter();
    return r ? addressText(r->getWanAddress()) : QString();
}

QString UPnPio::globalWANip(bool ipv6)
{
    const QAbstractSocket::NetworkLayerProtocol family
        = ipv6 ? QAbstractSocket::IPv6Protocol : QAbstractSocket::IPv4Protocol;
    if (!ipv6) {
        const QString wan = lastWanip();
        if (!wan.isEmpty() && !isPrivate(wan))
            return wan;
    }
    if (ipv6 ? hasGlobalIPv6 : hasGlobalIPv4) {
        for (const QNetworkAddressEntry &e : std::as_const(addresses)) {
            if (e.ip().protocol() == family && !isPrivate(e.ip().toString()))
                return e.ip().toString();
        }
    }
    if (publicAddress.protocol() == family)
        return publicAddress.toString();
    return QString();
}

QString UPnPio::localIp() const
{
    if (!routers.isEmpty())
        return addressText(routers.first()->getLocalAddress());
    return addressText(localAddress);
}

QString UPnPio::infoRouterPath() const
{
    if (routers.isEmpty())
        return addressText(localAddress) + QStringLiteral(" -> ") + addressText(publicAddress);
    QString path = addressText(routers.first()->getLocalAddress());
    for (const UPnPRouter *r : routers)
        path += QStringLiteral(" -> ") + r->getGatewayip();
    path += QStringLiteral(" -> ") + addressText(routers.last()->getWanAddress());
    return path;
}

void UPnPio::setPortForward(int port, bool tcp)
{
    if (routers.isEmpty())
        return;
    UPnPForward f;
    f.externalPort = QString::number(port);
    f.internalPort = f.externalPort;
    f.protocol = tcp ? QStringLiteral("TCP") : QStringLiteral("UDP");
    f.internalClient = localIp();
    f.enabled = QStringLiteral("1");
    f.description = QStringLiteral("tesk") + QString::number(port)
        + (tcp ? QStringLiteral("t") : QStringLiteral("u"));
    // A finite lease, renewed while wanted, so that a mapping cannot outlive the program.
    f.leaseDuration = QString::number(m_leaseSeconds);
    const QString gateway = routers.first()->getGatewayip();
    bool known = false;
    for (const OwnForward &own : std::as_const(m_own)) {
        known = known
            || (own.gateway == gateway && own.forward.externalPort == f.externalPort
                && own.forward.protocol == f.protocol);
    }
    if (!known)
        m_own.append({ gateway, f });
    if (!m_renewTimer.isActive())
        m_renewTimer.start();
    addForward(gateway, f);
}

void UPnPio::setLeaseSeconds(int seconds)
{
    m_leaseSeconds = std::max(seconds, 2);
    m_renewTimer.setInterval(m_leaseSeconds * 1000 / 2);
}

void UPnPio::renewForwards()
{
    for (const OwnForward &own : std::as_const(m_own))
        addForward(own.gateway, own.forward);
}

QList<UPnPForward> UPnPio::ownForwards() const
{
    QList<UPnPForward> list;
    for (const OwnForward &own : m_own)
        list.append(own.forward);
    return list;
}

void UPnPio::releaseForwards()
{
    m_renewTimer.stop();
    const QList<OwnForward> own = m_own;
    m_own.clear();
    for (const OwnForward &o : own)
        removeForward(o.gateway, o.forward);
}

void UPnPio::addForward(const QString &gateway, const UPnPForward &forward)
{
    cascade(gateway, forward, true);
}

void UPnPio::removeForward(const QString &gateway, const UPnPForward &forward)
{
    cascade(gateway, forward, false);
}

void UPnPio::cascade(const QString &gateway, const UPnPForward &forward, bool add)
{
    UPnPForward copy = forward;
    bool follow = false;
    for (UPnPRouter *r : std::as_const(routers)) {
        if (r->getGatewayip() != gateway && !follow) {
            follow = false;
            continue;
        }
        if (!inSameSubnet(r->getGatewayip(), copy.internalClient, addressText(r->getNetmask())))
            continue;
        if (add)
            r->addFwd(copy);
        else
            r->removeFwd(copy);
        copy.internalClient = addressText(r->getWanAddress());
        copy.internalPort = copy.externalPort;
        follow = true;
    }
}

void UPnPio::slot_newForwarding(const QString &gateway, const QList<UPnPForward> &forwards)
{
    emit newRouterForwarding(gateway, forwards);
    testForCascade(lastWanip());
}

void UPnPio::testForCascade(const QString &wanip)
{
    if (wanip.isEmpty() || !isPrivate(wanip))
        return;
    discover(toGateway(wanip, 0));
    discover(toGateway(wanip, 1));
}

// Interface and source-address choice.
#include "app/controller/netinterfaces.h"

#include <QUdpSocket>
#include <algorithm>
#include <cstring>

namespace {

bool isGlobalIPv6(const NetAddressEntry &e)
{
    return e.address.protocol() == QAbstractSocket::IPv6Protocol && !e.dnsEligible
        && !e.address.toString().startsWith(QLatin1Char('f'), Qt::CaseInsensitive);
}

void choose(InterfaceChoice &c, const NetInterface &nic, const QHostAddress &v4, bool logFound)
{
    c.ipv4BindAddress = v4;
    c.ipv4AddressText = v4.toString().toLatin1();
    c.selectedIndex = nic.index;
    if (logFound)
        qInfo() << "Found NICipv4" << v4.toString();
    for (const NetAddressEntry &e : nic.entries) {
        if (!isGlobalIPv6(e))
            continue;
        qInfo() << "Found Default NICipv6:" << e.address.toString();
        c.ipv6BindAddress = e.address;
        c.ipv6AddressText = e.address.toString().toLatin1();
    }
}

void moveToFront(QList<SourceAddress> &list, const QHostAddress &a)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).address == a) {
            list.move(i, 0);
            return;
        }
    }
}

} // namespace

QList<NetInterface> hostInterfaces()
{
    QList<NetInterface> out;
    const auto all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &q : all) {
        NetInterface n;
        n.index = q.index();
        n.name = q.name();
        n.humanName = q.humanReadableName();
        n.up = q.flags().testFlag(QNetworkInterface::IsUp);
        n.running = q.flags().testFlag(QNetworkInterface::IsRunning);
        n.loopback = q.flags().testFlag(QNetworkInterface::IsLoopBack);
        n.ethernet = q.type() == QNetworkInterface::Ethernet;
        for (const QNetworkAddressEntry &e : q.addressEntries())
            n.entries.append({ e.ip(), e.dnsEligibility() == QNetworkAddressEntry::DnsEligible });
        out.append(n);
    }
    return out;
}

QString hostOutgoingAddress()
{
    // connect() on UDP only picks the route and the source address; no packet leaves.
    QUdpSocket probe;
    probe.connectToHost(QHostAddress(QStringLiteral("192.0.2.1")), 9);
    if (!probe.waitForConnected(200))
        return QString();
    const QHostAddress local = probe.localAddress();
    if (local.isNull() || local == QHostAddress::AnyIPv4)
        return QString();
    return local.toString();
}

InterfaceChoice chooseInterfaces(
    const QList<NetInterface> &interfaces, const QString &ownAddress, int selectedNicIndex)
{
    InterfaceChoice c;
    if (!ownAddress.isEmpty()) {
        const QHostAddress own(ownAddress);
        if (!own.isNull()) {
            c.ipv4AddressText = ownAddress.toLatin1();
            c.ipv4BindAddress = own;
        }
        qInfo() << "Default NIC:" << ownAddress;
    }
    const NetInterface *candidate = nullptr;
    QHostAddress candidateAddress;
    bool chosen = false;
    for (const NetInterface &nic : interfaces) {
        qInfo() << "Network interface:" << nic.index << "name:" << nic.humanName;
        if (nic.entries.isEmpty() || !nic.up || !nic.running || nic.loopback)
            continue;
        bool haveV4 = false;
        bool haveV6 = false;
        for (const NetAddressEntry &e : nic.entries) {
            if (e.address.protocol() == QAbstractSocket::IPv4Protocol) {
                if (haveV4)
                    continue;
                haveV4 = true;
                c.ipv4Sources.append({ e.address, nic.humanName });
                if (!candidate || nic.ethernet) {
                    candidate = &nic;
                    candidateAddress = e.address;
                }
                if (e.address == c.ipv4BindAddress || nic.index == selectedNicIndex) {
                    choose(c, nic, e.address, true);
                    chosen = true;
                }
            } else if (isGlobalIPv6(e) && !haveV6) {
                haveV6 = true;
                c.ipv6Sources.append({ e.address, nic.humanName });
            }
        }
    }
    // The own address alone (no interface carries it) still names the IPv4 text, as the
    // system reported it; only without any text does the candidate step in.
    if (!chosen && c.ipv4AddressText.isEmpty() && candidate)
        choose(c, *candidate, candidateAddress, false);
    moveToFront(c.ipv4Sources, c.ipv4BindAddress);
    moveToFront(c.ipv6Sources, c.ipv6BindAddress);
    return c;
}

QList<RtpPortEntry> parseRtpPortList(const QString &text)
{
    QList<RtpPortEntry> out;
    const QStringList parts = text.split(QLatin1Char(';'));
    for (const QString &part : parts) {
        const QStringList pieces = part.split(QLatin1Char('@'));
        bool ok = false;
        const int port = pieces.value(0).trimmed().toInt(&ok, 10);
        if (!ok || port < 1 || port > 65535)
            continue;
        out.append({ port, pieces.size() == 2 ? pieces.at(1) : QString() });
    }
    if (out.isEmpty())
        out.append({ 5004, QString() });
    return out;
}

void fillSourcePaths(RtpPath *table, const QList<RtpPortEntry> &ports,
    const QList<SourceAddress> &sources, const QHostAddress &fallback, bool scProtocol,
    int answeringPaths)
{
    QList<RtpPortEntry> w;
    for (const RtpPortEntry &e : ports)
        if (!e.interfaceName.isEmpty())
            w.append(e);
    for (const RtpPortEntry &e : ports)
        if (e.interfaceName.isEmpty())
            w.append(e);
    const int n = static_cast<int>(sources.size());
    auto addPorts = [&w](int first, int count) {
        for (int k = 0; k < count; ++k) {
            const int p = first + 4 * k;
            if (p > 65535)
                break;
            w.append({ p, QString() });
        }
    };
    if (scProtocol && w.size() < 2 && n > 1)
        addPorts(w.isEmpty() ? 5004 : w.first().port + 4, n - 1);
    const int k = std::min(answeringPaths, kRtpPathCount);
    if (w.size() < k) {
        int highest = 0;
        for (const RtpPortEntry &e : w)
            highest = std::max(highest, e.port);
        addPorts(highest + 4, k - static_cast<int>(w.size()));
    }
    const int count = std::min(static_cast<int>(w.size()), kRtpPathCount);
    for (int i = 0; i < count; ++i) {
        QHostAddress a = fallback;
        if (n > 0) {
            a = sources.at(i % n).address;
            if (!w.at(i).interfaceName.isEmpty()) {
                for (const SourceAddress &s : sources) {
                    if (s.interfaceName.compare(w.at(i).interfaceName, Qt::CaseInsensitive) == 0) {
                        a = s.address;
                        break;
                    }
                }
            }
        }
        RtpPath &p = table[i];
        p.unused = 0;
        p.port = w.at(i).port;
        std::memset(p.address, 0, sizeof(p.address));
        const QByteArray text = a.toString().toLatin1();
        std::memcpy(p.address, text.constData(),
            std::min<size_t>(static_cast<size_t>(text.size()), sizeof(p.address) - 1));
    }
    if (count < kRtpPathCount)
        table[count].port = 0;
}

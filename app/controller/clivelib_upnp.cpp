// The controller's use of the gateway of the selected interface: port mapping, public address
// and the reachability test of a server port, explained to the user in a notice.
#include <QDebug>
#include <QPointer>

#include "app/controller/clivelib.h"

namespace {

QString yesNo(bool value)
{
    return value ? QObject::tr("yes") : QObject::tr("no");
}

} // namespace

bool CLiveLib::showNotice(const NetworkNotice &notice)
{
    if (m_noticePresenter)
        return m_noticePresenter(notice);
    qInfo().noquote() << notice.title << notice.text;
    return false;
}

void CLiveLib::initNetUpnp(QNetworkInterface &interface, bool on)
{
    if (upnp) {
        UPnPio *old = upnp;
        upnp = nullptr;
        old->disconnect(this);
        old->releaseForwards();
        delete old;
    }
    if (!on)
        return;
    upnp = m_upnpFactory ? m_upnpFactory(interface, this) : new UPnPio(interface, this);
    if (!upnp)
        return;
    if (upnp->parent() != this)
        upnp->setParent(this);
    connect(upnp, &UPnPio::newRouterForwarding, this, &CLiveLib::slot_NewPortForwardRules);
    connect(upnp, &UPnPio::portTestresult, this, &CLiveLib::slot_testServerPortResult);
    if (upnp->addresses.isEmpty()) {
        NetworkNotice n;
        n.kind = NetworkNotice::Kind::Warning;
        n.title = tr("Network Error");
        n.text = tr("Current Selected Network has no valid Internet connection");
        showNotice(n);
    }
}

void CLiveLib::discoverNetUpnp()
{
    if (!upnp)
        return;
    if (upnp->globalWANip(false).isEmpty())
        upnp->GetWANaddressByIfConfig();
    if (!upnp->routers.isEmpty())
        return;
    upnp->discover(m_upnpSearchAddress);
}

void CLiveLib::slot_NewPortForwardRules(const QString &, const QList<UPnPForward> &)
{
    if (!upnp)
        return;
    const QString path = upnp->infoRouterPath();
    if (!path.isEmpty())
        qInfo().noquote() << "Network route: " << path;
    emit updateUpnpUi();
}

bool CLiveLib::testWanIp()
{
    return upnp && !upnp->globalWANip(false).isEmpty();
}

void CLiveLib::testServerPort(int port, bool tcp)
{
    if (!upnp)
        return;
    upnp->testForPortReachable(ipv4BindAddress, port, tcp);
}

void CLiveLib::slot_testServerPortResult(bool ipv6, int port, bool reachable)
{
    if (!upnp)
        return;
    QPointer<UPnPio> io(upnp);
    NetworkNotice n;
    if (reachable) {
        n.kind = NetworkNotice::Kind::Information;
        n.title = tr("Network Test");
        n.text = tr("<b>Server reachable on:</b>")
            + tr("<br><br>%1:%2<br>").arg(io->globalWANip(ipv6).toHtmlEscaped()).arg(port);
        showNotice(n);
        return;
    }

    const bool capable = !io->routers.isEmpty();
    const bool global4 = io->hasGlobalIPv4;
    const bool global6 = io->hasGlobalIPv6;
    const bool wanPrivate = !ipv6 && UPnPio::isPrivate(io->lastWanip());
    const bool tcp = io->testTcp;

    QString t = tr("<b>Port %1 is not reachable on IPv4</b>").arg(port);
    t += QStringLiteral("<br>") + io->lastError.toHtmlEscaped() + QStringLiteral("<br><br>");
    t += tr("<i>Network Diagnostic:</i>") + QStringLiteral("<br><br>");
    t += tr("UPnP capable: <b>%1</b>").arg(yesNo(capable)) + QStringLiteral("<br>");
    t += tr("has Global IPv4: <b>%1</b>").arg(yesNo(global4)) + QStringLiteral("<br>");
    if (global4) {
        t += tr("Server reachable on IPv4:<br><b>%1</b>")
                 .arg(io->globalWANip(false).toHtmlEscaped());
    } else {
        t += tr("Known Global IPv4: <b>%1</b>").arg(io->globalWANip(false).toHtmlEscaped())
            + QStringLiteral("<br>")
            + tr("local IPv4: <b>%1</b>").arg(io->localIp().toHtmlEscaped());
    }
    QString community;
    if (!capable)
        community = tr("unknown");
    else if (wanPrivate)
        community = tr("<span style=\"color:red;\">yes</span>");
    else
        community = tr("no");
    t += QStringLiteral("<br>") + tr("Network part of community router: <b>%1</b>").arg(community)
        + QStringLiteral("<br><br>");
    t += tr("has Global IPv6: <b>%1</b>").arg(yesNo(global6)) + QStringLiteral("<br>");
    if (global6) {
        t += tr("Server reachable on IPv6:<br>")
            + tr("<b>[%1]:%2</b><br>").arg(io->globalWANip(true).toHtmlEscaped()).arg(port);
    }

    n.kind = NetworkNotice::Kind::Warning;
    n.title = tr("Network Error");
    n.text = t;
    if (capable && !global4 && !wanPrivate)
        n.acceptButton = tr("Set Port Forwarding in router");
    const bool forward = showNotice(n);
    // The notice is modal: the object may have been replaced while it was open.
    if (forward && !n.acceptButton.isEmpty() && io && io == upnp)
        io->setPortForward(port, tcp);
}

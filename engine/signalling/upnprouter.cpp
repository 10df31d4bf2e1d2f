// Gateway description, WAN address and port-mapping control over SOAP.
#include "engine/signalling/upnprouter.h"

#include <QNetworkInterface>

#ifndef TK_PORT_FORWARD_HELP_URL
#define TK_PORT_FORWARD_HELP_URL "https://en.wikipedia.org/wiki/Port_forwarding"
#endif

namespace {

const char *const kWalkProperty = "tkWalk";
const char *const kKeepProperty = "tkKeep";

QString argument(const char *name, const QString &value)
{
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), value);
}

} // namespace

UPnPRouter::UPnPRouter(
    const QString &serverText, const QString &location, const QNetworkAddressEntry &boundEntry)
    : QObject(nullptr)
    , entry(boundEntry)
    , server(serverText)
    , descriptionUrl(location, QUrl::TolerantMode)
{
    downloadXmlFile();
}

UPnPRouter::~UPnPRouter()
{
    for (const QPointer<MiniGetter> &getter : std::as_const(m_inFlight)) {
        if (getter && !getter->property(kKeepProperty).toBool()) {
            getter->disconnect(this);
            getter->abort();
            getter->deleteLater();
        }
    }
}

MiniGetter *UPnPRouter::newGetter()
{
    m_inFlight.removeAll(QPointer<MiniGetter>());
    auto *getter = new MiniGetter(entry);
    m_inFlight.append(getter);
    return getter;
}

UPnPForward UPnPRouter::getForward(unsigned index) const
{
    if (index >= static_cast<unsigned>(forwards.size()))
        return UPnPForward();
    return forwards.at(static_cast<qsizetype>(index));
}

void UPnPRouter::downloadXmlFile()
{
    MiniGetter *getter = newGetter();
    connect(getter, &MiniGetter::finished, this, &UPnPRouter::slot_downloadedXmlFile);
    getter->wget(descriptionUrl);
}

void UPnPRouter::slot_downloadedXmlFile(QPointer<MiniGetter> getter)
{
    if (!getter)
        return;
    if (getter->status() == 200 && parseXmlFile(getter->replyBody())) {
        GetRouterInfo(getter->localAddress());
        GetWANaddress();
    }
    getter->deleteLater();
}

bool UPnPRouter::parseXmlFile(const QByteArray &xml)
{
    serviceType.clear();
    controlUrl.clear();
    const std::optional<WanService> service = parseDescription(xml);
    if (!service)
        return false;
    serviceType = service->serviceType;
    controlUrl = service->controlUrl;
    return true;
}

void UPnPRouter::GetRouterInfo(const QHostAddress &local)
{
    localAddress = local;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        for (const QNetworkAddressEntry &e : iface.addressEntries()) {
            if (e.ip().isEqual(local, QHostAddress::ConvertV4MappedToIPv4)) {
                netmask = e.netmask();
                return;
            }
        }
    }
}

MiniGetter *UPnPRouter::sendSoap(const QString &action, const QString &arguments)
{
    const QString urn = QStringLiteral("urn:schemas-upnp-org:service:%1:1").arg(serviceType);
    QString body
        = QStringLiteral("<?xml version=\"1.0\"?>\r\n"
                         "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                         "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
                         "<s:Body>");
    if (arguments.isEmpty())
        body += QStringLiteral("<u:%1 xmlns:u=\"%2\"/>").arg(action, urn);
    else
        body += QStringLiteral("<u:%1 xmlns:u=\"%2\">%3</u:%1>").arg(action, urn, arguments);
    body += QStringLiteral("</s:Body></s:Envelope>");
    MiniGetter *getter = newGetter();
    getter->soap(descriptionUrl, QUrl(controlUrl, QUrl::TolerantMode),
        QStringLiteral("\"%1#%2\"").arg(urn, action), body);
    return getter;
}

void UPnPRouter::GetWANaddress()
{
    MiniGetter *getter = sendSoap(QStringLiteral("GetExternalIPAddress"), QString());
    connect(getter, &MiniGetter::finished, this, &UPnPRouter::slot_downloadedWAN);
}

void UPnPRouter::slot_downloadedWAN(QPointer<MiniGetter> getter)
{
    if (!getter)
        return;
    if (getter->status() == 200)
        wanAddress = parseExternalAddress(getter->replyBody());
    getter->deleteLater();
    fwdIndex = 0;
    downloadFwds();
}

void UPnPRouter::downloadFwds()
{
    if (fwdIndex == 0) {
        forwards.clear();
        ++m_walk;
    }
    if (fwdIndex >= kMaxMappingEntries) {
        qWarning() << tr("Gateway %1 lists more than %2 port mappings; reading stopped")
                          .arg(getGatewayip())
                          .arg(kMaxMappingEntries);
        endWalk();
        return;
    }
    MiniGetter *getter = sendSoap(QStringLiteral("GetGenericPortMappingEntry"),
        argument("NewPortMappingIndex", QString::number(fwdIndex)));
    getter->setProperty(kWalkProperty, m_walk);
    ++fwdIndex;
    connect(getter, &MiniGetter::finished, this, &UPnPRouter::slot_downloadedFwd);
}

void UPnPRouter::endWalk()
{
    emit newRouterForwarding(getGatewayip(), forwards);
}

void UPnPRouter::slot_downloadedFwd(QPointer<MiniGetter> getter)
{
    if (!getter)
        return;
    getter->deleteLater();
    if (getter->property(kWalkProperty).toInt() != m_walk)
        return; // a newer walk has started since
    if (getter->status() == 200) {
        const std::optional<UPnPForward> f = parseMappingEntry(getter->replyBody());
        if (f) {
            forwards.append(*f);
            downloadFwds();
            return;
        }
        // A success without an entry is not a table entry: the walk ends like at a fault.
    }
    endWalk();
}

void UPnPRouter::addFwd(const UPnPForward &f)
{
    const QString args = argument("NewRemoteHost", f.remoteHost)
        + argument("NewExternalPort", f.externalPort) + argument("NewProtocol", f.protocol)
        + argument("NewInternalPort", f.internalPort)
        + argument("NewInternalClient", f.internalClient) + argument("NewEnabled", f.enabled)
        + argument("NewPortMappingDescription", f.description)
        + argument("NewLeaseDuration", f.leaseDuration);
    MiniGetter *getter = sendSoap(QStringLiteral("AddPortMapping"), args);
    connect(getter, &MiniGetter::finished, this, &UPnPRouter::slot_addedFwd);
}

void UPnPRouter::removeFwd(const UPnPForward &f)
{
    const QString args = argument("NewRemoteHost", f.remoteHost)
        + argument("NewExternalPort", f.externalPort) + argument("NewProtocol", f.protocol);
    MiniGetter *getter = sendSoap(QStringLiteral("DeletePortMapping"), args);
    getter->setProperty(kKeepProperty, true); // a mapping no longer wanted goes even so
    connect(getter, &MiniGetter::finished, this, &UPnPRouter::slot_removedFwd);
}

void UPnPRouter::parseError(const QByteArray &xml)
{
    errorText = parseFaultText(xml);
    if (errorText.contains(QLatin1String("unknown"), Qt::CaseInsensitive)) {
        errorText
            += tr("<br>Check if this PC (<i>%1</i> ) has port-forward privileges on your "
                  "router (<i>%2</i> )")
                   .arg(localAddress.toString().toHtmlEscaped(), getGatewayip().toHtmlEscaped());
    }
}

void UPnPRouter::slot_addedFwd(QPointer<MiniGetter> getter)
{
    if (!getter)
        return;
    getter->deleteLater();
    if (getter->status() == 200) {
        fwdIndex = 0;
        downloadFwds();
        return;
    }
    parseError(getter->replyBody());
    if (getter->status() == 0)
        errorText += getter->failure().toHtmlEscaped();
    QUrl routerPage;
    routerPage.setScheme(QStringLiteral("http"));
    routerPage.setHost(getGatewayip());
    routerPage.setPath(QStringLiteral("/"));
    const QString text = tr("<b>Unable to add Port-Forwarding:</b><br><br>%1<br><br>You can try "
                            "setting the ")
                             .arg(errorText)
        + QStringLiteral("<a href=\"%1\">").arg(QStringLiteral(TK_PORT_FORWARD_HELP_URL))
        + tr("port-forward rule") + QStringLiteral("</a>") + tr(" yourself in ")
        + QStringLiteral("<a href=\"%1\">")
              .arg(routerPage.toString(QUrl::FullyEncoded).toHtmlEscaped())
        + tr("your router") + QStringLiteral("</a>");
    emit userMessage(QStringLiteral("UPnP"), text);
}

void UPnPRouter::slot_removedFwd(QPointer<MiniGetter> getter)
{
    if (!getter)
        return;
    getter->deleteLater();
    if (getter->status() == 200) {
        fwdIndex = 0;
        downloadFwds();
        return;
    }
    parseError(getter->replyBody());
    if (getter->status() == 0)
        errorText += getter->failure().toHtmlEscaped();
    emit userMessage(
        QStringLiteral("UPnP"), tr("Unable to remove Port-Forwarding: %1").arg(errorText));
}

// Readers of SSDP answers, device descriptions and SOAP replies.
#include "engine/signalling/upnpparse.h"

#include <QStringList>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

// The text after a header line's first ':' (the whole line without one), trimmed.
QString headerText(const QString &line)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    return (colon < 0 ? line : line.mid(colon + 1)).trimmed();
}

bool startsWithAny(const QString &line, std::initializer_list<const char *> prefixes)
{
    for (const char *p : prefixes) {
        if (line.startsWith(QLatin1String(p)))
            return true;
    }
    return false;
}

// Element name without a namespace prefix: gateways are not always careful to declare theirs,
// so the reader runs without namespace processing.
QString localName(const QXmlStreamReader &reader)
{
    const QStringView n = reader.qualifiedName();
    return n.mid(n.lastIndexOf(QLatin1Char(':')) + 1).toString();
}

// Text of the current element; child elements are skipped, not an error.
QString elementText(QXmlStreamReader &reader)
{
    return reader.readElementText(QXmlStreamReader::SkipChildElements);
}

} // namespace

std::optional<SsdpAnswer> parseSsdpAnswer(const QByteArray &datagram)
{
    const QStringList lines = QString::fromUtf8(datagram).split(QStringLiteral("\r\n"));
    const QString &first = lines.first();
    if (first.contains(QLatin1String("M-SEARCH")))
        return std::nullopt;
    if (!first.contains(QLatin1String("HTTP")) && !first.contains(QLatin1String("NOTIFY"))
        && !first.contains(QLatin1String("200")))
        return std::nullopt;
    bool gateway = false;
    for (const QString &line : lines) {
        if ((line.contains(QLatin1String("ST:")) || line.contains(QLatin1String("NT:")))
            && line.contains(QLatin1String("InternetGatewayDevice"))) {
            gateway = true;
            break;
        }
    }
    if (!gateway)
        return std::nullopt;
    SsdpAnswer answer;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (startsWithAny(line, { "Location", "LOCATION", "location" })) {
            answer.location = headerText(line);
            if (!QUrl(answer.location, QUrl::TolerantMode).isValid())
                return std::nullopt;
        } else if (startsWithAny(line, { "Server", "server", "SERVER" })) {
            answer.server = headerText(line);
            if (answer.server.isEmpty())
                return std::nullopt;
        }
    }
    return answer;
}

std::optional<WanService> parseDescription(const QByteArray &xml)
{
    WanService service;
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = localName(reader);
        if (name.compare(QLatin1String("serviceType"), Qt::CaseInsensitive) == 0) {
            const QString text = elementText(reader);
            if (text.contains(QLatin1String("WANIPConnection"), Qt::CaseInsensitive))
                service.serviceType = QStringLiteral("WANIPConnection");
            else if (text.contains(QLatin1String("WANPPPConnection"), Qt::CaseInsensitive))
                service.serviceType = QStringLiteral("WANPPPConnection");
        }
        if (!service.serviceType.isEmpty()
            && name.compare(QLatin1String("controlURL"), Qt::CaseInsensitive) == 0) {
            service.controlUrl = elementText(reader);
            break;
        }
    }
    if (service.serviceType.isEmpty() || service.controlUrl.isEmpty())
        return std::nullopt;
    return service;
}

std::optional<UPnPForward> parseMappingEntry(const QByteArray &xml)
{
    UPnPForward f;
    bool inside = false;
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = localName(reader);
        if (name.contains(
                QLatin1String("GetGenericPortMappingEntryResponse"), Qt::CaseInsensitive)) {
            inside = true;
            continue;
        }
        if (!inside)
            continue;
        QString *field = nullptr;
        if (name == QLatin1String("NewRemoteHost"))
            field = &f.remoteHost;
        else if (name == QLatin1String("NewExternalPort"))
            field = &f.externalPort;
        else if (name == QLatin1String("NewProtocol"))
            field = &f.protocol;
        else if (name == QLatin1String("NewInternalPort"))
            field = &f.internalPort;
        else if (name == QLatin1String("NewInternalClient"))
            field = &f.internalClient;
        else if (name == QLatin1String("NewEnabled"))
            field = &f.enabled;
        else if (name == QLatin1String("NewPortMappingDescription"))
            field = &f.description;
        else if (name == QLatin1String("NewLeaseDuration"))
            field = &f.leaseDuration;
        if (field)
            *field = elementText(reader);
    }
    if (!inside)
        return std::nullopt;
    return f;
}

QString parseFaultText(const QByteArray &xml)
{
    QString text;
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = localName(reader);
        if (name.contains(QLatin1String("errorDescription"), Qt::CaseInsensitive)
            || name.contains(QLatin1String("errorCode"), Qt::CaseInsensitive)) {
            text += QStringLiteral("<i>") + elementText(reader).toHtmlEscaped()
                + QStringLiteral("</i> ");
        }
    }
    return text;
}

QHostAddress parseExternalAddress(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (localName(reader).compare(QLatin1String("NewExternalIPAddress"), Qt::CaseInsensitive)
            == 0)
            return QHostAddress(elementText(reader).trimmed());
    }
    return QHostAddress();
}

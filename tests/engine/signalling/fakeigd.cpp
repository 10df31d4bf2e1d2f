// The test gateway: SSDP responder plus description and SOAP server.
#include "fakeigd.h"

#include <QRegularExpression>
#include <QTcpSocket>

QString xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

FakeIgd::FakeIgd(const QHostAddress &address, quint16 ssdpPort)
    : m_address(address)
{
    m_valid = m_http.listen(address, 0) && m_ssdp.bind(address, ssdpPort);
    connect(&m_http, &QTcpServer::newConnection, this, &FakeIgd::onConnection);
    connect(&m_ssdp, &QIODevice::readyRead, this, &FakeIgd::onSsdp);
}

QString FakeIgd::descriptionUrl() const
{
    return QStringLiteral("http://%1:%2/rootDesc.xml").arg(m_address.toString()).arg(httpPort());
}

QByteArray FakeIgd::ssdpAnswer(const QString &location) const
{
    return QStringLiteral("HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=120\r\n"
                          "ST: urn:schemas-upnp-org:device:InternetGatewayDevice:1\r\n"
                          "USN: uuid:00000000-0000-0000-0000-000000000001::"
                          "urn:schemas-upnp-org:device:InternetGatewayDevice:1\r\n"
                          "EXT:\r\nSERVER: Test/1.0 UPnP/1.1 FakeIgd/1.0\r\nLOCATION: %1\r\n\r\n")
        .arg(location.isEmpty() ? descriptionUrl() : location)
        .toUtf8();
}

void FakeIgd::onSsdp()
{
    while (m_ssdp.hasPendingDatagrams()) {
        QByteArray data(static_cast<qsizetype>(m_ssdp.pendingDatagramSize()), '\0');
        QHostAddress from;
        quint16 port = 0;
        m_ssdp.readDatagram(data.data(), data.size(), &from, &port);
        if (!data.startsWith("M-SEARCH"))
            continue;
        ++searches;
        for (int i = 0; i < ssdpRepeats; ++i)
            m_ssdp.writeDatagram(ssdpAnswer(), from, port);
    }
}

void FakeIgd::onConnection()
{
    while (QTcpSocket *socket = m_http.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QIODevice::readyRead, this, [this, socket] {
            QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
            socket->setProperty("buffer", buffer);
            const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
            if (headerEnd < 0 || socket->property("handled").toBool())
                return;
            static const QRegularExpression lengthRe(QStringLiteral("content-length:\\s*(\\d+)"),
                QRegularExpression::CaseInsensitiveOption);
            const auto m = lengthRe.match(QString::fromLatin1(buffer.left(headerEnd)));
            const qsizetype length = m.hasMatch() ? m.captured(1).toLongLong() : 0;
            if (buffer.size() < headerEnd + 4 + length)
                return;
            socket->setProperty("handled", true);
            handle(socket, buffer);
        });
    }
}

QString FakeIgd::service() const
{
    return pppOnly ? QStringLiteral("WANPPPConnection") : QStringLiteral("WANIPConnection");
}

QByteArray FakeIgd::envelope(const QString &svc, const QString &action, const QString &inner) const
{
    return QStringLiteral("<?xml version=\"1.0\"?>\r\n<s:Envelope "
                          "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                          "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
                          "<s:Body><u:%1Response xmlns:u=\"urn:schemas-upnp-org:service:%2:1\">"
                          "%3</u:%1Response></s:Body></s:Envelope>\r\n")
        .arg(action, svc, inner)
        .toUtf8();
}

QByteArray FakeIgd::fault(int code, const QString &text) const
{
    return QStringLiteral("<?xml version=\"1.0\"?>\r\n<s:Envelope "
                          "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                          "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
                          "<s:Body><s:Fault><faultcode>s:Client</faultcode>"
                          "<faultstring>UPnPError</faultstring><detail>"
                          "<UPnPError xmlns=\"urn:schemas-upnp-org:control-1-0\">"
                          "<errorCode>%1</errorCode><errorDescription>%2</errorDescription>"
                          "</UPnPError></detail></s:Fault></s:Body></s:Envelope>\r\n")
        .arg(code)
        .arg(xmlEscaped(text))
        .toUtf8();
}

namespace {

QString argumentValue(const QString &request, const QString &name)
{
    const QRegularExpression re(QStringLiteral("<%1>(.*?)</%1>").arg(name));
    const auto m = re.match(request);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString entryXml(const UPnPForward &f)
{
    return QStringLiteral("<NewRemoteHost>%1</NewRemoteHost><NewExternalPort>%2</NewExternalPort>"
                          "<NewProtocol>%3</NewProtocol><NewInternalPort>%4</NewInternalPort>"
                          "<NewInternalClient>%5</NewInternalClient><NewEnabled>%6</NewEnabled>"
                          "<NewPortMappingDescription>%7</NewPortMappingDescription>"
                          "<NewLeaseDuration>%8</NewLeaseDuration>")
        .arg(f.remoteHost, f.externalPort, f.protocol, f.internalPort, f.internalClient, f.enabled,
            xmlEscaped(f.description), f.leaseDuration);
}

} // namespace

void FakeIgd::handle(QTcpSocket *socket, const QByteArray &raw)
{
    const QString request = QString::fromUtf8(raw);
    requests.append(request);
    if (silent)
        return;
    if (request.startsWith(QLatin1String("GET "))) {
        if (garbageDescription) {
            reply(socket, 200, "<root><device><serviceList><service>broken");
            return;
        }
        QString services = QStringLiteral(
            "<service><serviceType>urn:schemas-upnp-org:service:WANCommonInterfaceConfig:1"
            "</serviceType><controlURL>/ctl/CmnIfCfg</controlURL></service>");
        if (!pppOnly) {
            services += QStringLiteral("<service><ServiceType>urn:schemas-upnp-org:service:"
                                       "WANIPConnection:1</ServiceType><ControlURL>/ctl/IPConn"
                                       "</ControlURL></service>");
        }
        services += QStringLiteral("<service><serviceType>urn:schemas-upnp-org:service:"
                                   "WANPPPConnection:1</serviceType><controlURL>/ctl/PPPConn"
                                   "</controlURL></service>");
        const QString xml = QStringLiteral(
            "<?xml version=\"1.0\"?>\r\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\">\r\n"
            "<device><deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1</deviceType>"
            "<deviceList><device><deviceList><device><serviceList>%1</serviceList></device>"
            "</deviceList></device></deviceList></device></root>\r\n")
                                .arg(services);
        reply(socket, 200, xml.toUtf8());
        return;
    }
    static const QRegularExpression actionRe(QStringLiteral("SOAPAction: \"([^\"]*)\""));
    const auto m = actionRe.match(request);
    const QString soapAction = m.hasMatch() ? m.captured(1) : QString();
    actions.append(soapAction);
    const QString action = soapAction.section(QLatin1Char('#'), 1);
    if (action == QLatin1String("GetExternalIPAddress")) {
        reply(socket, 200,
            envelope(service(), action,
                QStringLiteral("<NewExternalIPAddress>%1</NewExternalIPAddress>").arg(wanAddress)));
    } else if (action == QLatin1String("GetGenericPortMappingEntry")) {
        const int index = argumentValue(request, QStringLiteral("NewPortMappingIndex")).toInt();
        mappingIndexes.append(index);
        if (endlessTable) {
            UPnPForward f { QString(), QString::number(10000 + index), QStringLiteral("UDP"),
                QString::number(10000 + index), QStringLiteral("127.0.0.1"), QStringLiteral("1"),
                QStringLiteral("endless"), QStringLiteral("0") };
            reply(socket, 200, envelope(service(), action, entryXml(f)));
        } else if (index >= 0 && index < table.size()) {
            reply(socket, 200, envelope(service(), action, entryXml(table.at(index))));
        } else {
            reply(socket, 500, fault(713, QStringLiteral("SpecifiedArrayIndexInvalid")));
        }
    } else if (action == QLatin1String("AddPortMapping")) {
        if (addFaultCode != 0) {
            reply(socket, 500, fault(addFaultCode, addFaultText));
            return;
        }
        UPnPForward f { argumentValue(request, QStringLiteral("NewRemoteHost")),
            argumentValue(request, QStringLiteral("NewExternalPort")),
            argumentValue(request, QStringLiteral("NewProtocol")),
            argumentValue(request, QStringLiteral("NewInternalPort")),
            argumentValue(request, QStringLiteral("NewInternalClient")),
            argumentValue(request, QStringLiteral("NewEnabled")),
            argumentValue(request, QStringLiteral("NewPortMappingDescription")),
            argumentValue(request, QStringLiteral("NewLeaseDuration")) };
        for (qsizetype i = 0; i < table.size(); ++i) {
            if (table.at(i).externalPort == f.externalPort && table.at(i).protocol == f.protocol) {
                table[i] = f;
                reply(socket, 200, envelope(service(), action, QString()));
                return;
            }
        }
        table.append(f);
        reply(socket, 200, envelope(service(), action, QString()));
    } else if (action == QLatin1String("DeletePortMapping")) {
        const QString port = argumentValue(request, QStringLiteral("NewExternalPort"));
        const QString protocol = argumentValue(request, QStringLiteral("NewProtocol"));
        for (qsizetype i = 0; i < table.size(); ++i) {
            if (table.at(i).externalPort == port && table.at(i).protocol == protocol) {
                table.removeAt(i);
                reply(socket, 200, envelope(service(), action, QString()));
                return;
            }
        }
        reply(socket, 500, fault(714, QStringLiteral("NoSuchEntryInArray")));
    } else {
        reply(socket, 500, fault(401, QStringLiteral("Invalid Action")));
    }
}

void FakeIgd::reply(QTcpSocket *socket, int status, const QByteArray &body)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status)
        + (status == 200 ? " OK" : " Internal Server Error") + "\r\nContent-Type: text/xml\r\n";
    switch (transfer) {
    case Transfer::Plain:
    case Transfer::KeepOpenWithLength:
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
        socket->write(head + body);
        break;
    case Transfer::Chunked: {
        head += "Transfer-Encoding: chunked\r\n\r\n";
        QByteArray out = head;
        for (qsizetype pos = 0; pos < body.size(); pos += 7) {
            const QByteArray piece = body.mid(pos, 7);
            out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
        }
        out += "0\r\n\r\n";
        socket->write(out);
        break;
    }
    case Transfer::KeepOpenEnvelopeOnly:
        socket->write(head + "\r\n" + body);
        break;
    }
    socket->flush();
    // Without a length only the end of a SOAP envelope tells the client the reply is complete:
    // a description in that mode ends by closing.
    const bool envelopeOnlyEnd
        = transfer == Transfer::KeepOpenEnvelopeOnly && body.contains("</s:Envelope>");
    if (transfer == Transfer::Plain || transfer == Transfer::Chunked
        || (transfer == Transfer::KeepOpenEnvelopeOnly && !envelopeOnlyEnd))
        socket->disconnectFromHost();
}

// Readers of what gateways send: SSDP answers, device descriptions and SOAP replies. Every
// function takes untrusted bytes and never reads past them.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>

// One port mapping of a gateway; each field holds the SOAP argument of the same name.
struct UPnPForward
{
    QString remoteHost; // NewRemoteHost, empty: any remote host
    QString externalPort; // NewExternalPort, decimal
    QString protocol; // NewProtocol, "TCP" or "UDP"
    QString internalPort; // NewInternalPort, decimal
    QString internalClient; // NewInternalClient, address text
    QString enabled; // NewEnabled, "1" or "0"
    QString description; // NewPortMappingDescription
    QString leaseDuration; // NewLeaseDuration, seconds, "0" for none

    bool operator==(const UPnPForward &o) const
    {
        return remoteHost == o.remoteHost && externalPort == o.externalPort
            && protocol == o.protocol && internalPort == o.internalPort
            && internalClient == o.internalClient && enabled == o.enabled
            && description == o.description && leaseDuration == o.leaseDuration;
    }
};
Q_DECLARE_METATYPE(UPnPForward)

// The two headers of an SSDP answer that name a gateway.
struct SsdpAnswer
{
    QString server;
    QString location;
};

// A search answer or notice of an Internet gateway device; nothing for searches, other devices
// and answers without a usable Location or with an empty Server value.
std::optional<SsdpAnswer> parseSsdpAnswer(const QByteArray &datagram);

// The WAN connection service of a device description.
struct WanService
{
    QString serviceType; // "WANIPConnection" or "WANPPPConnection"
    QString controlUrl; // as written in the description
};

// The first WANIPConnection or WANPPPConnection service and the control URL after it.
std::optional<WanService> parseDescription(const QByteArray &xml);

// The mapping of a GetGenericPortMappingEntry reply; nothing when the reply has no response
// element.
std::optional<UPnPForward> parseMappingEntry(const QByteArray &xml);

// errorCode and errorDescription of a SOAP fault as rich text, each piece HTML-escaped.
QString parseFaultText(const QByteArray &xml);

// NewExternalIPAddress of a GetExternalIPAddress reply; null when missing or unparsable.
QHostAddress parseExternalAddress(const QByteArray &xml);

// One Internet gateway device: its description, WAN address and port-mapping table.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QNetworkAddressEntry>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "engine/signalling/httpmini.h"
#include "engine/signalling/upnpparse.h"

// Created by the discovery object for each gateway that answered; it fetches the description
// at once, then asks for the WAN address and reads the mapping table. GUI thread only.
class UPnPRouter : public QObject
{
    Q_OBJECT

public:
    // Upper bound of one mapping-table walk (entries asked for).
    static constexpr int kMaxMappingEntries = 512;

    UPnPRouter(const QString &server, const QString &location, const QNetworkAddressEntry &entry);
    ~UPnPRouter() override;

    QString getGatewayip() const { return descriptionUrl.host(QUrl::FullyDecoded); }
    QUrl getDescriptionUrl() const { return descriptionUrl; }
    QString getControlUrl() const { return controlUrl; }
    QString getServer() const { return server; }
    QString getServiceType() const { return serviceType; }
    int size() const { return static_cast<int>(forwards.size()); }
    // A copy of the mapping at index; eight empty texts when there is none.
    UPnPForward getForward(unsigned index) const;
    QList<UPnPForward> getForwards() const { return forwards; }
    QHostAddress getLocalAddress() const { return localAddress; }
    QHostAddress getWanAddress() const { return wanAddress; }
    QHostAddress getNetmask() const { return netmask; }
    QString getErrorText() const { return errorText; }

    void downloadXmlFile();
    bool parseXmlFile(const QByteArray &xml);
    void GetRouterInfo(const QHostAddress &local);
    void GetWANaddress();
    // Reads the table from fwdIndex on (from the start when it is 0).
    void downloadFwds();
    void addFwd(const UPnPForward &f);
    void removeFwd(const UPnPForward &f);
    void parseError(const QByteArray &xml);

signals:
    // A table walk ended: the gateway host and the mappings in index order.
    void newRouterForwarding(const QString &gateway, const QList<UPnPForward> &forwards);
    // A text for the user (title, rich text; every part from the network is escaped).
    void userMessage(const QString &title, const QString &text);

private slots:
    void slot_downloadedXmlFile(QPointer<MiniGetter> getter);
    void slot_downloadedFwd(QPointer<MiniGetter> getter);
    void slot_addedFwd(QPointer<MiniGetter> getter);
    void slot_removedFwd(QPointer<MiniGetter> getter);
    void slot_downloadedWAN(QPointer<MiniGetter> getter);

private:
    MiniGetter *newGetter();
    MiniGetter *sendSoap(const QString &action, const QString &arguments);
    void endWalk();

    QNetworkAddressEntry entry;
    QString server;
    QString controlUrl;
    QString serviceType;
    QUrl descriptionUrl;
    QList<UPnPForward> forwards;
    int fwdIndex = 0;
    QHostAddress localAddress;
    QHostAddress wanAddress;
    QHostAddress netmask;
    QString errorText;
    // Each walk has its own number; a late reply of an earlier walk is dropped.
    int m_walk = 0;
    // Exchanges in flight; those still running when the gateway object goes are dropped,
    // except deletions, which finish on their own.
    QList<QPointer<MiniGetter>> m_inFlight;
};

// A small Internet gateway device for the tests: an SSDP responder and an HTTP server that
// answers the description and the WANIPConnection SOAP actions, with switches for the
// misbehaviour real gateways show (chunked replies, connections kept open, silence, garbage,
// endless tables, faults).
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QUdpSocket>

#include "engine/signalling/upnpparse.h"

class FakeIgd : public QObject
{
    Q_OBJECT

public:
    enum class Transfer {
        Plain, // Content-Length, then close
        Chunked, // Transfer-Encoding: chunked in small chunks, then close
        KeepOpenWithLength, // Content-Length, the connection stays open
        KeepOpenEnvelopeOnly, // no length, the connection stays open
    };

    // Listens for HTTP and SSDP on address (ssdpPort 0: any free port).
    explicit FakeIgd(const QHostAddress &address, quint16 ssdpPort = 0);

    bool isValid() const { return m_valid; }
    quint16 httpPort() const { return m_http.serverPort(); }
    quint16 ssdpPort() const { return m_ssdp.localPort(); }
    QString descriptionUrl() const;

    // The SSDP answer this gateway sends (its Location names this gateway unless changed).
    QByteArray ssdpAnswer(const QString &location = QString()) const;

    // Settings.
    Transfer transfer = Transfer::Plain;
    bool pppOnly = false; // the description lists only WANPPPConnection
    bool silent = false; // HTTP requests are never answered
    bool garbageDescription = false; // the description is not XML
    bool endlessTable = false; // every mapping index has an entry
    int ssdpRepeats = 1; // answers per search
    QString wanAddress = QStringLiteral("81.2.3.4");
    int addFaultCode = 0; // AddPortMapping answers this fault when not 0
    QString addFaultText; // and this description (escaped into the XML)
    QList<UPnPForward> table;

    // What arrived.
    QStringList requests; // every HTTP request, whole
    QStringList actions; // SOAPAction values in arrival order (without quotation marks)
    QList<int> mappingIndexes; // NewPortMappingIndex values asked for
    int searches = 0;

private:
    void onSsdp();
    void onConnection();
    void handle(QTcpSocket *socket, const QByteArray &request);
    void reply(QTcpSocket *socket, int status, const QByteArray &body);
    QByteArray envelope(const QString &service, const QString &action, const QString &inner) const;
    QByteArray fault(int code, const QString &text) const;
    QString service() const;

    QTcpServer m_http;
    QUdpSocket m_ssdp;
    QHostAddress m_address;
    bool m_valid = false;
};

// A fault reply element text for the table case of the tests.
QString xmlEscaped(const QString &text);

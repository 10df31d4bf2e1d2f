// SNMP agent settings and their rules.
#include "manager/service/snmp.h"

#include <QDebug>

QHostAddress hostFromText(const QString &text)
{
    if (text.contains(QLatin1String("localhost"), Qt::CaseInsensitive))
        return QHostAddress(QHostAddress::LocalHost);
    return QHostAddress(text.trimmed());
}

SNMP::SNMP(QObject *parent)
    : QObject(parent)
{ }

void SNMP::hostSetListenPort(uint port)
{
    if (port == listenPort)
        return;
    qInfo().noquote() << "Set SNMP Receiving port" << port;
    listenPort = port;
}

void SNMP::hostSetTrapPort(uint port)
{
    trapPort = port;
    qInfo().noquote() << "Set SNMP Trap send Port" << port;
}

void SNMP::hostSet(int index, const QString &address)
{
    const QHostAddress host = hostFromText(address);
    if (host.isNull())
        return;
    if (index >= 0 && index < hostAddresses.size()) {
        hostAddresses[index] = host;
        qInfo().noquote() << "Set SNMP Server" << host.toString();
    } else {
        hostAddresses.append(host);
        qInfo().noquote() << "Add SNMP Server" << host.toString();
    }
    if (trapPort == 0)
        hostSetTrapPort(162);
}

void SNMP::hostRemove(int index)
{
    if (index >= 0 && index < hostAddresses.size()) {
        qInfo().noquote() << "Removing SNMP Server" << hostAddresses.at(index).toString();
        hostAddresses.removeAt(index);
    }
    if (hostAddresses.isEmpty())
        trapPort = 0;
}

bool SNMP::hostsOk() const
{
    return (trapPort == 0 || !hostAddresses.isEmpty()) && (listenPort != 0 || trapPort != 0);
}

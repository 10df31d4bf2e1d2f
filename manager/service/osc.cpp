// OSC bridge settings and their rules.
#include "manager/service/osc.h"

#include <QDebug>

#include "manager/service/snmp.h"

OSC::OSC(QObject *parent)
    : QObject(parent)
{ }

void OSC::inPortSet(uint port)
{
    if (port == inPort)
        return;
    qInfo().noquote() << "Set OSC Receiving port" << port;
    inPort = port;
}

void OSC::hostSet(int index, const QString &address, uint port)
{
    const QHostAddress host = hostFromText(address);
    if (host.isNull() || port == 0)
        return;
    if (index >= 0 && index < hostAddresses.size()) {
        hostAddresses[index] = host;
        hostPorts[index] = port;
        qInfo().noquote() << "Set OSC Target" << host.toString() << port;
    } else {
        hostAddresses.append(host);
        hostPorts.append(port);
        qInfo().noquote() << "Add OSC Target" << host.toString() << port;
    }
}

void OSC::hostRemove(int index)
{
    if (index < 0 || index >= hostAddresses.size())
        return;
    qInfo().noquote() << "Removing OSC target" << hostAddresses.at(index).toString()
                      << hostPorts.at(index);
    hostAddresses.removeAt(index);
    hostPorts.removeAt(index);
}

bool OSC::hostsOk() const
{
    return inPort != 0 || !hostAddresses.isEmpty();
}

// The manager's side of the SNMP agent: creating it, the values it answers, the commands a Set
// gives and the status traps.
#include <QCoreApplication>
#include <QDebug>
#include <QSysInfo>

#include "app/main/link/remoteparameterframe.h"
#include "foundation/bus/multicastsocketserver.h"
#include "manager/service/manager.h"
#include "manager/service/snmp.h"

void Manager::snmpCreate()
{
    if (snmp)
        return;
    snmp = new SNMP(this);
    snmp->vbSet(SNMP::kAgentAddress, nicAddress.toIPv4Address());
    const QString descr = QSysInfo::prettyProductName() + QLatin1Char(' ') + QSysInfo::kernelType()
        + QLatin1Char(' ') + QSysInfo::kernelVersion();
    snmp->vbSet(SNMP::kDescr,
        (QCoreApplication::applicationName() + QLatin1String(" on ") + descr)
            .toLocal8Bit()
            .constData());
    snmp->vbSet(SNMP::kSysName, QSysInfo::machineHostName().toLocal8Bit().constData());
    snmp->setBindAddress(listenAddress);
    snmp->community = snmpCommunity;
    snmp->writeCommunity = snmpWriteCommunity;
    connect(snmp, &SNMP::getValue, this, &Manager::snmpGet, Qt::DirectConnection);
    connect(snmp, &SNMP::setValue, this, &Manager::snmpSet, Qt::DirectConnection);
    snmp->instanceServed = [this](uint instanceNr) { return snmpInstance(instanceNr) != nullptr; };
    for (const uint key :
        { SNMP::kStatus, SNMP::kLastConnected, SNMP::kJitter, SNMP::kName, SNMP::kRecordWord })
        snmp->vbAdd(key, true);
    snmp->vbAdd(SNMP::kConnect, false);
}

void Manager::snmpSetCommunities(const QByteArray &read, const QByteArray &write)
{
    snmpCommunity = read.isEmpty() ? QByteArray("public") : read;
    snmpWriteCommunity = write;
    if (snmp) {
        snmp->community = snmpCommunity;
        snmp->writeCommunity = snmpWriteCommunity;
    }
}

TK_Instance *Manager::snmpInstance(uint instanceNr)
{
    if (instanceNr > 0xFFFF)
        return nullptr;
    TK_Instance *record = instance(instanceNrFromTki(int(instanceNr)));
    return record && record->emberPort > 0 ? record : nullptr;
}

void Manager::snmpRefresh(const TK_Instance *record)
{
    snmp->vbSet(SNMP::kStatus, record ? uint(record->status) : 0u);
    snmp->vbSet(SNMP::kLastConnected, record ? record->lastConnectedTo : "");
    snmp->vbSet(SNMP::kJitter, record ? uint(record->jitterWord) : 0u);
    snmp->vbSet(SNMP::kName, record ? record->name : "");
    snmp->vbSet(SNMP::kRecordWord, record ? uint(record->recordWord213) : 0u);
}

void Manager::snmpGet(uint instanceNr, uint key)
{
    if (!snmp || key < SNMP::kStatus || key > SNMP::kRecordWord || key == SNMP::kConnect)
        return;
    snmpRefresh(snmpInstance(instanceNr));
}

void Manager::snmpSet(uint instanceNr, uint key, uint value)
{
    if (!snmp)
        return;
    TK_Instance *record = snmpInstance(instanceNr);
    if (!record)
        return;
    if (key != SNMP::kConnect) {
        qWarning().noquote()
            << QStringLiteral("%1|unsupported snmp command nr %2").arg(instanceNr).arg(key);
        return;
    }
    qInfo().noquote() << QStringLiteral("%1|snmpSet %2 %3").arg(instanceNr).arg(key).arg(value);
    const uint id = instanceNrFromTki(int(instanceNr));
    const RemoteParameterId command
        = value != 0 ? RemoteParameterId::Accept : RemoteParameterId::Disconnect;
    for (auto it = busClients.cbegin(); it != busClients.cend(); ++it) {
        if (it.value() == id && bus)
            bus->sendDataTo(it.key(), RemoteParameterFrame(command, 0).encode());
    }
    snmp->vbSet(SNMP::kConnect, value);
}

void Manager::snmpSendTrap(uint id)
{
    if (!snmp)
        return;
    const TK_Instance *record = instance(id);
    if (!record || record->emberPort <= 0)
        return;
    snmpRefresh(record);
    snmp->trapSend(record->instanceNr);
}

void Manager::snmpSendTraps()
{
    if (!snmp)
        return;
    const QList<uint> ids = instances.keys();
    for (const uint id : ids) {
        const TK_Instance *record = instance(id);
        if (record && record->busClient != 0)
            snmpSendTrap(id);
    }
}

void Manager::snmpRemoveHost(int index)
{
    if (!snmp)
        return;
    snmp->hostRemove(index);
    if (!snmp->hostsOk()) {
        delete snmp;
        snmp = nullptr;
    }
}

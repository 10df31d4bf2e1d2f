// The manager's instance table, instance ids and numbers, network interface and logging glue.
#include "manager/service/manager.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>
#include <QTimer>

#include "app/main/link/instancepipecommand.h"
#include "foundation/bus/multicastsocketserver.h"
#include "manager/service/emberserver.h"
#include "manager/service/logging.h"
#include "manager/service/osc.h"
#include "manager/service/processlauncher.h"
#include "manager/service/snmp.h"

// Keeps the table of instances, each under a path-derived id and a display number counted from 0,
// and ties it to the network services. Creating an instance gives it an Ember+ provider whose
// requests come back to the manager, and puts a guarded one in the start queue. Deleting it undoes
// this in a fixed order: message over the bus, wait, process stop, provider shutdown, then the
// record. The SNMP agent and the OSC bridge are created when a setting first needs them and follow
// the listen address chosen here. The numbers must stay dense, so deletion and replacement both
// adjust nextInstanceNr.
QSettings *iniSettings = nullptr;

namespace {

// The one spelling of a setup file's path: the canonical path of the file, or of its folder
// when the file does not exist (yet), else the cleaned absolute path.
QString canonicalSetupPath(const QString &path)
{
    // canonicalFilePath() is empty for a file that does not exist, which is what leads to the two
    // fallbacks. With an existing folder /cfg and no new.ini in it, "/cfg/./new.ini" becomes
    // "/cfg/new.ini".
    const QFileInfo info(path);
    const QString file = info.canonicalFilePath();
    if (!file.isEmpty())
        return file;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (!folder.isEmpty())
        return folder + QLatin1Char('/') + info.fileName();
    return QDir::cleanPath(info.absoluteFilePath());
}

} // namespace

// The log connections come first so that status signals raised while the settings are read already
// reach the log. commPipeInit takes the bus key from iniSettings, so that object must exist before
// a Manager is built.
Manager::Manager(QObject *parent)
    : QObject(parent)
{
    logging = new Logging(this);
    connect(this, &Manager::StatusMessage, logging, &Logging::infoShowMessage);
    connect(this, &Manager::StatusUpdate, logging, &Logging::infoUpdate);
    qInfo() << "******************Starting Program";
    settingsRead();
    qInfo().noquote() << "Path to executable" << exePath;
    // --- begin instance processes and manager link
    commPipeInit();
    watchdogTimer = new QTimer(this);
    connect(watchdogTimer, &QTimer::timeout, this, &Manager::watchdogOnTimer);
    watchdogTimer->start(1000);
    // --- end instance processes and manager link
}

// The settings are written while the table is still full, and the instances are removed while the
// bus still exists, because instanceDelete sends the terminate message over it.
Manager::~Manager()
{
    qInfo() << "Quiting Manager";
    settingsWrite();
    // A copy of the keys, since instanceDelete erases from the map being walked.
    const QList<uint> ids = instances.keys();
    for (const uint id : ids)
        instanceDelete(id, false);
    qInfo() << "******************Program Quit";
    Logging::jSync();
    // The bus runs in its own thread: deleted here (it joins its thread), not later from its
    // thread's event loop, where the manager's own deletion would delete it a second time.
    delete bus;
    bus = nullptr;
    delete tkmaSettings;
    delete snmp;
    delete osc;
}

// Two maps hold the same pairs in both directions: one finds the id of a known path, the other
// tells whether an id is taken. Deleting an instance leaves its pair in place, so the same file
// gets the same id again during this run.
uint Manager::instanceUIUD(const QString &path)
{
    const QString canonical = canonicalSetupPath(path);
    const auto known = m_idOfPath.constFind(canonical);
    if (known != m_idOfPath.constEnd())
        return known.value();
    // The index starts from the hash of the path's letters and digits, lower-cased; a taken
    // index (another file, or 0) moves on to the next free one.
    QString letters = canonical;
    letters.remove(QRegularExpression(QStringLiteral("[^a-zA-Z0-9]")));
    // "/a/B-1.ini" and "/a/b1.ini" both reduce to "ab1ini" and so start from the same hash; the
    // second one asked for gets the next free id. The fixed seed 0 keeps the start independent of
    // Qt's per-process hash seed.
    uint id = uint(qHash(letters.toLower(), 0));
    // The increment may wrap round to 0, which is skipped too, because 0 means "no instance" to
    // the callers.
    while (id == 0 || m_pathOfId.contains(id))
        ++id;
    m_idOfPath.insert(canonical, id);
    m_pathOfId.insert(id, canonical);
    return id;
}

void Manager::instanceCreate(uint id, const QString &program, const QString &setupPath,
    int emberPort, int inactivityTime, int flags)
{
    // Must be asked before the next line, since operator[] inserts an empty record for an unknown
    // id.
    const bool known = instances.contains(id);
    TK_Instance &record = instances[id];
    record.exePath = program;
    record.setupPath = setupPath;
    record.emberPort = emberPort;
    record.inactivityTime = inactivityTime;
    record.flags = flags;
    // A known id keeps its number, cache, provider and process; beyond the fields set above only
    // its status line is refreshed.
    if (known) {
        windowUpdate(id);
        return;
    }
    record.resetCache();
    // Normally the table's former size: with numbers 0 to 2 in use the new record gets 3.
    // instanceReplace sets nextInstanceNr beforehand to hand on a freed number instead.
    record.instanceNr = quint16(nextInstanceNr++);
    qInfo().noquote() << QStringLiteral("%1|%2 %3 %4 %5 %6 %7 %8")
                             .arg(record.instanceNr)
                             .arg(tr("Adding Instance"), program, setupPath, tr("Ember port:"))
                             .arg(emberPort)
                             .arg(tr("Timeout:"))
                             .arg(inactivityTime);
    // --- begin Ember+ provider
    record.ember = new EmberServer(this);
    // Connected before the socket is opened, so that messages from opening it are not lost. Values
    // set by a consumer go straight to instanceDataSend with the instance id.
    connect(record.ember, &EmberServer::emberSendToInstance, this, &Manager::instanceDataSend);
    connect(record.ember, &EmberServer::emberClientAdded, this, &Manager::clientAdded);
    connect(record.ember, &EmberServer::emberClientRemoved, this, &Manager::clientRemoved);
    connect(record.ember, &EmberServer::emberInfo, this, &Manager::StatusMessage);
    record.ember->instanceId = id;
    // With port 0 the provider exists with its tree but opens no socket here. An instance that
    // connected by itself starts this way and gets its port from its first start record.
    if (emberPort != 0)
        record.ember->emberSocketInit(emberPort);
    // --- end Ember+ provider
    oscCopyTree(&record.ember->tree, QString());
    // --- begin instance processes and manager link
    if (flags & TK_Instance::kGuarded)
        processEnque(id);
    windowUpdate(id);
    // --- end instance processes and manager link
}

// The iterator stays in use down to the erase, so nothing called in between may remove this record
// from the table.
quint16 Manager::instanceDelete(uint id, bool renumber)
{
    const auto it = instances.find(id);
    if (it == instances.end())
        return quint16(nextInstanceNr);
    // Set only when the message really went out; without a bus there is nothing to wait for.
    bool terminated = false;
    for (auto client = busClients.begin(); client != busClients.end(); ++client) {
        if (client.value() == id) {
            terminated = bus != nullptr;
            if (bus)
                bus->sendDataTo(client.key(),
                    QByteArray(instancePipeCommandText(InstancePipeCommand::Terminate)));
            // Erasing invalidates the loop's iterator, so the loop must end here.
            busClients.erase(client);
            break;
        }
    }
    // --- begin instance processes and manager link
    if (terminated) {
        // An instance told "TKTERMINATE" sends its last record and quits by itself; it is
        // given up to 2000 ms for that before a guarded one is signalled, and so that a manager
        // that quits does not leave before the message is out.
        if (it->process && it->process->state() != QProcess::NotRunning) {
            // Blocks the calling thread until the process ends or the time is up.
            it->process->waitForFinished(2000);
        } else if (tk::proc::runsProgram(it->pid, it->exePath)) {
            // Without a running launcher of its own the manager has just a pid. It is first
            // checked to belong to the instance's program, since the system may have reused the
            // number, and is then polled every 5 ms.
            QElapsedTimer waited;
            waited.start();
            while (tk::proc::isAlive(it->pid) && waited.elapsed() < 2000)
                QThread::msleep(5);
        }
    }
    if (it->flags & TK_Instance::kGuarded)
        processStop(id, false);
    startQueue.removeAll(id);
    if (MacProcess *process = it->process) {
        // A launcher outlives its record only until its process has ended.
        process->disconnect(this);
        // A process that has already ended emits no further finished signal, so its launcher is
        // scheduled for deletion directly.
        if (process->state() == QProcess::NotRunning)
            process->deleteLater();
        else
            connect(process, &QProcess::finished, process, &QObject::deleteLater);
    }
    // --- end instance processes and manager link
    // --- begin Ember+ provider
    if (EmberServer *ember = it->ember) {
        // It stops listening now; it goes once the event loop runs again, since a consumer's
        // Restart may have brought us here from inside its own call.
        it->ember = nullptr;
        ember->emberSocketShutdown();
        ember->disconnect(this);
        ember->deleteLater();
    }
    // --- end Ember+ provider
    const quint16 number = it->instanceNr;
    instances.erase(it);
    // Right for a table without gaps. When renumber is false a gap can remain, which
    // instanceReplace closes with the returned number.
    nextInstanceNr = int(instances.size());
    if (renumber) {
        // Runs after the erase, so the size it checks no longer counts the removed record. The
        // numbers have already moved when StatusRemove is emitted.
        instanceReTKI(number);
        emit StatusRemove(number);
    }
    return number;
}

void Manager::instanceReplace(uint oldId, uint newId, const QString &program,
    const QString &setupPath, int emberPort, int inactivityTime, int flags)
{
    // Replacing number 1 of three: the delete returns 1, which overwrites the 2 it had stored; the
    // new record takes 1, and the last line sets the next number back to 3. An unknown oldId
    // returns the next free number, so the call then simply adds an instance.
    nextInstanceNr = instanceDelete(oldId, false);
    instanceCreate(newId, program, setupPath, emberPort, inactivityTime, flags);
    nextInstanceNr = int(instances.size());
}

void Manager::instanceRemoveAll()
{
    const QList<uint> ids = instances.keys();
    // Renumbering is on here, so StatusRemove is emitted for every instance removed.
    for (const uint id : ids)
        instanceDelete(id, true);
    // Also drops members that never named an instance; they are held with id 0, which no deletion
    // matches.
    busClients.clear();
    nextInstanceNr = 0;
    delete snmp;
    // Nulled because the setters create a new agent or bridge when they find none.
    snmp = nullptr;
    delete osc;
    osc = nullptr;
}

void Manager::instanceReTKI(int removed)
{
    // After removing number 2 of three the size is 2, so there is nothing above it to move. After
    // removing number 1 the check passes and the record numbered 2 becomes 1.
    if (removed < 0 || removed >= int(instances.size()))
        return;
    for (TK_Instance &record : instances) {
        if (record.instanceNr > removed)
            --record.instanceNr;
    }
}

// A linear search. The result 0 is unambiguous because instanceUIUD never hands it out.
uint Manager::instanceNrFromTki(int instanceNr) const
{
    for (auto it = instances.cbegin(); it != instances.cend(); ++it) {
        if (it->instanceNr == instanceNr)
            return it.key();
    }
    return 0;
}

// The pointer refers into the map, so it must not be kept beyond the record's deletion.
TK_Instance *Manager::instance(uint id)
{
    const auto it = instances.find(id);
    return it == instances.end() ? nullptr : &it.value();
}

// Several codes share one result: -1 and -100 both give 1, while 2 and codes not listed, such as
// -4, give 0. A change of code is therefore not always a change of status.
int Manager::instanceMapStatus(int signalCode)
{
    switch (signalCode) {
    case 0:
        return 7;
    case 1:
        return 5;
    case 2:
        return 0;
    case 3:
        return 3;
    case 4:
        return 8;
    case 5:
        return 9;
    case -1:
    case -100:
        return 1;
    default:
        return 0;
    }
}

bool Manager::setListenAddress(const QHostAddress &address)
{
    // Called even when listenAddress is already equal, since the providers keep an address of
    // their own; a change of either one counts.
    const bool providers = EmberServer::setNICaddress(address);
    if (listenAddress == address)
        return providers;
    listenAddress = address;
    return true;
}

void Manager::setNetWorkNIC(int index)
{
    nicIndex = index > 0 ? index : 0;
    const QNetworkInterface nic = QNetworkInterface::interfaceFromIndex(nicIndex);
    const QList<QNetworkAddressEntry> entries
        = nicIndex > 0 && nic.isValid() ? nic.addressEntries() : QList<QNetworkAddressEntry>();
    // All entries are searched for an IPv4 address before any IPv6 address is considered, whatever
    // order the interface lists them in.
    for (const QNetworkAddressEntry &entry : entries) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
            nicAddress = entry.ip();
            // The sockets are opened again only after a real change, so choosing the same
            // interface twice does not disturb them.
            if (setListenAddress(nicAddress))
                instancesReInitNetwork();
            return;
        }
    }
    for (const QNetworkAddressEntry &entry : entries) {
        if (entry.ip().protocol() == QAbstractSocket::IPv6Protocol
            && entry.dnsEligibility() != QNetworkAddressEntry::DnsEligible
            && !entry.ip().toString().startsWith(QLatin1Char('f'))) {
            nicAddress = entry.ip();
            if (setListenAddress(nicAddress))
                instancesReInitNetwork();
            return;
        }
    }
    nicIndex = 0;
    // The default interface listens on any address, yet nicAddress still needs a concrete one to
    // show and to give to the SNMP agent. The null check makes the first run look for it although
    // listenAddress already starts as any address.
    if (setListenAddress(QHostAddress(QHostAddress::Any)) || nicAddress.isNull()) {
        const QList<QHostAddress> all = QNetworkInterface::allAddresses();
        for (const QHostAddress &address : all) {
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLinkLocal()
                && !address.isLoopback()) {
                nicAddress = address;
                break;
            }
        }
        instancesReInitNetwork();
    }
}

NetworkList Manager::getNetWorkList() const
{
    NetworkList list;
    list.items.append({ QStringLiteral("Default"), -1 });
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &nic : all) {
        const auto f = nic.flags();
        if (nic.addressEntries().isEmpty() || !f.testFlag(QNetworkInterface::IsUp)
            || !f.testFlag(QNetworkInterface::IsRunning)
            || f.testFlag(QNetworkInterface::IsLoopBack)
            || f.testFlag(QNetworkInterface::IsPointToPoint)
            || nic.type() == QNetworkInterface::Ppp)
            continue;
        QString text = nic.humanReadableName();
        switch (nic.type()) {
        case QNetworkInterface::Virtual:
            text += QLatin1String(" , Virtual");
            break;
        case QNetworkInterface::Ethernet:
            text += QLatin1String(" , LAN");
            break;
        case QNetworkInterface::Wifi:
            text += QLatin1String(" , WIFI");
            break;
        case QNetworkInterface::Ieee80216:
            text += QLatin1String(" , WiMAX");
            break;
        case QNetworkInterface::Ieee1394:
            text += QLatin1String(" , FireWire");
            break;
        default:
            break;
        }
        // Taken before the append, so the present size is the row this interface is about to get:
        // 1 for the first, after "Default". When the chosen interface is not listed, row 0 stays
        // selected.
        if (nic.index() == nicIndex)
            list.selected = int(list.items.size());
        list.items.append({ text, nic.index() });
    }
    return list;
}

// Makes the providers, the agent and the bridge take up the current addresses, so both
// listenAddress and nicAddress have to be set before the call.
void Manager::instancesReInitNetwork()
{
    for (TK_Instance &record : instances) {
        if (record.ember)
            record.ember->emberSocketInit(record.emberPort);
    }
    qInfo().noquote() << "My IP" << nicAddress.toString();
    if (snmp) {
        snmp->vbSet(SNMP::kAgentAddress, nicAddress.toIPv4Address());
        snmp->setBindAddress(listenAddress);
    }
    if (osc)
        osc->setBindAddress(listenAddress);
}

void Manager::oscCreate()
{
    if (osc)
        return;
    osc = new OSC(this);
    osc->bindAddress = listenAddress;
    connect(osc, &OSC::oscSendToInstance, this, &Manager::oscInstanceDataSend);
    OSC *bridge = osc;
    // The bridge is the context object, so this connection ends with it and the captured pointer
    // is not used after its deletion.
    connect(this, &Manager::oscUpdate, bridge,
        [bridge](int instanceNr, int parameterId, int value, const QByteArray &data) {
            bridge->oscSendTo(uint(instanceNr), parameterId, value, data);
        });
    // The tree of the instance with the lowest id.
    if (!instances.isEmpty() && instances.first().ember)
        oscCopyTree(&instances.first().ember->tree, QString());
}

void Manager::oscCopyTree(EmberServer::__SampleNode *node, const QString &prefix)
{
    // The prefix tells a root call from a recursive one. Recursive calls bring a path and so pass
    // this check although the table is already filling.
    if (!osc || !node || (prefix.isEmpty() && !osc->params.isEmpty()))
        return;
    for (const auto &child : node->children) {
        // A parameter "gain" inside a node "audio" under the root gets the path "/audio/gain".
        const QString path
            = prefix + QLatin1Char('/') + QString::fromUtf8(child->contents.identifier);
        const tk::ember::GlowContents &c = child->contents;
        OSC::__PARAM param;
        param.id = quint32(child->id);
        param.path = path;
        if (child->kind == EmberServer::kFunction) {
            param.kind = 'C';
            param.writable = true;
            // A function is typed by its first argument alone, and as 'N' when it takes none.
            param.type = c.arguments.isEmpty() ? 'N' : OSC::typeTag(int(c.arguments.at(0).type));
            osc->parameterAdd(param);
        } else if (child->kind == EmberServer::kParameter) {
            param.kind = 'P';
            param.type = OSC::typeTag(int(c.value.type));
            param.writable = c.access > tk::ember::kAccessRead;
            osc->parameterAdd(param);
        } else {
            oscCopyTree(child.get(), path);
        }
    }
}

void Manager::snmpSetListenPort(uint port)
{
    // Port 0 does not create an agent, but it is passed on to one that exists.
    if (!snmp && port != 0)
        snmpCreate();
    if (snmp)
        snmp->hostSetListenPort(port);
}

void Manager::snmpSetTrapPort(uint port)
{
    if (!snmp && port != 0)
        snmpCreate();
    if (snmp) {
        snmp->hostSetTrapPort(port);
        // Sends the present state at once, so the hosts need not wait for the next status change.
        snmpSendTraps();
    }
}

void Manager::snmpSetHost(int index, const QString &address)
{
    snmpCreate();
    snmp->hostSet(index, address);
    snmpSendTraps();
}

uint Manager::snmpListenPort() const
{
    return snmp ? snmp->listenPort : 0;
}

uint Manager::snmpTrapPort() const
{
    return snmp ? snmp->trapPort : 0;
}

void Manager::oscSetInPort(uint port)
{
    oscCreate();
    osc->inPortSet(port);
}

void Manager::oscSetHost(int index, const QString &address, uint port)
{
    oscCreate();
    osc->hostSet(index, address, port);
}

void Manager::oscRemoveHost(int index)
{
    if (!osc)
        return;
    osc->hostRemove(index);
    // Reception goes on while a receiving port is set.
    if (osc->hostAddresses.isEmpty() && osc->inPort == 0) {
        // The pointer is nulled at once while the object goes later from the event loop, so a
        // setter called in between builds a new bridge.
        osc->deleteLater();
        osc = nullptr;
    }
}

void Manager::oscInstanceDataSend(int instanceNr, int id, int value, QByteArray data)
{
    if (instanceNr < 0) {
        // The keys are copied first because a Restart value makes instanceDataSend restart an
        // instance inside this loop.
        const QList<uint> ids = instances.keys();
        for (const uint each : ids)
            instanceDataSend(each, id, value, data);
        return;
    }
    // An unknown number yields id 0 and the value is dropped.
    if (const uint each = instanceNrFromTki(instanceNr))
        instanceDataSend(each, id, value, data);
}

void Manager::clientsForceUpdate(uint id)
{
    // After the reset the values of the next status record count as changed and are passed on
    // again, even those that are the same as before.
    if (TK_Instance *record = instance(id))
        record->resetCache();
}

void Manager::loggingUpdate()
{
    // The folder has to be set first, since SetLogging opens the file there.
    logging->logDir = logPath;
    logging->SetLogging();
}

void Manager::loggingSet(bool on)
{
    // Stored before loggingUpdate because SetLogging reads the level back from the INI file.
    if (iniSettings)
        iniSettings->setValue(QStringLiteral("LoggingLevel"), on ? 2 : 0);
    loggingUpdate();
}

void Manager::loggingOpenLoc()
{
    if (logging)
        Logging::loggingOpenLoc();
}

// The manager's core: the table of instances with their ids and numbers, the configuration
// files, the network interface choice and the logging glue.
#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "manager/service/emberserver.h"
#include "manager/service/tkinstance.h"

class Logging;
class MultiCastSocketServer;
class OSC;
class QSettings;
class QTimer;
class SNMP;

// The manager's INI file; created by the manager's window before the Manager and deleted after.
extern QSettings *iniSettings;

// One entry of the network interface list the window offers: the text, and the interface index
// (-1 for "Default").
struct NetworkChoice
{
    QString text;
    int index = -1;
};

struct NetworkList
{
    QList<NetworkChoice> items;
    int selected = 0; // the row of the chosen interface
};

// Everything runs on the GUI thread.
//
// Instance identity: an instance is its setup file, named by its canonical absolute path (a
// symbolic link or "./" reach the same file) and compared exactly. The 32-bit instance id is
// an index for that path, handed out once per run: two different files never share an id,
// even when their names differ only in case or punctuation.
class Manager : public QObject
{
    Q_OBJECT

public:
    explicit Manager(QObject *parent = nullptr);
    // Writes the INI file and removes every instance (without renumbering).
    ~Manager() override;

    // The id of the instance whose setup file is at path (relative paths from the current
    // folder); never 0.
    uint instanceUIUD(const QString &path);
    // Adds the instance, or updates program, setup path, port, time and flags of a known id
    // (which keeps its number and its passed-on values).
    void instanceCreate(uint id, const QString &program, const QString &setupPath, int emberPort,
        int inactivityTime, int flags);
    // Removes the instance; returns its number, or nextInstanceNr for an id not in the table.
    // With renumber, the higher numbers move down by one and StatusRemove is emitted.
    quint16 instanceDelete(uint id, bool renumber);
    // Removes oldId (keeping its number for the new record) and creates newId.
    void instanceReplace(uint oldId, uint newId, const QString &program, const QString &setupPath,
        int emberPort, int inactivityTime, int flags);
    // Removes every instance and the SNMP and OSC settings.
    void instanceRemoveAll();
    // Moves every number above removed down by one.
    void instanceReTKI(int removed);
    // The id with that number, 0 when none.
    uint instanceNrFromTki(int instanceNr) const;
    // The record, null for an unknown id.
    TK_Instance *instance(uint id);
    // The Ember+ status enumeration index for a status record's signal code.
    static int instanceMapStatus(int signalCode);

    // Chooses the network interface by QNetworkInterface index; -1 and 0 (and an interface
    // without a usable address) mean the default interface and store 0.
    void setNetWorkNIC(int index);
    // The interfaces to choose from: "Default", then every interface that is up and running,
    // has addresses and is neither loopback nor point-to-point; the chosen one selected.
    NetworkList getNetWorkList() const;
    void instancesReInitNetwork();

    void snmpSetListenPort(uint port);
    void snmpSetTrapPort(uint port);
    void snmpSetHost(int index, const QString &address);
    uint snmpListenPort() const;
    uint snmpTrapPort() const;
    // The agent's communities: read ("public" when empty) and write (empty: Set refused).
    void snmpSetCommunities(const QByteArray &read, const QByteArray &write);
    // Removes the trap host at index; an agent left with nothing to do is deleted.
    void snmpRemoveHost(int index);
    // Sends the instance's status trap to every trap host; nothing without an agent, for an id
    // not in the table or for an instance without an Ember+ port. Called for each status change.
    void snmpSendTrap(uint id);
    // snmpSendTrap for every instance on the bus, in id order.
    void snmpSendTraps();
    void oscSetInPort(uint port);
    void oscSetHost(int index, const QString &address, uint port);
    // Removes the OSC target at index; a bridge left with neither a target nor a receiving port
    // is deleted.
    void oscRemoveHost(int index);
    // Fills the bridge's address table from an Ember+ tree: every function and parameter below
    // node, its path the prefix, "/" and its identifier. The table is built once per bridge:
    // a call for a tree root (empty prefix) does nothing when the table holds elements.
    void oscCopyTree(EmberServer::__SampleNode *node, const QString &prefix);

    // The INI file and the configuration file (.tkma).
    void settingsRead();
    void settingsWrite();
    // Switches to another configuration file: for an existing file, the .tkma of the same
    // base name beside it; otherwise path is a folder holding "<application name>.tkma". The
    // open file's own path changes nothing; an empty path reads the open file again.
    void path_to_tkma(const QString &path);
    void settingsReadTKMA();
    // Writes every configured instance, numbered 0, 1, 2 ... in instance number order; nothing
    // without an open configuration file.
    void settingsWriteTKMA();

    // Gives the instance's passed-on values their reset values.
    void clientsForceUpdate(uint id);

    // The file name of the open configuration, empty when none is open.
    QString tkmaFileName() const;

    QSettings *tkmaSettings = nullptr;
    MultiCastSocketServer *bus = nullptr;
    QString exePath;
    QString logPath;
    QMap<uint, TK_Instance> instances;
    QMap<quint16, uint> busClients;
    QList<uint> startQueue;
    quint32 flagWord = 0;
    Logging *logging = nullptr;
    QHostAddress nicAddress;
    SNMP *snmp = nullptr;
    QByteArray snmpCommunity = "public";
    QByteArray snmpWriteCommunity;
    OSC *osc = nullptr;
    int nicIndex = 0;
    int nextInstanceNr = 0;
    bool applyToEmber = true;
    bool applyToOsc = true;
    QList<int> filteredIds;

    // --- begin instance processes and manager link
    // The bus "TKMANAGERQT": hosts its hub, keyed by "System/BusKey" of the INI file.
    void commPipeInit();
    // Reads one status record of the instance; true when accepted.
    bool instanceDataReceive(uint id, const char *words, int size);
    // Passes one change on to Ember+, OSC and SNMP (as the signals below).
    void clientsUpdate(uint id, int parameterId, int value, const QByteArray &data = {});
    // The five columns of the status line for the signal code (none for -2).
    QStringList StatusPrepMessage(const TK_Instance &record, int code) const;
    void windowUpdate(uint id);
    void windowUpdate();

    void processEnque(uint id);
    void processCreate(uint id);
    void processStart(uint id);
    void processStop(uint id, bool force);
    void instanceMarkAlive(uint id);
    void instanceRestart(uint id);

    QTimer *watchdogTimer = nullptr;
    bool startInProgress = false;
    // Seconds a started instance may stay silent before the start queue moves on without it.
    int startWaitLimit = 30;
    // --- end instance processes and manager link

    // The address every instance's Ember+ provider listens on (any address by default).
    QHostAddress listenAddress { QHostAddress::Any };

signals:
    void doubleDetect();
    void StatusMessage(const QString &message);
    void StatusRemove(int instanceNr);
    void StatusUpdate(int instanceNr, const QString &line);
    void EditInstance(int row, int column);
    // --- begin instance processes and manager link
    // One changed value for the instance's Ember+ provider and for the OSC bridge (each only
    // when its filter lets the parameter through), and a connection status change for the SNMP
    // trap sender.
    void emberUpdate(uint id, int parameterId, int value, const QByteArray &data);
    void oscUpdate(int instanceNr, int parameterId, int value, const QByteArray &data);
    void statusTrap(uint id);
    // --- end instance processes and manager link

public slots:
    // The agent asks for the current values of instance instanceNr before it answers.
    void snmpGet(uint instanceNr, uint key);
    // A Set of the agent: key 6 sends the instance Accept (non-zero) or Disconnect (0).
    void snmpSet(uint instanceNr, uint key, uint value);
    void loggingUpdate();
    void loggingSet(bool on);
    void loggingOpenLoc();
    // A value received over OSC for instance number instanceNr, or for every instance (in id
    // order) when it is negative.
    void oscInstanceDataSend(int instanceNr, int id, int value, QByteArray data);

    // --- begin instance processes and manager link
    void processStartCascaded();
    void watchdogOnTimer();
    void instanceDataSend(uint id, int parameterId, int value, const QByteArray &data);
    void commPipeConnectedToServer();
    void commPipeMessageReceive(const QByteArray &data, quint16 sender);
    void commPipeMessageSend(const QByteArray &data, quint16 destination);
    void clientAdded(uint id, const QString &message);
    void clientRemoved(uint id, const QString &message);

private slots:
    void processStarted();
    void processFinished(int exitCode);
    void processChanged(QProcess::ProcessState state);
    void processError(QProcess::ProcessError error);
    // --- end instance processes and manager link

private:
    void snmpCreate();
    // The instance that instanceNr names when it has an Ember+ port, else null.
    TK_Instance *snmpInstance(uint instanceNr);
    void snmpRefresh(const TK_Instance *record);
    void oscCreate();
    // Stores the Ember+ listen address; true when it changed.
    bool setListenAddress(const QHostAddress &address);

    QHash<QString, uint> m_idOfPath;
    QHash<uint, QString> m_pathOfId;

    // --- begin instance processes and manager link
    // Stops the process of an instance the manager did not launch, by its reported pid, after
    // checking that the pid is still that program.
    void stopReportedProcess(TK_Instance &record, bool force);
    // The path a member reported with "TKPATH", taken once its "TKPID" shows it is the
    // program of that process.
    QHash<quint16, QString> m_reportedPath;
    uint m_startWaitId = 0; // the started instance the start queue waits for
    int m_startWaitTicks = 0;
    // --- end instance processes and manager link
};

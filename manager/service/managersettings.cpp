// The manager's INI file and its configuration file (.tkma): reading, writing and switching.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>

#include "app/main/link/remoteparameterid.h"
#include "manager/service/logging.h"
#include "manager/service/manager.h"
#include "manager/service/osc.h"
#include "manager/service/snmp.h"

namespace {

struct FilterKey
{
    const char *key;
    RemoteParameterId id;
};

// The parameters the filter can hold back, in the order of the file.
constexpr FilterKey kFilterKeys[] = {
    { "InfoConnTime", RemoteParameterId::ConnectionTime },
    { "InfoJitterIn", RemoteParameterId::PeakJitterIn },
    { "InfoJitterOut", RemoteParameterId::PeakJitterOut },
    { "InfoMicvu", RemoteParameterId::MicVu },
    { "InfoNetvu", RemoteParameterId::NetVu },
    { "InfoQualityIn", RemoteParameterId::QualityIn },
    { "InfoLivevu", RemoteParameterId::LiveVuValues },
    { "InfoDroperror", RemoteParameterId::DroppedPackets },
    { "InfoSeqerror", RemoteParameterId::SequenceErrors },
    { "InfoBuferror", RemoteParameterId::BufferUnderrun },
    { "InfoBufstatus", RemoteParameterId::BufferStatus },
};

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

QString numbered(const char *base, int k)
{
    // The first of a list has no number, the k-th following one k - 1.
    return k == 0 ? key(base) : key(base) + QString::number(k - 1);
}

// The default program: on macOS the application bundle, its name without " Manager"; elsewhere
// the TeskStudio program beside the manager's own.
QString defaultProgram()
{
    QString path = QCoreApplication::applicationFilePath();
    const qsizetype bundle = path.indexOf(QLatin1String(".app"));
    if (bundle < 0)
        return QCoreApplication::applicationDirPath() + QLatin1String("/TeskStudio");
    path = path.left(bundle) + QLatin1String(".app");
    path.replace(QLatin1String("TESK Studio Manager"), QLatin1String("TeskStudio"));
    return path;
}

} // namespace

void Manager::settingsRead()
{
    if (!iniSettings) {
        qWarning() << "Manager settings are not open";
        return;
    }
    // An empty value counts as none: the manager writes its program path back on quitting,
    // also when it found none, and the default must still apply at the next start.
    QString exe = iniSettings->value(QStringLiteral("Path_To_Exe")).toString();
    if (exe.isEmpty())
        exe = defaultProgram();
    const QFileInfo program(exe);
    if (!program.filePath().isEmpty() && program.exists())
        exePath = program.absoluteFilePath();

    QString log = iniSettings->value(QStringLiteral("Path_To_Log")).toString();
    if (log.isEmpty())
        log = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
            + QLatin1String("/TeskStudio-Logs/") + QCoreApplication::applicationName();
    const QFileInfo logFolder(log);
    if (logFolder.isDir()) {
        logPath = logFolder.absoluteFilePath();
        loggingUpdate();
    }

    const QFileInfo tkma(iniSettings->value(QStringLiteral("Path_To_TKMA")).toString());
    if (!tkma.filePath().isEmpty() && tkma.isFile())
        path_to_tkma(tkma.absoluteFilePath());
}

void Manager::settingsWrite()
{
    if (!iniSettings)
        return;
    iniSettings->setValue(QStringLiteral("Path_To_Exe"), exePath);
    iniSettings->setValue(QStringLiteral("Path_To_TKMA"), tkmaFileName());
    iniSettings->setValue(QStringLiteral("Path_To_Log"), logPath);
    iniSettings->sync();
}

QString Manager::tkmaFileName() const
{
    return tkmaSettings ? tkmaSettings->fileName() : QString();
}

void Manager::path_to_tkma(const QString &path)
{
    QString target = path;
    if (tkmaSettings) {
        const QString open = QFileInfo(tkmaSettings->fileName()).absoluteFilePath();
        if (!target.isEmpty() && QFileInfo(target).absoluteFilePath() == open)
            return;
        if (target.isEmpty())
            target = open;
        instanceRemoveAll();
        tkmaSettings->sync();
        delete tkmaSettings;
        tkmaSettings = nullptr;
    }
    if (target.isEmpty())
        return;

    const QFileInfo info(target);
    QString file;
    if (info.isFile())
        file = info.absolutePath() + QLatin1Char('/') + info.completeBaseName()
            + QLatin1String(".tkma");
    else
        file = info.absoluteFilePath() + QLatin1Char('/') + QCoreApplication::applicationName()
            + QLatin1String(".tkma");

    tkmaSettings = new QSettings(QFileInfo(file).absoluteFilePath(), QSettings::IniFormat);
    if (iniSettings)
        iniSettings->setValue(QStringLiteral("Path_To_TKMA"), tkmaSettings->fileName());
    settingsReadTKMA();
}

void Manager::settingsReadTKMA()
{
    if (!tkmaSettings)
        return;
    QSettings &s = *tkmaSettings;

    setNetWorkNIC(s.value(QStringLiteral("Options/EmberNetworkNIC"), -1).toInt());

    s.beginGroup(QStringLiteral("Instances"));
    const QString older = s.value(QStringLiteral("Path_To_Exe")).toString();
    if (!older.isEmpty() && QFileInfo::exists(older))
        exePath = older;
    // Every Instance<n> in the order of n: a file whose numbers have gaps still gives all of
    // its instances.
    QList<int> numbers;
    static const QRegularExpression instanceKey(QStringLiteral("^Instance(\\d+)$"));
    const QStringList keys = s.childKeys();
    for (const QString &k : keys) {
        const QRegularExpressionMatch m = instanceKey.match(k);
        bool ok = false;
        const int n = m.hasMatch() ? m.captured(1).toInt(&ok) : -1;
        if (ok)
            numbers.append(n);
    }
    std::sort(numbers.begin(), numbers.end());
    for (const int n : numbers) {
        const QString base = QStringLiteral("Instance%1").arg(n);
        const QString setup = s.value(base).toString();
        QString program = s.value(base + QLatin1String("_exe")).toString();
        if (program.isEmpty())
            program = exePath;
        if (exePath.isEmpty() && QFileInfo::exists(program))
            exePath = program;
        const uint id = instanceUIUD(setup);
        const int port = s.value(base + QLatin1String("_emberport"), 0).toInt();
        const int time = s.value(base + QLatin1String("_inactivitytime"), 0).toInt();
        const int autostart = s.value(base + QLatin1String("_autostart"), 1).toInt();
        int flags = TK_Instance::kConfigured;
        if (!QFileInfo::exists(setup) || !QFileInfo::exists(program))
            flags |= TK_Instance::kMissing;
        const int effective = autostart != 0 ? time : 0;
        if (effective != 0)
            flags |= TK_Instance::kGuarded;
        instanceCreate(id, program, setup, port, effective, flags);
    }
    s.endGroup();

    s.beginGroup(QStringLiteral("SNMP"));
    snmpSetCommunities(s.value(QStringLiteral("Community")).toString().toUtf8(),
        s.value(QStringLiteral("WriteCommunity")).toString().toUtf8());
    if (const uint port = s.value(QStringLiteral("ReceivePort"), 0).toUInt())
        snmpSetListenPort(port);
    if (const uint port = s.value(QStringLiteral("TrapSendPort"), 0).toUInt())
        snmpSetTrapPort(port);
    for (int k = 0;; ++k) {
        const QString host = s.value(numbered("ManagerIP", k)).toString();
        if (host.isEmpty())
            break;
        snmpSetHost(-1, host);
    }
    s.endGroup();

    s.beginGroup(QStringLiteral("OSC"));
    if (const uint port = s.value(QStringLiteral("ReceivePort"), 0).toUInt())
        oscSetInPort(port);
    for (int k = 0;; ++k) {
        const QString host = s.value(numbered("TargetIP", k)).toString();
        if (host.isEmpty())
            break;
        oscSetHost(-1, host, s.value(numbered("TargetPort", k), 0).toUInt());
    }
    s.endGroup();

    s.beginGroup(QStringLiteral("Filter"));
    applyToEmber = s.value(QStringLiteral("ApplyToEmber"), true).toBool();
    applyToOsc = s.value(QStringLiteral("ApplyToOsc"), true).toBool();
    filteredIds.clear();
    for (const FilterKey &f : kFilterKeys) {
        if (s.value(key(f.key), false).toBool())
            filteredIds.append(int(f.id));
    }
    s.endGroup();
}

void Manager::settingsWriteTKMA()
{
    if (!tkmaSettings)
        return;
    QSettings &s = *tkmaSettings;

    // Every instance the configuration or a wizard gave, guarded or not, in instance number
    // order and numbered without gaps, so that the reader finds each of them again.
    QList<const TK_Instance *> configured;
    for (const TK_Instance &record : qAsConst(instances)) {
        if (record.flags & (TK_Instance::kGuarded | TK_Instance::kConfigured))
            configured.append(&record);
    }
    std::sort(configured.begin(), configured.end(),
        [](const TK_Instance *a, const TK_Instance *b) { return a->instanceNr < b->instanceNr; });
    s.remove(QStringLiteral("Instances"));
    s.beginGroup(QStringLiteral("Instances"));
    for (int n = 0; n < configured.size(); ++n) {
        const TK_Instance &record = *configured.at(n);
        const QString base = QStringLiteral("Instance%1").arg(n);
        s.setValue(base, record.setupPath);
        s.setValue(base + QLatin1String("_exe"), record.exePath);
        s.setValue(base + QLatin1String("_inactivitytime"), record.inactivityTime);
        s.setValue(base + QLatin1String("_emberport"), record.emberPort);
    }
    s.endGroup();

    s.remove(QStringLiteral("SNMP"));
    if (snmp && snmp->hostsOk()) {
        s.beginGroup(QStringLiteral("SNMP"));
        if (snmp->listenPort != 0)
            s.setValue(QStringLiteral("ReceivePort"), snmp->listenPort);
        if (snmp->trapPort != 0)
            s.setValue(QStringLiteral("TrapSendPort"), snmp->trapPort);
        for (int k = 0; k < snmp->hostAddresses.size(); ++k)
            s.setValue(numbered("ManagerIP", k), snmp->hostAddresses.at(k).toString());
        if (snmpCommunity != "public")
            s.setValue(QStringLiteral("Community"), QString::fromUtf8(snmpCommunity));
        if (!snmpWriteCommunity.isEmpty())
            s.setValue(QStringLiteral("WriteCommunity"), QString::fromUtf8(snmpWriteCommunity));
        s.endGroup();
    }

    s.remove(QStringLiteral("OSC"));
    if (osc && (osc->inPort != 0 || !osc->hostAddresses.isEmpty())) {
        s.beginGroup(QStringLiteral("OSC"));
        if (osc->inPort != 0)
            s.setValue(QStringLiteral("ReceivePort"), osc->inPort);
        for (int k = 0; k < osc->hostAddresses.size(); ++k) {
            s.setValue(numbered("TargetIP", k), osc->hostAddresses.at(k).toString());
            s.setValue(numbered("TargetPort", k), osc->hostPorts.at(k));
        }
        s.endGroup();
    }

    s.remove(QStringLiteral("Filter"));
    if (!filteredIds.isEmpty()) {
        s.beginGroup(QStringLiteral("Filter"));
        s.setValue(QStringLiteral("ApplyToEmber"), applyToEmber);
        s.setValue(QStringLiteral("ApplyToOsc"), applyToOsc);
        for (const FilterKey &f : kFilterKeys)
            s.setValue(key(f.key), filteredIds.contains(int(f.id)));
        s.endGroup();
    }

    s.setValue(QStringLiteral("Options/EmberNetworkNIC"), nicIndex);
    s.sync();
}

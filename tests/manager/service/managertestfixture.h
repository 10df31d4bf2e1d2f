// A manager core on a temporary INI file with a bus key of its own, so that tests running at
// the same time never meet on the bus; also made anew for every test function.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "app/main/link/instancestatusrecord.h"
#include "manager/service/emberserver.h"
#include "manager/service/logging.h"
#include "manager/service/manager.h"

namespace tk::test {

inline QByteArray randomBusKey()
{
    return QByteArray::number(10000000 + QRandomGenerator::global()->bounded(89999999));
}

struct ManagerFixture
{
    QTemporaryDir dir;
    QByteArray key = randomBusKey();
    std::unique_ptr<QSettings> ini;
    std::unique_ptr<Manager> manager;

    // Without a running watchdog timer unless asked: the tests call the tick themselves.
    void start(bool stopWatchdog = true)
    {
        QCoreApplication::setApplicationName(QStringLiteral("TESK Studio Manager"));
        ini = std::make_unique<QSettings>(
            dir.filePath(QStringLiteral("manager.ini")), QSettings::IniFormat);
        ini->setValue(QStringLiteral("System/BusKey"), QString::fromLatin1(key));
        iniSettings = ini.get();
        manager = std::make_unique<Manager>();
        if (stopWatchdog)
            manager->watchdogTimer->stop();
    }
    void stop()
    {
        manager.reset();
        iniSettings = nullptr;
        ini.reset();
    }
    QString path(const QString &name) const { return dir.filePath(name); }

    // The instance programs the manager starts inherit this environment: a home of their own in
    // the folder ("home", with a private run folder), offscreen.
    void giveInstancesAHome() const
    {
        const QString home = path(QStringLiteral("home"));
        QDir().mkpath(home + QStringLiteral("/run"));
        QFile::setPermissions(home + QStringLiteral("/run"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("HOME", home.toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", (home + QStringLiteral("/run")).toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
};

// A manager made anew for every test function (start in init, stop in cleanup), on a folder of
// its own that is also HOME (Documents, the default log folder's parent) with the user settings
// in "config". Used like the manager itself: m->oscSetInPort(...), m.get().
class ManagerUnderTest
{
public:
    enum Option {
        KeepWatchdog = 0x1, // the watchdog timer runs as in the program
        EmberOnLoopback = 0x2, // the instances' Ember+ providers listen on loopback only
        ListenOnLoopback = 0x4, // SNMP and OSC reception on loopback only
    };

    // False when the folder could not be made (for QVERIFY).
    bool start(int options = 0)
    {
        m_options = options;
        m_fx = std::make_unique<ManagerFixture>();
        if (!m_fx->dir.isValid())
            return false;
        qputenv("HOME", m_fx->dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_fx->path(QStringLiteral("config")).toUtf8());
        if (m_options & EmberOnLoopback)
            EmberServer::setNICaddress(QHostAddress(QHostAddress::LocalHost));
        m_fx->start(!(m_options & KeepWatchdog));
        if (m_options & ListenOnLoopback)
            m_fx->manager->listenAddress = QHostAddress(QHostAddress::LocalHost);
        return true;
    }
    // The manager, the logging it started and the folder; Ember+ on every interface again.
    void stop()
    {
        if (m_fx)
            m_fx->stop();
        Logging::jInit(0, QString());
        m_fx.reset();
        if (m_options & EmberOnLoopback)
            EmberServer::setNICaddress(QHostAddress(QHostAddress::Any));
    }
    // Ends the manager alone, as the program quits; the INI file and the folder stay.
    void quit() { m_fx->manager.reset(); }
    // A new manager on the same INI file, as after a restart of the program.
    void restart()
    {
        m_fx->manager.reset();
        m_fx->manager = std::make_unique<Manager>();
        if (!(m_options & KeepWatchdog))
            m_fx->manager->watchdogTimer->stop();
    }

    // An instance with the setup file name.tkup in the folder and a program that ends at once;
    // its Ember+ provider on emberPort (0: none). Its id.
    uint addInstance(const QString &name, int emberPort)
    {
        const QString setup = path(name + QLatin1String(".tkup"));
        const uint id = get()->instanceUIUD(setup);
        get()->instanceCreate(id, QStringLiteral("/usr/bin/true"), setup, emberPort, 0, 0);
        return id;
    }

    Manager *get() const { return m_fx ? m_fx->manager.get() : nullptr; }
    Manager *operator->() const { return get(); }
    Manager &operator*() const { return *get(); }
    QSettings *ini() const { return m_fx->ini.get(); }
    QString folder() const { return m_fx->dir.path(); }
    QString path(const QString &name) const { return m_fx->path(name); }

private:
    std::unique_ptr<ManagerFixture> m_fx;
    int m_options = 0;
};

// A record as an instance sends it: constants, station, name, signal.
inline InstanceStatusRecord statusRecord(int signal, int size = InstanceStatusRecord::kSize)
{
    namespace F = StatusRecordField;
    InstanceStatusRecord r;
    r.writeConstants(6, 4, 1);
    r.setNumber(F::signal, signal);
    r.setText(F::instanceName, QByteArrayLiteral("Studio A"));
    r.setText(F::stationName, QByteArrayLiteral("BBC"));
    if (size == r.size())
        return r;
    return *InstanceStatusRecord::fromBytes(r.bytes().left(size));
}

} // namespace tk::test

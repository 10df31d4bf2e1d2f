// A manager core on a temporary INI file with a bus key of its own, so that tests running at
// the same time never meet on the bus.
#pragma once

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "app/main/link/instancestatusrecord.h"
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

    // Without a running watchdog timer: the tests call the tick themselves.
    void start()
    {
        QCoreApplication::setApplicationName(QStringLiteral("TESK Studio Manager"));
        ini = std::make_unique<QSettings>(
            dir.filePath(QStringLiteral("manager.ini")), QSettings::IniFormat);
        ini->setValue(QStringLiteral("System/BusKey"), QString::fromLatin1(key));
        iniSettings = ini.get();
        manager = std::make_unique<Manager>();
        manager->watchdogTimer->stop();
    }
    void stop()
    {
        manager.reset();
        iniSettings = nullptr;
        ini.reset();
    }
    QString path(const QString &name) const { return dir.filePath(name); }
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

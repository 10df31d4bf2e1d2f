// libFuzzer harness: the manager's status record reader over arbitrary bytes as they come off
// the bus, against one instance's cache; every cached text must stay within its slot and the
// status line must still be built.
#include <QByteArray>
#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "manager/service/manager.h"

namespace {

void check(bool promise)
{
    if (!promise)
        std::abort();
}

template <size_t N> void ended(const char (&slot)[N])
{
    check(std::memchr(slot, 0, N) != nullptr);
}

struct Harness
{
    int argc = 1;
    char name[16] = "fuzz";
    char *argv[2] = { name, nullptr };
    QCoreApplication app { argc, argv };
    QTemporaryDir dir;
    QSettings ini { dir.filePath(QStringLiteral("manager.ini")), QSettings::IniFormat };
    Manager *manager = nullptr;
    uint id = 0;

    Harness()
    {
        // A bus of its own: a key no other program uses.
        ini.setValue(QStringLiteral("System/BusKey"),
            QString::number(10000000 + int(QCoreApplication::applicationPid() % 89999999)));
        iniSettings = &ini;
        manager = new Manager;
        manager->watchdogTimer->stop();
        const QString setup = dir.filePath(QStringLiteral("fuzz.tkup"));
        id = manager->instanceUIUD(setup);
        manager->instanceCreate(id, QStringLiteral("/usr/bin/true"), setup, 9000, 0, 0);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Harness h;
    if (size > 4096)
        return 0;
    const bool accepted
        = h.manager->instanceDataReceive(h.id, reinterpret_cast<const char *>(data), int(size));
    check(!accepted || size >= 1264);
    const TK_Instance *r = h.manager->instance(h.id);
    check(r != nullptr);
    ended(r->name);
    ended(r->recordFile);
    ended(r->recordTime);
    ended(r->lastConnectedTo);
    ended(r->sipUri);
    ended(r->destination);
    ended(r->version);
    ended(r->formatIn);
    ended(r->formatOut);
    ended(r->audioDriver);
    ended(r->audioInput);
    ended(r->audioOutput);
    ended(r->station);
    ended(r->warningMessage);
    ended(r->connectionTime);
    ended(r->playFile);
    ended(r->playTime);
    ended(r->stationRouting);
    ended(r->sipResponse);
    ended(r->textMessage);
    const QStringList line = h.manager->StatusPrepMessage(*r, r->signalCode);
    check(line.isEmpty() == (r->signalCode == -2) || line.size() == 5);
    return 0;
}

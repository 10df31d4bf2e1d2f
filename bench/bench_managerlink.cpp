// Benchmark of the manager's status record reader: records per second through
// instanceDataReceive for 32 instances, in steady state (nothing changed) and with the meters
// and counters changing in every record, as during a call.
#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/main/link/instancestatusrecord.h"
#include "manager/service/manager.h"

namespace {

namespace F = StatusRecordField;
constexpr int kInstances = 32;

struct Table
{
    QTemporaryDir dir;
    std::unique_ptr<QSettings> ini;
    std::unique_ptr<Manager> manager;
    std::vector<uint> ids;
    std::vector<InstanceStatusRecord> records;

    Table()
    {
        ini = std::make_unique<QSettings>(
            dir.filePath(QStringLiteral("manager.ini")), QSettings::IniFormat);
        ini->setValue(QStringLiteral("System/BusKey"),
            QString::number(20000000 + int(QCoreApplication::applicationPid() % 79999999)));
        iniSettings = ini.get();
        manager = std::make_unique<Manager>();
        manager->watchdogTimer->stop();
        for (int i = 0; i < kInstances; ++i) {
            const QString setup = dir.filePath(QStringLiteral("studio%1.tkup").arg(i));
            const uint id = manager->instanceUIUD(setup);
            manager->instanceCreate(id, QStringLiteral("/usr/bin/true"), setup, 9000 + i, 0, 0);
            ids.push_back(id);
            InstanceStatusRecord r;
            r.writeConstants(6, 4, 1);
            r.setNumber(F::signal, 1);
            r.setNumber(F::emberPort, 9000 + i);
            r.setNumber(F::inCodec, 22);
            r.setNumber(F::outCodec, 22);
            r.setText(F::instanceName, QStringLiteral("Studio %1").arg(i));
            r.setText(F::stationName, QByteArrayLiteral("Remote"));
            records.push_back(r);
        }
    }
    ~Table()
    {
        manager.reset();
        iniSettings = nullptr;
    }
};

Table &table()
{
    static Table t;
    return t;
}

void BM_recordsSteady(benchmark::State &state)
{
    Table &t = table();
    for (int i = 0; i < kInstances; ++i)
        t.manager->instanceDataReceive(t.ids[size_t(i)], t.records[size_t(i)].bytes().constData(),
            t.records[size_t(i)].size());
    for (auto _ : state) {
        for (int i = 0; i < kInstances; ++i) {
            const InstanceStatusRecord &r = t.records[size_t(i)];
            benchmark::DoNotOptimize(
                t.manager->instanceDataReceive(t.ids[size_t(i)], r.bytes().constData(), r.size()));
        }
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_recordsSteady);

void BM_recordsInCall(benchmark::State &state)
{
    Table &t = table();
    qint32 n = 0;
    for (auto _ : state) {
        ++n;
        for (int i = 0; i < kInstances; ++i) {
            InstanceStatusRecord &r = t.records[size_t(i)];
            r.setNumber(F::liveVu0, n);
            r.setNumber(F::droppedPackets, n);
            r.setRawBytes(F::micVu, QByteArray(1, char(2)) + QByteArray(2, char(n & 0x3F)));
            r.setText(F::connectedTime, QByteArray::number(n));
            benchmark::DoNotOptimize(
                t.manager->instanceDataReceive(t.ids[size_t(i)], r.bytes().constData(), r.size()));
        }
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_recordsInCall);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Building the player's file list of a folder of 1000 sound files: with the per-file records
// missing every file is measured from its headers, with them cached only the settings are read.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

#include <benchmark/benchmark.h>

#include "app/player/player.h"
#include "app/settings/settingsfile.h"
#include "foundation/ui/xplatform.h"
#include "ui_player.h"

namespace {

constexpr int kFiles = 1000;

struct Folder
{
    QTemporaryDir dir;
    QString music;
    std::unique_ptr<Player> player;

    Folder()
    {
        QStandardPaths::setTestModeEnabled(true);
        tk::settingsfile::applyApplicationNames();
        const QString ini = dir.filePath(QStringLiteral("studio.tkup"));
        QFile(ini).open(QIODevice::WriteOnly);
        tk::settingsfile::useInstanceFile(ini);
        platform.setInstanceSettings(&tk::settingsfile::inisettings(), dir.path());
        music = dir.filePath(QStringLiteral("Music"));
        QDir().mkpath(music);
        // 0.1 s of 16-bit stereo 48 kHz silence per file.
        const quint32 data = 4800 * 4;
        QByteArray wav("RIFF");
        const auto u32 = [&wav](quint32 v) { wav.append(reinterpret_cast<const char *>(&v), 4); };
        const auto u16 = [&wav](quint16 v) { wav.append(reinterpret_cast<const char *>(&v), 2); };
        u32(36 + data);
        wav.append("WAVEfmt ");
        u32(16);
        u16(1);
        u16(2);
        u32(48000);
        u32(48000 * 4);
        u16(4);
        u16(16);
        wav.append("data");
        u32(data);
        wav.append(QByteArray(int(data), '\0'));
        for (int i = 0; i < kFiles; ++i) {
            QFile f(music + QStringLiteral("/take %1.wav").arg(i, 4, 10, QLatin1Char('0')));
            if (f.open(QIODevice::WriteOnly))
                f.write(wav);
        }
        player = std::make_unique<Player>();
        player->addContainer(music);
    }
};

Folder &folder()
{
    static Folder f;
    return f;
}

void BM_ListUncached(benchmark::State &state)
{
    Folder &f = folder();
    for (auto _ : state) {
        state.PauseTiming();
        tk::settingsfile::inisettings().remove(QStringLiteral("Player/Files"));
        state.ResumeTiming();
        f.player->initPlayerTable(f.music);
    }
    state.SetItemsProcessed(state.iterations() * f.player->form()->PlayerTable->rowCount());
}
BENCHMARK(BM_ListUncached)->Unit(benchmark::kMillisecond);

void BM_ListCached(benchmark::State &state)
{
    Folder &f = folder();
    f.player->initPlayerTable(f.music);
    for (auto _ : state)
        f.player->initPlayerTable(f.music);
    state.SetItemsProcessed(state.iterations() * f.player->form()->PlayerTable->rowCount());
}
BENCHMARK(BM_ListCached)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    folder().player.reset();
    return 0;
}

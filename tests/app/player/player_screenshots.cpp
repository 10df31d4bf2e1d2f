// Pictures of the sound-file player as a new user would first use it, for review:
// player_screenshots <folder> writes player-*.png there (tools/screenshot-player.sh).
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/live/liveresources.h"
#include "app/player/player.h"
#include "app/player/playerwidget.h"
#include "foundation/ui/xplatform.h"
#include "tests/app/live/livefixture.h"
#include "ui_player.h"

namespace {

bool save(QWidget *w, const QString &folder, const char *name)
{
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
    const QString path
        = folder + QStringLiteral("/player-") + QLatin1String(name) + QStringLiteral(".png");
    const bool ok = w->grab().save(path);
    qInfo("%s %s", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

playerWidget *row(QTableWidget *table, int i)
{
    return static_cast<playerWidgetItem *>(table->item(i, 0))->widget();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: player_screenshots <folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir dir;
    if (!dir.isValid() || !livetest::useOwnSettings(dir))
        return 1;
    livetest::usePixelFont();
    // The image search paths the main window registers at start.
    tk::live::useBuiltInResources();
    platform.setInstanceSettings(&livetest::settings(), dir.path());
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl = livetest::makeController(log);

    // A music folder with a few recordings.
    const QString music = dir.filePath(QStringLiteral("Music/Morning Show"));
    QDir().mkpath(music);
    const char *const files[]
        = { "Intro jingle.wav", "News bed.wav", "Weather.wav", "Traffic update.wav", "Outro.wav" };
    int frames = 48000 * 7;
    for (const char *f : files) {
        livetest::writeWav(music + QLatin1Char('/') + QLatin1String(f), frames);
        frames += 48000 * 23;
    }

    int failures = 0;
    Player player;
    player.resize(603, 478);
    player.show();
    if (!QTest::qWaitForWindowExposed(&player))
        return 1;
    failures += !save(&player, out, "empty");

    // Add the folder, as "+" above the containers does.
    player.addContainer(music);
    failures += !save(&player, out, "folder");

    QTableWidget *table = player.form()->PlayerTable;
    // Renaming sorts the table again: keep the row, not its index.
    playerWidget *intro = row(table, 0);
    intro->setName(QStringLiteral("Station ID"));
    intro->setKey(QStringLiteral("F5"));
    intro->saveSettings();
    for (int i = 0; i < table->rowCount(); ++i)
        if (row(table, i)->name() == QLatin1String("News bed.wav"))
            row(table, i)->setTag(QStringLiteral("DarkKhaki"));
    for (int i = 0; i < table->rowCount(); ++i)
        if (row(table, i)->name() == QLatin1String("Weather.wav"))
            row(table, i)->setTag(QStringLiteral("SteelBlue"));
    failures += !save(&player, out, "aliased-tagged");

    // Pin the outro.
    for (int i = 0; i < table->rowCount(); ++i)
        if (row(table, i)->name() == QLatin1String("Outro.wav"))
            table->setCurrentCell(i, 0);
    player.on_AddPinned();
    failures += !save(&player, out, "pinned");

    // Play the aliased row, as the live panel reports it.
    for (int i = 0; i < table->rowCount(); ++i)
        if (row(table, i)->name() == QLatin1String("Station ID"))
            table->setCurrentCell(i, 0);
    player.form()->PlayLevel->setValue(-6);
    player.PlayerStarted();
    player.newPlayingSample(83456);
    failures += !save(&player, out, "playing");
    return failures == 0 ? 0 : 1;
}

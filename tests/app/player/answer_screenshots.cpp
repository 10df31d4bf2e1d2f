// Pictures of the answering machine for review: answer_screenshots <folder> writes answer-*.png
// there (tools/screenshot-answer.sh): the window as first opened, then with messages and a
// user's own greeting, switched on, with a message playing.
#include <QApplication>
#include <QDir>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/live/liveresources.h"
#include "app/player/answer.h"
#include "app/player/playerwidget.h"
#include "foundation/ui/xplatform.h"
#include "tests/app/live/livefixture.h"
#include "tests/app/player/answerfixture.h"
#include "ui_answer.h"

namespace {

// Lets the window settle for about 200 ms, ten rounds of event handling and a 20 ms wait, then
// renders it to a file. The folder must exist, since saving a pixmap does not create it; a failure
// is printed and returned.
bool save(QWidget *w, const QString &folder, const char *name)
{
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
    const QString path
        = folder + QStringLiteral("/answer-") + QLatin1String(name) + QStringLiteral(".png");
    const bool ok = w->grab().save(path);
    qInfo("%s %s", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

} // namespace

// Each picture builds on the state left by the one before, so the order of the steps matters. The
// exit code is 2 without a folder argument, 1 when the setup or a picture fails, otherwise 0.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: answer_screenshots <folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // Declared before the controller and the window, so it is destroyed after them and its files
    // last as long as they do.
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // The messages folder is in the music folder of a home of its own.
    QDir().mkpath(dir.filePath(QStringLiteral("home")));
    // Set before the window and the controller are made, so that paths derived from the home
    // folder lead into the temporary one.
    qputenv("HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("home/.config"))));
    if (!livetest::useOwnSettings(dir))
        return 1;
    livetest::usePixelFont();
    tk::live::useBuiltInResources();
    platform.setInstanceSettings(&livetest::settings(), dir.path());
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl = livetest::makeController(log);

    int failures = 0;
    Answer machine;
    answertest::PanelStandIn panel(ctl.get());
    answertest::wire(&machine, &panel, ctl.get());
    answertest::open(&machine, ctl.get());
    if (!QTest::qWaitForWindowExposed(&machine))
        return 1;
    // A failed picture only adds 1 to the count; the run goes on and still tries the others.
    failures += !save(&machine, out, "first");

    // Messages left by callers, and a greeting of the user's own.
    const QString messages = machine.messagesFolder();
    // Each file is 432000 frames longer than the last: 672000, 1104000, 1536000 and 1968000, so no
    // two messages have the same length.
    int frames = 48000 * 14;
    for (const char *f : { "26-12-18 09-14-02 Message.wav", "26-12-18 11-40-37 Message.wav",
             "26-12-19 07-55-10 Message.wav", "26-12-19 08-03-44 Message.wav" }) {
        livetest::writeWav(messages + QLatin1Char('/') + QLatin1String(f), frames);
        frames += 48000 * 9;
    }
    livetest::writeWav(
        machine.greetingsFolder() + QStringLiteral("/4-Holiday message.wav"), 48000 * 6);
    // The files were written after the window opened, so both tables are filled again from their
    // folders before a row is selected.
    machine.updateTable(messages, machine.form()->MessageTable);
    machine.updateTable(machine.greetingsFolder(), machine.form()->GreetingsTable);
    machine.form()->MessageTable->setCurrentCell(1, 0);
    failures += !save(&machine, out, "filled");

    // A click takes the same path as a user's press, signals included.
    machine.form()->pushON->click();
    failures += !save(&machine, out, "on");

    machine.form()->MessageTable->setCurrentCell(3, 0);
    // The playing state is set by calling the window directly, first the start and then a
    // position, with no playback started here.
    machine.PlayerStarted();
    machine.newPlayingSample(7321);
    failures += !save(&machine, out, "playing");
    return failures == 0 ? 0 : 1;
}

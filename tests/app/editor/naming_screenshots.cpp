// Pictures of the naming dialog (pattern and password mode) and of the import dialog for a
// dropped file, for review: naming_screenshots <folder> writes naming-*.png there
// (tools/screenshot-naming.sh).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "app/editor/choosename.h"
#include "app/live/liveresources.h"
#include "app/player/importfile.h"
#include "tests/app/live/livefixture.h"
#include "ui_choosename.h"
#include "ui_importfile.h"

namespace {

// Renders the naming dialog in two modes and the import dialog into PNG files. main first prepares
// temporary settings and a controller, then shows one dialog after the other and hands each to
// save, which lets events run for at least 200 ms before it grabs the widget. A failed save is
// counted and the next picture is still tried, while a failed setup step or a naming dialog that
// does not appear ends the program at once. The exit code is 0 only when no failure was counted.
bool save(QWidget *w, const QString &folder, const char *name)
{
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
    const QString path
        = folder + QStringLiteral("/naming-") + QLatin1String(name) + QStringLiteral(".png");
    const bool ok = w->grab().save(path);
    qInfo("%s %s", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: naming_screenshots <folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir dir;
    if (!dir.isValid() || !livetest::useOwnSettings(dir))
        return 1;
    livetest::usePixelFont();
    tk::live::useBuiltInResources();
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl = livetest::makeController(log);
    std::strcpy(ctl->stationProfile.stationName, "Studio B");
    int failures = 0;

    // The record name as the live panel asks for it.
    choosename pattern(nullptr, QStringLiteral("Choose file to record to..."),
        QStringLiteral("Project Name"), QStringLiteral("Morning Show"), QStringLiteral("%n_%b_%s"));
    pattern.SetComment(QStringLiteral("Construct a name for your new recordings:"));
    pattern.show();
    if (!QTest::qWaitForWindowExposed(&pattern))
        return 1;
    // save returns true on success, so the negated result adds 1 for a picture that could not be
    // written.
    failures += !save(&pattern, out, "pattern");
    pattern.hide();

    // A backup password, shown while the eye is held.
    choosename password(nullptr, QStringLiteral("Backup data"), QStringLiteral("Password"),
        QStringLiteral("correct horse"), QStringLiteral("pw"));
    password.SetComment(QStringLiteral("The backup is sealed with this password."));
    password.show();
    if (!QTest::qWaitForWindowExposed(&password))
        return 1;
    failures += !save(&password, out, "password");
    // The password is readable only while the button is down, so the picture has to be taken
    // between press and release.
    QTest::mousePress(password.form()->buttonShowPW, Qt::LeftButton);
    failures += !save(&password, out, "password-shown");
    QTest::mouseRelease(password.form()->buttonShowPW, Qt::LeftButton);
    password.hide();

    // A dropped sound file with the story option on.
    const QString song = dir.filePath(QStringLiteral("Interview with the mayor, part two.mp3"));
    QFile f(song);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    // The file stays empty: the dialog gets the path of an existing file, and no sound is needed
    // for the picture.
    f.close();
    ImportFile import;
    // Queued before askOptions because that call does not return until the dialog is answered; the
    // timer fires inside its event loop. Cancel is clicked whether or not the window appeared,
    // since otherwise the program would wait there for a user.
    QTimer::singleShot(0, &import, [&] {
        if (QTest::qWaitForWindowExposed(&import))
            failures += !save(&import, out, "import");
        else
            ++failures;
        import.form()->Cancel->click();
    });
    import.askOptions(song, dir.path(), true, false, false);
    return failures == 0 ? 0 : 1;
}

// Not a test: draws the log analyser on the fixture day (2 March 2026, 10:00 at 1 s per
// pixel) into <folder>/logviewer-day.png, and at 10 s per pixel into logviewer-zoomed-out.png.
// Run by tools/screenshot-logviewer.sh under Xvfb.
#include <QApplication>
#include <QCalendarWidget>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest>
#include <cstdio>

#include "app/live/logviewer.h"
#include "app/settings/settingsfile.h"
#include "foundation/ui/xplatform.h"
#include "logfixture.h"
#include "ui_logviewer.h"

namespace {

// A call of half an hour with statistics every second, so the rows have curves to show.
bool addCall(const QString &folder)
{
    QByteArray buffer = "\"Time\",\"Maximum\"\n", drops = "\"Time\",\"Delta\"\n",
               jitter = "\"Time\",\"Maximum\"\n";
    // Covers 10:03:00 to 10:32:59, one row per second. The values come from s alone, so each run
    // writes the same files and draws the same curves.
    for (int s = 0; s < 1800; ++s) {
        const QByteArray at
            = QTime(10, 3, 0).addSecs(s).toString(QStringLiteral("hh:mm:ss")).toLatin1();
        // Runs through 40 to 89, with a spike to 110 every 300 s: at s = 300, 2100 % 50 is 0, so
        // 40 + 0 + 70.
        buffer += at + "," + QByteArray::number(40 + (s * 7) % 50 + (s % 300 == 0 ? 70 : 0)) + "\n";
        // Mostly zero, so that single drops stand out: 1 every 13 s and 3 every 97 s, where 3 wins
        // if both match, as at s = 0.
        drops += at + "," + QByteArray::number(s % 97 == 0 ? 3 : (s % 13 == 0 ? 1 : 0)) + "\n";
        jitter += at + "," + QByteArray::number(20 + (s * 11) % 45) + "\n";
    }
    // A path prefix with the start of the file name, not just a folder.
    const QString zud = folder + QStringLiteral("/ZUD/20260302-100300-");
    return logfixture::writeFile(zud + QStringLiteral("Buffer-status.csv"), buffer)
        && logfixture::writeFile(zud + QStringLiteral("Peak-jitter.csv"), jitter)
        && logfixture::writeFile(
            QStringLiteral("%1/ZUD/20260302-100300-Dropped-packets.csv").arg(folder), drops);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: logviewer_screenshots <folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // The main window gives the application a 13 px font before it builds its windows.
    QFont font = QApplication::font();
    font.setPixelSize(13);
    QApplication::setFont(font);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("studio.tkup"));
    // The temporary QFile closes at the end of the statement and leaves an empty file on disk.
    QFile(file).open(QIODevice::WriteOnly);
    if (!tk::settingsfile::useInstanceFile(file).isEmpty())
        return 1;
    QSettings &s = tk::settingsfile::inisettings();
    // Lies below dir, so the logs are removed with it when main returns.
    s.setValue(QStringLiteral("Options/LogDir"), dir.filePath(QStringLiteral("logs")));
    s.setValue(QStringLiteral("Options/ThemeStyle"), 0);
    s.setValue(QStringLiteral("LogViewer/Zoomlevel"), 5);
    platform.setInstanceSettings(&s, file);
    const QString logs = platform.WritableLocation(8, QString());
    if (!logfixture::makeFixture(logs) || !addCall(logs))
        return 1;
    paintLogGraph::setRangeSource([](int id) { return id == 14 ? 100 : id == 15 ? 60 : 0; });

    int failures = 0;
    {
        // The inner block destroys the viewer while the application, the settings and the log
        // folder still exist.
        LogViewer viewer(nullptr);
        viewer.resize(1100, 640);
        viewer.show();
        if (!QTest::qWaitForWindowExposed(&viewer))
            return 1;
        viewer.form()->calendarWidget->setSelectedDate(QDate(2026, 3, 2));
        // Half a minute before the fixture's first call line at 10:00:00.
        viewer.form()->timeEdit->setTime(QTime(9, 59, 30));
        // Runs the event loop, so that pending updates and repaints are done before the grab.
        QTest::qWait(200);
        if (!viewer.grab().save(out + QStringLiteral("/logviewer-day.png")))
            ++failures;
        viewer.form()->zoomOut->click();
        viewer.form()->zoomOut->click();
        QTest::qWait(200);
        if (!viewer.grab().save(out + QStringLiteral("/logviewer-zoomed-out.png")))
            ++failures;
    }
    // A failed first picture doesn't stop the second, but either failure gives exit code 1.
    return failures == 0 ? 0 : 1;
}

// Not a test: a picture of the connection statistics window during a call of three minutes,
// its graphs per second with bursts of dropped packets and a buffer peak above its range drawn
// in the alarm colour: info_screenshots <folder> writes info-window.png there
// (tools/screenshot-info.sh). Exits 1 when the picture holds no alarm colour.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "app/controller/clivelib.h"
#include "app/live/info.h"
#include "app/settings/settingsfile.h"
#include "foundation/ui/xplatform.h"

namespace {

QString textOf(int id, int step)
{
    switch (id) {
    case 0:
        return QStringLiteral("Built-in Audio");
    case 1:
    case 4:
        return QStringLiteral("48000");
    case 2:
    case 3:
        return QStringLiteral("Opus 128 kbit/s stereo");
    case 5:
        return QStringLiteral("Built-in Output");
    case 6:
        return QStringLiteral("50");
    case 7:
        // Bursts of lost packets every 40 s.
        return QString::number((step / 5) / 40 * 4 + ((step / 5) % 40 > 30 ? 4 : 0));
    case 8:
        return QString::number(step / 5 / 60);
    case 9:
        return QStringLiteral("0");
    case 12:
        return QStringLiteral("0:%1").arg(step / 5 / 60 % 60, 2, 10, QLatin1Char('0'));
    case 13:
        return QStringLiteral("Studio B");
    case 14:
        return QString::number(40 + (step * 7) % 25 + (step / 5 % 90 == 70 ? 80 : 0));
    case 15:
        return QString::number(20 + (step * 11) % 30);
    default:
        return QString();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: info_screenshots <folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QFont font = QApplication::font();
    font.setPixelSize(13);
    QApplication::setFont(font);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("studio.tkup"));
    QFile(file).open(QIODevice::WriteOnly);
    if (!tk::settingsfile::useInstanceFile(file).isEmpty())
        return 1;
    QSettings &s = tk::settingsfile::inisettings();
    s.setValue(QStringLiteral("Options/LogDir"), dir.filePath(QStringLiteral("logs")));
    s.setValue(QStringLiteral("Options/ThemeStyle"), 0);
    s.setValue(QStringLiteral("Geometry/InfoWindowC0"), 150);
    s.setValue(QStringLiteral("Geometry/InfoWindowC1"), 260);
    for (const char *name : { "Dropped-packets", "Sequence-errors", "Buffer-underrun-errors",
             "Buffer-status", "Peak-jitter" })
        s.setValue(QStringLiteral("Options/InfoWindow-%1-Grid").arg(QLatin1String(name)), 1000);
    s.setValue(QStringLiteral("Options/InfoWindow-Dropped-packets-Log"), -2);
    s.setValue(QStringLiteral("Options/InfoWindow-Buffer-status-Log"), -3);
    platform.setInstanceSettings(&s, file);

    CLiveLib controller;
    controller.setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
    int step = 0;
    Info::setInfoSource([&step](int id) { return textOf(id, step); },
        [](int id) { return id == 14 ? 100
                         : id == 15  ? 80
                                     : 0; });

    QWidget mainWindow;
    mainWindow.setGeometry(40, 40, 430, 210);
    Info info(&mainWindow);
    info.updateInfo();
    mainWindow.show();
    info.moveInfo(QRect(0, 0, 1280, 1024));
    info.show();
    if (!QTest::qWaitForWindowExposed(&info))
        return 1;
    controller.connectState = 10;
    controller.micOn = true;
    for (step = 0; step < 5 * 180; ++step) {
        controller.connectedTimeMs = quint64(step) * Info::update_MS;
        info.updateInfo();
    }
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    QTest::qWait(100);
    const QImage picture = info.grab().toImage();
    const QString path = out + QStringLiteral("/info-window.png");
    if (!picture.save(path))
        return 1;
    int alarm = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            alarm += picture.pixelColor(x, y) == QColor(Qt::red) ? 1 : 0;
    std::printf("wrote %s, %d pixels in the alarm colour\n", qPrintable(path), alarm);
    controller.connectState = 0;
    controller.micOn = false;
    Info::setInfoSource({}, {});
    return alarm > 0 ? 0 : 1;
}

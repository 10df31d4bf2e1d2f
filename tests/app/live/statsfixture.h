// Shared set-up of the statistics graph and window tests: a log folder of their own, the wall
// clock and the connected time held by the test, the files of the "ZUD" folder read back, and
// "Open Log File" recorded instead of handed to a desktop.
#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QUrl>

#include "app/live/paintwidget.h"
#include "foundation/ui/xplatform.h"
#include "livefixture.h"

namespace statstest {

struct StatsClock
{
    QDateTime now;
    QList<QUrl> opened;
};

inline StatsClock &seam()
{
    static StatsClock c;
    return c;
}

// The log folder below dir, the clock and the opener of the tests; returns the "ZUD" folder.
inline QString useLogFolder(QTemporaryDir &dir)
{
    livetest::settings().setValue(
        QStringLiteral("Options/LogDir"), dir.filePath(QStringLiteral("logs")));
    platform.setInstanceSettings(&livetest::settings(), livetest::settings().fileName());
    paintWidget::setClock([] { return seam().now; });
    paintWidget::setFileOpener([](const QUrl &url) {
        seam().opened << url;
        return true;
    });
    return platform.WritableLocation(8, QStringLiteral("ZUD"));
}

inline QDateTime at(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

inline QStringList zudFiles(const QString &zud)
{
    return QDir(zud).entryList({ QStringLiteral("*.csv") }, QDir::Files, QDir::Name);
}

inline void emptyFolder(const QString &zud)
{
    for (const QString &f : zudFiles(zud))
        QFile::remove(zud + QLatin1Char('/') + f);
}

inline QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace statstest

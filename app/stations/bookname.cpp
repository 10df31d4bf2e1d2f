/*
 * Derives a file name for a fetched phonebook from its location or reply header and, as a separate
 * step, tests whether a name may be stored, so the possibly empty result of the first has to pass
 * the second before use.
 */
#include "app/stations/bookname.h"

#include <QStringList>

namespace tk::stations {

namespace {

    bool bookSuffix(const QString &name)
    {
        return name.endsWith(QLatin1String(".csv")) || name.endsWith(QLatin1String(".txt"));
    }

} // namespace

QString webBookName(const QString &location, const QByteArray &contentDisposition)
{
    // A location such as "x.csv?id=1" fails this test, and the header decides.
    if (bookSuffix(location))
        return location.section(QLatin1Char('/'), -1);
    QString name;
    const QStringList parts
        = QString::fromUtf8(contentDisposition).split(QLatin1Char(';'), Qt::KeepEmptyParts);
    for (QString part : parts) {
        part.remove(QLatin1Char('"'));
        // The part filename="a.csv" loses its quotes and splits into filename and a.csv. A value
        // that itself contains "=" gives three pieces and is skipped.
        const QStringList pieces = part.simplified().split(QLatin1Char('='));
        if (pieces.size() == 2
            && pieces.at(0).trimmed().compare(QLatin1String("filename"), Qt::CaseInsensitive) == 0
            && bookSuffix(pieces.at(1)))
            name = pieces.at(1).trimmed();
    }
    return name;
}

bool isSafeBookName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20
            || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
            return false;
    }
    for (const char *reserved : { "local.csv", "URI.csv", "History.csv" })
        if (name.compare(QLatin1String(reserved), Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

} // namespace tk::stations

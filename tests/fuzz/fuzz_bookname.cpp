// Fuzz harness: the name of a fetched phonebook, from a location and a Content-Disposition
// header of any kind. A name that passes the check must stay inside the phonebook folder and
// never be one of the user's own books.
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "app/stations/bookname.h"

// The input up to its first newline is the location, the rest the header value.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype nl = input.indexOf('\n');
    const QString location = QString::fromUtf8(nl < 0 ? input : input.left(nl));
    const QByteArray header = nl < 0 ? QByteArray() : input.mid(nl + 1);
    const QString name = tk::stations::webBookName(location, header);
    if (!name.isEmpty() && !name.endsWith(QLatin1String(".csv"))
        && !name.endsWith(QLatin1String(".txt")))
        std::abort();
    if (!tk::stations::isSafeBookName(name))
        return 0;
    const QString folder = QStringLiteral("/phonebooks/");
    if (QFileInfo(folder + name).absolutePath() + QLatin1Char('/') != folder)
        std::abort();
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == ".."
        || name.compare(QLatin1String("local.csv"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("uri.csv"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("history.csv"), Qt::CaseInsensitive) == 0)
        std::abort();
    for (const QChar c : name)
        if (c.unicode() < 0x20)
            std::abort();
    return 0;
}

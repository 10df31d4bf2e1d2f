// The pictures of a book: "<complete base name>-icons.zip" beside the book file, read in
// memory; nothing is unpacked.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QSaveFile>

#include "app/stations/phonebookio.h"
#include "foundation/archive/ziparchive.h"

namespace {

// Pictures are small: a larger entry or archive is not read.
tk::archive::Limits iconLimits()
{
    tk::archive::Limits l;
    l.maxEntries = 4096;
    l.maxEntrySize = 4 * 1024 * 1024;
    l.maxTotalSize = 64 * 1024 * 1024;
    return l;
}

} // namespace

QString phonebookIO::csv2icons(const QString &name)
{
    // Only the base name changes, so the archive never has the name of the book file itself
    // ("book.CSV" and "a.csv.csv" included).
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const QString folder = name.left(slash + 1);
    const QString file = name.mid(slash + 1);
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    return folder + (dot > 0 ? file.left(dot) : file) + QStringLiteral("-icons.zip");
}

void phonebookIO::LoadIcons(const QString &fileName)
{
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/'))
        || fileName.contains(QLatin1Char('\\')))
        return;
    const tk::archive::ReadResult archive
        = tk::archive::readArchive(phonebookPath + csv2icons(fileName), iconLimits());
    for (const tk::archive::Entry &e : archive.entries) {
        const QString name = e.name.mid(e.name.lastIndexOf(QLatin1Char('/')) + 1);
        QImage image;
        if (name.isEmpty() || !image.loadFromData(e.data))
            continue;
        const QPixmap picture = QPixmap::fromImage(image);
        QIcon icon(picture);
        icon.addPixmap(picture, QIcon::Disabled);
        PhoneBook::mappedIcons.insert(name, icon);
    }
}

void phonebookIO::WriteIconsFile(QString name, QByteArray data)
{
    const QString target = csv2icons(name);
    if (!name.isEmpty() && !target.contains(QLatin1Char('/'))
        && !target.contains(QLatin1Char('\\'))) {
        QSaveFile f(phonebookPath + target);
        if (f.open(QIODevice::WriteOnly) && f.write(data) == data.size())
            f.commit();
        else
            f.cancelWriting();
    }
    LoadIcons(name);
    emit InitStationList();
    const PhoneBook *pb = book(currentBook);
    const int presence = pb && pb->hasEntry(currentIndex)
        ? pb->presence[static_cast<size_t>(currentIndex)]
        : PhoneBook::kNoPresence;
    emit NewProfile(&currentProfile, presence);
}

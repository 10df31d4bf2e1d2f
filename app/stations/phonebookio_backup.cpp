// Phonebook backup and restore: every book file staged sealed with the backup password, and
// staged files checked whole before the phonebook folder changes.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <set>

#include "app/settings/backupseal.h"
#include "app/stations/phonebookio.h"
#include "foundation/archive/ziparchive.h"
#include "foundation/crypto/messagescrambler.h"

namespace {

// A book file name that can be staged and restored: one safe path part.
bool isBookFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/'))
        && tk::archive::isSafeEntryName(name);
}

// The plain text of an older staged file scrambled with the password: nothing when it does not
// unscramble or begins with an unprintable byte.
QByteArray unscrambleOlder(const QByteArray &bytes, const QString &password)
{
    MessageScrambler scrambler;
    const QByteArray key = tk::backupseal::legacyKeyText(password);
    scrambler.setKeyText(key.constData(), size_t(key.size()));
    const unsigned char *plain = scrambler.unscramble(bytes.constData(), size_t(bytes.size()));
    if (!plain || scrambler.outputLength() == 0 || plain[0] < 0x20 || plain[0] == 0x7f)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(plain));
}

} // namespace

bool phonebookIO::BackupPhoneBooks(const QString &folder, const QString &password)
{
    // The folder is the caller's: only the files written here are ever removed from it.
    if (password.isEmpty() || !QDir().mkpath(folder))
        return false;
    const QString base = QDir(folder).absolutePath() + QLatin1Char('/');
    QStringList names;
    for (int i = 0; i < bookCount; ++i) {
        if (books[i] && !names.contains(books[i]->fileName) && isBookFileName(books[i]->fileName))
            names.append(books[i]->fileName);
    }
    QStringList written;
    const auto fail = [&] {
        for (const QString &name : written)
            QFile::remove(base + name);
        return false;
    };
    for (const QString &name : names) {
        QFile in(phonebookPath + name);
        if (!in.open(QIODevice::ReadOnly))
            continue;
        QByteArray content = in.readAll();
        const QByteArray plain = DecryptPhonebookData(content);
        if (!plain.isEmpty())
            content = plain;
        if (content.isEmpty())
            continue;
        const QByteArray sealed = tk::backupseal::seal(content, password);
        if (sealed.isEmpty())
            return fail();
        QSaveFile out(base + name);
        if (!out.open(QIODevice::WriteOnly) || out.write(sealed) != sealed.size() || !out.commit())
            return fail();
        written.append(name);
    }
    return true;
}

bool phonebookIO::RestorePhoneBooks(const QString &folder, const QString &password)
{
    const QDir staging(folder);
    if (folder.isEmpty() || !staging.exists())
        return false;
    const QFileInfoList files
        = staging.entryInfoList({ QStringLiteral("*.csv") }, QDir::Files | QDir::NoSymLinks);
    if (files.isEmpty())
        return true;

    // Every staged file is read and checked before anything in the phonebook folder changes.
    std::vector<std::pair<QString, QByteArray>> restored;
    for (const QFileInfo &info : files) {
        const QString name = info.fileName();
        if (!isBookFileName(name))
            return false;
        QFile in(info.filePath());
        if (!in.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = in.readAll();
        QByteArray text;
        if (tk::backupseal::isSealed(bytes)) {
            const std::optional<QByteArray> plain = tk::backupseal::open(bytes, password);
            if (!plain)
                return false;
            text = *plain;
        } else if (!password.isEmpty()) {
            text = unscrambleOlder(bytes, password);
            if (text.isEmpty())
                return false;
        } else {
            text = bytes;
        }
        restored.emplace_back(name, text);
    }

    std::set<QString> names;
    for (const auto &[name, text] : restored) {
        const QString url
            = registeredUrl(m_settings.value(QStringLiteral("Phonebooks/") + name).toString());
        if (!WritePhonebookFile(name, url, text))
            return false;
        names.insert(name);
    }
    // Books the backup does not hold go; icons archives and other files stay.
    const QDir bookFolder(phonebookPath);
    for (const QFileInfo &info :
        bookFolder.entryInfoList({ QStringLiteral("*.csv") }, QDir::Files | QDir::NoSymLinks)) {
        if (!names.count(info.fileName()))
            QFile::remove(info.filePath());
    }
    return true;
}

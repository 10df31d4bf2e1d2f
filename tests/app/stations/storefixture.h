// A phonebook store on a fresh settings folder, with the real credential cipher and a real
// engine controller, and helpers to write book files and build stations.
#pragma once

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

#include "app/controller/clivelib.h"
#include "app/settings/credentialcipher.h"
#include "app/stations/phonebookio.h"
#include "app/stations/stationtext.h"
#include "engine/codecs/stationprofile.h"

namespace tk::test {

// Builds stations, writes them as CSV and runs a phonebook store on them in a temporary folder. A
// station made by station() goes through csvOf() into a book file, and namesOf() reads the loaded
// names back from the store. The books have to be written before the store loads them, and loading
// is left to the test. Handing folder() to a second fixture opens the same settings, key and books
// again, as another run would.
inline StationProfile station(const QString &name, const QString &server = QString(),
    int encoder = 9, int protocol = 32, const QString &folder = QString())
{
    StationProfile p {};
    tk::stations::setFieldText(p.stationName, name);
    // Without a server the name supplies one, so stations stay distinct: "One" gets
    // "host-One:5004".
    tk::stations::setFieldText(
        p.server, server.isEmpty() ? QStringLiteral("host-%1:5004").arg(name) : server);
    tk::stations::setFieldText(p.folder, folder);
    p.encoder = static_cast<std::uint8_t>(encoder);
    p.protocol = protocol;
    p.mode = 1;
    p.sampleRate = 48000;
    p.bitRate = 64000;
    // The low 16 bits hold the extra jitter, so this is 100 with a dynamic jitter of 0.
    p.jitterWord = 100;
    return p;
}

inline QByteArray csvOf(const std::vector<StationProfile> &stations)
{
    // The writer takes an array of pointers; they point into stations and are needed only during
    // the call.
    std::vector<const StationProfile *> list;
    for (const StationProfile &s : stations)
        list.push_back(&s);
    QByteArray out;
    WriteStationsToCSV(41, list.data(), static_cast<int>(list.size()), out);
    return out;
}

inline QString nameOf(const StationProfile &p)
{
    return tk::stations::fieldText(p.stationName);
}

class StoreFixture
{
public:
    StoreFixture()
        : StoreFixture(std::make_shared<QTemporaryDir>())
    { }
    // A second store on the same folder (another run of the instance).
    explicit StoreFixture(std::shared_ptr<QTemporaryDir> dir)
        : m_dir(std::move(dir))
        , settings(m_dir->filePath(QStringLiteral("TESK STUDIO.tkup")), QSettings::IniFormat)
        , cipher(m_dir->filePath(QStringLiteral("credentials.key")), QByteArrayLiteral("inst-1"))
        , controller(std::make_unique<CLiveLib>())
    {
        phonebookIO::Cipher c;
        c.encrypt = [this](const QString &t) { return cipher.encrypt(t); };
        c.decrypt = [this](const QString &t) { return cipher.decrypt(t).text; };
        store = std::make_unique<phonebookIO>(settings, c, controller.get());
    }
    ~StoreFixture()
    {
        // The store was given the bare controller pointer, so it goes first.
        store.reset();
        controller.reset();
    }

    std::shared_ptr<QTemporaryDir> folder() const { return m_dir; }
    QString bookPath(const QString &name) const { return store->phonebookPath + name; }
    void writeBook(const QString &name, const QByteArray &bytes) const
    {
        QDir().mkpath(store->phonebookPath);
        QFile f(bookPath(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    void writeBook(const QString &name, const std::vector<StationProfile> &stations) const
    {
        writeBook(name, csvOf(stations));
    }
    // Registers a book file in the group "Phonebooks" under its source address.
    void registerBook(const QString &name, const QString &url)
    {
        settings.setValue(QStringLiteral("Phonebooks/") + name, cipher.encrypt(url));
    }
    QStringList namesOf(int book) const
    {
        QStringList names;
        // An index without a book gives an empty list.
        const PhoneBook *b = store->book(book);
        for (int i = 0; b && i < b->count(); ++i)
            names << b->profileNameKey(i);
        return names;
    }

private:
    // Shared, so the folder stays until the last fixture on it is gone; declared first because the
    // paths below need it.
    std::shared_ptr<QTemporaryDir> m_dir;

public:
    QSettings settings;
    tk::CredentialCipher cipher;
    std::unique_ptr<CLiveLib> controller;
    std::unique_ptr<phonebookIO> store;
};

} // namespace tk::test

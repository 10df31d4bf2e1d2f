/*
 * Loads the phonebook files into the table of books, edits the books there and writes them back.
 * LoadAllPhonebooks fills the table in a fixed order: local.csv, the two fixed books, then the
 * files registered in the settings. On the way in, text runs through readBookFile, the CSV reader
 * and LoadPhonebookFromData, which sorts stations into books; on the way out, renderBook makes the
 * text and WritePhonebookFile enciphers and stores it. Methods share the books array, bookCount
 * and the current book and index, so whoever removes a station or book must also correct the
 * current position. Slot numbers carry meaning, and the order of loading must be kept.
 */
#include "app/stations/phonebookio.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QNetworkAccessManager>
#include <QSaveFile>
#include <QSettings>

#include "app/controller/clivelib.h"
#include "app/stations/phonebookdownload.h"
#include "app/stations/stationtext.h"
#include "foundation/bus/multicastsocketserver.h"
#include "foundation/transfer/filetransfer.h"

using tk::stations::fieldText;
using tk::stations::setFieldText;

namespace {

// The same edition goes to the CSV reader and the CSV writer, so a written book is read back under
// the rules it was written with.
constexpr int kEdition = 41;
const QByteArray kEncryptedPrefix = QByteArrayLiteral("encrypted,");

// Builds a locked station on a zeroed profile, so a field not set here is 0 or empty.
// RemovePhonebookEntry refuses a station whose locked field is not 0.
StationProfile presetStation(
    const char *name, const char *server, int encoder, int bitRate, int extraJitterMs)
{
    StationProfile p {};
    setFieldText(p.stationName, QString::fromUtf8(name));
    setFieldText(p.server, QString::fromUtf8(server));
    p.protocol = 32;
    p.mode = 1;
    p.sampleRate = 48000;
    p.locked = 1;
    p.encoder = static_cast<std::uint8_t>(encoder);
    p.bitRate = bitRate;
    p.jitterWord = extraJitterMs;
    return p;
}

} // namespace

phonebookIO::phonebookIO(
    QSettings &settings, const Cipher &cipher, CLiveLib *controllerLib, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_cipher(cipher)
    , m_controller(controllerLib ? controllerLib : ControlLiveLib.load())
{
    phonebookPath
        = QFileInfo(m_settings.fileName()).absolutePath() + QStringLiteral("/Phonebooks/");
    // A folder that cannot be made gives only a warning; the store still works in memory, and
    // later writes fail with their own warnings.
    if (!QDir().mkpath(phonebookPath))
        qWarning() << "Can not make phonebookpath:" << phonebookPath;
    m_network = new QNetworkAccessManager(this);
    m_lastConnected
        = [this] { return m_controller ? m_controller->getLastConnected() : QString(); };
    // Puts one placeholder book in slot 0, so there is a valid current station before
    // LoadAllPhonebooks reads any file.
    initPhonebooks();
}

phonebookIO::~phonebookIO()
{
    // Pending downloads end first (each transfer is cancelled and waited for).
    for (auto &d : m_downloads)
        delete d.second->transfer;
    m_downloads.clear();
    freeBooks();
}

// Deletes the books but leaves currentBook and currentIndex as they are, so callers must fill slot
// 0 again before the current station is looked up. Pointers to books taken earlier are invalid
// afterwards.
void phonebookIO::freeBooks()
{
    for (int i = 0; i < bookCount; ++i)
        delete books[i];
    books.fill(nullptr);
    bookCount = 0;
}

// Works in memory only: the placeholder is not written to local.csv, and a file already there is
// untouched.
void phonebookIO::initPhonebooks()
{
    currentProfile = StationProfile {};
    freeBooks();
    auto *b = new PhoneBook(QStringLiteral("local.csv"), QStringLiteral("local.csv"), QString());
    StationProfile p = presetStation("...", "127.0.0.1:5042", 9, 64000, 100);
    b->AddProfile(&p);
    // AddProfile sets the answer mode of every added station; the placeholder keeps its zero.
    b->profile(0)->answerMode = 0;
    books[0] = b;
    bookCount = 1;
    SetProfile(0, 0);
}

// Sets slot 0 without deleting what was there, so freeBooks must run first or the old book leaks.
void phonebookIO::makePresetBook()
{
    auto *b = new PhoneBook(QStringLiteral("local.csv"), QStringLiteral("local.csv"), QString());
    StationProfile presets[] = {
        presetStation("Server at 5010", ":5010", 25, 56000, 100),
        presetStation("Server at 5010, 3G", ":5010", 25, 56000, 250),
        presetStation("Server at 5010, Tesk Live Lite", ":5010", 9, 64000, 100),
        presetStation("Server at 5010, Tesk Live Lite, 3G", ":5010", 9, 64000, 250),
        presetStation("Echo server", "echo.teskstudio.net:5042", 0, 64000, 100),
        presetStation("Call the Tesk office", "office.teskstudio.net:5010", 3, 32000, 100),
    };
    for (StationProfile &p : presets)
        b->AddProfile(&p);
    books[0] = b;
    books[1] = nullptr;
    bookCount = 1;
}

QString phonebookIO::lockFilePath() const
{
    return phonebookPath + QStringLiteral("local.csv.lock");
}

void phonebookIO::keepAsideBrokenLocal()
{
    const QString path = phonebookPath + QStringLiteral("local.csv");
    if (!QFileInfo::exists(path))
        return;
    const QString aside = path + QStringLiteral(".broken-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString target = aside;
    // Two moves within the same second would give the same name, so a counter from 2 is appended
    // until the name is free: first the plain name, then "-2", then "-3".
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = aside + QLatin1Char('-') + QString::number(n);
    if (QFile::rename(path, target))
        qWarning() << "local.csv holds no station; kept as" << target;
    else
        qWarning() << "local.csv holds no station and could not be kept aside:" << target;
}

// Replaces the whole table, so pointers to books held from before the call are invalid after it.
void phonebookIO::LoadAllPhonebooks()
{
    currentProfile = StationProfile {};
    freeBooks();

    {
        QLockFile lock(lockFilePath());
        const bool locked = lock.tryLock(m_lockWaitMs);
        // Reading goes on without the lock; the lock flag then keeps the code below from unlocking
        // what it never held.
        if (!locked)
            qWarning() << "phonebook lock not taken:" << lockFilePath();
        if (LoadPhonebook(QStringLiteral("local.csv"), QStringLiteral("local.csv")) <= 0) {
            freeBooks();
            keepAsideBrokenLocal();
            makePresetBook();
            // WritePhonebook takes the same lock through its own QLockFile. If this one were still
            // held, that call would wait the full lock time and then give up, and the presets
            // would not reach the disk.
            if (locked)
                lock.unlock();
            WritePhonebook(0);
        }
    }
    WatchPhoneBook(phonebookPath + books[0]->fileName);

    const struct
    {
        const char *file;
        const char *title;
    } fixed[] = { { "URI.csv", "Web links" }, { "History.csv", "History" } };
    for (const auto &f : fixed) {
        const QString name = QString::fromLatin1(f.file);
        // A missing or empty file still gets an empty book, so its slot is not taken by the next
        // book loaded.
        if (LoadPhonebook(name, name) <= 0 && bookCount < kMaxBooks) {
            books[bookCount] = new PhoneBook(name, name, QString::fromLatin1(f.title));
            ++bookCount;
            books[bookCount] = nullptr;
        }
    }

    m_settings.beginGroup(QStringLiteral("Phonebooks"));
    // The key list is a copy, so entries can be removed from the settings inside the loop.
    const QStringList keys = m_settings.childKeys();
    for (const QString &key : keys) {
        const QString value = m_settings.value(key).toString();
        const QString url = registeredUrl(value);
        // Equal texts mean the address was stored plain, so it is replaced by its protected form.
        // An empty value also compares equal and is sorted out below.
        if (url == value) {
            const QString stored = m_cipher.encrypt ? m_cipher.encrypt(value) : QString();
            // A value that cannot be protected now stays as it is rather than being lost.
            if (!value.isEmpty() && !stored.isEmpty())
                m_settings.setValue(key, stored);
        }
        // A registered source that names local.csv would bring the user's own book in a second
        // time as a foreign one, so the entry is dropped.
        if (url.contains(QLatin1String("local.csv"), Qt::CaseInsensitive)) {
            m_settings.remove(key);
            continue;
        }
        // A registered name that leaves the folder is not read.
        if (key.contains(QLatin1Char('/')) || key.contains(QLatin1Char('\\')) || key == ".."
            || LoadPhonebook(key, url) <= 0)
            m_settings.remove(key);
    }
    m_settings.endGroup();

    updateLastStation();
}

QString phonebookIO::registeredUrl(const QString &value) const
{
    // A protected value is tried first: its text form may itself hold ":/", which otherwise
    // marks the plain address an older version stored.
    const QString url = value.isEmpty() || !m_cipher.decrypt ? QString() : m_cipher.decrypt(value);
    if (url.isEmpty() && value.contains(QLatin1String(":/")))
        return value;
    return url;
}

QByteArray phonebookIO::readBookFile(const QString &fileName, bool *opened)
{
    QFile f(phonebookPath + fileName);
    *opened = f.open(QIODevice::ReadOnly);
    if (!*opened)
        return QByteArray();
    QByteArray text = f.readAll();
    // An empty result covers a plain file, a missing decrypt function and a failed deciphering
    // alike; the parser then gets the bytes as they were read.
    const QByteArray plain = DecryptPhonebookData(text);
    if (!plain.isEmpty())
        text = plain;
    return text;
}

int phonebookIO::LoadPhonebook(const QString &fileName, const QString &url)
{
    bool opened = false;
    const QByteArray text = readBookFile(fileName, &opened);
    if (!opened)
        return 0;
    const int n = LoadPhonebookFromData(text, fileName, url);
    if (n > 0)
        LoadIcons(fileName);
    return n;
}

// Appends books to the table and never replaces one. Stations without a folder share one main
// book, and each folder gets its own, created when its first station turns up. With 3 books
// loaded, stations with folders "A", none, "A" go to slots 3, 4 and 3. The result is the number of
// stations parsed, including those left out because the table was full.
int phonebookIO::LoadPhonebookFromData(
    const QByteArray &data, const QString &fileName, const QString &url)
{
    if (bookCount >= kMaxBooks) {
        qWarning() << "Phonebook table full, not loaded:" << fileName;
        return 0;
    }
    // Depends on the slot the file starts at, before any book is added: 0 for slots 0 and 1, 1
    // from slot 2 on. UpdatePhonebook uses the same limit.
    const int lockedDefault = bookCount >= 2 ? 1 : 0;
    std::vector<StationProfile> stations = ReadStationsFromCSV(
        data.constData(), static_cast<int>(data.size()), kEdition, lockedDefault);
    const int n = static_cast<int>(stations.size());
    if (n == 0)
        return 0;
    const bool firstBook = bookCount == 0;
    const int firstSlot = bookCount;
    PhoneBook *mainBook = nullptr;
    bool foldersDropped = false;
    for (StationProfile &s : stations) {
        // Clearing the folders keeps all stations of the first file in slot 0; otherwise local.csv
        // could spread over the slots that follow.
        if (firstBook)
            std::memset(s.folder, 0, sizeof(s.folder));
        const QString folder = fieldText(s.folder);
        PhoneBook *target = nullptr;
        if (folder.isEmpty()) {
            target = mainBook;
        } else {
            const QString title = PhoneBook::titleFor(fileName, folder);
            // Searches only the books made by this call, so a file loaded twice does not add to
            // its earlier books. The match needs titleFor to give the title the new book carries;
            // otherwise each station would open a book of its own.
            for (int i = std::max(1, firstSlot); i < bookCount && !target; ++i)
                if (books[i]->fileName == fileName && books[i]->title == title)
                    target = books[i];
        }
        if (!target) {
            if (bookCount >= kMaxBooks) {
                // Only stations that need a new book are skipped; later ones still reach books
                // that already exist.
                foldersDropped = true;
                continue;
            }
            target = new PhoneBook(fileName, url, folder);
            books[bookCount++] = target;
            // Stays within the array even when the table is full: it has 101 elements, so with 100
            // books the null goes to element 100.
            books[bookCount] = nullptr;
            if (folder.isEmpty())
                mainBook = target;
        }
        target->AddProfile(&s);
    }
    if (foldersDropped)
        qWarning() << "Phonebook table full, stations of some folders not loaded:" << fileName;
    return n;
}

int phonebookIO::ReloadPhonebook(int b)
{
    PhoneBook *pb = book(b);
    if (!pb)
        return 0;
    QLockFile lock(lockFilePath());
    // The lock is tried only for book 0 and held until the method returns. Without it the file is
    // read all the same, after a warning.
    if (b == 0 && !lock.tryLock(m_lockWaitMs))
        qWarning() << "phonebook lock not taken:" << lockFilePath();
    bool opened = false;
    const QByteArray text = readBookFile(pb->fileName, &opened);
    if (!opened)
        return 0;
    return UpdatePhonebook(text, b);
}

// Swaps the book in slot b for a new one built from data, keeping file name and url. All stations
// go into this one book, whatever their folder. Data without a station returns 0 and leaves the
// old book in place. After a swap, pointers to the old book or its stations are invalid.
int phonebookIO::UpdatePhonebook(const QByteArray &data, int b)
{
    PhoneBook *old = book(b);
    if (!old)
        return 0;
    std::vector<StationProfile> stations = ReadStationsFromCSV(
        data.constData(), static_cast<int>(data.size()), kEdition, b >= 2 ? 1 : 0);
    if (stations.empty())
        return 0;
    auto *fresh = new PhoneBook(old->fileName, old->url, QString());
    for (StationProfile &s : stations)
        fresh->AddProfile(&s);
    // Deleted only now because the new book copies its names from the old one.
    delete old;
    books[b] = fresh;
    return static_cast<int>(stations.size());
}

// Does not check b, so callers must have tested it with book(b). The list only borrows the station
// pointers for the length of the write.
QByteArray phonebookIO::renderBook(int b) const
{
    const PhoneBook *pb = books[b];
    std::vector<const StationProfile *> list;
    list.reserve(static_cast<size_t>(pb->count()));
    for (const auto &p : pb->profiles)
        list.push_back(p.get());
    QByteArray out;
    WriteStationsToCSV(kEdition, list.data(), static_cast<int>(list.size()), out);
    return out;
}

// A field counts as set when its first character is not zero. As with renderBook, b must name a
// book in use.
bool phonebookIO::holdsSecrets(int b) const
{
    for (const auto &p : books[b]->profiles)
        if (p->user[0] || p->password[0] || p->secureSeed[0])
            return true;
    return false;
}

bool phonebookIO::WritePhonebook(int b)
{
    if (!book(b))
        return false;
    const QByteArray text = renderBook(b);
    bool ok = false;
    if (b == 0) {
        QLockFile lock(lockFilePath());
        if (!lock.tryLock(m_lockWaitMs)) {
            qWarning() << "Can not write phonebook: local.csv is locked by another instance";
            return false;
        }
        ok = WritePhonebookFile(books[b]->fileName, books[b]->url, text, holdsSecrets(b));
    } else {
        ok = WritePhonebookFile(books[b]->fileName, books[b]->url, text, holdsSecrets(b));
    }
    // The lock has been released by the end of the block above, so an instance that reloads on
    // this message can take it at once.
    if (ok && b == 0 && watchBus)
        watchBus->broadcastData(QStringLiteral("CHANGED"));
    return ok;
}

bool phonebookIO::WritePhonebookFile(
    const QString &fileName, const QString &url, const QByteArray &data, bool encipher)
{
    QByteArray bytes = data;
    if (encipher || url.contains(QLatin1String("://"))) {
        bytes = EncryptPhonebookData(data);
        // Refuses to write rather than falling back to plain text; the file on disk keeps its old
        // content.
        if (bytes.isEmpty()) {
            qWarning() << "Can not write phonebook" << fileName << ": it cannot be protected";
            return false;
        }
    }
    QSaveFile f(phonebookPath + fileName);
    if (!f.open(QIODevice::WriteOnly)) {
        qWarning() << "Can not write phonebook" << fileName << ":" << f.errorString();
        return false;
    }
    // Set before the first byte is written, so the temporary file does not hold the stations under
    // wider permissions.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A short write skips the commit, and either failure leaves the old file as it was.
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        qWarning() << "Can not write phonebook" << fileName << ":" << f.errorString();
        f.cancelWriting();
        return false;
    }
    QFile::setPermissions(
        phonebookPath + fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// Enciphers whatever the url or the stations hold, and unlike WritePhonebook takes no lock and
// sends no change message.
bool phonebookIO::WriteRoomsbook(int b)
{
    if (!book(b))
        return false;
    return WritePhonebookFile(books[b]->fileName, books[b]->url, renderBook(b), true);
}

// Reads the data as UTF-8 and stores the protected text as Latin-1, which DecryptPhonebookData
// reverses. A protected text "abc" becomes "encrypted,abc"; reading cuts off the 10 characters of
// the prefix. Empty means failure.
QByteArray phonebookIO::EncryptPhonebookData(const QByteArray &data)
{
    if (!m_cipher.encrypt)
        return QByteArray();
    const QString stored = m_cipher.encrypt(QString::fromUtf8(data));
    if (stored.isEmpty())
        return QByteArray();
    return kEncryptedPrefix + stored.toLatin1();
}

QByteArray phonebookIO::DecryptPhonebookData(const QByteArray &data)
{
    if (!data.startsWith(kEncryptedPrefix) || !m_cipher.decrypt)
        return QByteArray();
    return m_cipher.decrypt(QString::fromLatin1(data.mid(kEncryptedPrefix.size()))).toUtf8();
}

// An index of 0 or more replaces that entry; a negative one appends. The station is taken by
// value, so changes made while adding do not reach the caller's copy.
bool phonebookIO::AddStation(int b, StationProfile p, int index)
{
    PhoneBook *pb = book(b);
    if (!pb) {
        qWarning() << "Add Station to unknown phonebook";
        emit StationNotAdded(b, index, false);
        return false;
    }
    if (index >= 0) {
        if (!pb->hasEntry(index)) {
            qWarning() << "Add Station to unknown entry" << index << "of phonebook" << b;
            emit StationNotAdded(b, index, false);
            return false;
        }
        pb->ReplaceProfile(index, p);
    } else {
        if (pb->isFull()) {
            qWarning() << "Phonebook full, station not added:" << pb->title;
            emit StationNotAdded(b, index, true);
            return false;
        }
        // The negative index gives way to the new entry's own, which the selection below needs.
        index = pb->AddProfile(&p);
    }
    const bool written = WritePhonebook(b);
    NewSelection(b, index);
    emit InitStationList();
    return written;
}

bool phonebookIO::RemovePhonebookEntry(int b, int index)
{
    PhoneBook *pb = book(b);
    if (!pb || !pb->hasEntry(index)) {
        qWarning() << "Remove unknown phonebook entry" << b << index;
        return false;
    }
    // Book 0 must keep at least one station, because it is the fallback selection (0, 0) used
    // throughout. This refusal and the one for locked stations give no warning.
    if (b == 0 && pb->count() == 1)
        return false;
    StationProfile *p = pb->profile(index);
    if (p->locked != 0)
        return false;
    // Must come before RemoveProfile: the settings key is built from the entry at this index,
    // which afterwards is another station or none.
    if (p->protocol == 47)
        m_settings.remove(QStringLiteral("LastAccessEn/") + pb->profileNameKey(index));
    pb->RemoveProfile(index);
    if (b == currentBook) {
        if (index == currentIndex) {
            // The entry before the removed one becomes current. For index 0 the selection goes to
            // the first station of book 0, which in book 0 itself is the one that moved up.
            if (index > 0)
                NewSelection(b, index - 1);
            else
                NewSelection(0, 0);
        } else if (index < currentIndex) {
            // Entries behind the removed one move up by one. With entry 4 current and entry 2
            // removed, the same station is now entry 3.
            --currentIndex;
        }
    }
    emit InitStationList();
    return WritePhonebook(b);
}

// Closes the gap by moving later books down: taking out slot 3 of 6 moves 4 to 3 and 5 to 4, and
// slot 5 becomes null. It does not touch currentBook; the caller must correct it.
void phonebookIO::takeOutBook(int i)
{
    delete books[i];
    for (int k = i; k < bookCount - 1; ++k)
        books[k] = books[k + 1];
    --bookCount;
    books[bookCount] = nullptr;
}

// Book 0 cannot be removed, and slots 1 and 2 are emptied and written but keep their place. From
// slot 3 on, the file is deleted together with every book that came from it. The settings entry
// stays until the next LoadAllPhonebooks, which drops it if the file is still missing.
void phonebookIO::RemovePhonebook(int b)
{
    if (b <= 0 || b >= bookCount)
        return;
    if (b == 1 || b == 2) {
        books[b]->EmptyPhonebook();
        if (currentBook == b) {
            currentBook = 0;
            currentIndex = 0;
            SetProfile(0, 0);
        }
        WritePhonebook(b);
        return;
    }
    // A copy, because the loop deletes the book that owns the name.
    const QString fileName = books[b]->fileName;
    QFile::remove(phonebookPath + fileName);
    bool currentGone = false;
    // After a removal i stays put, since the next book has moved into that slot. If book 5 is
    // current and slots 3 and 4 share the file, currentBook goes to 4, then 3, and still names the
    // same book.
    for (int i = 3; i < bookCount;) {
        if (books[i]->fileName != fileName) {
            ++i;
            continue;
        }
        if (currentBook == i)
            currentGone = true;
        else if (i < currentBook)
            --currentBook;
        takeOutBook(i);
    }
    if (currentGone) {
        // The current book is gone, so the selection falls back to the first station of book 0,
        // but only once the table has its final shape.
        currentBook = 0;
        currentIndex = 0;
        SetProfile(0, 0);
    }
}

// The key is the url of a book, or "allpb" for all of them. The first match is enough, as the call
// by number also takes out the other books of that file.
void phonebookIO::RemovePhonebook(const QString &key)
{
    // A book whose registered address could not be read has an empty url, so an empty key would
    // match and remove it.
    if (key.isEmpty())
        return;
    if (key == QLatin1String("allpb")) {
        // The filter includes local.csv, so the reload starts again from the presets. Copies set
        // aside as "local.csv.broken-..." and icons archives do not end in .csv and stay.
        const QDir dir(phonebookPath);
        for (const QString &f : dir.entryList({ QStringLiteral("*.csv") }, QDir::Files))
            QFile::remove(dir.filePath(f));
        m_settings.remove(QStringLiteral("Phonebooks"));
        LoadAllPhonebooks();
        return;
    }
    for (int i = 0; i < bookCount; ++i) {
        if (books[i]->url == key) {
            RemovePhonebook(i);
            return;
        }
    }
}

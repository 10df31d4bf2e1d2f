// The phonebook store: every phonebook of the instance in memory and on disk, the current
// station, the sharing of book 0 with other instances and the call history.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <memory>

#include "app/stations/phonebook.h"
#include "engine/codecs/stationprofile.h"

class CLiveLib;
class MultiCastSocketServer;
class QNetworkAccessManager;
class QSettings;
struct initlive;
namespace tk {
class FileTransfer;
}

// Book 0 is "local.csv" (the user's own), book 1 "URI.csv" (web links), book 2 "History.csv"
// (call history); the following slots hold books from other places and the sub-books formed
// by the Folder column. All book files lie in phonebookPath, beside the settings file.
//
// Files: a book is written plain, or as "encrypted," followed by the protected text form, when
// its url contains "://" or when any of its stations holds a user, password or seed (so those
// are never in the clear). Both forms are read for every book. Files are written to a temporary
// file renamed over the old one, mode 0600. Writing local.csv and reading it again hold the
// lock file "local.csv.lock" beside it, which other instances on the folder also take.
//
// GUI thread only.
class phonebookIO : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxBooks = 100;

    // The protected text form of the settings (Options::encrypt, Options::decrypt): encrypt
    // gives an empty text on failure, decrypt an empty text for a value it cannot decipher.
    struct Cipher
    {
        std::function<QString(const QString &)> encrypt;
        std::function<QString(const QString &)> decrypt;
    };

    // settings: the instance settings (must outlive the store); the phonebook folder is made
    // beside its file. controller: the engine controller (null: ControlLiveLib).
    phonebookIO(QSettings &settings, const Cipher &cipher, CLiveLib *controller = nullptr,
        QObject *parent = nullptr);
    ~phonebookIO() override;

    // The table: slots 0 to bookCount - 1; the slot after the last book is null.
    std::array<PhoneBook *, kMaxBooks + 1> books {};
    int bookCount = 0;

    StationProfile currentProfile {};
    int currentBook = -1;
    int currentIndex = 0;

    QString phonebookPath;

    QString presenceServer;
    QString presenceUser;
    bool presenceOn = false;
    int presenceMax = 5;

    bool shared = false;
    MultiCastSocketServer *watchBus = nullptr;

    PhoneBook *book(int i) const { return i >= 0 && i < bookCount ? books[i] : nullptr; }

    void initPhonebooks();
    int LoadPhonebook(const QString &fileName, const QString &url);
    int LoadPhonebookFromData(const QByteArray &data, const QString &fileName, const QString &url);
    int ReloadPhonebook(int book);
    int UpdatePhonebook(const QByteArray &data, int book);
    // False when the book does not exist or its file could not be written (with a warning).
    bool WritePhonebook(int book);
    bool WritePhonebookFile(
        const QString &fileName, const QString &url, const QByteArray &data, bool encipher = false);
    bool WriteRoomsbook(int book);
    QByteArray EncryptPhonebookData(const QByteArray &data);
    QByteArray DecryptPhonebookData(const QByteArray &data);

    // Backup (phonebookio_backup.cpp): every distinct book file, plain text sealed under a key
    // derived from password (tk::backupseal), written into folder under its own name; only
    // those files are written there, and removed again when staging fails. False without a
    // password or when a file cannot be staged.
    bool BackupPhoneBooks(const QString &folder, const QString &password);
    // Restore: every "*.csv" of folder is read and checked first (sealed, older scrambled with
    // the password, or older plain with an empty password); only when all pass are they
    // written into the phonebook folder (enciphered when registered from a URL) and the book
    // files the backup does not hold removed; icons archives stay. True also for a folder
    // without staged files, which changes nothing.
    bool RestorePhoneBooks(const QString &folder, const QString &password);

    // False, with a warning, for a book not in use, an index that names no entry, a full book
    // or a write that failed; the current station then stays. The first three also emit
    // StationNotAdded.
    bool AddStation(int book, StationProfile p, int index);
    // False, with a warning, for an index that names no entry.
    bool RemovePhonebookEntry(int book, int index);
    void RemovePhonebook(int book);
    void RemovePhonebook(const QString &key);

    // Current station and selection.
    void SetProfile(int book, int index);
    void SetStation(const QString &lastphonebook, const QString &laststation);
    bool updateLastStation();
    void setDefaultStation();
    bool SingleStation() const;
    static void unHideProfile(PhoneBook *book, int index);

    // Sharing: joins the change bus of that name, once.
    void WatchPhoneBook(const QString &name);

    // Call history.
    void updatePhoneBookFromLastAccess();
    static constexpr int kMaxHistory = 100;

    // Downloads of phonebooks from the web, SFTP, FTP (with or without TLS) and files.
    //
    // Where a request comes from: the user (URL and file dialogs, drops, command line, the
    // settings' default location) may name file paths; the remote configuration may not.
    enum class LocationSource { User, Remote };
    // The location being fetched or fetched last; it becomes the url of the book stored.
    QString downloadUrl;
    // 1 while a location is fetched, 0 when the last one was stored, -1 when it failed.
    int downloadState = -1;
    // The TLS failure text of the last web download that had one.
    QString sslErrorText;
    QElapsedTimer downloadTimer;

    // Fetches each ";"-separated location in turn and stores each book. Each transfer runs
    // off the GUI thread; the call waits for each, processing events, up to the download wait
    // (5000 ms). True when the last location attempted failed or is still pending: a pending
    // one is stored when it ends, and the locations after it are fetched then.
    bool AddPhonebookFrom(const QString &locations, LocationSource source = LocationSource::User);
    // Processes events while downloadState is above 0, up to ms; true on time-out.
    bool waitForResponse(int ms);
    // Stores and loads one fetched book under name with url as its source (default: downloadUrl).
    // False, with a box, when the name is not allowed; false when the text holds no station (an
    // older book of that name then stays as it was).
    bool writephonebookfromurl(const QByteArray &data, const QString &name);
    bool writephonebookfromurl(const QByteArray &data, const QString &name, const QString &url);

    struct DownloadOptions
    {
        QString caFile; // trusted besides the system's certificate store
        QString knownHostsFile; // SFTP host keys (empty: ~/.ssh/known_hosts)
        int waitMs = 5000;
        int connectTimeoutMs = 15000;
        int idleTimeoutMs = 15000;
    };
    void setDownloadOptions(const DownloadOptions &options) { m_download = options; }
    // Shows a critical message box (title, text), modally; the main window sets it to its
    // CenterBox form. The texts are plain (they may hold names and replies from servers), never
    // rich text. Without a presenter, the box's texts are logged as a warning.
    using BoxPresenter = std::function<void(const QString &title, const QString &text)>;
    void setBoxPresenter(BoxPresenter presenter) { m_boxPresenter = std::move(presenter); }

    // Where the party of the last connection comes from (default: the controller's
    // getLastConnected).
    void setLastConnectedSource(std::function<QString()> source)
    {
        m_lastConnected = std::move(source);
    }
    CLiveLib *controller() const { return m_controller; }
    // How long writing or reloading local.csv waits for another instance's lock (5000 ms).
    void setLockWaitMs(int ms) { m_lockWaitMs = ms; }

signals:
    void InitStationList();
    void InitPhoneBookList(bool forceStationreload);
    void EditPhonebookEntry(int pb, int i);
    void UpdateLastUsed(QString &time);
    void NewGuestName(QString name);
    void NewProfile(StationProfile *profile, int presence);
    // After a link station was stored and made current, whether or not the link asked for the
    // connection: text is the translated "Connect" for a station that waits for the call
    // ("waitforcall", "autoanswer"), otherwise empty; destination is where the station leads
    // (stationDestination), to be shown in the question. No call is made without it.
    void AskToCall(QString name, QString text, QString destination);
    // A link would replace the web-links station of that name by another destination: the
    // link station waits for confirmLinkStation.
    void AskToReplaceStation(QString name, QString oldDestination, QString newDestination);
    void GetPhonebookCredentials(QString &url, QString *user, QString *pw);
    void PhonebookFromInternetOk();
    // AddStation stored nothing: the book is not in use, the index names no entry, or (full)
    // the book holds its most stations.
    void StationNotAdded(int book, int index, bool full);

public slots:
    void updateLastUsed();
    void AddLocalStation(StationProfile np, int book, int index) { AddStation(book, np, index); }
    void messageWatchPhoneBookPipe(QByteArray data, quint16 sender);
    void NewSelection(int booknr, int index);
    void NewSelection(const QString &name);
    void LoadAllPhonebooks();
    void setSipServer(const QString &srv, const QString &user)
    {
        presenceServer = srv;
        presenceUser = user;
    }
    void setPresence(bool on, int max)
    {
        presenceOn = on;
        presenceMax = max;
    }
    void reloadCurrentStation() { }
    int selectProfilebyName(const QString &name, int currentphonebook, bool saveit);
    int selectProfilebyName(const QString &name, int currentphonebook)
    {
        return selectProfilebyName(name, currentphonebook, true);
    }
    int selectProfilebyName(const QString &name) { return selectProfilebyName(name, -1, true); }
    void SetCallHistory(initlive *il);
    void updateWithJSON(const QJsonObject &config);
    void reloadDefaultUrl();

    // Station and room links (phonebookio_links.cpp). AddStationFromURI stores the link's
    // station in book 1 and makes it current; true when it was stored and the link asked for
    // the connection. The result never starts a call by itself: AskToCall follows in every
    // stored case, and the call is made only on the user's answer to it.
    bool AddStationFromURI(QString uri);
    // The answer to AskToReplaceStation: true stores the waiting link station in place of the
    // old one (and AskToCall follows), false drops it.
    void confirmLinkStation(bool replace);
    void addRoom(QString uri);

public:
    // Icons archives (phonebookicons.cpp): "<complete base name>-icons.zip" beside the book.
    static QString csv2icons(const QString &name);
    void LoadIcons(const QString &fileName);
    void WriteIconsFile(QString name, QByteArray data);

    // Rooms books (rooms.cpp): converts a rooms document into the rooms book name, whose
    // source url is registered; the clock gives "now" for the schedules (default: the
    // current UTC time).
    void writephonebookfromjson(QByteArray data, QString name, bool all, const QString &url);
    void setRoomsClock(std::function<QDateTime()> clock) { m_roomsClock = std::move(clock); }

    // Presence (phonebookio_presence.cpp). Fills list with the SIP addresses to watch: those
    // of the History book and of the current station, least recently used first, at most
    // presenceMax (0: all); sets the presence marks of the stations looked at. Empty when no
    // SIP server is registered.
    void getSubscriptionsList(QList<QString> *list);
    // The host of the SIP server the current station registers with (default: the
    // controller's getCurrentRegSipServer); empty when it uses no SIP.
    QString registeredServer() const;
    void setRegisteredServerSource(std::function<QString()> source)
    {
        m_registeredServer = std::move(source);
    }

private:
    struct Download;
    struct Batch;
    // Works through the locations; with wait, waits for each transfer up to the download wait.
    // Returns the state of the last location attempted.
    int runLocations(std::shared_ptr<Batch> batch, bool wait);
    // Starts one location; its outcome is stored in the returned download's state (1: pending).
    quint64 startLocation(const QString &location, const std::shared_ptr<Batch> &batch);
    void downloadEnded(quint64 id);
    void showBox(const QString &title, const QString &text);
    int endDownload(quint64 id, int state);

    void freeBooks();
    void makePresetBook();
    // Moves an unreadable local.csv aside so the presets do not overwrite it.
    void keepAsideBrokenLocal();
    QString lockFilePath() const;
    // The address registered for a book: the protected form, or the plain one an older version
    // stored; empty when neither.
    QString registeredUrl(const QString &value) const;
    QByteArray readBookFile(const QString &fileName, bool *opened);
    QByteArray renderBook(int book) const;
    bool holdsSecrets(int book) const;
    // Takes book i out of the table, keeping the current station in step.
    void takeOutBook(int i);

    QSettings &m_settings;
    Cipher m_cipher;
    CLiveLib *m_controller = nullptr;
    QNetworkAccessManager *m_network = nullptr;
    std::function<QString()> m_lastConnected;
    int m_lockWaitMs = 5000;
    // A link station that waits for the answer to AskToReplaceStation.
    StationProfile m_linkWaiting {};
    bool m_linkWaitingSet = false;
    bool m_linkWaitingConnect = false;
    std::function<QDateTime()> m_roomsClock;
    DownloadOptions m_download;
    BoxPresenter m_boxPresenter;
    std::map<quint64, std::unique_ptr<Download>> m_downloads;
    quint64 m_nextDownload = 1;
    std::function<QString()> m_registeredServer;
};

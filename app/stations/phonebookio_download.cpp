// Phonebook downloads: locations on the web, on SFTP and FTP servers and in files, fetched
// through the transfer layer, stored as book files and registered in the settings.
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonValue>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#include "app/stations/bookname.h"
#include "app/stations/phonebookdownload.h"
#include "app/stations/phonebookio.h"
#include "foundation/transfer/filetransfer.h"

using tk::FileTransfer;
using tk::TransferRequest;
using tk::TransferResult;

using tk::stations::Kind;

namespace {

// The prefix test is case-sensitive and runs from the top. Whatever matches no scheme counts as a
// file path, which startLocation opens directly instead of handing it to the transfer layer.
Kind kindOf(const QString &location)
{
    if (location.startsWith(QLatin1String("http")))
        return Kind::Web;
    if (location.startsWith(QLatin1String("sftp:")))
        return Kind::Sftp;
    if (location.startsWith(QLatin1String("ftp:")) || location.startsWith(QLatin1String("ftps:"))
        || location.startsWith(QLatin1String("ftpes:")))
        return Kind::Ftp;
    return Kind::Lan;
}

const char *kindText(Kind k)
{
    switch (k) {
    case Kind::Web:
        return "http";
    case Kind::Sftp:
        return "sftp";
    case Kind::Ftp:
        return "ftp";
    case Kind::Lan:
        break;
    }
    return "lan";
}

// A location as it may be shown or logged: without user and password.
QString shown(const QString &location)
{
    const QUrl url(location, QUrl::TolerantMode);
    if (url.isValid() && !url.userInfo().isEmpty())
        return url.toString(QUrl::RemoveUserInfo);
    return location;
}

} // namespace

// Without a presenter the message goes to the log, so failures during downloads are still recorded
// when no window can show them.
void phonebookIO::showBox(const QString &title, const QString &text)
{
    if (m_boxPresenter)
        m_boxPresenter(title, text);
    else
        qWarning().noquote() << title << ":" << text;
}

// Works through a ";" separated list, with empty parts dropped. The result follows the last
// location handled: false when it was stored (state 0), true when it failed (-1), is still running
// after the wait (1), or when the list held nothing.
bool phonebookIO::AddPhonebookFrom(const QString &locations, LocationSource source)
{
    auto batch = std::make_shared<Batch>();
    batch->rest = locations.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    batch->source = source;
    downloadState = -1;
    return runLocations(batch, true) != 0;
}

// Takes locations off the shared batch one at a time, so a later call can go on where this one
// stopped. With wait set, a local event loop blocks until each download ends. Without it, the
// first download still running is left to downloadEnded, which calls back here for the rest.
// Returns the state of the last location: 0 stored, -1 failed, 1 still running.
int phonebookIO::runLocations(std::shared_ptr<Batch> batch, bool wait)
{
    int state = -1;
    while (!batch->rest.isEmpty()) {
        const QString location = batch->rest.takeFirst();
        const quint64 id = startLocation(location, batch);
        auto it = m_downloads.find(id);
        // File paths, refused locations and transfers that did not start have already ended inside
        // startLocation. Their state is read here and the record dropped, as no finished signal
        // will follow to do it.
        if (it == m_downloads.end() || it->second->state != 1) {
            state = it == m_downloads.end() ? downloadState : it->second->state;
            if (it != m_downloads.end())
                m_downloads.erase(it);
            continue;
        }
        Download *d = it->second.get();
        if (!wait) {
            // A detached record is erased by downloadEnded, since nobody here will look at it
            // again.
            d->detached = true;
            return 1;
        }
        downloadTimer.restart();
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        // The loop has two ways out: endDownload quits it when the download ends, or this timer
        // does after waitMs.
        timer.start(m_download.waitMs);
        d->waiting = &loop;
        loop.exec();
        // Any event may have run inside the loop, so the record is looked up again by id; the
        // earlier iterator and pointer may no longer be valid.
        it = m_downloads.find(id);
        if (it == m_downloads.end())
            return -1; // the store went away meanwhile
        d = it->second.get();
        // The loop lives on this stack frame. The pointer is cleared before the frame ends, or a
        // late endDownload would call quit on a destroyed loop.
        d->waiting = nullptr;
        // State 1 after the loop means that the timer fired first. The transfer is not cancelled:
        // it goes on detached, its book is stored when it arrives, and only then do the remaining
        // locations start.
        if (d->state == 1) {
            qWarning("timeout on wait on Request %lld", qint64(downloadTimer.elapsed()));
            d->detached = true;
            return 1;
        }
        state = d->state;
        m_downloads.erase(it);
    }
    return state;
}

// Returns true on timeout and false as soon as downloadState is no longer positive. Events are
// processed in between because the download's end, which changes that state, is itself delivered
// by the event loop.
bool phonebookIO::waitForResponse(int ms)
{
    downloadTimer.restart();
    while (downloadState > 0) {
        if (downloadTimer.elapsed() > ms) {
            qWarning("timeout on wait on Request %lld", qint64(downloadTimer.elapsed()));
            return true;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return false;
}

// Creates the record for one location and starts it. The record stays in m_downloads on every
// path, even after an immediate failure, so the caller must read its state and then erase or
// detach it.
quint64 phonebookIO::startLocation(const QString &location, const std::shared_ptr<Batch> &batch)
{
    const Kind kind = kindOf(location);
    downloadState = 1;
    downloadUrl = location;
    qInfo().noquote()
        << QStringLiteral("trying to download %1 phonebook:").arg(QLatin1String(kindText(kind)))
        << shown(location);

    const quint64 id = m_nextDownload++;
    auto d = std::make_unique<Download>();
    d->location = location;
    d->kind = kind;
    d->batch = batch;
    Download *dl = d.get();
    // The map takes ownership of the record. The raw pointer stays usable because moving the
    // unique_ptr does not move the object it points to.
    m_downloads.emplace(id, std::move(d));

    if (kind == Kind::Lan) {
        // A remote configuration may name servers but not files on this machine, so its paths end
        // as failed before anything is opened.
        if (batch->source == LocationSource::Remote) {
            qWarning().noquote() << "A file path from the remote configuration is not read:"
                                 << location;
            endDownload(id, -1);
            return id;
        }
        QFile f(location);
        if (!f.open(QIODevice::ReadOnly)) {
            showBox(tr("Open error"), tr("Can not load phonebook\n"));
            endDownload(id, -1);
            return id;
        }
        const QByteArray content = f.readAll();
        f.close();
        // The book is named after the last path part, while the whole path is kept as its source.
        const bool stored
            = writephonebookfromurl(content, QFileInfo(location).fileName(), location);
        endDownload(id, stored ? 0 : -1);
        return id;
    }

    TransferRequest request;
    request.connectTimeoutMs = m_download.connectTimeoutMs;
    request.idleTimeoutMs = m_download.idleTimeoutMs;
    request.caFile = m_download.caFile;
    request.knownHostsFile = m_download.knownHostsFile.isEmpty()
        ? QDir::homePath() + QStringLiteral("/.ssh/known_hosts")
        : m_download.knownHostsFile;
    QUrl url(location, QUrl::TolerantMode);
    QString user;
    QString pw;
    if (kind == Kind::Web) {
        // Credentials only when the location names no user; the layer sends them over https
        // only and keeps them with their origin.
        if (url.userName().isEmpty()) {
            QString asked = location;
            // The slots get pointers to local variables, so they must fill them in before emit
            // returns. A queued connection would write to them too late.
            emit GetPhonebookCredentials(asked, &user, &pw);
        }
        if (!user.isEmpty() && url.scheme() != QLatin1String("https"))
            qWarning().noquote() << "Phonebook credentials are sent over https only, not to"
                                 << shown(location);
        request.url = url;
    } else {
        if (!url.isValid() || url.host().isEmpty()) {
            showBox(tr("Open error"),
                tr("Can not load phonebook\n%1").arg(QStringLiteral("Invalid Url")));
            endDownload(id, -1);
            return id;
        }
        // Decoded here because the request carries user and password as separate plain values, not
        // as part of a URL. A user named in the location wins, and the signal is asked only when
        // there is none.
        user = url.userName(QUrl::FullyDecoded);
        pw = url.password(QUrl::FullyDecoded);
        if (user.isEmpty()) {
            QString asked = location;
            emit GetPhonebookCredentials(asked, &user, &pw);
        }
        const QString path = url.path(QUrl::FullyDecoded);
        dl->fileName = path.section(QLatin1Char('/'), -1);
        if (kind == Kind::Ftp) {
            // The directory is the path up to its last "/", without empty parts.
            const QString dir = path.left(path.lastIndexOf(QLatin1Char('/')));
            // For example "/a//b/book.csv" has the directory "/a//b", which gives the parts "a"
            // and "b"; with the file name added the path becomes "/a/b/book.csv".
            QStringList parts = dir.split(QLatin1Char('/'), Qt::SkipEmptyParts);
            parts << dl->fileName;
            // The parts were decoded above, so DecodedMode is needed: a "%" in a file name must
            // not be read as the start of an escape.
            url.setPath(QLatin1Char('/') + parts.join(QLatin1Char('/')), QUrl::DecodedMode);
        }
        request.url = url.adjusted(QUrl::RemoveUserInfo);
    }
    request.user = user;
    request.password = pw;

    dl->transfer = new FileTransfer(this);
    // The id is captured, not the record pointer, so a signal arriving after the record was erased
    // finds nothing and is ignored.
    connect(dl->transfer, &FileTransfer::finished, this, [this, id] { downloadEnded(id); });
    if (!dl->transfer->start(request)) {
        endDownload(id, -1);
        return id;
    }
    return id;
}

// Sets the final state and wakes a waiting runLocations, but leaves the record in the map so that
// the waiter can still read the result. An unknown id changes nothing.
int phonebookIO::endDownload(quint64 id, int state)
{
    auto it = m_downloads.find(id);
    if (it == m_downloads.end())
        return state;
    Download *d = it->second.get();
    d->state = state;
    downloadState = state;
    if (d->transfer) {
        // This can run inside the transfer's own finished signal, so the object is deleted later
        // from the event loop and not while its code is still on the stack.
        d->transfer->deleteLater();
        d->transfer = nullptr;
    }
    if (d->waiting)
        d->waiting->quit();
    return state;
}

// Handles a finished transfer: names and stores the book, ends the record, and carries on the
// batch if the wait had given up.
void phonebookIO::downloadEnded(quint64 id)
{
    auto it = m_downloads.find(id);
    // endDownload clears the transfer pointer, so a second signal for the same download stops here
    // and the book is not stored twice.
    if (it == m_downloads.end() || !it->second->transfer)
        return;
    Download *d = it->second.get();
    const TransferResult &r = d->transfer->result();
    int state = -1;
    if (d->kind == Kind::Web) {
        // After redirects the book's source is where it was found.
        const QString source
            = r.redirects > 0 && r.finalUrl.isValid() ? r.finalUrl.toString() : d->location;
        if (!r.ok()) {
            QString text = r.message;
            if (r.failure == TransferResult::Failure::Tls) {
                qWarning().noquote() << "SSLError:" << r.message;
                sslErrorText = r.message + QLatin1Char('\n');
                text += QStringLiteral("\nCheck SSL libs") + QStringLiteral("\nSupport SSL:  true")
                    + QStringLiteral("\nLib Version: ") + FileTransfer::tlsLibraryVersion()
                    + QStringLiteral("\nLib Build Version: ")
                    + FileTransfer::tlsLibraryBuildVersion();
            }
            // Turns the transfer layer's wording into the user's: "resolve host" becomes "resolve
            // Phonebook URL", whatever the case of "host".
            text.replace(QLatin1String("Host"), tr("Phonebook URL"), Qt::CaseInsensitive);
            showBox(tr("Download error"), text);
        } else {
            const QString name = tk::stations::webBookName(
                source, r.header(QByteArrayLiteral("content-disposition")));
            if (name.isEmpty() || r.data.isEmpty()) {
                showBox(tr("Download error"), tr("Incorrect Phonebook type"));
            } else if (writephonebookfromurl(r.data, name, source)) {
                state = 0;
            }
        }
    } else {
        if (!r.ok())
            showBox(tr("Open error"), tr("Can not load phonebook\n%1").arg(r.message));
        else if (writephonebookfromurl(r.data, d->fileName, d->location))
            state = 0;
    }
    // Both values are copied first because erasing the record destroys it. The shared pointer
    // keeps the remaining locations alive for the next call.
    const bool detached = d->detached;
    const std::shared_ptr<Batch> batch = d->batch;
    endDownload(id, state);
    // When not detached, runLocations is still waiting on this record and erases it itself after
    // reading the state.
    if (detached) {
        m_downloads.erase(id);
        // The wait for this one had given up: the locations after it follow now.
        if (batch && !batch->rest.isEmpty())
            runLocations(batch, false);
    }
}

bool phonebookIO::writephonebookfromurl(const QByteArray &data, const QString &name)
{
    return writephonebookfromurl(data, name, downloadUrl);
}

// Checks name and content first, then removes an older book, loads the new one, writes its file
// and registers the source. Both checks must stay ahead of RemovePhonebook, or a bad download
// would cost the user the existing book.
bool phonebookIO::writephonebookfromurl(
    const QByteArray &data, const QString &name, const QString &url)
{
    if (!tk::stations::isSafeBookName(name)) {
        qWarning().noquote() << "Fetched phonebook name refused:" << name;
        showBox(tr("Filename error"),
            tr("Can not overwrite local phonebook.\nPlease rename it on your webserver."));
        return false;
    }
    // The new text must hold stations before an older book of that name is replaced.
    const std::vector<StationProfile> probe
        = ReadStationsFromCSV(data.constData(), static_cast<int>(data.size()), 41, 1);
    if (probe.empty()) {
        qWarning().noquote() << "Fetched phonebook holds no valid station:" << name;
        showBox(tr("Download error"), tr("The phonebook %1 holds no valid station").arg(name));
        return false;
    }
    int found = -1;
    for (int i = 0; i < bookCount; ++i)
        if (books[i]->fileName == name)
            found = i;
    // A match at index 0 does not count as replacing, so the first book is not removed by a
    // download.
    const bool replacing = found > 0;
    if (replacing)
        RemovePhonebook(found);
    if (LoadPhonebookFromData(data, name, url) <= 0) {
        // The older book is already gone from the list at this point, so the last station and the
        // shown list are refreshed even though loading failed.
        if (replacing) {
            updateLastStation();
            emit InitPhoneBookList(true);
        }
        return false;
    }
    // A failed write is only logged: the book is loaded, so it stays usable and the call still
    // succeeds.
    if (!WritePhonebookFile(name, url, data))
        qWarning().noquote() << "Fetched phonebook not written:" << name;
    if (m_cipher.encrypt) {
        const QString stored = m_cipher.encrypt(url);
        // An empty result from the cipher is not stored, which leaves an earlier registered source
        // in place.
        if (!stored.isEmpty())
            m_settings.setValue(QStringLiteral("Phonebooks/") + name, stored);
    }
    if (replacing) {
        updateLastStation();
        emit InitPhoneBookList(true);
    } else {
        emit InitPhoneBookList(false);
    }
    emit PhonebookFromInternetOk();
    return true;
}

// A value that is not a string reads as empty and so starts no download. Both calls wait, so the
// second list begins after the first has ended or timed out.
void phonebookIO::updateWithJSON(const QJsonObject &config)
{
    if (config.contains(QLatin1String("pb_url")))
        AddPhonebookFrom(config.value(QLatin1String("pb_url")).toString(), LocationSource::Remote);
    if (config.contains(QLatin1String("pb_fixed_url")))
        AddPhonebookFrom(
            config.value(QLatin1String("pb_fixed_url")).toString(), LocationSource::Remote);
}

void phonebookIO::reloadDefaultUrl()
{
    const bool fixedAuto = m_settings.value(QStringLiteral("Options/pbFixedAutoLoad")).toBool();
    const QString fixedStored = m_settings.value(QStringLiteral("Options/pbFixedURL")).toString();
    // The fixed location is stored encrypted only; without a decrypt function it counts as not
    // set.
    const QString fixed
        = fixedStored.isEmpty() || !m_cipher.decrypt ? QString() : m_cipher.decrypt(fixedStored);
    if (!fixed.isEmpty()) {
        bool loaded = false;
        for (int i = 0; i < bookCount; ++i)
            if (books[i]->url == fixed)
                loaded = true;
        // The fixed location is set by the remote configuration: no file paths.
        if (!loaded || fixedAuto)
            AddPhonebookFrom(fixed, LocationSource::Remote);
    }
    if (m_settings.value(QStringLiteral("Options/pbAutoLoad")).toBool()) {
        QString url = m_settings.value(QStringLiteral("Options/pbURL")).toString();
        // Text without "://" is taken as the encrypted form and decrypted. Text with it is still
        // plain: it is used as it stands and written back encrypted.
        if (!url.isEmpty() && !url.contains(QLatin1String("://"))) {
            url = m_cipher.decrypt ? m_cipher.decrypt(url) : QString();
        } else if (m_cipher.encrypt) {
            const QString stored = m_cipher.encrypt(url);
            // If encrypting a location yields nothing, the plain setting is kept; storing the
            // empty result would lose the location.
            if (!stored.isEmpty() || url.isEmpty())
                m_settings.setValue(QStringLiteral("Options/pbURL"), stored);
        }
        if (!url.isEmpty())
            AddPhonebookFrom(url);
    }
}

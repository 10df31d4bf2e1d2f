/*
 * Renders a sound file or a playlist to a temporary file and uploads it to a chosen server. init
 * fills the record list and probes it; Send then saves the fields, checks the server address,
 * renders in convertAudioFile and starts the transfer in connectAndSend, after which a timer calls
 * ckupdate until the transfer has ended. m_busy carries the state between these steps: 0 idle, 1
 * rendering, 2 transferring. Rendering runs on the GUI thread and handles events between blocks,
 * so slots can run in the middle of it and have to look at m_busy first. Server lines hold
 * passwords, so they are read when needed and wiped after use.
 */
#include "app/editor/upload/upload.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHideEvent>
#include <QSettings>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "app/settings/credentialcipher.h"
#include "app/settings/settingsfile.h"
#include "engine/codecs/codectables.h"
#include "engine/codecs/playlist.h"
#include "foundation/filenames.h"
#include "foundation/log/tracelog.h"
#include "foundation/transfer/filetransfer.h"
#include "foundation/ui/messagebox.h"
#include "ui_upload.h"

using tk::upload::Scheme;
using tk::upload::ServerEntry;

namespace {

QSettings &settings()
{
    return tk::settingsfile::inisettings();
}

// The list index of a codec identifier and back.
int codecIndex(int codec)
{
    // The order has to match the items the constructor adds to the codec list. An unknown
    // identifier is shown as the third item.
    return codec == 3 ? 0 : codec == 0 ? 1 : 2;
}

int codecOfIndex(int index)
{
    return index == 0 ? 3 : index == 1 ? 0 : 10;
}

void waitWithEvents(int ms)
{
    // The sleep blocks the GUI thread and events are handled once after it. Slots may run inside
    // this call, so values that must not change are read before it.
    QThread::msleep(static_cast<unsigned long>(ms));
    QCoreApplication::processEvents();
}

// A path into a record's 256-byte field; empty when it does not fit.
void setPath(FileToPublish &f, const QByteArray &local)
{
    std::memset(f.path, 0, sizeof f.path);
    // The comparison is strict to leave room for the terminating zero: 255 bytes is the longest
    // path that fits. A longer one is left out entirely, since a cut path could name another file,
    // and convertAudioFile refuses a record with an empty path.
    if (local.size() < static_cast<qsizetype>(sizeof f.path))
        std::memcpy(f.path, local.constData(), static_cast<size_t>(local.size()));
}

constexpr int kServerIdRole = Qt::UserRole;
// Stored servers are numbered from 0, so -1 can't collide with one of them.
constexpr int kDefaultServer = -1;

} // namespace

Upload::Upload(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::Upload)
{
    m_ui->setupUi(this);
    QSettings &s = settings();
    // The saved values go into members here; showEvent puts them into the widgets.
    m_geometry = s.value(QStringLiteral("Geometry/FTP"), geometry()).toRect();
    m_name = s.value(QStringLiteral("Upload/FTP/filename"), QString()).toString();
    m_description = s.value(QStringLiteral("Upload/FTP/description"), QString()).toString();
    m_bwf = s.value(QStringLiteral("Upload/FTP/BWF"), false).toBool();
    m_codec = s.value(QStringLiteral("Upload/FTP/codec"), 3).toInt();
    m_bitrate = s.value(QStringLiteral("Upload/FTP/bitrate"), 64000).toInt();
    m_tempFolder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    m_knownHosts = QDir::homePath() + QStringLiteral("/.ssh/known_hosts");

    m_ui->codec->addItems(
        { QStringLiteral("AAC-HE"), QStringLiteral("MP2"), QStringLiteral("WAVE") });
    // These fields are hidden but still in use: showEvent fills them from the settings and their
    // text goes into the render request.
    const QList<QWidget *> alwaysHidden = { m_ui->reporter, m_ui->reporterLabel, m_ui->country,
        m_ui->countryLabel, m_ui->organisation, m_ui->organisationLabel };
    for (QWidget *w : alwaysHidden)
        w->hide();
    m_ui->description->setVisible(m_bwf);
    m_ui->descriptionLabel->setVisible(m_bwf);
    m_ui->progressBar->reset();
    m_ui->Stop->setEnabled(false);
    setWindowTitle(QStringLiteral("FTP"));
    // textActivated is the bit-rate list's text signal in Qt 6.
    connect(m_ui->bitrate, &QComboBox::textActivated, this, &Upload::on_bitrate_activated);

    m_poll = new QTimer(this);
    connect(m_poll, &QTimer::timeout, this, &Upload::ckupdate);
    m_transfer = new tk::FileTransfer(this);
    connect(m_transfer, &tk::FileTransfer::progress, this, [this](qint64 done, qint64 total) {
        // A late signal from a transfer that is already finished must not change the status or the
        // bar.
        if (m_busy != 2)
            return;
        // The first bytes sent replace the "Connecting..." text, once per transfer.
        if (done > 0 && m_sending) {
            m_sending = false;
            setStatus(tr("Uploading: ") + m_remoteName);
        }
        if (total > 0)
            dataTransferProgress(std::min<qint64>(100, done * 100 / total), 100);
    });
}

Upload::~Upload()
{
    // Cancels a running transfer and waits for it before anything it reports to goes.
    delete m_transfer;
    m_transfer = nullptr;
    // The file is closed before its folder is deleted, because Windows does not delete a file that
    // is open.
    m_tempFile.close();
    m_renderDir.reset();
    delete m_ui;
}

void Upload::retranslate()
{
    m_ui->retranslateUi(this);
    setWindowTitle(QStringLiteral("FTP"));
}

QString Upload::temporaryFolder() const
{
    return m_renderDir ? m_renderDir->path() : QString();
}

void Upload::setStatus(const QString &text)
{
    m_ui->statustext->setText(text);
}

void Upload::clearRenderList()
{
    // The request is reset together with the list because its files pointer points into m_files.
    m_files.clear();
    m_probeChannels = 0;
    m_request = initpublish();
}

void Upload::init(const QString &path)
{
    // A running render reads m_files, so the list can't be replaced until the work is done.
    if (m_busy != 0)
        return;
    clearRenderList();
    if (path.isEmpty()) {
        m_name.clear();
        m_ui->filename->clear();
        m_ui->Send->setEnabled(false);
        return;
    }
    if (path.endsWith(QLatin1String(".lpl"), Qt::CaseInsensitive)) {
        playlist list;
        list.LoadFile(path, false);
        // Just the path and the parts are taken over from a playlist item; length, rate and
        // channels are measured by the probe below.
        for (const FileToPublish &item : list.items()) {
            FileToPublish f;
            // The length is bounded by the field, so a path that fills it without a terminating
            // zero is not read past its end.
            setPath(f,
                QByteArray(
                    item.path, static_cast<qsizetype>(strnlen(item.path, sizeof item.path))));
            f.parts = item.parts;
            m_files.push_back(std::move(f));
        }
    } else {
        FileToPublish f;
        setPath(f, path.toLocal8Bit());
        m_files.push_back(std::move(f));
    }
    if (!m_files.empty()) {
        // A probe: fills in each record's length, rate and channels, and the render's channel
        // count and total.
        m_request.outputKind = -1;
        m_request.fileIndex = -1;
        m_request.startMs = -1;
        m_request.fileCount = static_cast<int32_t>(m_files.size());
        // The request keeps this raw pointer, so m_files must not grow or shrink while the request
        // is in use.
        m_request.files = m_files.data();
        filepublish probe(&m_request);
        // Kept apart from the request, which is set up anew for a render, because the bit-rate
        // list needs the channel count later.
        m_probeChannels = m_request.channels;
    } else {
        setStatus(tr("The playlist has no items to send"));
        m_ui->Send->setEnabled(false);
    }
    // baseName stops at the first dot: "news.final.wav" gives "news".
    m_name = QFileInfo(path).baseName();
    on_codec_activated(-1);
    m_ui->filename->setText(m_name);
}

void Upload::on_codec_activated(int index)
{
    // A negative index keeps the codec and just rebuilds what depends on it, the BWF box and the
    // bit-rate list.
    if (index >= 0)
        m_codec = codecOfIndex(index);
    if (m_codec == 0) {
        m_ui->bwf->setEnabled(true);
    } else {
        m_ui->bwf->setChecked(false);
        m_ui->bwf->setEnabled(false);
    }
    m_ui->bitrate->clear();
    const int channels = m_files.empty() ? 1 : std::max(1, m_probeChannels);
    int rates[kMaxEncoderBitrates] = {};
    const int count = GetEncoderBitrates(rates, m_codec, channels, 48000);
    int selected = 0;
    for (int i = 0; i < count; ++i) {
        if (rates[i] <= 0)
            continue;
        // The row is the number of items added so far, not i, because skipped entries shift the
        // rows: with 0, 64000 and 96000 the rate 96000 has i = 2 but row 1. A rate the codec
        // doesn't offer leaves the first row selected.
        if (rates[i] == m_bitrate)
            selected = m_ui->bitrate->count();
        m_ui->bitrate->addItem(QString::number(rates[i]));
    }
    m_ui->bitrate->setCurrentIndex(count > 0 ? selected : 0);
    setFocus();
    raise();
}

void Upload::on_bitrate_activated(const QString &text)
{
    m_bitrate = text.toInt();
    setFocus();
    raise();
}

void Upload::on_bwf_toggled(bool checked)
{
    if (checked == m_bwf)
        return;
    m_bwf = checked;
    m_ui->description->setVisible(checked);
    m_ui->descriptionLabel->setVisible(checked);
}

void Upload::on_Exit_clicked()
{
    // Leaving the dialog does not stop a transfer; the timer goes on and ckupdate finishes it
    // while the window is hidden.
    emit hideme();
}

// Returns name, address, directory, user and password as one comma-separated line in plain text,
// so the caller has to wipe it. ok turns false when a stored line can't be deciphered; a server
// with nothing stored gives an empty line with ok still true.
QString Upload::serverLine(int id, bool *ok)
{
    *ok = true;
    QSettings &s = settings();
    if (id == kDefaultServer) {
        QString user;
        QString pw;
        // The receiver fills two local variables that are read right after the signal, so it has
        // to be connected directly; a queued call would come too late.
        emit GetUploadCredentials(&user, &pw);
        QString line = QStringLiteral("Default,")
            + s.value(QStringLiteral("Upload/FTP/URL"), QString()).toString() + QLatin1Char(',')
            + s.value(QStringLiteral("Upload/FTP/Directory"), QString()).toString()
            + QLatin1Char(',') + user + QLatin1Char(',') + pw;
        tk::upload::wipe(pw);
        return line;
    }
    const QString stored
        = s.value(QStringLiteral("Upload/FTP/Server%1").arg(id), QString()).toString();
    if (stored.isEmpty())
        return QString();
    // A line that does not decipher is never used as it stands.
    if (!m_cipher) {
        *ok = false;
        return QString();
    }
    tk::CredentialCipher::Plain plain = m_cipher->decryptCsv(stored);
    if (!plain.ok) {
        *ok = false;
        return QString();
    }
    return std::move(plain.text);
}

void Upload::buildServerList()
{
    // Read before the list is cleared, so the user's choice survives a rebuild.
    const int remembered = m_ui->server->currentIndex();
    m_ui->server->clear();
    m_ui->server->addItem(QStringLiteral("Default"), kDefaultServer);
    const int count
        = std::max(0, settings().value(QStringLiteral("Upload/FTP/NrServers"), 0).toInt());
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        QString line = serverLine(i, &ok);
        if (!ok) {
            // A server left out here shifts the rows after it: if server 1 of 0 to 2 fails, row 2
            // holds server 2. That is why the number is taken from the item's data and not from
            // the row.
            TraceL(1, "upload: server %d does not decipher; left out", i);
            continue;
        }
        ServerEntry e = tk::upload::parseServerLine(line);
        tk::upload::wipe(line);
        tk::upload::wipe(e.password);
        // The list keeps the server's number only; its line is read again at Send.
        m_ui->server->addItem(e.name, i);
    }
    m_ui->server->setVisible(count != 0);
    m_ui->serverLabel->setVisible(count != 0);
    // Row 0 is the default server and also the choice when the remembered row no longer exists.
    m_ui->server->setCurrentIndex(
        remembered < 1 || remembered >= m_ui->server->count() ? 0 : remembered);
    on_server_activated(-1);
    on_codec_activated(-1);
}

void Upload::on_server_activated(int)
{
    bool ok = false;
    // The slot's argument is ignored and the current item is read instead, so buildServerList can
    // call it with -1. For the default server the line is built from the address alone, which
    // avoids asking for the credentials just to show a status.
    const int id = m_ui->server->currentData(kServerIdRole).toInt();
    QString line;
    if (id == kDefaultServer)
        line = QStringLiteral("Default,")
            + settings().value(QStringLiteral("Upload/FTP/URL"), QString()).toString();
    else
        line = serverLine(id, &ok);
    ServerEntry e = tk::upload::parseServerLine(line);
    tk::upload::wipe(line);
    tk::upload::wipe(e.password);
    m_serverUrl = e.url;
    // While a render or transfer runs, the status line belongs to it and is left alone.
    if (m_busy == 0 && !m_serverUrl.isEmpty()) {
        // The name "x" just completes the target; the address is what gets tested here.
        const tk::upload::UploadTarget t
            = tk::upload::buildUploadTarget(m_serverUrl, e.directory, QStringLiteral("x"));
        if (!t.ok())
            setStatus(t.error);
        else if (t.scheme == Scheme::Ftp)
            setStatus(tr("Plain FTP: the password and the file travel unencrypted"));
        else
            setStatus(QString());
    }
    updateSendButton();
}

void Upload::updateSendButton()
{
    m_ui->Send->setEnabled(m_busy == 0 && !m_serverUrl.isEmpty() && !m_name.isEmpty());
}

// Copies the widgets into the members and saves them. It also runs when the window is hidden,
// possibly in the middle of a render, which is why convertAudioFile works from its own copies in
// the request.
void Upload::getFields()
{
    m_name = m_ui->filename->text();
    m_description = m_ui->description->toPlainText();
    m_bwf = m_ui->bwf->isChecked();
    m_codec = codecOfIndex(m_ui->codec->currentIndex());
    // An empty bit-rate list gives 0.
    m_bitrate = m_ui->bitrate->currentText().toInt();
    m_country = m_ui->country->text();
    m_reporter = m_ui->reporter->text();
    m_organisation = m_ui->organisation->text();
    QSettings &s = settings();
    s.setValue(QStringLiteral("Upload/FTP/filename"), m_name);
    s.setValue(QStringLiteral("Upload/FTP/description"), m_description);
    s.setValue(QStringLiteral("Upload/FTP/BWF"), m_bwf);
    s.setValue(QStringLiteral("Upload/FTP/codec"), m_codec);
    s.setValue(QStringLiteral("Upload/FTP/bitrate"), m_bitrate);
    s.setValue(QStringLiteral("Upload/FTP/Country"), m_country);
    s.setValue(QStringLiteral("Upload/FTP/Reporter"), m_reporter);
    s.setValue(QStringLiteral("Upload/FTP/Organisation"), m_organisation);
}

void Upload::removeRender()
{
    // The order matters: close, delete the file, forget its name, then drop the folder. With the
    // name empty a second call skips the removal, so this can be called at any exit whether or not
    // a render exists.
    m_tempFile.close();
    if (!m_tempFile.fileName().isEmpty())
        m_tempFile.remove();
    m_tempFile.setFileName(QString());
    m_renderDir.reset();
}

// Returns true with the finished file closed and m_busy still 1; the caller moves on to 2. On
// false the file is gone and m_busy is 0, and m_stopped tells a stop by the user from a failure
// whose status text is already set.
bool Upload::convertAudioFile(int codec)
{
    m_ui->progressBar->setValue(0);
    m_busy = 1;
    m_stopped = false;
    auto fail = [this](const QString &status) {
        setStatus(status);
        m_busy = 0;
        removeRender();
        return false;
    };
    removeRender();
    if (m_files.empty())
        return fail(tr("The playlist has no items to send"));
    // A copy is sanitized, so the dialog keeps the name as the user typed it.
    QString name = m_name;
    if (!sanitizeFileName(name))
        return fail(tr("No valid file name"));

    // The request stores bare pointers to these texts. They are members so that the bytes outlive
    // the render and don't change when the fields are read again.
    m_reporterBytes = m_reporter.toUtf8();
    m_descriptionBytes = m_description.toUtf8();
    m_countryBytes = m_country.toUtf8();
    m_organisationBytes = m_organisation.toUtf8();
    const QDateTime now = QDateTime::currentDateTime();
    m_request = initpublish();
    // BWF output applies to codec 0 alone; for other codecs the option is ignored.
    m_request.outputKind = codec == 0 && m_bwf ? 1 : 0;
    m_request.originator = m_reporterBytes.constData();
    m_request.description = m_descriptionBytes.constData();
    m_request.country = m_countryBytes.constData();
    m_request.organisation = m_organisationBytes.constData();
    m_request.originTime[0] = static_cast<uint8_t>(now.time().hour());
    m_request.originTime[1] = static_cast<uint8_t>(now.time().minute());
    m_request.originTime[2] = static_cast<uint8_t>(now.time().second());
    // The year has to fit one byte, so it counts from 2000: 2031 is stored as 31.
    m_request.originTime[3] = static_cast<uint8_t>(now.date().year() - 2000);
    m_request.originTime[4] = static_cast<uint8_t>(now.date().month());
    m_request.originTime[5] = static_cast<uint8_t>(now.date().day());
    m_request.sourceRate = static_cast<int32_t>(m_files.front().sampleRate);
    m_request.outputRate = 48000;
    m_request.channels = 0;
    m_request.totalFrames = 0;
    m_request.outputFormat = codec;
    m_request.bitRate = m_bitrate;
    m_request.fileIndex = -1;
    m_request.startMs = -1;
    m_request.fileCount = static_cast<int32_t>(m_files.size());
    m_request.files = m_files.data();

    // Every input is measured again, as it is now, before anything is rendered: a file
    // without a sample rate (not a readable sound file) would give no output or a wrong one.
    for (FileToPublish &f : m_files) {
        // Clearing the old measurements makes the check below depend on what the constructor of
        // render finds now; a file deleted since the probe would otherwise still pass with its old
        // values.
        f.sampleRate = 0;
        f.channels = 0;
        f.totalFrames = 0;
    }
    filepublish render(&m_request);
    for (const FileToPublish &f : m_files)
        if (f.sampleRate == 0 || f.totalFrames <= 0 || f.path[0] == '\0')
            return fail(tr("No valid sample rate"));
    if (m_request.totalFrames <= 0)
        return fail(tr("No valid sample rate"));

    int length = 0;
    char ext[5] = {};
    const uint8_t *header = render.GetHeaderForFiles(&length, ext, false);
    // The extension comes from the renderer. An empty one means there is no usable output format,
    // and the remote name can't be formed without it.
    if (ext[0] == '\0')
        return fail(tr("Can not create the file to transfer"));
    m_remoteName = name + QString::fromLatin1(ext);
    setStatus(tr("Creating the file: ") + m_remoteName);

    // The folder gets a unique name, so the file in it can carry its remote name unchanged without
    // meeting another render. NewOnly makes the open fail if a file of that name exists after all.
    m_renderDir
        = std::make_unique<QTemporaryDir>(m_tempFolder + QStringLiteral("/tkupload-XXXXXX"));
    if (!m_renderDir->isValid())
        return fail(tr("Can not create the file to transfer"));
    m_tempFile.setFileName(m_renderDir->filePath(m_remoteName));
    if (!m_tempFile.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(tr("Can not create the file to transfer"));
    // An output without a header has a length of 0 and skips this write.
    if (length > 0 && m_tempFile.write(reinterpret_cast<const char *>(header), length) != length)
        return fail(tr("Can not write the file to transfer"));
    m_ui->progressBar->setRange(0, std::max<int32_t>(1, m_request.totalFrames));
    bool complete = false;
    for (;;) {
        // on_Stop_clicked sets m_busy to 0 from inside processEvents at the bottom of the loop, so
        // a stop takes effect before the next block is rendered.
        if (m_busy != 1)
            break;
        WavBuf *block = render.GetDataForFiles(0);
        const int bytes = render.lastBlockBytes();
        if (block == nullptr || bytes <= 0) {
            complete = true;
            break;
        }
        if (m_tempFile.write(reinterpret_cast<const char *>(block->data), bytes) != bytes)
            return fail(tr("Can not write the file to transfer"));
        const initpublish *status = render.GetStatus();
        // Clamped because the last block may count past the total, and the bar ignores values
        // outside its range.
        if (status)
            m_ui->progressBar->setValue(std::min(status->framesDone, m_request.totalFrames));
        QCoreApplication::processEvents();
    }
    if (!complete) {
        // Stopped: the partial file goes.
        m_busy = 0;
        m_stopped = true;
        removeRender();
        return false;
    }
    // A render that ends early (an input that became unreadable) is not sent as if whole.
    const initpublish *status = render.GetStatus();
    if (status == nullptr || status->framesDone < m_request.totalFrames)
        return fail(tr("The file to transfer is incomplete"));
    // Buffered data may fail to reach the disk, for example when it is full. flush reports that,
    // while close returns nothing.
    if (!m_tempFile.flush())
        return fail(tr("Can not write the file to transfer"));
    m_tempFile.close();
    return true;
}

void Upload::on_Send_clicked()
{
    if (m_busy != 0)
        return;
    // Taken before events are handled, since those could rebuild the server list.
    const int id = m_ui->server->currentData(kServerIdRole).toInt();
    m_ui->Send->setEnabled(false);
    m_ui->Stop->setEnabled(true);
    m_ui->Send->repaint();
    waitWithEvents(40);
    getFields();
    // Brings the dialog back to idle on the exits before the transfer; from connectAndSend on,
    // finished does this.
    auto idle = [this] {
        m_busy = 0;
        m_ui->Stop->setEnabled(false);
        updateSendButton();
    };
    // The server's address is checked before anything is rendered.
    bool ok = false;
    QString line = serverLine(id, &ok);
    // This first pass needs the address and directory, so user and password are wiped at once
    // instead of staying in memory for the length of the render.
    ServerEntry server = tk::upload::parseServerLine(line);
    tk::upload::wipe(line);
    tk::upload::wipe(server.password);
    tk::upload::wipe(server.user);
    if (!ok) {
        setStatus(tr("The server entry can not be deciphered; enter it again in the settings"));
        idle();
        return;
    }
    const tk::upload::UploadTarget check
        = tk::upload::buildUploadTarget(server.url, server.directory, QStringLiteral("x"));
    if (!check.ok()) {
        setStatus(check.error);
        idle();
        return;
    }

    if (!convertAudioFile(m_codec)) {
        // A failed render has already set its own status; a stopped one has not.
        if (m_stopped) {
            setStatus(tr("Stopped"));
            m_ui->progressBar->setValue(0);
        }
        removeRender();
        idle();
        return;
    }
    if (!m_tempFile.exists()) {
        idle();
        setStatus(tr("no such file"));
        return;
    }
    m_busy = 2;
    waitWithEvents(40);
    setStatus(tr("Connecting..."));
    m_ui->progressBar->setValue(0);
    // Built again because the real file name is known only after the render has supplied the
    // extension.
    m_target = tk::upload::buildUploadTarget(server.url, server.directory, m_remoteName);
    m_serverUrl = server.url;
    // The credentials are read again only now and wiped once the transfer has its copy.
    line = serverLine(id, &ok);
    server = tk::upload::parseServerLine(line);
    tk::upload::wipe(line);
    connectAndSend(server);
    tk::upload::wipe(server.password);
}

void Upload::connectAndSend(const ServerEntry &server)
{
    m_ui->progressBar->setRange(0, 100);
    m_ui->progressBar->setValue(0);
    // The earlier check used another file name, so the final target is tested once more.
    if (!m_target.ok()) {
        setStatus(m_target.error);
        finished();
        return;
    }
    tk::TransferRequest r;
    r.direction = tk::TransferRequest::Direction::Upload;
    r.url = m_target.url;
    r.user = server.user;
    r.password = server.password;
    // The transfer gets the path of the rendered file, which therefore has to stay until finished
    // removes it.
    r.uploadFile = m_tempFile.fileName();
    r.caFile = m_caFile;
    r.knownHostsFile = m_knownHosts;
    if (m_target.scheme == Scheme::Ftp)
        TraceL(2, "upload: plain FTP to %s: password and file travel unencrypted",
            qPrintable(tk::FileTransfer::displayUrl(m_target.url)));
    const bool started = m_transfer->start(r);
    tk::upload::wipe(r.password);
    if (!started) {
        setStatus(tr("Can not start uploading"));
        finished();
        return;
    }
    // Set after a successful start, so that the first progress signal with bytes changes the
    // status text.
    m_sending = true;
    // The end of the transfer is noticed by polling, so the result can appear up to about a second
    // late.
    m_poll->start(1000);
    m_ui->Exit->setText(tr("Hide"));
}

void Upload::ckupdate()
{
    if (m_busy != 2 || m_transfer->isRunning())
        return;
    m_poll->stop();
    // Read before finished is called, while the target and remote name still belong to this
    // transfer.
    const tk::TransferResult &result = m_transfer->result();
    bool uploaded = false;
    const QString status = tk::upload::transferStatus(result, m_target, m_remoteName, &uploaded);
    if (!uploaded)
        TraceL(1, "upload: %s: %s", qPrintable(tk::FileTransfer::displayUrl(m_target.url)),
            qPrintable(result.message));
    setStatus(status);
    // The last progress signal may have come before 100 percent, so the bar is filled by hand.
    if (uploaded)
        m_ui->progressBar->setValue(m_ui->progressBar->maximum());
    finished();
}

// The common end of a transfer, whether it succeeded, failed, was cancelled or didn't start. The
// rendered file is deleted in each case, so another Send renders again.
void Upload::finished()
{
    m_busy = 0;
    m_sending = false;
    m_poll->stop();
    m_ui->Exit->setText(tr("Done"));
    m_ui->Stop->setEnabled(false);
    m_ui->Send->setEnabled(true);
    removeRender();
}

void Upload::on_Stop_clicked()
{
    // Clearing the flag is enough for a render: its loop ends and deletes the partial file. A
    // transfer is cancelled instead and m_busy stays 2, so that ckupdate sees it end, shows the
    // result and cleans up.
    if (m_busy == 1)
        m_busy = 0;
    if (m_transfer->isRunning())
        m_transfer->cancel();
}

void Upload::dataTransferProgress(qint64 done, qint64)
{
    // The caller has already turned the bytes into percent, 300 of 1200 into 25, so the total is
    // not needed.
    m_ui->progressBar->setValue(static_cast<int>(done));
}

void Upload::showEvent(QShowEvent *event)
{
    if (m_geometry.width() >= 0)
        AdjustWindowPosition(this, &m_geometry);
    // Reopening the window during a render or transfer leaves the fields and the server list as
    // they are.
    if (m_busy == 0) {
        m_ui->filename->setText(m_name);
        m_ui->description->setPlainText(m_description);
        m_ui->bwf->setChecked(m_bwf);
        // Setting the index from code doesn't send the activated signal, so the bit-rate list is
        // not rebuilt here; buildServerList below does it through on_codec_activated.
        m_ui->codec->setCurrentIndex(codecIndex(m_codec));
        QSettings &s = settings();
        m_ui->country->setText(s.value(QStringLiteral("Upload/FTP/Country"), QString()).toString());
        m_ui->reporter->setText(
            s.value(QStringLiteral("Upload/FTP/Reporter"), QString()).toString());
        m_ui->organisation->setText(
            s.value(QStringLiteral("Upload/FTP/Organisation"), QString()).toString());
        buildServerList();
    }
    QDialog::showEvent(event);
}

void Upload::hideEvent(QHideEvent *event)
{
    // The fields are saved here as well, so input is kept when the user leaves without sending.
    getFields();
    m_geometry = getWindowPosition(this);
    settings().setValue(QStringLiteral("Geometry/FTP"), m_geometry);
    QDialog::hideEvent(event);
}

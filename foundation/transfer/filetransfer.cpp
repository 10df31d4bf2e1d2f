#include "foundation/transfer/filetransfer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <cstdio>
#include <mutex>

#include <curl/curl.h>
#include <openssl/opensslv.h>

namespace tk {

QByteArray WebUserAgent = QByteArrayLiteral("TeskStudio(_" TK_PROGRAM_VERSION "_)MAC");

QByteArray TransferResult::header(const QByteArray &lowerName) const
{
    QByteArray value;
    for (const auto &h : headers)
        if (h.first == lowerName)
            value = h.second; // a later header of the same name wins
    return value;
}

namespace {

    void initCurlOnce()
    {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }

    enum class Kind { Web, Ftp, Sftp, None };

    Kind kindOf(const QString &scheme, bool *explicitTls)
    {
        *explicitTls = false;
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            return Kind::Web;
        if (scheme == QLatin1String("ftp"))
            return Kind::Ftp;
        if (scheme == QLatin1String("ftps") || scheme == QLatin1String("ftpes")) {
            *explicitTls = true;
            return Kind::Ftp;
        }
        if (scheme == QLatin1String("sftp"))
            return Kind::Sftp;
        return Kind::None;
    }

    QString scrubbed(QString text, const TransferRequest &r)
    {
        if (!r.password.isEmpty())
            text.replace(r.password, QStringLiteral("***"));
        return text;
    }

} // namespace

struct FileTransfer::Job
{
    TransferRequest request;
    TransferResult result;
    std::atomic<bool> cancel { false };
    QPointer<FileTransfer> owner;
    bool tooLarge = false;
    bool hostKeyRefused = false;
    QString hostKeyMessage;
    QByteArray lastReply; // last line the server sent on the control connection / status line
    char errorBuffer[CURL_ERROR_SIZE] = {};
    qint64 lastDone = -1;

    // The password leaves no copy behind in the memory this job owns.
    ~Job()
    {
        if (request.password.isDetached())
            request.password.fill(QChar(0));
    }

    void run();
};

namespace {

    size_t writeBody(char *ptr, size_t size, size_t n, void *userdata)
    {
        auto *job = static_cast<FileTransfer::Job *>(userdata);
        const size_t bytes = size * n;
        if (job->result.data.size() + qint64(bytes) > job->request.maxBytes) {
            job->tooLarge = true;
            return 0; // ends the transfer with a write error
        }
        job->result.data.append(ptr, qsizetype(bytes));
        return bytes;
    }

    size_t headerLine(char *ptr, size_t size, size_t n, void *userdata)
    {
        auto *job = static_cast<FileTransfer::Job *>(userdata);
        const size_t bytes = size * n;
        const QByteArray line = QByteArray(ptr, qsizetype(bytes)).trimmed();
        if (line.startsWith("HTTP/")) {
            // A new response (after a redirect or a 100 Continue): only the last one counts.
            job->result.headers.clear();
            job->lastReply = line;
            return bytes;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            job->result.headers.append(
                { line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed() });
        return bytes;
    }

    int debugLine(CURL *, curl_infotype type, char *data, size_t size, void *userdata)
    {
        auto *job = static_cast<FileTransfer::Job *>(userdata);
        if (type == CURLINFO_HEADER_OUT) {
            if (job->request.url.scheme().startsWith(QLatin1String("ftp"))) {
                // The verb only: the argument of PASS is the password.
                const QByteArray text = QByteArray(data, qsizetype(size)).trimmed();
                const qsizetype space = text.indexOf(' ');
                job->result.lastCommand = space < 0 ? text : text.left(space);
            }
            return 0;
        }
        if (type != CURLINFO_HEADER_IN)
            return 0;
        const QByteArray text = QByteArray(data, qsizetype(size)).trimmed();
        if (text.isEmpty())
            return 0;
        // FTP replies: keep the last line the server sent. Web status lines come through
        // headerLine as well; HTTP header lines are not replies.
        if (job->request.url.scheme().startsWith(QLatin1String("ftp")))
            job->lastReply = text.split('\n').last().trimmed();
        return 0;
    }

    int transferInfo(
        void *userdata, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow)
    {
        auto *job = static_cast<FileTransfer::Job *>(userdata);
        if (job->cancel.load())
            return 1;
        const bool up = job->request.direction == TransferRequest::Direction::Upload;
        const qint64 done = up ? qint64(ulnow) : qint64(dlnow);
        const qint64 total = up ? qint64(ultotal) : qint64(dltotal);
        if (done != job->lastDone) {
            job->lastDone = done;
            QPointer<FileTransfer> owner = job->owner;
            if (owner)
                QMetaObject::invokeMethod(
                    owner.data(),
                    [owner, done, total] {
                        if (owner)
                            emit owner->progress(done, total);
                    },
                    Qt::QueuedConnection);
        }
        return 0;
    }

    QString sha256Fingerprint(const char *key, size_t len)
    {
        QByteArray raw = len ? QByteArray(key, qsizetype(len)) : QByteArray::fromBase64(key);
        QByteArray b64 = QCryptographicHash::hash(raw, QCryptographicHash::Sha256).toBase64();
        while (b64.endsWith('='))
            b64.chop(1);
        return QStringLiteral("SHA256:") + QString::fromLatin1(b64);
    }

    int hostKeyCheck(CURL *, const struct curl_khkey *, const struct curl_khkey *found,
        enum curl_khmatch match, void *userdata)
    {
        auto *job = static_cast<FileTransfer::Job *>(userdata);
        if (match == CURLKHMATCH_OK)
            return CURLKHSTAT_FINE;
        job->hostKeyRefused = true;
        const QString fp = found ? sha256Fingerprint(found->key, found->len) : QString();
        job->hostKeyMessage = match == CURLKHMATCH_MISMATCH
            ? QStringLiteral("The host key of %1 has changed: %2").arg(job->request.url.host(), fp)
            : QStringLiteral("Unknown host key of %1: %2").arg(job->request.url.host(), fp);
        return CURLKHSTAT_REJECT;
    }

} // namespace

void FileTransfer::Job::run()
{
    const TransferRequest &r = request;
    bool explicitTls = false;
    const Kind kind = kindOf(r.url.scheme(), &explicitTls);
    if (kind == Kind::None || !r.url.isValid() || r.url.host().isEmpty()) {
        result.failure = TransferResult::Failure::InvalidUrl;
        result.message = QStringLiteral("Invalid Url");
        return;
    }

    QUrl target = r.url.adjusted(QUrl::RemoveUserInfo);
    if (kind == Kind::Ftp) {
        target.setScheme(QStringLiteral("ftp"));
        target.setPort(r.url.port(21));
    } else if (kind == Kind::Sftp) {
        target.setPort(r.url.port(22));
    }
    const QByteArray urlText = target.toEncoded();

    FILE *upload = nullptr;
    if (r.direction == TransferRequest::Direction::Upload) {
        upload = std::fopen(QFile::encodeName(r.uploadFile).constData(), "rb");
        if (!upload) {
            result.failure = TransferResult::Failure::LocalFile;
            result.message = QStringLiteral("Can not read %1").arg(r.uploadFile);
            return;
        }
    }

    CURL *curl = curl_easy_init();
    if (!curl) {
        if (upload)
            std::fclose(upload);
        result.failure = TransferResult::Failure::Other;
        result.message = QStringLiteral("Transfer client not available");
        return;
    }
    const QByteArray user = r.user.toUtf8();
    QByteArray password = r.password.toUtf8();
    const QByteArray caFile = QFile::encodeName(r.caFile);
    const QByteArray knownHosts = QFile::encodeName(r.knownHostsFile);
    const QByteArray agent = r.userAgent.isEmpty() ? WebUserAgent : r.userAgent;
    const bool https = r.url.scheme() == QLatin1String("https");

    curl_easy_setopt(curl, CURLOPT_URL, urlText.constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(r.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long((r.idleTimeoutMs + 999) / 1000));
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, transferInfo);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, debugLine);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L); // feeds debugLine; nothing is printed
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!r.caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData()); // CAPATH keeps the system's
    if (upload) {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READDATA, upload);
        const qint64 size = QFile(r.uploadFile).size();
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
    }

    switch (kind) {
    case Kind::Web:
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // Never from https down to http.
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, long(r.maxRedirects));
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, headerLine);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.constData());
        if (https && !r.user.isEmpty()) {
            // Basic only over https; libcurl drops it when a redirect changes scheme, host or
            // port (CURLOPT_UNRESTRICTED_AUTH stays off).
            curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
            curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
            curl_easy_setopt(curl, CURLOPT_UNRESTRICTED_AUTH, 0L);
        }
        break;
    case Kind::Ftp:
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
        curl_easy_setopt(
            curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long((r.idleTimeoutMs + 999) / 1000));
        if (explicitTls) {
            curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
            curl_easy_setopt(curl, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
            // vsftpd 3.0.x often loses the end of an upload over a TLS 1.3 data connection
            // ("426 Failure reading network stream"); uploads stay on TLS 1.2.
            if (upload)
                curl_easy_setopt(curl, CURLOPT_SSLVERSION,
                    long(CURL_SSLVERSION_TLSv1_2 | CURL_SSLVERSION_MAX_TLSv1_2));
        }
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.isEmpty() ? "anonymous" : user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        break;
    case Kind::Sftp:
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "sftp");
        curl_easy_setopt(curl, CURLOPT_SSH_AUTH_TYPES, long(CURLSSH_AUTH_PASSWORD));
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        // An empty name makes libssh2 find no entry, so every key is refused.
        curl_easy_setopt(curl, CURLOPT_SSH_KNOWNHOSTS,
            knownHosts.isEmpty() ? "/nonexistent/known_hosts" : knownHosts.constData());
        curl_easy_setopt(curl, CURLOPT_SSH_KEYFUNCTION, hostKeyCheck);
        curl_easy_setopt(curl, CURLOPT_SSH_KEYDATA, this);
        break;
    case Kind::None:
        break;
    }

    const CURLcode code = curl_easy_perform(curl);
    long response = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response);
    result.responseCode = int(response);
    char *effective = nullptr;
    curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
    if (effective)
        result.finalUrl = QUrl::fromEncoded(effective);
    long redirects = 0;
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_COUNT, &redirects);
    result.redirects = int(redirects);
    double connectTime = 0;
    curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME, &connectTime);
    curl_easy_cleanup(curl);
    password.fill('\0');
    if (upload)
        std::fclose(upload);

    using F = TransferResult::Failure;
    QString clientText = QString::fromUtf8(errorBuffer).trimmed();
    if (clientText.isEmpty())
        clientText = QString::fromUtf8(curl_easy_strerror(code));
    const QString serverText = QString::fromUtf8(lastReply);
    F failure = F::None;
    switch (code) {
    case CURLE_OK:
        if (kind == Kind::Web && response >= 400)
            failure = F::Remote;
        break;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        if (redirects > 0) {
            // A redirect to a scheme that is not allowed (https down to http).
            failure = F::Other;
            clientText = QStringLiteral("Redirect refused: ") + clientText;
        } else {
            failure = F::InvalidUrl;
        }
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        failure = F::Connect;
        break;
    case CURLE_OPERATION_TIMEDOUT:
        failure = connectTime <= 0 ? F::Connect : F::Timeout;
        break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CERTPROBLEM:
        failure = hostKeyRefused ? F::HostKey : F::Tls;
        break;
    case CURLE_LOGIN_DENIED:
        failure = F::Login;
        break;
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_UPLOAD_FAILED:
    case CURLE_QUOTE_ERROR:
        failure = F::Remote;
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        failure = F::Cancelled;
        break;
    case CURLE_WRITE_ERROR:
        failure = tooLarge ? F::TooLarge : F::Other;
        break;
    case CURLE_READ_ERROR:
        failure = F::LocalFile;
        break;
    default:
        failure = hostKeyRefused ? F::HostKey : F::Other;
        break;
    }
    if (hostKeyRefused)
        failure = F::HostKey;
    result.failure = failure;
    switch (failure) {
    case F::None:
        break;
    case F::HostKey:
        result.message = hostKeyMessage;
        break;
    case F::TooLarge:
        result.message = QStringLiteral("The file is larger than %1 bytes").arg(r.maxBytes);
        break;
    case F::Cancelled:
        result.message = QStringLiteral("Transfer cancelled");
        break;
    case F::Remote:
        if (kind == Kind::Web) {
            // "HTTP/1.1 404 Not Found" -> "404 Not Found"
            const qsizetype space = serverText.indexOf(QLatin1Char(' '));
            result.message = space > 0 ? serverText.mid(space + 1) : clientText;
            break;
        }
        result.message = serverText.isEmpty() ? clientText : serverText;
        break;
    default:
        // FTP: the server's last reply says more than the client's status, once there is one
        // that tells of a failure (a 4xx or 5xx line).
        if (kind == Kind::Ftp
            && (serverText.startsWith(QLatin1Char('4')) || serverText.startsWith(QLatin1Char('5'))))
            result.message = serverText;
        else
            result.message = clientText;
        break;
    }
    result.message = scrubbed(result.message, r);
    if (!r.url.userInfo().isEmpty())
        result.message.replace(r.url.toString(), displayUrl(r.url));
}

FileTransfer::FileTransfer(QObject *parent)
    : QObject(parent)
{
    initCurlOnce();
}

FileTransfer::~FileTransfer()
{
    if (m_job)
        m_job->cancel = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool FileTransfer::start(const TransferRequest &request)
{
    if (m_running)
        return false;
    if (m_thread.joinable())
        m_thread.join();
    m_running = true;
    m_result = TransferResult();
    auto job = std::make_shared<Job>();
    job->request = request;
    job->owner = this;
    m_job = job;
    m_thread = std::thread([job] {
        job->run();
        QPointer<FileTransfer> owner = job->owner;
        if (owner)
            QMetaObject::invokeMethod(
                owner.data(),
                [owner] {
                    if (owner)
                        owner->complete();
                },
                Qt::QueuedConnection);
    });
    return true;
}

void FileTransfer::cancel()
{
    if (m_job && m_running)
        m_job->cancel = true;
}

void FileTransfer::complete()
{
    if (!m_running || !m_job)
        return;
    if (m_thread.joinable())
        m_thread.join();
    m_result = std::move(m_job->result);
    m_job.reset();
    m_running = false;
    emit finished(m_result.ok(), m_result.message);
}

QString FileTransfer::displayUrl(const QUrl &url)
{
    return url.toString(QUrl::RemoveUserInfo);
}

QString FileTransfer::tlsLibraryVersion()
{
    initCurlOnce();
    const curl_version_info_data *info = curl_version_info(CURLVERSION_NOW);
    return info && info->ssl_version ? QString::fromLatin1(info->ssl_version) : QString();
}

QString FileTransfer::tlsLibraryBuildVersion()
{
    return QStringLiteral(OPENSSL_VERSION_TEXT);
}

} // namespace tk

// File transfers over HTTP(S), FTP with or without explicit TLS, and SFTP, run off the GUI
// thread: downloads into memory under a size limit, uploads from a file.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <atomic>
#include <memory>
#include <thread>

namespace tk {

// The global HTTP user-agent text, sent with every web request: "TeskStudio(_<version>_)MAC"
// with the program's version; the main window may set it again at start-up.
extern QByteArray WebUserAgent;

struct TransferRequest
{
    enum class Direction { Download, Upload };
    Direction direction = Direction::Download;
    // Schemes: "http", "https", "ftp", "ftps" and "ftpes" (both: explicit TLS by AUTH TLS on
    // the control connection, port 21 unless the URL gives one; never implicit TLS), "sftp"
    // (port 22 unless given). A user name or password inside the URL is not used: they come
    // from the two fields below.
    QUrl url;
    QString user;
    QString password;
    // Web only: sent as "User-Agent"; empty: WebUserAgent.
    QByteArray userAgent;
    // Web only: the credentials go out as Basic authorization, and only over https and only
    // to the scheme, host and port of the first request (never after a redirect elsewhere).
    int maxRedirects = 5;
    // Downloads: a body above this many bytes fails the transfer.
    qint64 maxBytes = 8 * 1024 * 1024;
    // Uploads: the local file that is sent.
    QString uploadFile;
    // TLS: the system's certificate store plus this CA file (PEM) when not empty. Certificate
    // and host name are always verified.
    QString caFile;
    // SFTP: the server's host key must match an entry of this OpenSSH known-hosts file.
    QString knownHostsFile;
    int connectTimeoutMs = 15000;
    // A transfer that moves no byte for this long gives up.
    int idleTimeoutMs = 15000;
};

struct TransferResult
{
    enum class Failure {
        None,
        InvalidUrl,
        Connect, // host not found, refused, connect time-out
        Tls, // handshake, certificate or host name
        HostKey, // SFTP host key unknown or changed
        Login,
        Remote, // the server refused the file or the directory (HTTP >= 400, FTP 5xx)
        TooLarge,
        Timeout, // no progress for the idle time
        Cancelled,
        LocalFile, // the upload file cannot be read
        Other,
    };
    Failure failure = Failure::None;
    bool ok() const { return failure == Failure::None; }
    // The failure text: the server's last reply (FTP, HTTP status line) or the client's
    // status; never holds the password or the user information of a URL.
    QString message;
    QByteArray data; // downloads: the body
    int responseCode = 0; // HTTP status or the last FTP reply code
    // FTP: the verb of the last command sent ("CWD", "STOR", ...), never its argument; tells
    // which step a server refused.
    QByteArray lastCommand;
    QUrl finalUrl; // web: the URL after redirects
    int redirects = 0; // web: how many were followed
    // Web: the header lines of the final response, names in lower case.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray header(const QByteArray &lowerName) const;
};

// One transfer at a time per object. start() and cancel() are called on the object's thread
// (the GUI thread); the transfer runs on a thread of its own; progress and finished arrive on
// the object's thread. Destroying the object cancels a running transfer and waits for it.
class FileTransfer : public QObject
{
    Q_OBJECT

public:
    explicit FileTransfer(QObject *parent = nullptr);
    ~FileTransfer() override;

    // False (and nothing starts) while a transfer runs.
    bool start(const TransferRequest &request);
    // The transfer ends soon with Failure::Cancelled; nothing happens when none runs.
    void cancel();
    bool isRunning() const { return m_running; }
    // The outcome of the last finished transfer.
    const TransferResult &result() const { return m_result; }

    // The request with user information removed, for logs and messages.
    static QString displayUrl(const QUrl &url);
    // The TLS library the transfers use, with its version ("OpenSSL/3.0.x").
    static QString tlsLibraryVersion();
    // The version of the TLS library headers the program was built with.
    static QString tlsLibraryBuildVersion();

signals:
    // Bytes moved so far and the total when known (0 when not).
    void progress(qint64 done, qint64 total);
    void finished(bool ok, const QString &message);

public:
    // The state one transfer's thread works on (defined in the .cpp file).
    struct Job;

private:
    void complete();

    std::shared_ptr<Job> m_job;
    std::thread m_thread;
    bool m_running = false;
    TransferResult m_result;
};

} // namespace tk

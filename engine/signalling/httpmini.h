// A one-shot HTTP/1.1 client for the gateway control exchanges and the public-address lookup.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QNetworkAddressEntry>
#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

// What a complete HTTP reply holds for our purposes.
struct HttpReply
{
    int status = 417; // 417 when no line of the header begins with "HTTP/"
    QByteArray body; // transfer coding undone, CR LF pairs removed
};

// Splits a raw reply (as received) into status and body. A chunked body is decoded; a cut-off
// or malformed chunk stream gives the data up to the damage. Never reads past the input.
HttpReply parseHttpReply(const QByteArray &raw);

// Length of a complete reply inside raw, or -1 while more bytes are needed (or the length is
// only known when the peer closes).
qsizetype completeHttpReplyLength(const QByteArray &raw);

// One request, one reply. Created per exchange; the receiver of finished deletes the object
// (deleteLater). When nothing is connected to finished any more (its receiver is gone), the
// client deletes itself once the exchange has ended. GUI thread only.
class MiniGetter : public QTcpSocket
{
    Q_OBJECT

public:
    // Replies larger than this end the exchange as failed.
    static constexpr qsizetype kMaxReplyBytes = 1024 * 1024;

    // Binds to the entry's address with a free port; a failed bind is a warning and the
    // request goes out unbound.
    explicit MiniGetter(const QNetworkAddressEntry &entry);
    ~MiniGetter() override;

    // Sends "GET path HTTP/1.1" to the URL's host and port (80 when none; IPv4 only for 80).
    void wget(const QUrl &url);
    // Sends a SOAP POST to base's host and port, whatever host an absolute control URL names.
    void soap(const QUrl &base, const QUrl &control, const QString &action, const QString &body);

    // -1 while running; the HTTP status after the end; 0 when the exchange failed (no
    // connection, time-out, reply too large): failure() then says why.
    int status() const { return statusCode; }
    QByteArray replyBody() const { return body; }
    QString requestText() const { return request; }
    QString replyText() const { return QString::fromUtf8(m_raw); }
    QString failure() const { return m_failure; }

    // Time from the request to the end of the reply, ms. Applies to the next request.
    void setTimeout(int ms) { m_timeoutMs = ms; }
    // The time-out new clients start with (10 s unless changed).
    static void setDefaultTimeout(int ms);
    static int defaultTimeout();
    // Clients that exist at this moment (every one ends by time-out at the latest).
    static int liveCount();

signals:
    void finished(QPointer<MiniGetter> getter);

private slots:
    void slot_connected();
    void slot_readyRead();
    void slot_done();
    void error(QAbstractSocket::SocketError err);

private:
    void start(const QString &host, quint16 port, bool ipv4Only);
    void fail(const QString &why);
    void finish(int code);

    int statusCode = -1;
    QString request;
    QByteArray body;
    QByteArray m_raw;
    QString m_failure;
    QTimer m_timer;
    int m_timeoutMs;
    bool m_done = false;
};

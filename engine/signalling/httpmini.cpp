// The one-shot HTTP client and its reply parser.
#include "engine/signalling/httpmini.h"

#include <QDebug>
#include <QMetaMethod>
#include <QRegularExpression>

namespace {

int g_defaultTimeoutMs = 10000;
int g_live = 0; // GUI thread only

const QByteArray kCrLf = QByteArrayLiteral("\r\n");
const QByteArray kHeaderEnd = QByteArrayLiteral("\r\n\r\n");

// Header lines of a raw reply (without the blank line); empty when none is complete.
QList<QByteArray> headerLines(const QByteArray &raw, qsizetype headerEnd)
{
    return raw.left(headerEnd).split('\n');
}

QByteArray headerValue(const QList<QByteArray> &lines, const QByteArray &name)
{
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

bool isChunked(const QList<QByteArray> &lines)
{
    return headerValue(lines, "Transfer-Encoding").toLower().contains("chunked");
}

// Decodes a chunked body; stops at the last chunk, at a malformed size line or at the end of
// the data (a reply cut short keeps what arrived). end receives the offset after the whole
// chunk stream, or -1 when it is not complete.
QByteArray dechunk(const QByteArray &data, qsizetype *end = nullptr)
{
    QByteArray out;
    qsizetype pos = 0;
    if (end)
        *end = -1;
    while (pos < data.size()) {
        const qsizetype lineEnd = data.indexOf(kCrLf, pos);
        if (lineEnd < 0)
            break;
        QByteArray sizeText = data.mid(pos, lineEnd - pos);
        const qsizetype semi = sizeText.indexOf(';');
        if (semi >= 0)
            sizeText.truncate(semi);
        sizeText = sizeText.trimmed();
        bool ok = false;
        const qlonglong size = sizeText.toLongLong(&ok, 16);
        if (!ok || size < 0)
            break;
        pos = lineEnd + 2;
        if (size == 0) {
            // Trailer lines up to an empty line end the stream.
            while (true) {
                const qsizetype e = data.indexOf(kCrLf, pos);
                if (e < 0)
                    return out;
                if (e == pos) {
                    if (end)
                        *end = e + 2;
                    return out;
                }
                pos = e + 2;
            }
        }
        const qsizetype available = data.size() - pos;
        if (size > available) {
            out.append(data.mid(pos));
            break;
        }
        out.append(data.mid(pos, static_cast<qsizetype>(size)));
        pos += static_cast<qsizetype>(size);
        if (data.mid(pos, 2) == kCrLf)
            pos += 2;
    }
    return out;
}

} // namespace

HttpReply parseHttpReply(const QByteArray &raw)
{
    HttpReply reply;
    qsizetype headerEnd = raw.indexOf(kHeaderEnd);
    // A reply whose header is followed by no blank line has no body.
    const QByteArray head = headerEnd >= 0 ? raw.left(headerEnd) : raw;
    static const QRegularExpression statusLine(QStringLiteral("^HTTP/.*$"));
    for (const QByteArray &line : head.split('\n')) {
        const QString text = QString::fromLatin1(line).remove(QLatin1Char('\r'));
        if (!statusLine.match(text).hasMatch())
            continue;
        const QStringList fields = text.split(QRegularExpression(QStringLiteral("\\s+")));
        if (fields.size() > 1) {
            bool ok = false;
            const int code = fields.at(1).toInt(&ok, 10);
            if (ok)
                reply.status = code;
        }
        break;
    }
    if (headerEnd < 0)
        return reply;
    QByteArray data = raw.mid(headerEnd + 4);
    if (isChunked(headerLines(raw, headerEnd)))
        data = dechunk(data);
    reply.body = data.replace(kCrLf, QByteArray());
    return reply;
}

qsizetype completeHttpReplyLength(const QByteArray &raw)
{
    const qsizetype headerEnd = raw.indexOf(kHeaderEnd);
    if (headerEnd < 0)
        return -1;
    const QList<QByteArray> lines = headerLines(raw, headerEnd);
    const qsizetype bodyStart = headerEnd + 4;
    if (isChunked(lines)) {
        qsizetype end = -1;
        dechunk(raw.mid(bodyStart), &end);
        return end < 0 ? -1 : bodyStart + end;
    }
    const QByteArray length = headerValue(lines, "Content-Length");
    if (length.isEmpty())
        return -1;
    bool ok = false;
    const qlonglong n = length.toLongLong(&ok);
    if (!ok || n < 0 || n > MiniGetter::kMaxReplyBytes)
        return -1;
    const qsizetype total = bodyStart + static_cast<qsizetype>(n);
    return raw.size() >= total ? total : -1;
}

void MiniGetter::setDefaultTimeout(int ms)
{
    g_defaultTimeoutMs = ms;
}

int MiniGetter::defaultTimeout()
{
    return g_defaultTimeoutMs;
}

int MiniGetter::liveCount()
{
    return g_live;
}

MiniGetter::MiniGetter(const QNetworkAddressEntry &entry)
    : QTcpSocket(nullptr)
    , m_timeoutMs(g_defaultTimeoutMs)
{
    ++g_live;
    if (!bind(entry.ip(), 0)) {
        qWarning() << tr("Cannot bind %1 to TCP : %2").arg(entry.ip().toString(), errorString());
    }
    connect(this, &QAbstractSocket::connected, this, &MiniGetter::slot_connected);
    connect(this, &QIODevice::readyRead, this, &MiniGetter::slot_readyRead);
    connect(this, &QAbstractSocket::disconnected, this, &MiniGetter::slot_done);
    connect(this, &QAbstractSocket::errorOccurred, this, &MiniGetter::error);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { fail(QStringLiteral("no reply in time")); });
}

MiniGetter::~MiniGetter()
{
    --g_live;
}

void MiniGetter::start(const QString &host, quint16 port, bool ipv4Only)
{
    m_timer.start(m_timeoutMs);
    connectToHost(host, port, QIODevice::ReadWrite,
        ipv4Only ? QAbstractSocket::IPv4Protocol : QAbstractSocket::AnyIPProtocol);
}

void MiniGetter::wget(const QUrl &url)
{
    body.clear();
    const int port = url.port(80);
    const QString path = url.path(QUrl::FullyEncoded);
    request = QStringLiteral("GET ") + path + QStringLiteral(" HTTP/1.1\r\nHost: ")
        + url.host(QUrl::FullyDecoded) + QStringLiteral(":%1\r\nConnection: Close\r\n").arg(port);
    start(url.host(QUrl::FullyDecoded), static_cast<quint16>(port), port == 80);
}

void MiniGetter::soap(
    const QUrl &base, const QUrl &control, const QString &action, const QString &soapBody)
{
    body.clear();
    const int port = base.port(80);
    request
        = QStringLiteral("POST %1 HTTP/1.1\r\nHOST: %2:%3\r\nContent-length: %4\r\n"
                         "Content-Type: text/xml\r\nConnection: Close\r\nSOAPAction: %5\r\n\r\n")
              .arg(control.toString(), base.host(QUrl::FullyDecoded), QString::number(port),
                  QString::number(soapBody.toUtf8().size()), action)
        + soapBody;
    start(base.host(QUrl::FullyDecoded), static_cast<quint16>(port), false);
}

void MiniGetter::slot_connected()
{
    write((request + QStringLiteral("\r\n")).toUtf8());
    flush();
}

void MiniGetter::slot_readyRead()
{
    if (m_done) {
        readAll();
        return;
    }
    m_raw.append(readAll());
    if (m_raw.size() > kMaxReplyBytes) {
        fail(QStringLiteral("reply larger than %1 bytes").arg(kMaxReplyBytes));
        return;
    }
    // A gateway may keep the connection open after its reply: end it ourselves once the reply
    // is complete by its length, its chunk stream or the end of the SOAP envelope.
    if (completeHttpReplyLength(m_raw) >= 0 || m_raw.contains("</s:Envelope>"))
        disconnectFromHost();
}

void MiniGetter::slot_done()
{
    if (m_done)
        return;
    finish(parseHttpReply(m_raw).status);
}

void MiniGetter::error(QAbstractSocket::SocketError err)
{
    // A peer that closes after its reply is the normal end; disconnected follows.
    if (err == QAbstractSocket::RemoteHostClosedError)
        return;
    fail(errorString());
}

void MiniGetter::fail(const QString &why)
{
    if (m_done)
        return;
    m_failure = why;
    finish(0);
    abort();
}

void MiniGetter::finish(int code)
{
    if (m_done)
        return;
    m_done = true;
    m_timer.stop();
    if (code != 0)
        body = parseHttpReply(m_raw).body;
    statusCode = code;
    if (isSignalConnected(QMetaMethod::fromSignal(&MiniGetter::finished)))
        emit finished(QPointer<MiniGetter>(this));
    else
        deleteLater();
}

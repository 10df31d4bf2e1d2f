/*
 * Splits a stored server line into its fields, builds the transfer URL from them and turns the
 * result of a transfer into the sentence the user reads. The url and directory from
 * parseServerLine go with the remote file name into buildUploadTarget, and the target it returns
 * is needed again by transferStatus, which reads its scheme and directory. User and password stay
 * out of the target. The functions keep no state between calls.
 */
#include "app/editor/upload/uploadtarget.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include "foundation/transfer/filetransfer.h"

namespace tk::upload {

namespace {

    QString tr(const char *text)
    {
        return QCoreApplication::translate("Upload", text);
    }

    // Path segments of a decoded path, without empty and "." ones.
    QStringList segments(const QString &path)
    {
        QStringList out;
        for (const QString &s : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
            if (s != QLatin1String("."))
                out.append(s);
        return out;
    }

} // namespace

ServerEntry parseServerLine(const QString &line)
{
    ServerEntry e;
    QString *const fields[] = { &e.name, &e.url, &e.directory, &e.user };
    qsizetype from = 0;
    for (QString *field : fields) {
        if (from > line.size())
            return e;
        const qsizetype comma = line.indexOf(QLatin1Char(','), from);
        if (comma < 0) {
            *field = line.mid(from);
            return e;
        }
        *field = line.mid(from, comma - from);
        from = comma + 1;
    }
    // Reached only after four commas: "n,u,d,me,p,w" leaves from at 9, so the password is "p,w".
    e.password = line.mid(from);
    return e;
}

UploadTarget buildUploadTarget(
    const QString &serverUrl, const QString &directory, const QString &remoteName)
{
    UploadTarget t;
    QString text = serverUrl.trimmed();
    // Also matches a host name in front of a port: "host:2121/dir" captures "host". An unknown
    // scheme is therefore refused only when "//" follows the colon.
    static const QRegularExpression withScheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch m = withScheme.match(text);
    const QString scheme = m.hasMatch() ? m.captured(1).toLower() : QString();
    if (scheme == QLatin1String("ftp"))
        t.scheme = Scheme::Ftp;
    else if (scheme == QLatin1String("ftps") || scheme == QLatin1String("ftpes"))
        t.scheme = Scheme::FtpTls;
    else if (scheme == QLatin1String("sftp"))
        t.scheme = Scheme::Sftp;
    if (t.scheme == Scheme::Unknown) {
        // "host:2121/dir" has no scheme; "http://host" has one that does not upload.
        if (m.hasMatch() && text.mid(m.capturedEnd()).startsWith(QLatin1String("//"))) {
            t.error = tr("Unknown protocol \"%1\": use ftp, ftps, ftpes or sftp").arg(scheme);
            return t;
        }
        text.prepend(QStringLiteral("ftp://"));
        t.scheme = Scheme::Ftp;
    }
    QUrl url(text);
    if (!url.isValid() || url.host().isEmpty()) {
        // Both error returns leave t.url empty, so callers must test ok() before using it.
        t.error = QStringLiteral("Invalid Url");
        return t;
    }
    url.setScheme(url.scheme().toLower());
    url.setUserInfo(QString());
    url.setQuery(QString());
    url.setFragment(QString());

    // The URL path is decoded first so that encoding happens once: "a%20b" becomes "a b" here and
    // "a%20b" again below. The directory field is taken as plain text.
    QStringList folder = segments(url.path(QUrl::FullyDecoded));
    folder += segments(directory);
    t.directory = folder.join(QLatin1Char('/'));
    QStringList encoded;
    for (const QString &s : folder)
        encoded.append(QString::fromLatin1(QUrl::toPercentEncoding(s)));
    // Encoded as a single segment, so a slash in the name becomes %2F and adds no folder.
    encoded.append(QString::fromLatin1(QUrl::toPercentEncoding(remoteName)));
    const QString prefix = t.scheme == Scheme::Sftp ? QStringLiteral("/~/") : QStringLiteral("/");
    // TolerantMode keeps the escapes made above; DecodedMode would turn their "%" into "%25". With
    // path "/in", directory "/sub/./x y" and name "a.mp2", FTP gets "/in/sub/x%20y/a.mp2" and SFTP
    // "/~/in/sub/x%20y/a.mp2".
    url.setPath(prefix + encoded.join(QLatin1Char('/')), QUrl::TolerantMode);
    t.url = url;
    return t;
}

QString transferStatus(const TransferResult &result, const UploadTarget &target,
    const QString &remoteName, bool *uploaded)
{
    using F = TransferResult::Failure;
    const bool sftp = target.scheme == Scheme::Sftp;
    *uploaded = false;
    switch (result.failure) {
    // SFTP has no such reply codes, so the absence of a failure is enough there. An FTP transfer
    // without a failure but with another code still leaves uploaded false.
    case F::None:
        // FTP: the server's own final reply to the upload (226 or 250 after STOR).
        if (sftp || result.responseCode == 226 || result.responseCode == 250) {
            *uploaded = true;
            return tr("Upload ready: ") + remoteName;
        }
        return tr("FTP error");
    case F::InvalidUrl:
        return QStringLiteral("Invalid Url");
    case F::Connect:
        return tr("Can not connect");
    case F::Login:
        return sftp ? tr("Can not log in") : tr("Can not connect");
    case F::Tls:
        return tr("Secure connection refused, nothing sent: ") + result.message;
    case F::HostKey:
        return tr("Host key not trusted, nothing sent: ") + result.message;
    case F::Remote:
        if (!sftp && result.lastCommand == "CWD")
            return tr("Can not change to directory ") + target.directory;
        return tr("FTP error");
    case F::Cancelled:
        return tr("FTP cancelled");
    case F::LocalFile:
        return tr("Can not start uploading");
    case F::TooLarge:
    case F::Timeout:
    case F::Other:
        break;
    }
    return tr("FTP error");
}

void wipe(QString &text)
{
    // Filling a shared string would detach it first and zero only the new copy, so the fill is
    // skipped then. It must precede clear(), which lets go of the buffer without overwriting it.
    if (text.isDetached())
        text.fill(QChar(0));
    text.clear();
}

} // namespace tk::upload

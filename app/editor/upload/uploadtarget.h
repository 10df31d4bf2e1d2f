// Where an upload goes: the server lines of the upload list, the transfer URL built from a
// server line, and the status line a finished transfer ends with.
#pragma once

#include <QString>
#include <QUrl>

namespace tk {
struct TransferResult;
}

namespace tk::upload {

// One server line: "name,url,directory,user,password", no quoting. Missing fields are empty;
// the password is the rest of the line after the fourth comma, so it may hold commas.
struct ServerEntry
{
    QString name;
    QString url;
    QString directory;
    QString user;
    QString password;
};

ServerEntry parseServerLine(const QString &line);

enum class Scheme {
    Ftp, // plain FTP: password and file travel unencrypted
    FtpTls, // "ftps" and "ftpes": TLS asked for on the control connection (AUTH TLS), required
    Sftp,
    Unknown,
};

struct UploadTarget
{
    // Scheme, host, port and the percent-encoded remote path ending in the remote file name;
    // never user information (the credentials travel beside it).
    QUrl url;
    Scheme scheme = Scheme::Unknown;
    // The remote folder as the user reads it ("in/sub"), relative to the login folder; empty
    // for the login folder itself.
    QString directory;
    // Why there is no target (an unknown scheme, no host); empty when url is usable.
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// The transfer URL of a server line's URL and directory fields and the remote file name.
// Schemes "ftp", "ftps", "ftpes" and "sftp" are matched in any letter case; a text without a
// scheme ("host/dir", "host:2121") is taken as FTP; any other scheme is refused. A user name or
// password inside the URL text is dropped. The path is the URL's path, then the directory,
// then the name, each segment percent-encoded; empty and "." segments are dropped. Both FTP and
// SFTP paths are relative to the login folder (SFTP through "/~/").
UploadTarget buildUploadTarget(
    const QString &serverUrl, const QString &directory, const QString &remoteName);

// The status line of a finished upload (translated, context "Upload"); never holds a password.
QString transferStatus(const TransferResult &result, const UploadTarget &target,
    const QString &remoteName, bool *uploaded);

// Overwrites text in place when no other string shares its memory, then empties it.
void wipe(QString &text);

} // namespace tk::upload

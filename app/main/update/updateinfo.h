// The update information file the update check fetches: entries key="value" with the keys
// version=, download=, instructions= and history_<version>=; the version comparison and the
// rule for download addresses.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

namespace tk::update {

// The file's name, appended to the update server's base address.
inline constexpr const char *kFileName = "TeskStudio_MAC_version6.txt";
// The instructions when the file has none.
inline constexpr const char *kDefaultInstructions
    = "After downloading, just install the new version over the old one.";
// A reply larger than this is not an update file; the request is given up.
inline constexpr qint64 kMaxFileBytes = 1024 * 1024;

struct UpdateFile
{
    // Each of the three is empty (nullopt) when its key is missing or its value has no closing
    // quote; the caller then keeps what it had.
    std::optional<QString> version;
    std::optional<QString> download;
    std::optional<QString> instructions;
    // For every history entry newer than the running version, in file order: the entry's
    // version followed by its text, without a separator.
    QString history;
};

// Reads the file's bytes (UTF-8). The first occurrence of a key counts; a value runs from the
// quote after its key to the next quote. Never fails: unknown text is skipped.
UpdateFile parseUpdateFile(const QByteArray &body, const QString &runningVersion);

// Compares dotted versions part by part as decimal numbers, a missing part or one that is no
// number counting as 0: 1 when newv is newer, -1 when older, 0 when equal ("6.4" == "6.4.0").
int compareVersions(const QString &newv, const QString &oldv);

// Only an https: address with a host is opened as a download; anything else (file:, the
// program's own link scheme, plain http:) is refused.
bool isAllowedDownload(const QUrl &url);

} // namespace tk::update

// One phonebook: up to 4096 stations with their last-used stamps and presence marks.
#pragma once

#include <QIcon>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>
#include <vector>

#include "engine/codecs/stationprofile.h"

// Entry i of profiles, lastAccessText, lastAccessMs and presence always describes one station:
// every insertion, removal and replacement moves or resets the four together. GUI thread only.
class PhoneBook
{
public:
    static constexpr int kMaxEntries = 4096;
    // The presence mark of an entry for which no presence state has been received.
    static constexpr int kNoPresence = -2;

    // The title is title, or fileName when title is empty, cut before its last "." (local.csv
    // gives local, a.b.csv gives a.b).
    PhoneBook(const QString &fileName, const QString &url, const QString &title);
    PhoneBook(const PhoneBook &) = delete;
    PhoneBook &operator=(const PhoneBook &) = delete;

    static QString titleFor(const QString &fileName, const QString &title);

    // Where the book came from (its key); the name of its file in the phonebook folder.
    QString url;
    QString fileName;
    QString title;
    // Title exactly "known": searched but not listed by the chooser.
    bool known = false;
    bool expanded = false;

    int count() const { return static_cast<int>(profiles.size()); }
    bool isFull() const { return count() >= kMaxEntries; }
    bool hasEntry(int i) const { return i >= 0 && i < count(); }
    StationProfile *profile(int i) const { return hasEntry(i) ? profiles[i].get() : nullptr; }

    // Frees every station; count 0.
    void EmptyPhonebook();
    // Full book: stores nothing and returns 1. Otherwise sets Answer mode 255 (and Frames 0
    // for XLDC) on p itself, appends a copy and returns the new entry's index.
    int AddProfile(StationProfile *p);
    // Removes entry i and moves the later ones down; nothing for a missing entry.
    int RemoveProfile(int i);
    // Overwrites entry i (no field forced); its stamp and presence are reset.
    int ReplaceProfile(int i, const StationProfile &p);

    QString profileNameKey(int i) const;
    bool testProfileNameKey(int i, const QString &name) const;
    // First entry whose name equals name (case-sensitive); -1 when none.
    int FindProfile(const QString &name) const;
    // First entry whose Server text contains text, ignoring case; -1 when none.
    int FindProfileServer(const QString &text) const;

    // Sets one entry's stamp: the text shown, and its time read from text (ISO 8601, or the
    // locale's short format of older stamps); 0 when text is empty or cannot be read.
    void setLastAccess(const QString &text, int index);
    void setLastAccess(const QString &text, qint64 ms, int index);

    // Sets the presence mark of every SIP station whose address is destination (its Server
    // text without port; "@" regServer added when it names no host) to status; their indices.
    QList<int> setPresenceFromSIPDestination(
        const QString &destination, const QString &regServer, int status);

    static void addIcon(const QString &path);
    static QIcon getIcon(const QString &name);
    static QMap<QString, QIcon> mappedIcons;

    std::vector<std::unique_ptr<StationProfile>> profiles;
    std::vector<QString> lastAccessText;
    std::vector<qint64> lastAccessMs;
    std::vector<int> presence;
};

class QDateTime;

namespace tk::stations {

// A last-used stamp as stored under "LastUsed/": ISO 8601 with the offset from UTC.
QString storedStamp(const QDateTime &when);
// A stamp as shown: the default locale's short format, in local time.
QString shownStamp(const QDateTime &when);
// Reads a stored stamp: ISO 8601, or the default locale's short format of older versions
// (a two-digit year is put into the century that brings it closest to now). Invalid when the
// text is neither.
QDateTime readStamp(const QString &text);

} // namespace tk::stations

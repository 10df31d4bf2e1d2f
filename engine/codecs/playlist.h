// A list of sound files with their parts, kept in a ".lpl" playlist file (INI through QSettings).
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "engine/codecs/filetopublish.h"

class QSettings;

// File keys: "size/size" (item count), and per item i from 0 "item_i/name" (path relative to the
// playlist's folder), "item_i/friendly-name", "item_i/total" (frames) and for each part j
// "item_i/part_j/start" and "item_i/part_j/end" (frames). Frame values are written as full
// 64-bit decimal numbers; files with 32-bit values read the same, and a value that fits 32 bits
// is written exactly as before. Loading reads part 0 only.
//
// Not thread-safe: one thread uses a playlist at a time.
class playlist
{
public:
    playlist();
    // Writes pending changes of the current file back to it.
    ~playlist();
    playlist(const playlist &) = delete;
    playlist &operator=(const playlist &) = delete;

    // Reads a playlist file, which becomes the current file (also when the load fails). Returns
    // the number of items, or 0 when the file has none or not all of them could be loaded: a
    // missing sound file (unless acceptMissingFiles), an empty name before the last index. A
    // failed load leaves the playlist empty. Each item gets exactly one part: start = the
    // stored start when above 0, else 0; end = the stored end when above 0, else the total.
    int LoadFile(const QString &path, bool acceptMissingFiles);

    // Writes the items to the current file and flushes it; false when there is no current file
    // or it could not be written. Items without a path are left out (an empty name would end
    // the list for every reader). Keys of items beyond the count that a longer list left in
    // the file stay; readers stop at "size/size".
    bool SaveFile();

    // Starts a new file at path (the previous current file is written back first; the new one
    // starts empty) and stores copies of the count items with WriteNewParts.
    void NewFile(const QString &path, int count, const FileToPublish *items);

    // Replaces the items by copies of the given ones (path, title, parts and total frames; no
    // level data) and saves. items may point into this playlist's own items.
    bool WriteNewParts(const FileToPublish *items, int count);

    // Whether an item's path equals path exactly (case-sensitive, as file-system bytes).
    bool Contains(const QString &path) const;

    // Gives every item whose path equals oldPath the new path; returns whether any matched. A
    // new path that does not fit an item's path field changes nothing and returns false. Does
    // not save: call SaveFile afterwards.
    bool Rename(const QString &oldPath, const QString &newPath);

    int count() const { return static_cast<int>(m_items.size()); }
    const std::vector<FileToPublish> &items() const { return m_items; }
    std::vector<FileToPublish> &items() { return m_items; }
    // The current file, empty when there is none.
    QString fileName() const;

private:
    QString folder() const;

    std::unique_ptr<QSettings> m_settings;
    std::vector<FileToPublish> m_items;
};

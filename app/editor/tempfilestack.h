// The editor's stacks of file copies (undo, redo, clipboard, scratch render): each entry is a
// copy of the file being edited, kept in the stack's folder. Restoring an entry replaces the
// current file atomically (a copy beside it under a temporary name, then a rename over it), so a
// failed copy leaves the current file as it was, and the entry is dropped only after success.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

class TempFileStack
{
public:
    TempFileStack() = default;
    // Deletes the files it still holds.
    ~TempFileStack();
    TempFileStack(const TempFileStack &) = delete;
    TempFileStack &operator=(const TempFileStack &) = delete;

    // The folder (created with its parents when missing) and the entry name; "%1" is replaced by
    // the depth before the push. An empty template is "temp_%1.bin".
    void init(const QString &folder, const QString &nameTemplate);
    // The file entries are copied from and back to; a missing file sets the error text.
    void setCurrentFile(const QString &path);
    QString currentFile() const { return m_current.fileName(); }

    // Pushes a new entry name (deleting any file of that name) and gives it to file.
    void newSlot(QFile &file);
    // Pushes a copy of the current file.
    bool pushCurrent();
    // Pops the top entry into the current file (a failed copy tries the next one).
    bool popToCurrent();
    // Restores the oldest entry into the current file and deletes every entry.
    bool restoreOldest();
    // Deletes every entry and empties the error text.
    void clear();

    int count() const { return static_cast<int>(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QStringList &entries() const { return m_entries; }
    QString top() const { return m_entries.isEmpty() ? QString() : m_entries.last(); }
    const QString &errorText() const { return m_error; }
    QDir folder() const { return m_folder; }

    // Replaces target by a copy of source: the copy is written beside target under a temporary
    // name and renamed over it. Target is unchanged when any step fails.
    static bool replaceFile(const QString &source, const QString &target);

private:
    // Pops the entries from index up and deletes their files.
    void dropFrom(int index);

    QDir m_folder;
    QString m_template;
    QFile m_current;
    QStringList m_entries;
    QString m_error;
};

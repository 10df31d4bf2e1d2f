#include "app/editor/tempfilestack.h"

#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

TempFileStack::~TempFileStack()
{
    clear();
}

void TempFileStack::init(const QString &folder, const QString &nameTemplate)
{
    QDir().mkpath(folder);
    m_folder = QDir(folder);
    m_template = nameTemplate.isEmpty() ? QStringLiteral("temp_%1.bin") : nameTemplate;
}

void TempFileStack::setCurrentFile(const QString &path)
{
    m_current.setFileName(path);
    if (!QFileInfo::exists(path))
        m_error = QStringLiteral("File Stack for none existing file");
}

bool TempFileStack::replaceFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // QSaveFile writes beside the target and renames over it on commit; it keeps the target's
    // permissions. Without a commit the target is left alone.
    QSaveFile out(target);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray block;
    while (!in.atEnd()) {
        block = in.read(1 << 20);
        if (block.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            return false;
        }
        if (out.write(block) != block.size()) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
}

void TempFileStack::newSlot(QFile &file)
{
    QString name = m_template;
    if (name.contains(QLatin1String("%1")))
        name = name.arg(m_entries.size());
    const QString path = m_folder.absolutePath() + QLatin1Char('/') + name;
    QFile::remove(path);
    file.setFileName(path);
    m_entries.append(path);
}

bool TempFileStack::pushCurrent()
{
    QFile slot;
    newSlot(slot);
    if (!replaceFile(m_current.fileName(), slot.fileName())) {
        m_entries.removeLast();
        QFile::remove(slot.fileName());
        m_error = QStringLiteral("push current failed");
    }
    return m_error.isEmpty();
}

bool TempFileStack::popToCurrent()
{
    if (m_entries.isEmpty())
        return false;
    const QString entry = m_entries.last();
    if (!QFileInfo::exists(entry)) {
        m_entries.removeLast();
        m_error = QStringLiteral("copy top stack item none existing file");
        return false;
    }
    if (!replaceFile(entry, m_current.fileName())) {
        // The current file is as it was, and the entry stays for another try: trying an older
        // entry instead would silently undo more than one step.
        m_error = QStringLiteral("copy top stack item to the current failed");
        return false;
    }
    dropFrom(m_entries.size() - 1);
    return m_error.isEmpty();
}

bool TempFileStack::restoreOldest()
{
    if (m_entries.isEmpty())
        return false;
    // Walking down from the top, a missing entry ends the walk: it is dropped and the entries
    // below it stay; the oldest entry above it is the one restored.
    int missing = -1;
    for (int i = m_entries.size() - 1; i >= 0; --i) {
        if (!QFileInfo::exists(m_entries[i])) {
            missing = i;
            m_error = QStringLiteral("copy top stack item none existing file");
            break;
        }
    }
    const int oldest = missing + 1;
    if (oldest >= m_entries.size()) {
        dropFrom(missing);
        return false;
    }
    if (!replaceFile(m_entries[oldest], m_current.fileName())) {
        // The current file is as it was; every entry stays. Copying a newer entry instead
        // would leave the file in a later state with the older ones gone.
        m_error = QStringLiteral("copy last stack item to the current failed");
        return false;
    }
    dropFrom(missing >= 0 ? missing : 0);
    return m_error.isEmpty();
}

void TempFileStack::dropFrom(int index)
{
    while (m_entries.size() > std::max(index, 0)) {
        const QString entry = m_entries.takeLast();
        // Entries of a template without "%1" share one file.
        if (!m_entries.contains(entry))
            QFile::remove(entry);
    }
}

void TempFileStack::clear()
{
    dropFrom(0);
    m_error.clear();
}

#include "manager/ui/singlestart.h"

#include <QDir>
#include <QStandardPaths>

namespace tk::manager {

QString singleStartLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/teskstudiomanager.lock");
}

std::unique_ptr<QLockFile> acquireSingleStart(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    // A lock is never stale by age: only a lock whose process is gone is taken over, which
    // tryLock checks by the process id the file holds.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

} // namespace tk::manager

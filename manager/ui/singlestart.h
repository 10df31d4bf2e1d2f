// The guard that lets only one manager run for a user: a lock file that a killed manager does
// not leave stuck (the lock of a process that no longer runs is taken over).
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace tk::manager {

// The lock file's place: "teskstudiomanager.lock" in the user's runtime folder (the temporary
// folder when there is none).
QString singleStartLockPath();

// The held lock, or null when another running manager holds it.
std::unique_ptr<QLockFile> acquireSingleStart(const QString &path = singleStartLockPath());

} // namespace tk::manager

#pragma once

#include "platform/FileLock.h"
#include "unattended/RunEnd.h"

#include <QString>

#include <optional>

namespace unattended {

// The file called name in the user's private runtime folder (platform::runtimeFolder), where the
// program keeps its locks, its socket and the site's wait; empty when there is no such folder,
// which runtimeFolderRefusal words.
QString runtimeFile(const QString& name);

// The lock that lets one Daily To Dos run go at a time: pawtend-daily.lock in the runtime
// folder, held by the kernel for the process that runs, or hands over, the run.
QString runLockPath();

// Why the run lock could not be taken, as an unattended run ends with it.
struct RunLockRefusal {
    RunEnd end = RunEnd::AlreadyRunning; // AlreadyRunning, or NoLockFile: the file cannot be used
    QString line;                        // the run's last line, without the program's name
    QString reason;                      // a few words for the notification's title
};

// What a run ends with when the program has no private folder for its lock; none when it has one.
std::optional<RunLockRefusal> runtimeFolderRefusal();
// What a run ends with when trying lock came to result; none when it took the lock.
std::optional<RunLockRefusal> lockRefusal(const platform::FileLock& lock,
                                          platform::FileLock::Result result);
// Takes lock once, without waiting; what to end with when it could not be taken (or there is no
// private folder to take it in).
std::optional<RunLockRefusal> takeRunLock(platform::FileLock& lock);

} // namespace unattended

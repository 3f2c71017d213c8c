#include "unattended/RunLock.h"

#include <QDir>
#include <QStandardPaths>

namespace unattended {

QString runtimeFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::TempLocation)
                            : folder;
}

QString runLockPath() { return runtimeFolder() + QStringLiteral("/pawtend-daily.lock"); }

std::optional<RunLockRefusal> takeRunLock(platform::FileLock& lock)
{
    return lockRefusal(lock, lock.tryLock());
}

std::optional<RunLockRefusal> lockRefusal(const platform::FileLock& lock,
                                          platform::FileLock::Result result)
{
    const QString path = QDir::toNativeSeparators(lock.path());
    switch (result) {
    case platform::FileLock::Result::Taken: return std::nullopt;
    case platform::FileLock::Result::HeldElsewhere:
        return RunLockRefusal{RunEnd::AlreadyRunning,
                              QStringLiteral("another Daily To Dos run is in progress."),
                              QStringLiteral("Another run is in progress")};
    case platform::FileLock::Result::Link:
        return RunLockRefusal{RunEnd::NoLockFile,
                              QStringLiteral("the lock file %1 is a symbolic link, which Pawtend "
                                             "does not follow: remove it and run again.")
                                  .arg(path),
                              QStringLiteral("The lock file is a symbolic link")};
    case platform::FileLock::Result::NotAFile:
        return RunLockRefusal{RunEnd::NoLockFile,
                              QStringLiteral("the lock file %1 is not a file: remove what stands "
                                             "there and run again.")
                                  .arg(path),
                              QStringLiteral("The lock file is not a file")};
    case platform::FileLock::Result::CannotOpen: break;
    }
    return RunLockRefusal{
        RunEnd::NoLockFile,
        QStringLiteral("cannot create the lock file %1: %2.").arg(path, lock.failure()),
        QStringLiteral("The lock file cannot be created")};
}

} // namespace unattended

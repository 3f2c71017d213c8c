#include "unattended/RunLock.h"

#include "platform/RuntimeFolder.h"

#include <QDir>

namespace unattended {

QString runtimeFile(const QString& name)
{
    const QString folder = platform::runtimeFolder().path;
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

QString runLockPath() { return runtimeFile(QStringLiteral("pawtend-daily.lock")); }

std::optional<RunLockRefusal> runtimeFolderRefusal()
{
    const platform::RuntimeFolder folder = platform::runtimeFolder();
    if (!folder.fault.isEmpty())
        return RunLockRefusal{
            RunEnd::NoLockFile,
            QStringLiteral("Pawtend keeps its lock and socket in a folder only you can enter, and "
                           "has none: %1. Set XDG_RUNTIME_DIR to a folder of yours with mode 0700, "
                           "or mend that one, and run again.")
                .arg(folder.fault),
            QStringLiteral("No private folder for the lock")};
    return std::nullopt;
}

std::optional<RunLockRefusal> takeRunLock(platform::FileLock& lock)
{
    if (std::optional<RunLockRefusal> refused = runtimeFolderRefusal())
        return refused;
    return lockRefusal(lock, lock.tryLock());
}

std::optional<RunLockRefusal> lockRefusal(const platform::FileLock& lock,
                                          platform::FileLock::Result result)
{
    const QString path = QDir::toNativeSeparators(lock.path());
    // A file in the lock's place that Pawtend will not use: the player is told to remove it.
    const auto unusable = [&path](const QString& line, const QString& reason) {
        return RunLockRefusal{RunEnd::NoLockFile, line.arg(path), reason};
    };
    switch (result) {
    case platform::FileLock::Result::Taken: return std::nullopt;
    case platform::FileLock::Result::HeldElsewhere:
        return RunLockRefusal{RunEnd::AlreadyRunning,
                              QStringLiteral("another Daily To Dos run is in progress."),
                              QStringLiteral("Another run is in progress")};
    case platform::FileLock::Result::Link:
        return unusable(QStringLiteral("the lock file %1 is a symbolic link, which Pawtend does "
                                       "not follow: remove it and run again."),
                        QStringLiteral("The lock file is a symbolic link"));
    case platform::FileLock::Result::NotAFile:
        return unusable(QStringLiteral("the lock file %1 is not a file: remove what stands there "
                                       "and run again."),
                        QStringLiteral("The lock file is not a file"));
    case platform::FileLock::Result::OtherOwner:
        return unusable(QStringLiteral("the lock file %1 belongs to another user, which Pawtend "
                                       "does not use: remove it and run again."),
                        QStringLiteral("The lock file is another user's"));
    case platform::FileLock::Result::CannotOpen: break;
    }
    return RunLockRefusal{
        RunEnd::NoLockFile,
        QStringLiteral("cannot create the lock file %1: %2.").arg(path, lock.failure()),
        QStringLiteral("The lock file cannot be created")};
}

} // namespace unattended

#pragma once

#include <QString>

#include <optional>

namespace platform {

// An advisory lock that the kernel holds on an open file for as long as the descriptor is open:
// a holder that ends, however it ends (SIGKILL, a power cut of its session), lets go of it, and
// nobody else can take it meanwhile. What the file holds is never read, so an empty file, one
// left by a crash or one written by another program locks the same. A symbolic link in the
// file's place is refused, never followed: the lock cannot be turned onto another file.
//
// The file is left in place when the lock is let go: removing it would let a process that
// opened it just before lock a file nobody else can find any more.
class FileLock {
public:
    enum class Result {
        Taken,         // this process holds it now
        HeldElsewhere, // another open file description holds it (another process, or another lock)
        Link,          // a symbolic link stands where the file should be; it was not followed
        NotAFile,      // a folder, a pipe or a device stands there
        OtherOwner,    // the file belongs to another user, who could hold it to keep this one out
        CannotOpen,    // the file cannot be made or opened: failure() says why
    };

    explicit FileLock(QString path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Tries once, without waiting.
    Result tryLock();
    bool isLocked() const { return descriptor_ >= 0; }
    void unlock();

    const QString& path() const { return path_; }
    // The process that holds the lock on the file at `path`, as the kernel lists it; none while
    // nobody holds it or the kernel does not say.
    static std::optional<qint64> holderOf(const QString& path);
    // Why the last tryLock could not open the file, in a few words ("permission denied").
    const QString& failure() const { return failure_; }

private:
    QString path_;
    QString failure_;
    int descriptor_ = -1;
};

} // namespace platform

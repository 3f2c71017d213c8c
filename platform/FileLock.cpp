#include "platform/FileLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString openFailure(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS: return QStringLiteral("permission denied");
    case ENOENT: return QStringLiteral("its folder does not exist");
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

} // namespace

FileLock::FileLock(QString path)
    : path_(std::move(path))
{
}

FileLock::~FileLock() { unlock(); }

FileLock::Result FileLock::tryLock()
{
    if (isLocked())
        return Result::Taken;
    failure_.clear();
    // O_NONBLOCK: a pipe put in the file's place must not hold the open up.
    const int descriptor = ::open(QFile::encodeName(path_).constData(),
                                  O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (descriptor < 0) {
        const int error = errno;
        struct stat seen{};
        if (error == ELOOP && ::lstat(QFile::encodeName(path_).constData(), &seen) == 0
            && S_ISLNK(seen.st_mode))
            return Result::Link;
        if (error == EISDIR)
            return Result::NotAFile;
        failure_ = openFailure(error);
        return Result::CannotOpen;
    }
    struct stat opened{};
    if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(descriptor);
        return Result::NotAFile;
    }
    int locked = 0;
    do {
        locked = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        ::close(descriptor);
        if (error == EWOULDBLOCK)
            return Result::HeldElsewhere;
        failure_ = openFailure(error);
        return Result::CannotOpen;
    }
    descriptor_ = descriptor;
    return Result::Taken;
}

void FileLock::unlock()
{
    if (descriptor_ < 0)
        return;
    // Closing the only descriptor of the open file lets go of the lock.
    ::close(descriptor_);
    descriptor_ = -1;
}

} // namespace platform

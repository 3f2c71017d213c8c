#include "platform/FileLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
    if (opened.st_uid != ::geteuid()) {
        ::close(descriptor);
        return Result::OtherOwner;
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

std::optional<qint64> FileLock::holderOf(const QString& path)
{
    struct stat file{};
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        return std::nullopt;
    // A line a lock: "1: FLOCK  ADVISORY  WRITE 4711 00:1a:1234 0 EOF", the device's numbers in
    // hexadecimal, the inode in decimal.
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray where = QByteArray::number(major(file.st_dev), 16).rightJustified(2, '0') + ':'
                             + QByteArray::number(minor(file.st_dev), 16).rightJustified(2, '0')
                             + ':' + QByteArray::number(quint64(file.st_ino));
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Locks another is waiting for carry "->" and hold nothing.
        if (fields.size() >= 6 && fields.at(1) == "FLOCK" && fields.at(5) == where) {
            bool number = false;
            const qint64 process = fields.at(4).toLongLong(&number);
            if (number)
                return process;
        }
    }
    return std::nullopt;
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

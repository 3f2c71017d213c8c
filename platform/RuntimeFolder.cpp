#include "platform/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

} // namespace

QString privateFolderFault(const QString& path)
{
    struct stat seen{};
    if (::lstat(QFile::encodeName(path).constData(), &seen) != 0)
        return QStringLiteral("%1 cannot be read: %2")
            .arg(shown(path), QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(seen.st_mode))
        return QStringLiteral("%1 is a symbolic link").arg(shown(path));
    if (!S_ISDIR(seen.st_mode))
        return QStringLiteral("%1 is not a folder").arg(shown(path));
    if (seen.st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to another user").arg(shown(path));
    if ((seen.st_mode & 077) != 0)
        return QStringLiteral("%1 is open to other users (mode %2)")
            .arg(shown(path))
            .arg(seen.st_mode & 0777, 4, 8, QLatin1Char('0'));
    return {};
}

QString makePrivateFolder(const QString& path)
{
    // The folders above are the user's (a cache folder under the home folder); only the last
    // is the program's own, made closed from the start.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("%1 cannot be made: %2")
            .arg(shown(path), QString::fromLocal8Bit(std::strerror(errno)));
    struct stat seen{};
    // A folder of this user's left open (an old umask, a copy) is closed; nobody else's is.
    if (::lstat(QFile::encodeName(path).constData(), &seen) == 0 && S_ISDIR(seen.st_mode)
        && seen.st_uid == ::geteuid() && (seen.st_mode & 077) != 0)
        ::chmod(QFile::encodeName(path).constData(), 0700);
    return privateFolderFault(path);
}

RuntimeFolder runtimeFolder()
{
    const QString given = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!given.isEmpty() && QDir::isAbsolutePath(given) && privateFolderFault(given).isEmpty())
        return {QDir::cleanPath(given), {}};
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return {{}, QStringLiteral("the user has no cache folder to keep a private folder in")};
    QString host = QSysInfo::machineHostName();
    host.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString own = cache + QStringLiteral("/pawtend/run-")
                        + (host.isEmpty() ? QStringLiteral("localhost") : host);
    if (const QString fault = makePrivateFolder(own); !fault.isEmpty())
        return {{}, fault};
    return {own, {}};
}

QString foreignFileFault(const QString& path)
{
    struct stat seen{};
    if (::lstat(QFile::encodeName(path).constData(), &seen) != 0 || seen.st_uid == ::geteuid())
        return {};
    return QStringLiteral("%1 belongs to another user").arg(shown(path));
}

bool peerIsThisUser(qintptr socketDescriptor)
{
    struct ucred peer{};
    socklen_t size = sizeof peer;
    return socketDescriptor >= 0
           && ::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
           && size == sizeof peer && peer.uid == ::geteuid();
}

} // namespace platform

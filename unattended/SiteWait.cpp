#include "unattended/SiteWait.h"

#include "platform/RuntimeFolder.h"
#include "unattended/RunLock.h"

#include <QFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>

namespace unattended::sitewait {

namespace {

std::optional<QDateTime> waitEnd()
{
    // Another user's file (only root can put one in the private folder) holds no run up.
    QFile file(path());
    if (!platform::foreignFileFault(path()).isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QDateTime end =
        QDateTime::fromString(QString::fromLatin1(file.read(64)).trimmed(), Qt::ISODateWithMs);
    return end.isValid() ? std::optional(end) : std::nullopt;
}

} // namespace

QString path() { return runtimeFile(QStringLiteral("pawtend-daily.wait")); }

void remember(int seconds, const QDateTime& now)
{
    const qint64 kept = std::clamp<qint64>(seconds, 0, std::chrono::seconds(Longest).count());
    const QDateTime end = now.addSecs(kept);
    if (path().isEmpty())
        return; // no private folder: the next run finds no wait, as after a restart
    if (const std::optional<QDateTime> known = waitEnd(); known && *known >= end)
        return;
    // Written aside and renamed into place: whatever stood there (a link, say) is replaced,
    // never written through, as a file saved in place of a link would be.
    QTemporaryFile file(path() + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return;
    file.write(end.toUTC().toString(Qt::ISODateWithMs).toLatin1() + '\n');
    if (file.flush()
        && ::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(path()).constData())
               == 0)
        file.setAutoRemove(false);
}

std::chrono::milliseconds left(const QDateTime& now)
{
    const std::optional<QDateTime> end = waitEnd();
    if (!end)
        return std::chrono::milliseconds(0);
    // A clock set back, or a file written by hand, holds no run for longer than the longest.
    return std::chrono::milliseconds(
        std::clamp<qint64>(now.msecsTo(*end), 0, std::chrono::milliseconds(Longest).count()));
}

} // namespace unattended::sitewait

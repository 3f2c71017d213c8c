#include "platform/ResourcePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace platform {

namespace {

const QString resourcesFolder = QStringLiteral("resources/");

bool isFile(const QString& path) { return QFileInfo(path).isFile(); }

// An installed program's data folder lies at a fixed place beside its own folder, whatever the
// install prefix; a freshly built one has none and uses the source tree's.
QStringList dataFolders()
{
    QStringList folders;
    if (QCoreApplication::instance()) {
        folders << QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                   + QStringLiteral(PAWTEND_RESOURCE_DIR_FROM_PROGRAM));
    }
    folders << QStringLiteral(PAWTEND_RESOURCE_SOURCE_DIR);
    return folders;
}

} // namespace

QString findResource(const QString& name)
{
    QString path = QDir::cleanPath(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (path.isEmpty())
        return {};
    if (QDir::isAbsolutePath(path))
        return isFile(path) ? path : QString();
    if (isFile(path))
        return QDir::current().absoluteFilePath(path);
    // The data folders hold what the working directory keeps under "resources".
    if (!path.startsWith(resourcesFolder))
        return {};
    const QString inside = path.mid(resourcesFolder.size());
    for (const QString& folder : dataFolders()) {
        const QString candidate = folder + QLatin1Char('/') + inside;
        if (isFile(candidate))
            return candidate;
    }
    return {};
}

} // namespace platform

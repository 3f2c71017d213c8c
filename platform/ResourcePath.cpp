#include "ResourcePath.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

const QString resourcesFolder = QStringLiteral("resources/");

bool isFile(const QString& path)
{
    return QFileInfo(path).isFile();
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
    for (const QString& folder : {QStringLiteral(PAWTEND_RESOURCE_INSTALL_DIR),
                                 QStringLiteral(PAWTEND_RESOURCE_SOURCE_DIR)}) {
        const QString candidate = folder + QLatin1Char('/') + inside;
        if (isFile(candidate))
            return candidate;
    }
    return {};
}

} // namespace platform

#include "browser/EngineVersion.h"

#include <QtWebEngineCore/qtwebenginecoreglobal.h>

namespace browser {

QString runtimeVersions()
{
    return QStringLiteral("Qt %1\nBrowser engine: QtWebEngine %2, based on Chromium %3 (security "
                          "fixes up to Chromium %4)\n")
        .arg(QString::fromLatin1(qVersion()), QString::fromLatin1(qWebEngineVersion()),
             QString::fromLatin1(qWebEngineChromiumVersion()),
             QString::fromLatin1(qWebEngineChromiumSecurityPatchVersion()));
}

} // namespace browser

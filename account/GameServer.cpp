#include "account/GameServer.h"

#include <QSettings>

namespace account {

namespace {
// The game's own server, for players who never set another.
const QString DefaultGameServerBase = QStringLiteral("http://www.neopets.com");
} // namespace

QString GameServerBase()
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Pawtend"),
                       QStringLiteral("Pawtend"));
    QString base = settings.value(QStringLiteral("Settings/GameServerBase")).toString().trimmed();
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base.isEmpty() ? DefaultGameServerBase : base;
}

QString gamePageAddress(const QString& path)
{
    return GameServerBase() + path;
}

int pageTimeoutSeconds()
{
    constexpr int DefaultSeconds = 30;
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Pawtend"),
                       QStringLiteral("Pawtend"));
    bool isNumber = false;
    const int seconds = settings.value(QStringLiteral("Settings/PageTimeoutSeconds")).toInt(&isNumber);
    return isNumber && seconds > 0 ? seconds : DefaultSeconds;
}

} // namespace account

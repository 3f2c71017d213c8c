#include "game/AllowedHosts.h"

#include "game/GameServer.h"
#include "platform/BrowserProfile.h"
#include "platform/SiteRequestFilter.h"
#include "platform/WebEngineBrowserView.h"

#include <QSettings>
#include <QUrl>

namespace game {

platform::SiteHosts allowedHosts()
{
    const QVariant written = QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Pawtend"), QStringLiteral("Pawtend"))
                                 .value(AllowedHostsKey);
    // The settings file reads a value with unquoted commas as a list.
    const QString hosts = written.typeId() == QMetaType::QStringList
                              ? written.toStringList().join(QLatin1Char(' '))
                              : written.toString();
    return platform::SiteHosts(QUrl(GameServerBase()), platform::SiteHosts::parseHostList(hosts));
}

void useGameViews()
{
    platform::siteRequestFilter()->setSource(allowedHosts);
    platform::useWebEngineViews();
}

QString blockedHostsNote(const QStringList& hosts)
{
    if (hosts.isEmpty())
        return {};
    return QStringLiteral("Pawtend kept the page from loading from %1. If the game needs one of "
                          "them, add it to %2.")
        .arg(hosts.join(QStringLiteral(", ")), AllowedHostsKey);
}

} // namespace game

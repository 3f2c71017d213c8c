#include "game/AllowedHosts.h"

#include "browser/BrowserProfile.h"
#include "browser/BrowserViewFactory.h"
#include "game/GameServer.h"
#include "platform/Settings.h"

#include <QUrl>

namespace game {

browser::SiteHosts allowedHosts()
{
    return browser::SiteHosts(QUrl(GameServerBase()), browser::SiteHosts::parseHostList(
                                                          platform::AllowedHostsSetting.stored()));
}

void useGameViews()
{
    browser::keepViewsTo(allowedHosts);
    browser::keepFormsTo(gameOrigins);
    browser::useWebEngineViews();
}

QString blockedHostsNote(const QStringList& hosts)
{
    if (hosts.isEmpty())
        return {};
    return QStringLiteral("Pawtend kept the page from loading from %1. If the game needs one of "
                          "them, add it to %2.")
        .arg(hosts.join(QStringLiteral(", ")), QString(platform::AllowedHostsSetting.key));
}

} // namespace game

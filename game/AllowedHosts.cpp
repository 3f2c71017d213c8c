#include "game/AllowedHosts.h"

#include "browser/BrowserProfile.h"
#include "browser/BrowserViewFactory.h"
#include "game/GameServer.h"

#include <QSettings>
#include <QUrl>

namespace game {

browser::SiteHosts allowedHosts()
{
    const QVariant written = QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Pawtend"), QStringLiteral("Pawtend"))
                                 .value(AllowedHostsKey);
    // The settings file reads a value with unquoted commas as a list.
    const QString hosts = written.typeId() == QMetaType::QStringList
                              ? written.toStringList().join(QLatin1Char(' '))
                              : written.toString();
    return browser::SiteHosts(QUrl(GameServerBase()), browser::SiteHosts::parseHostList(hosts));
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
        .arg(hosts.join(QStringLiteral(", ")), AllowedHostsKey);
}

} // namespace game

#include "game/GameServer.h"

#include "browser/PageTimeLimit.h"
#include "browser/SiteHosts.h"

#include <QUrl>

namespace game {

// Every page limit the setting takes is one the views keep, none cut short unannounced.
static_assert(platform::PageTimeoutSecondsSetting.most == browser::MaxPageTimeLimitSeconds);

namespace {

const QString Http = QStringLiteral("http");
const QString Https = QStringLiteral("https");

int defaultPortOf(const QString& scheme)
{
    if (scheme == Http)
        return 80;
    if (scheme == Https)
        return 443;
    return -1;
}

// The address as the browser view writes it. QUrl already lower-cases scheme and host; what is
// left is the port that the scheme implies and the slashes that the pages' paths bring along.
QString normalisedBase(QString written)
{
    while (written.endsWith(QLatin1Char('/')))
        written.chop(1);
    QUrl url(written);
    // An address that cannot be read is left as written, for usableGameServerBase to refuse.
    if (!url.isValid())
        return written;
    if (url.port() != -1 && url.port() == defaultPortOf(url.scheme()))
        url.setPort(-1);
    return url.toString();
}

// The stored address tidied; empty when the player left it empty, none when it is not taken.
std::optional<QString> storedGameServerBase()
{
    const QString stored = platform::GameServerBaseSetting.stored();
    if (normalisedBase(stored).isEmpty())
        return QString();
    return usableGameServerBase(stored);
}

// Set from the command line for one run; it wins over the setting.
QString& baseForThisRun()
{
    static QString base;
    return base;
}

} // namespace

QString GameServerBase()
{
    if (!baseForThisRun().isEmpty())
        return baseForThisRun();
    const QString base = storedGameServerBase().value_or(QString());
    return base.isEmpty() ? QString(platform::GameServerBaseSetting.fallback) : base;
}

void setGameServerBaseForThisRun(const QString& base)
{
    baseForThisRun() = normalisedBase(base.trimmed());
}

std::optional<QString> usableGameServerBase(const QString& written)
{
    const QString base = normalisedBase(written.trimmed());
    const QUrl url(base, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != Http && url.scheme() != Https))
        return std::nullopt;
    // A user name or password would go to whatever server the address names, with every
    // request; a query or a fragment would stand between the server and each page's path.
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    return base;
}

QString gamePageAddress(const QString& path) { return GameServerBase() + path; }

namespace {

// GameServerBase on https, while it is an http address; none otherwise.
std::optional<QString> secureFormOf(const QString& base)
{
    QUrl secure(base);
    if (secure.scheme() != Http)
        return std::nullopt;
    // The site's move to https takes the player to https's own port.
    secure.setScheme(Https);
    secure.setPort(-1);
    return secure.toString();
}

QString originOf(const QString& address) { return browser::originOf(QUrl(address)); }

} // namespace

bool isGamePage(const QString& address, const QString& path)
{
    const QString base = GameServerBase();
    if (address == base + path)
        return true;
    const auto secure = secureFormOf(base);
    return secure && address == *secure + path;
}

QStringList gameOrigins()
{
    const QString base = GameServerBase();
    QStringList origins{originOf(base)};
    if (const auto secure = secureFormOf(base))
        origins.append(originOf(*secure));
    return origins;
}

int pageTimeoutSeconds() { return platform::PageTimeoutSecondsSetting.seconds(); }

int dailyRunLimitSeconds() { return platform::DailyRunLimitSecondsSetting.seconds(); }

std::optional<platform::BadSetting> badGameServerBase()
{
    if (!baseForThisRun().isEmpty() || storedGameServerBase())
        return std::nullopt;
    return platform::GameServerBaseSetting.told();
}

} // namespace game

#include "game/GameServer.h"

#include <QSettings>
#include <QUrl>

namespace game {

namespace {

// The game's own server, for players who never set another.
const QString DefaultGameServerBase = QStringLiteral("https://www.neopets.com");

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
    // An address that cannot be read stays the player's: the view refuses it where it is used,
    // rather than the program quietly going to another server.
    if (!url.isValid())
        return written;
    if (url.port() != -1 && url.port() == defaultPortOf(url.scheme()))
        url.setPort(-1);
    return url.toString();
}

// The program's own settings, in section "Settings".
QVariant siteSetting(const QString& key)
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Pawtend"),
                     QStringLiteral("Pawtend"))
        .value(QStringLiteral("Settings/") + key);
}

// A time in whole seconds from the settings; fallback when absent or not a positive number.
int secondsSetting(const QString& key, int fallback)
{
    bool isNumber = false;
    const int seconds = siteSetting(key).toInt(&isNumber);
    return isNumber && seconds > 0 ? seconds : fallback;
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
    const QString stored = siteSetting(QStringLiteral("GameServerBase")).toString().trimmed();
    const QString base = normalisedBase(stored);
    return base.isEmpty() ? DefaultGameServerBase : base;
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

QString originOf(const QString& address)
{
    return QUrl(address)
        .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment
                  | QUrl::RemoveUserInfo)
        .toString();
}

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

int pageTimeoutSeconds() { return secondsSetting(QStringLiteral("PageTimeoutSeconds"), 30); }

int dailyRunLimitSeconds()
{
    // A run of every chore whose each page takes nearly the page limit still ends within it;
    // systemd's own 30 minutes for the service stay a backstop that is never reached.
    return secondsSetting(QStringLiteral("DailyRunLimitSeconds"), 15 * 60);
}

} // namespace game

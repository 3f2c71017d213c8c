#include "game/GameServer.h"

#include "browser/PageTimeLimit.h"
#include "browser/SiteHosts.h"

#include <QRegularExpression>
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
    // An address that cannot be read is left as written, for usableGameServerBase to refuse.
    if (!url.isValid())
        return written;
    if (url.port() != -1 && url.port() == defaultPortOf(url.scheme()))
        url.setPort(-1);
    return url.toString();
}

const QString GameServerBaseKey = QStringLiteral("GameServerBase");

// A time in whole seconds that a setting holds, and what it holds when it holds none it takes.
struct SecondsSetting {
    QString key;
    int fallback;
    int least;
    int most;

    // The stored seconds; none when the value is not a whole number within the range. An
    // absent or empty key means the fallback.
    std::optional<int> stored() const
    {
        const QString written = platform::storedSetting(key);
        if (written.isEmpty())
            return fallback;
        // Digits only: no sign, no blanks inside, no other base; a number too long for the
        // range fails to read or falls outside it.
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
        const qint64 seconds = digits.match(written).hasMatch() ? written.toLongLong() : -1;
        if (seconds < least || seconds > most)
            return std::nullopt;
        return static_cast<int>(seconds);
    }

    int value() const { return stored().value_or(fallback); }

    std::optional<platform::BadSetting> bad() const
    {
        if (stored())
            return std::nullopt;
        return platform::BadSetting{
            key, platform::storedSetting(key),
            QStringLiteral("a whole number of seconds from %1 to %2").arg(least).arg(most)};
    }
};

const SecondsSetting PageTimeout{QStringLiteral("PageTimeoutSeconds"), 30, 1,
                                 browser::MaxPageTimeLimitSeconds};
// A run of every chore whose each page takes nearly the page limit still ends within the
// fallback; systemd's own 30 minutes for the service stay a backstop that is never reached.
const SecondsSetting DailyRunLimit{QStringLiteral("DailyRunLimitSeconds"), 15 * 60, 1,
                                   24 * 60 * 60};

// The stored address tidied; empty when the player left it empty, none when it is not taken.
std::optional<QString> storedGameServerBase()
{
    const QString stored = platform::storedSetting(GameServerBaseKey);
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

int pageTimeoutSeconds() { return PageTimeout.value(); }

int dailyRunLimitSeconds() { return DailyRunLimit.value(); }

QList<platform::BadSetting> badSiteSettings()
{
    QList<platform::BadSetting> bad;
    if (baseForThisRun().isEmpty() && !storedGameServerBase())
        bad.append({GameServerBaseKey, platform::storedSetting(GameServerBaseKey),
                    GameServerBaseAccepted});
    for (const SecondsSetting& seconds : {PageTimeout, DailyRunLimit}) {
        if (std::optional<platform::BadSetting> problem = seconds.bad())
            bad.append(*problem);
    }
    return bad;
}

} // namespace game

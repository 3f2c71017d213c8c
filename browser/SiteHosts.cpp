#include "browser/SiteHosts.h"

#include <QHostAddress>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QRegularExpression>

namespace browser {

namespace {

QString canonicalHost(QString host)
{
    host = host.trimmed().toLower();
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    return host;
}

bool isIpAddress(const QString& host) { return !QHostAddress(host).isNull(); }

// Qt keeps its copy of the public suffix list private, except through the cookie jar, which
// refuses a cookie for a whole public suffix ("co.uk") while it takes one for a site under it.
class PublicSuffixes : private QNetworkCookieJar {
public:
    bool isPublicSuffix(const QString& domain) const
    {
        QNetworkCookie cookie(QByteArrayLiteral("probe"), QByteArrayLiteral("1"));
        cookie.setDomain(QLatin1Char('.') + domain);
        const QUrl insideIt(QStringLiteral("http://probe.") + domain + QLatin1Char('/'));
        return !validateCookie(cookie, insideIt);
    }
};

bool isWithin(const QString& host, const QString& domain)
{
    return host == domain || host.endsWith(QLatin1Char('.') + domain);
}

bool goesOverTheNetwork(const QString& scheme)
{
    return scheme != QLatin1String("data") && scheme != QLatin1String("blob")
           && scheme != QLatin1String("about");
}

} // namespace

SiteHosts::SiteHosts(const QUrl& gameServer, const QStringList& extraHosts)
    : gameHost_(canonicalHost(gameServer.host()))
    , extraHosts_(extraHosts)
{
    if (!isIpAddress(gameHost_) && !PublicSuffixes().isPublicSuffix(gameHost_))
        gameDomain_ = registrableDomain(gameHost_);
}

bool SiteHosts::allows(const QUrl& address) const
{
    if (!goesOverTheNetwork(address.scheme()))
        return true;
    const QString host = canonicalHost(address.host());
    if (host.isEmpty())
        return false;
    if (host == gameHost_ || extraHosts_.contains(host))
        return true;
    return !gameDomain_.isEmpty() && isWithin(host, gameDomain_);
}

QStringList SiteHosts::namePatterns() const
{
    const auto ascii = [](const QString& host) {
        return isIpAddress(host) ? host : QString::fromLatin1(QUrl::toAce(host));
    };
    QStringList patterns;
    const auto add = [&patterns](const QString& pattern) {
        if (!pattern.isEmpty() && !patterns.contains(pattern))
            patterns.append(pattern);
    };
    add(ascii(gameHost_));
    if (!gameDomain_.isEmpty()) {
        add(ascii(gameDomain_));
        add(QStringLiteral("*.") + ascii(gameDomain_));
    }
    for (const QString& host : extraHosts_)
        add(ascii(host));
    return patterns;
}

QString originOf(const QUrl& address)
{
    // Scheme, host and port as a page's location.origin writes them: the scheme's own port left
    // out, a host in lower case.
    QUrl origin;
    origin.setScheme(address.scheme().toLower());
    origin.setHost(address.host().toLower());
    const int port = address.port();
    const bool schemesOwn = (origin.scheme() == QLatin1String("http") && port == 80)
                            || (origin.scheme() == QLatin1String("https") && port == 443);
    if (!schemesOwn)
        origin.setPort(port);
    return origin.host().isEmpty() ? QString() : origin.toString();
}

QStringList SiteHosts::parseHostList(const QString& written)
{
    QStringList hosts;
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    for (const QString& part : written.split(separators, Qt::SkipEmptyParts)) {
        const QString host = canonicalHost(part);
        if (!host.isEmpty() && !hosts.contains(host))
            hosts.append(host);
    }
    return hosts;
}

QString SiteHosts::registrableDomain(const QString& written)
{
    const QString host = canonicalHost(written);
    if (host.isEmpty() || isIpAddress(host))
        return host;
    const QStringList labels = host.split(QLatin1Char('.'));
    const PublicSuffixes suffixes;
    // The shortest ending of the host that is no public suffix is the site's own name.
    for (qsizetype count = 1; count <= labels.size(); ++count) {
        const QString ending = labels.sliced(labels.size() - count).join(QLatin1Char('.'));
        if (!suffixes.isPublicSuffix(ending))
            return ending;
    }
    return host;
}

} // namespace browser

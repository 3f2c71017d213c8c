#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace browser {

// The hosts the views may reach: the game's own and the ones the player adds. Everything else a
// game page pulls in (advertisements, trackers, frames and scripts of other sites) stays out.
//
// The game's hosts are its server's host and every host of the same registrable domain: for
// www.example.com, example.com and all its subdomains. The registrable domain is the host's
// public suffix (Qt's own copy of the public suffix list, which also keeps cookies to their
// sites) and the one label in front of it, so hosts under a suffix that many owners share
// (github.io, co.uk) do not let one owner's pages reach another's. A server named by its IP
// address allows only that address. Hosts match whatever the port and the scheme; requests
// that go nowhere on the network (data:, blob:, about:) are always allowed, and any other
// scheme without a host (file:) never is.
class SiteHosts {
public:
    // Allows nothing that needs the network.
    SiteHosts() = default;
    // The game's server (an http or https address) and the extra hosts the player lists.
    SiteHosts(const QUrl& gameServer, const QStringList& extraHosts);

    bool allows(const QUrl& address) const;

    // The names (and addresses) allows lets through, as the engine's host patterns write them:
    // the game's host, its registrable domain and "*." in front of it, and the extra hosts; host
    // names in their ASCII form ("xn--" for letters beyond ASCII).
    QStringList namePatterns() const;

    // The host names written in a setting: separated by blanks or commas; letter case and a
    // trailing dot do not matter.
    static QStringList parseHostList(const QString& written);
    // The registrable domain of host (see above); the host itself when it is an IP address or a
    // public suffix of its own.
    static QString registrableDomain(const QString& host);

private:
    QString gameHost_;
    // Empty when the game's server is an IP address or is a public suffix itself.
    QString gameDomain_;
    QStringList extraHosts_;
};

// The origin of address as a page tells it: "http://127.0.0.1:8080", "https://www.example.com";
// empty for an address without a host (about:, data:, blob:).
QString originOf(const QUrl& address);

// Where the views' requests may go, asked afresh for every request so that a changed setting
// holds from the next request on.
using SiteHostsSource = std::function<SiteHosts()>;

} // namespace browser

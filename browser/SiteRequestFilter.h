#pragma once

#include "browser/SiteHosts.h"

#include <QWebEngineUrlRequestInterceptor>

namespace browser {

// The one policy on the shared browser profile: every request of every view (pages, frames,
// scripts, pictures, form posts, redirects) to a host that SiteHosts does not allow is blocked
// before it leaves, and so is every service worker's and shared worker's script, wherever it
// comes from. Runs on the user-interface thread. Without a source it lets every other request
// through: only the views of the platform's own tests meet it so.
//
// It also holds the origins forms may send to (scheme, host and port, as
// "https://www.example.com"), which the views check where the engine asks to navigate for a
// form: a narrower set than the hosts, since a form may carry the password. Without them any
// origin is allowed.
class SiteRequestFilter : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void setSource(SiteHostsSource source) { source_ = std::move(source); }
    // Whether a request to address may leave.
    bool allows(const QUrl& address) const;
    void setFormOrigins(std::function<QStringList()> origins) { formOrigins_ = std::move(origins); }
    // Whether a form may send to address.
    bool allowsFormTo(const QUrl& address) const;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

signals:
    // A request of the page at firstParty to address was blocked.
    void blocked(const QUrl& firstParty, const QUrl& address);

private:
    SiteHostsSource source_;
    std::function<QStringList()> formOrigins_;
};

} // namespace browser

#pragma once

#include "browser/SiteHosts.h"

#include <QWebEngineUrlRequestInterceptor>

namespace browser {

// The one policy on the shared browser profile: every request of every view (pages, frames,
// scripts, pictures, form posts, redirects) to a host that SiteHosts does not allow is blocked
// before it leaves. Runs on the user-interface thread. Without a source it lets everything
// through: only the views of the platform's own tests meet it so.
class SiteRequestFilter : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void setSource(SiteHostsSource source) { source_ = std::move(source); }
    // Whether a request to address may leave.
    bool allows(const QUrl& address) const;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

signals:
    // A request of the page at firstParty to address was blocked.
    void blocked(const QUrl& firstParty, const QUrl& address);

private:
    SiteHostsSource source_;
};

} // namespace browser

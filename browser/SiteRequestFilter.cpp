#include "browser/SiteRequestFilter.h"

namespace browser {

bool SiteRequestFilter::allows(const QUrl& address) const
{
    return !source_ || source_().allows(address);
}

bool SiteRequestFilter::allowsFormTo(const QUrl& address) const
{
    return !formOrigins_ || formOrigins_().contains(originOf(address));
}

namespace {

// Service workers and shared workers outlive the page that starts them, and their own
// connections pass by the filter: they are never started, whatever host they come from.
bool isLastingWorker(QWebEngineUrlRequestInfo::ResourceType type)
{
    return type == QWebEngineUrlRequestInfo::ResourceTypeServiceWorker
           || type == QWebEngineUrlRequestInfo::ResourceTypeSharedWorker;
}

} // namespace

void SiteRequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    if (isLastingWorker(info.resourceType())) {
        info.block(true);
        return;
    }
    if (allows(info.requestUrl()))
        return;
    info.block(true);
    emit blocked(info.firstPartyUrl(), info.requestUrl());
}

} // namespace browser

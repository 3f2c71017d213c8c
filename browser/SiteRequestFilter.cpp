#include "browser/SiteRequestFilter.h"

namespace browser {

bool SiteRequestFilter::allows(const QUrl& address) const
{
    return !source_ || source_().allows(address);
}

void SiteRequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    if (allows(info.requestUrl()))
        return;
    info.block(true);
    emit blocked(info.firstPartyUrl(), info.requestUrl());
}

} // namespace browser

#include "desktop/DesktopLinks.h"

#include "desktop/ServiceSlot.h"

#include <QDesktopServices>
#include <QUrl>

namespace desktop {

namespace {

class DesktopServicesLinks : public DesktopLinks {
public:
    void shellOpen(const QString& target, QWidget*) override
    {
        const QUrl url(target, QUrl::TolerantMode);
        if (url.scheme() == QLatin1String("mailto"))
            QDesktopServices::openUrl(url);
    }

    void navigate(const QString& address) override
    {
        const QUrl url = QUrl::fromUserInput(address);
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
            QDesktopServices::openUrl(url);
    }
};

} // namespace

DesktopLinks& DesktopLinks::current()
{
    return serviceSlot<DesktopLinks, DesktopServicesLinks>().current();
}

void DesktopLinks::replace(DesktopLinks* replacement)
{
    serviceSlot<DesktopLinks, DesktopServicesLinks>().replace(replacement);
}

} // namespace desktop

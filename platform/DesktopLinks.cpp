#include "DesktopLinks.h"

#include "ServiceSlot.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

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

ServiceSlot<DesktopLinks>& slot()
{
    static DesktopServicesLinks desktop;
    static ServiceSlot<DesktopLinks> slot(desktop);
    return slot;
}

} // namespace

DesktopLinks& DesktopLinks::current()
{
    return slot().current();
}

void DesktopLinks::replace(DesktopLinks* replacement)
{
    slot().replace(replacement);
}

} // namespace platform

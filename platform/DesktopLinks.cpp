#include "DesktopLinks.h"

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

DesktopLinks* replacement = nullptr;

} // namespace

DesktopLinks& DesktopLinks::current()
{
    static DesktopServicesLinks desktop;
    return replacement ? *replacement : desktop;
}

void DesktopLinks::replace(DesktopLinks* links)
{
    replacement = links;
}

} // namespace platform

#include "browser/BrowserProfile.h"

#include "browser/SiteRequestFilter.h"
#include "platform/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace browser {

namespace {

// Settings that every view gets: scripting stays on (the game's forms need it), everything a
// page could use to reach beyond its own view is off.
void applyPageDefaults(QWebEngineSettings* settings)
{
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    settings->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, true);
}

QWebEngineProfile* createProfile()
{
    // A named profile is a disk-backed one; the name only tells it apart from others.
    auto* profile = new QWebEngineProfile(QStringLiteral("Pawtend"), QCoreApplication::instance());
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    profile->setPersistentStoragePath(QDir(dataFolder).filePath(QStringLiteral("webengine")));
    // The game's session cookie has no expiry date; keep it on disk all the same.
    profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    applyPageDefaults(profile->settings());
    profile->setUrlRequestInterceptor(new SiteRequestFilter(profile));
    // The automation never downloads: a page that offers a file gets nothing saved.
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
                     [](QWebEngineDownloadRequest* download) {
                         qCDebug(platform::lcPlatform)
                             << "download cancelled:" << download->url().host();
                         download->cancel();
                     });
    return profile;
}

QPointer<QWebEngineProfile>& openProfile()
{
    static QPointer<QWebEngineProfile> profile;
    return profile;
}

} // namespace

QWebEngineProfile* sharedBrowserProfile()
{
    QPointer<QWebEngineProfile>& profile = openProfile();
    if (!profile)
        profile = createProfile();
    return profile;
}

void closeBrowserProfile() { delete openProfile().data(); }

SiteRequestFilter* siteRequestFilter()
{
    return sharedBrowserProfile()->findChild<SiteRequestFilter*>(QString(),
                                                                 Qt::FindDirectChildrenOnly);
}

void keepViewsTo(SiteHostsSource source) { siteRequestFilter()->setSource(std::move(source)); }

} // namespace browser

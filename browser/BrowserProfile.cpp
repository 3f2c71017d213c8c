#include "browser/BrowserProfile.h"

#include "browser/SiteRequestFilter.h"
#include "platform/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace browser {

namespace {

// Settings that every view gets: scripting stays on (the game's forms need it), everything a
// page could use to reach beyond its own view is off. Local content (a file the engine might
// show) reaches neither the network nor other files; names are resolved for the requests the
// filter lets go only, never ahead of them; WebRTC, whose connections the filter never sees,
// names no address of this computer.
void applyPageDefaults(QWebEngineSettings* settings)
{
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    settings->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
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

// Removes from the pages' script world, in every frame before any script of the page runs, what
// opens a connection the request filter never sees: WebRTC's peer connections (the engine's
// switches already keep them from UDP, not from a relay over TCP), and whatever the engine's
// switches leave of shared workers, WebTransport and service workers.
//
// A frame the page makes starts with an empty document of the page's own origin whose window is
// the page's at once, before the engine injects anything into it: the page could take a fresh
// peer connection from there. So each window, once closed, closes its child windows itself the
// moment the page can first reach them: after every way of putting elements into a document
// (which is how a frame comes to be), and whenever the page asks a frame element for its window
// or document. A child closed so closes its own children the same way. Windows of another
// origin are out of the page's reach and left alone.
QWebEngineScript sideDoorsClosing()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("pawtend-side-doors"));
    script.setSourceCode(QStringLiteral(R"JS(
(function () {
    'use strict';
    const closedNames = ['RTCPeerConnection', 'webkitRTCPeerConnection', 'RTCDataChannel',
        'RTCIceTransport', 'RTCSctpTransport', 'WebTransport', 'SharedWorker'];
    const closedWindows = new WeakSet();
    const closeFrames = (scope, depth) => {
        if (depth > 8)
            return;
        try {
            for (let index = 0; index < scope.length; ++index)
                closeWindow(scope[index], depth + 1);
        } catch (error) { }
    };
    const guard = (scope) => {
        const after = (call) => function (...args) {
            try {
                return call.apply(this, args);
            } finally {
                closeFrames(scope, 0);
            }
        };
        const wrapMethods = (type, names) => {
            const prototype = scope[type] && scope[type].prototype;
            for (const name of names) {
                if (prototype && typeof prototype[name] === 'function')
                    Object.defineProperty(prototype, name, { value: after(prototype[name]),
                        writable: false, configurable: false });
            }
        };
        const wrapAccessors = (type, names) => {
            const prototype = scope[type] && scope[type].prototype;
            for (const name of names) {
                const found = prototype && Object.getOwnPropertyDescriptor(prototype, name);
                if (found)
                    Object.defineProperty(prototype, name, { configurable: false,
                        enumerable: found.enumerable,
                        get: found.get && after(found.get), set: found.set && after(found.set) });
            }
        };
        wrapMethods('Node', ['appendChild', 'insertBefore', 'replaceChild']);
        wrapMethods('Element', ['append', 'prepend', 'before', 'after', 'replaceWith',
            'replaceChildren', 'insertAdjacentElement', 'insertAdjacentHTML']);
        wrapMethods('DocumentFragment', ['append', 'prepend', 'replaceChildren']);
        wrapMethods('Document', ['append', 'prepend', 'replaceChildren', 'write', 'writeln',
            'open']);
        wrapMethods('CharacterData', ['before', 'after', 'replaceWith']);
        wrapMethods('Range', ['insertNode', 'surroundContents']);
        wrapAccessors('Element', ['innerHTML', 'outerHTML']);
        wrapAccessors('ShadowRoot', ['innerHTML']);
        for (const type of ['HTMLIFrameElement', 'HTMLFrameElement', 'HTMLObjectElement',
                'HTMLEmbedElement'])
            wrapAccessors(type, ['contentWindow', 'contentDocument']);
        wrapAccessors('Window', ['frames', 'length']);
    };
    const closeWindow = (scope, depth) => {
        try {
            if (closedWindows.has(scope))
                return;
            closedWindows.add(scope);
            for (const name of closedNames)
                delete scope[name];
            for (const prototype of [scope.Navigator.prototype, scope.navigator])
                delete prototype.serviceWorker;
            guard(scope);
            closeFrames(scope, depth);
        } catch (error) { }
    };
    closeWindow(window, 0);
    // A frame the parser puts in the document comes without a call of the page's, and the page
    // reaches its window by index (window[0]), which no wrapper sees. Before the page's code runs
    // again while the parser goes on (its next script, a custom element, the frame's load
    // handler), the engine delivers the mutations queued so far: this observer, made before any
    // of the page's, closes the frame then.
    new MutationObserver(() => closeFrames(window, 0)).observe(document,
        { childList: true, subtree: true });
})();
)JS"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    return script;
}

// A service worker registered in the profile outlives the page that registered it: it starts
// again with any page of its site, sees that page's requests (a login's form post among them)
// and connects where the filter never looks. The filter refuses every worker script the engine
// asks for, so no new one registers; the ones a former run let in are dropped with their
// folder before the engine opens it.
void dropServiceWorkers(const QString& storage)
{
    QDir folder(QDir(storage).filePath(QStringLiteral("Service Worker")));
    if (folder.exists() && !folder.removeRecursively())
        qCWarning(platform::lcPlatform) << "could not drop the service workers in" << folder.path();
}

QWebEngineProfile* createProfile()
{
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString storage = QDir(dataFolder).filePath(QStringLiteral("webengine"));
    dropServiceWorkers(storage);
    // A named profile is a disk-backed one; the name only tells it apart from others.
    auto* profile = new QWebEngineProfile(QStringLiteral("Pawtend"), QCoreApplication::instance());
    profile->setPersistentStoragePath(storage);
    profile->scripts()->insert(sideDoorsClosing());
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

void keepFormsTo(std::function<QStringList()> origins)
{
    siteRequestFilter()->setFormOrigins(std::move(origins));
}

} // namespace browser

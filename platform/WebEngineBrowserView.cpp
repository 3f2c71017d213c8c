#include "WebEngineBrowserView.h"

#include "BrowserProfile.h"
#include "BrowserViewFactory.h"
#include "Logging.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <utility>

namespace platform {

namespace {

// Most automation views work unseen: a script dialog there would wait for a player who never
// sees it. Alerts are passed over, a confirmation is given (the automation clicked on purpose)
// and a prompt is declined. What the game's scripts write to their console is a diagnostic of
// the pages, not news for the player's terminal.
class UnattendedPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message,
                                  int lineNumber, const QString& sourceId) override
    {
        qCDebug(lcPlatform).noquote() << "page script:" << sourceId << lineNumber << message;
    }
    void javaScriptAlert(const QUrl&, const QString&) override { }
    bool javaScriptConfirm(const QUrl&, const QString&) override { return true; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override
    {
        return false;
    }
};

// Our scripts run apart from the page's own, so a page can neither see nor replace them.
constexpr quint32 scriptWorld = QWebEngineScript::ApplicationWorld;

// The page reader, installed in each top-level document as soon as it is parsed: reading the
// page when its load has finished then costs one short call instead of building the reader
// (and the script world's view of the page) from nothing.
QWebEngineScript pageReader()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("pawtend-page-reader"));
    script.setSourceCode(PageSnapshot::installScript());
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(scriptWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

// An answer of the site's that is no page to act on: a refusal, a request to slow down, or
// trouble at the server. Its page is still read, for the logged-out notice it may carry.
LoadOutcome outcomeOfStatus(int status)
{
    if (status == 429)
        return LoadOutcome::Throttled;
    if (status >= 500)
        return LoadOutcome::ServerError;
    return status >= 400 ? LoadOutcome::Refused : LoadOutcome::Loaded;
}

const char* outcomeName(LoadOutcome outcome)
{
    switch (outcome) {
    case LoadOutcome::Loaded: return "page";
    case LoadOutcome::Refused: return "refused";
    case LoadOutcome::Throttled: return "asked to wait";
    case LoadOutcome::ServerError: return "server error";
    case LoadOutcome::Unreachable: return "no answer";
    case LoadOutcome::TimedOut: return "timed out";
    }
    return "";
}

} // namespace

WebEngineBrowserView::WebEngineBrowserView(QWidget* parent)
    : BrowserView(parent)
{
    view_ = new QWebEngineView(this);
    timeLimit_ = new PageTimeLimit(this);
    view_->setPage(new UnattendedPage(sharedBrowserProfile(), view_));
    view_->page()->scripts().insert(pageReader());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setFocusProxy(view_);
    connect(view_->page(), &QWebEnginePage::loadingChanged, this,
            &WebEngineBrowserView::onLoadingChanged);
    connect(timeLimit_, &PageTimeLimit::expired, this, &WebEngineBrowserView::onTimeLimitExpired);
}

WebEngineBrowserView::~WebEngineBrowserView()
{
    // Tearing the page down may still report its load or answer a pending script; neither may
    // reach this view any more.
    disconnect(view_->page(), nullptr, this, nullptr);
    ++loadSerial_;
    delete view_;
}

void WebEngineBrowserView::Navigate(const QString& address)
{
    // A snapshot still on its way describes the page being left. The engine reports this
    // load's start later, or not at all when another load is under way, so that report cannot
    // be what retires the snapshot.
    ++loadSerial_;
    askedFor_ = QUrl(address);
    timeLimit_->arm();
    qCDebug(lcPlatform) << "load" << address;
    view_->load(*askedFor_);
}

void WebEngineBrowserView::Stop()
{
    askedFor_.reset();
    timeLimit_->disarm();
    view_->stop();
}

QString WebEngineBrowserView::LocationURL() const { return view_->url().toString(); }

QString WebEngineBrowserView::documentMarkup() const
{
    return snapshot_ ? snapshot_->markup : QString();
}

ViewStatus WebEngineBrowserView::elementCount(int* count) const
{
    if (!snapshot_)
        return {NoDocument, tr("No page has been loaded")};
    *count = int(snapshot_->elements.size());
    return {};
}

std::optional<DomElement> WebEngineBrowserView::Item(int index) const
{
    if (!checkIndex(index).ok())
        return std::nullopt;
    return snapshot_->elements.at(index);
}

ViewStatus WebEngineBrowserView::setValue(int index, const QString& value)
{
    const ViewStatus status = checkIndex(index);
    if (!status.ok())
        return status;
    runElementAction(QStringLiteral("setValue"), index, value);
    // Scripts run in the order they are sent, so the page holds the value before any later
    // click reaches it; the snapshot follows at once so that readers see it too.
    snapshot_->elements[index].value = value;
    return status;
}

ViewStatus WebEngineBrowserView::Click(int index)
{
    const ViewStatus status = checkIndex(index);
    if (status.ok()) {
        // The automation clicks buttons and links that load the next page; one that loads
        // nothing must not leave its window waiting for ever.
        timeLimit_->arm();
        qCDebug(lcPlatform) << "press element" << index;
        runElementAction(QStringLiteral("click"), index);
    }
    return status;
}

void WebEngineBrowserView::onLoadingChanged(const QWebEngineLoadingInfo& info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        ++loadSerial_;
        stoppedAtTimeLimit_ = false;
        // Loads the page starts by itself (a form it sends, a redirect) get the same limit.
        timeLimit_->arm();
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        askedFor_.reset();
        timeLimit_->disarm();
        takeSnapshot(info.url(), LoadOutcome::Loaded, true);
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        if (std::exchange(stoppedAtTimeLimit_, false))
            return;
        if (wasGivenUp(info)) {
            askAgain(*askedFor_);
            return;
        }
        askedFor_.reset();
        timeLimit_->disarm();
        // A refusal by the server (status 404, 500...) shows the server's own page, which can
        // be read like any other; otherwise the engine shows its error page, which is no page
        // of the site, or the load was stopped: the load is reported with nothing to read.
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
            takeSnapshot(info.url(), outcomeOfStatus(info.errorCode()), true);
        } else {
            takeSnapshot(info.url(), LoadOutcome::Unreachable, false);
        }
        return;
    }
}

void WebEngineBrowserView::onTimeLimitExpired()
{
    // No page is coming in time: stop waiting for it and say so, as a finished load would.
    const QString address = askedFor_ ? askedFor_->toString() : view_->url().toString();
    askedFor_.reset();
    ++loadSerial_;
    stoppedAtTimeLimit_ = true;
    view_->stop();
    const quint64 loadSerial = loadSerial_;
    QTimer::singleShot(0, this, [this, loadSerial, address] {
        publishSnapshot(loadSerial, address, LoadOutcome::TimedOut, PageSnapshot());
    });
}

bool WebEngineBrowserView::wasGivenUp(const QWebEngineLoadingInfo& info) const
{
    // Nobody stopped the load that was asked for and nothing went wrong with it: the engine
    // gave it up because a page's own navigation (a form sent just before the load was asked
    // for) displaced it and was dropped in turn. Then no page is coming at all.
    return askedFor_ == info.url()
           && (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus
               || info.errorDomain() == QWebEngineLoadingInfo::NoErrorDomain);
}

void WebEngineBrowserView::askAgain(QUrl address)
{
    // Once only, from the event loop rather than inside the engine's signal, and not when
    // another load has been asked for meanwhile.
    askedFor_.reset();
    const quint64 loadSerial = loadSerial_;
    QTimer::singleShot(0, this, [this, loadSerial, address] {
        if (loadSerial == loadSerial_)
            view_->load(address);
    });
}

void WebEngineBrowserView::takeSnapshot(const QUrl& address, LoadOutcome outcome,
                                        bool documentReadable)
{
    const quint64 loadSerial = loadSerial_;
    const QString location = address.toString();
    if (!documentReadable) {
        // Raised from the event loop like a read snapshot, never inside the engine's signal.
        QTimer::singleShot(0, this, [this, loadSerial, location, outcome] {
            publishSnapshot(loadSerial, location, outcome, PageSnapshot());
        });
        return;
    }
    readPage(loadSerial, location, outcome, PageSnapshot::readScript());
}

void WebEngineBrowserView::readPage(quint64 loadSerial, const QString& address, LoadOutcome outcome,
                                    const QString& script)
{
    const QPointer<WebEngineBrowserView> self(this);
    view_->page()->runJavaScript(
        script, scriptWorld, [self, loadSerial, address, outcome](const QVariant& result) {
            if (!self || loadSerial != self->loadSerial_)
                return;
            // Every document gets the reader once parsed; one that has none is read all the same.
            if (PageSnapshot::lacksReader(result)) {
                self->readPage(loadSerial, address, outcome, PageSnapshot::installAndReadScript());
                return;
            }
            // Raised from the event loop, not inside the engine's callback: a handler that waits
            // for the next page there would keep the engine from ever delivering it.
            const PageSnapshot snapshot = PageSnapshot::fromScriptResult(result);
            QTimer::singleShot(0, self, [self, loadSerial, address, outcome, snapshot] {
                self->publishSnapshot(loadSerial, address, outcome, snapshot);
            });
        });
}

void WebEngineBrowserView::publishSnapshot(quint64 loadSerial, const QString& address,
                                           LoadOutcome outcome, const PageSnapshot& snapshot)
{
    // A load that began since shows another page by now; its own event will follow.
    if (loadSerial != loadSerial_)
        return;
    snapshot_ = snapshot;
    outcome_ = outcome;
    qCDebug(lcPlatform) << "loaded" << address << outcomeName(outcome);
    emit DocumentComplete(true, address);
}

ViewStatus WebEngineBrowserView::checkIndex(int index) const
{
    if (!snapshot_)
        return {NoDocument, tr("No page has been loaded")};
    if (index < 0 || index >= snapshot_->elements.size())
        return {NoSuchElement, tr("Element %1 is not on the page").arg(index)};
    return {};
}

void WebEngineBrowserView::runElementAction(const QString& action, int index, const QString& value)
{
    view_->page()->runJavaScript(elementActionScript(action, index, value), scriptWorld);
}

void useWebEngineViews()
{
    setBrowserViewFactory([](QWidget* parent) { return new WebEngineBrowserView(parent); });
}

} // namespace platform

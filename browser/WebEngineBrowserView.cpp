#include "browser/WebEngineBrowserView.h"

#include "browser/BrowserProfile.h"
#include "browser/BrowserViewFactory.h"
#include "browser/SiteRequestFilter.h"
#include "platform/BoundedText.h"
#include "platform/Logging.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <csignal>
#include <functional>
#include <memory>
#include <utility>

namespace browser {

namespace {

// How much of an address a page names the log keeps.
constexpr qsizetype LoggedAddressLength = 200;

// Most automation views work unseen: a script dialog there would wait for a player who never
// sees it. Alerts are passed over, a confirmation is given (the automation clicked on purpose)
// and a prompt is declined. What the game's scripts write to their console is a diagnostic of
// the pages, not news for the player's terminal; the view's own scripts report on it too.
//
// The console's text is the page's own, and a page's script can write anything there: escapes for
// the terminal, or the login form's password field, whole or turned about (reversed, encoded, a
// letter a line) so that no mask of the known secret would catch it. The log keeps where a line
// came from, its level and its length; its text never.
class UnattendedPage : public QWebEnginePage {
public:
    using NavigationGate = std::function<bool(const QUrl&, NavigationType, bool isMainFrame)>;

    UnattendedPage(QWebEngineProfile* profile, QObject* parent,
                   std::function<void(const QString&)> consoleReader, NavigationGate navigationGate)
        : QWebEnginePage(profile, parent)
        , consoleReader_(std::move(consoleReader))
        , navigationGate_(std::move(navigationGate))
    {
    }

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceId) override
    {
        qCDebug(platform::lcPlatform).nospace()
            << "page script: " << platform::boundedText(sourceId, LoggedAddressLength) << ":"
            << lineNumber << " wrote a console line (level " << int(level) << ", " << message.size()
            << " characters, not kept)";
        consoleReader_(message);
    }
    void javaScriptAlert(const QUrl&, const QString&) override { }
    bool javaScriptConfirm(const QUrl&, const QString&) override { return true; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override
    {
        return false;
    }
    bool acceptNavigationRequest(const QUrl& address, NavigationType type,
                                 bool isMainFrame) override
    {
        return navigationGate_(address, type, isMainFrame);
    }

private:
    std::function<void(const QString&)> consoleReader_;
    NavigationGate navigationGate_;
};

// Navigations of the top-level document that one load, asked for or clicked for, may go
// through (the server's and the page's own redirects) before it counts as a page that keeps
// loading itself for ever. The engine reports such a chain as one load that never finishes.
constexpr int MaxNavigationsPerLoad = 8;
// How long a renderer has to answer whether it still runs scripts at all.
constexpr int RendererAnswerMs = 1000;

// Our scripts run apart from the page's own, so a page can neither see nor replace them.
constexpr quint32 scriptWorld = QWebEngineScript::ApplicationWorld;

// The page reader, installed in each top-level document as soon as it is parsed; it then says
// so through parsedReport, and the page is read at once rather than once its last picture has
// come. Reading the page again when its load has finished costs one short call.
QWebEngineScript pageReader(const ScriptReport& parsedReport)
{
    QWebEngineScript script;
    script.setName(QStringLiteral("pawtend-page-reader"));
    script.setSourceCode(PageSnapshot::installScript(parsedReport.tokenLiteral()));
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
    if (status == 503)
        return LoadOutcome::Unavailable;
    if (status >= 500)
        return LoadOutcome::ServerError;
    return status >= 400 ? LoadOutcome::Refused : LoadOutcome::Loaded;
}

// Only a document the network brought can be a page of the game's.
bool isNetworkDocument(const QUrl& address)
{
    return address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https");
}

const char* outcomeName(LoadOutcome outcome)
{
    switch (outcome) {
    case LoadOutcome::Loaded: return "page";
    case LoadOutcome::Refused: return "refused";
    case LoadOutcome::Throttled: return "asked to wait";
    case LoadOutcome::Unavailable: return "site down";
    case LoadOutcome::ServerError: return "server error";
    case LoadOutcome::Unreachable: return "no answer";
    case LoadOutcome::TimedOut: return "timed out";
    case LoadOutcome::NotTheGame: return "not the game's";
    case LoadOutcome::FormElsewhere: return "form sends elsewhere";
    }
    return "";
}

} // namespace

// The view saves no download, and asks for none either: a link that offers a file (one with a
// download attribute) makes the engine request the file for its top-level document without
// asking the page whether it may navigate there. So a top-level request goes out only when
// the page admitted it as a navigation just before (acceptNavigationRequest).
//
// It also holds the program's own press of a guarded form to a POST: the form was checked to post
// before the press, but the page's own handler may turn it into a GET, which would write the
// password into an address (the site's logs, the profile's history) on the game's own origin.
class DownloadGuard : public QWebEngineUrlRequestInterceptor {
public:
    explicit DownloadGuard(QObject* parent, std::function<void()> guardedFormNotPosted)
        : QWebEngineUrlRequestInterceptor(parent)
        , guardedFormNotPosted_(std::move(guardedFormNotPosted))
    {
    }

    void admit(const QUrl& address, bool guardedForm = false)
    {
        admitted_ = address.adjusted(QUrl::RemoveFragment);
        guardedForm_ = guardedForm;
    }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
            return;
        const bool guardedForm = std::exchange(guardedForm_, false);
        if (std::exchange(admitted_, QUrl()) != info.requestUrl().adjusted(QUrl::RemoveFragment)) {
            qCDebug(platform::lcPlatform) << "kept a download from" << info.requestUrl().host();
            info.block(true);
        } else if (guardedForm && info.requestMethod() != "POST") {
            info.block(true);
            guardedFormNotPosted_();
        }
    }

private:
    QUrl admitted_;
    bool guardedForm_ = false;
    std::function<void()> guardedFormNotPosted_;
};

WebEngineBrowserView::WebEngineBrowserView(QWidget* parent)
    : BrowserView(parent)
{
    view_ = new QWebEngineView(this);
    timeLimit_ = new PageTimeLimit(this);
    view_->setPage(new UnattendedPage(
        sharedBrowserProfile(), view_,
        [this](const QString& message) { onConsoleMessage(message); },
        [this](const QUrl& address, QWebEnginePage::NavigationType type, bool isMainFrame) {
            const bool form = type == QWebEnginePage::NavigationTypeFormSubmitted;
            if (form && !admitFormSubmission(address, isMainFrame))
                return false;
            return isMainFrame ? admitNavigation(address, form && guardedPress_)
                               : admitFrameNavigation(address);
        }));
    view_->page()->scripts().insert(pageReader(parsedReport_));
    downloadGuard_ = new DownloadGuard(this, [this] {
        qCDebug(platform::lcPlatform) << "a guarded form turned into a GET; kept";
        keepGuardedForm();
    });
    view_->page()->setUrlRequestInterceptor(downloadGuard_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setFocusProxy(view_);
    connect(view_->page(), &QWebEnginePage::loadingChanged, this,
            &WebEngineBrowserView::onLoadingChanged);
    connect(view_->page(), &QWebEnginePage::renderProcessTerminated, this,
            &WebEngineBrowserView::onRendererEnded);
    connect(timeLimit_, &PageTimeLimit::expired, this, &WebEngineBrowserView::onTimeLimitExpired);
    connect(siteRequestFilter(), &SiteRequestFilter::blocked, this,
            &WebEngineBrowserView::onRequestBlocked);
}

WebEngineBrowserView::~WebEngineBrowserView()
{
    // Tearing the page down may still report its load or answer a pending script; neither may
    // reach this view any more.
    disconnect(view_->page(), nullptr, this, nullptr);
    disconnect(siteRequestFilter(), nullptr, this, nullptr);
    ++loadSerial_;
    delete view_;
}

void WebEngineBrowserView::Navigate(const QString& address)
{
    // A page reported complete once parsed whose pictures still load is left as a click leaves
    // it (see press): the engine may still report its end before this load's page arrives.
    leftDocument_ = loadingAfterReport_ ? shownDocument() : std::nullopt;
    // A snapshot still on its way describes the page being left. The engine reports this
    // load's start later, or not at all when another load is under way, so that report cannot
    // be what retires the snapshot.
    ++loadSerial_;
    askedFor_ = QUrl(address);
    navigations_ = 0;
    guardedPress_.reset();
    guardedFormKept_ = false;
    reading_ = false;
    awaitingWait_.reset();
    forgetBlockedHosts();
    timeLimit_->arm();
    qCDebug(platform::lcPlatform) << "load" << address;
    view_->load(*askedFor_);
}

void WebEngineBrowserView::Stop()
{
    askedFor_.reset();
    awaitingWait_.reset();
    timeLimit_->disarm();
    view_->stop();
}

// Where the engine tells a page's status only at the end of its load (Qt 6.4), a load that
// asks for pictures ends with its last picture, however late the picture host is; one that
// skips them ends with the document. The page icon counts as a picture: a view nobody sees has
// no use for it either, and it is one more request to the game.
void WebEngineBrowserView::applyPictures(Pictures pictures)
{
    QWebEngineSettings* settings = view_->page()->settings();
    const bool load = pictures == Pictures::Load;
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, load);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, load);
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
    return write(index, value, std::nullopt);
}

ViewStatus WebEngineBrowserView::setValueInFormTo(int index, const QString& value,
                                                  const QStringList& origins)
{
    return write(index, value, origins);
}

ViewStatus WebEngineBrowserView::Click(int index) { return press(index, std::nullopt); }

ViewStatus WebEngineBrowserView::clickInFormTo(int index, const QStringList& origins)
{
    return press(index, origins);
}

ViewStatus WebEngineBrowserView::write(int index, const QString& value,
                                       const std::optional<QStringList>& formOrigins)
{
    const ViewStatus status = checkIndex(index);
    if (!status.ok())
        return status;
    runElementAction(QStringLiteral("setValue"), index, value, formOrigins);
    // Scripts run in the order they are sent, so the page holds the value before any later
    // click reaches it; the snapshot follows at once so that readers see it too. A guarded
    // value may be withheld, so the snapshot keeps what the page had.
    if (!formOrigins)
        snapshot_->elements[index].value = value;
    return status;
}

ViewStatus WebEngineBrowserView::press(int index, const std::optional<QStringList>& formOrigins)
{
    const ViewStatus status = checkIndex(index);
    if (status.ok()) {
        // A click on a page reported once parsed (with DocumentParsed, or with DocumentComplete
        // where the parsed page told its status) leaves its load behind: the engine reports no
        // end of it, nor a start of the click's own load, but the click's page as the load's
        // end. A reading of the page left that is still on its way is dropped, and so is the
        // page left should the engine still report its end (see leftDocument_).
        if (isShownPageStillLoading()) {
            ++loadSerial_;
            reading_ = false;
            leftDocument_ = shownDocument();
        }
        // The automation clicks buttons and links that load the next page; one that loads
        // nothing must not leave its window waiting for ever.
        navigations_ = 0;
        guardedPress_ = formOrigins;
        timeLimit_->arm();
        qCDebug(platform::lcPlatform) << "press element" << index;
        runElementAction(QStringLiteral("click"), index, {}, formOrigins);
    }
    return status;
}

void WebEngineBrowserView::onLoadingChanged(const QWebEngineLoadingInfo& info)
{
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        onLoadStarted();
        return;
    }
    // Whichever load this report ends, the engine loads nothing now.
    loadingAfterReport_ = false;
    // The load was reported already, or ended without a page: this is the engine catching up.
    if (loadSerial_ == reportedSerial_)
        return;
    if (awaitingWait_ && awaitingWait_->teller == AwaitedWait::Teller::LoadEnd) {
        completeStoppedRefusal(info);
        return;
    }
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
        askedFor_.reset();
        readPage(info.url(), LoadOutcome::Loaded, {});
        return;
    }
    // The engine ends a load whose renderer died as a failed one: that page did not answer, and
    // asking for it again would only meet the same end.
    const bool rendererDied = rendererLostDuring_ == loadSerial_;
    if (!rendererDied && wasGivenUp(info)) {
        askAgain(*askedFor_);
        return;
    }
    askedFor_.reset();
    // An answer of the server's with an error status shows the server's own page, which is read
    // for what it may say (that the session has ended, say); otherwise the engine shows its
    // error page, which is no page of the site, or the load was stopped: the load is reported
    // with nothing to read.
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
        const int status = info.errorCode();
        readPage(info.url(), outcomeOfStatus(status), askedWait(status, info));
        return;
    }
    if (guardedFormKept_) {
        endWithoutPage(LoadOutcome::FormElsewhere, view_->url().toString());
        return;
    }
    // A redirect the filter kept to a host the views may not reach ends as such a page.
    const bool elsewhere = !siteRequestFilter()->allows(info.url());
    endWithoutPage(rendererDied ? LoadOutcome::TimedOut
                   : elsewhere  ? LoadOutcome::NotTheGame
                                : LoadOutcome::Unreachable,
                   info.url().toString());
}

void WebEngineBrowserView::onRendererEnded()
{
    // The renderer this view ended itself has been accounted for already; the loads asked for
    // since go to a new one.
    if (std::exchange(endedRendererItself_, false))
        return;
    // Whatever the page was about to tell, it will not. A page being read ends here as one that
    // did not answer; a load under way is ended by the engine, and reported the same way. The
    // next load starts a new renderer.
    if (reading_ || awaitingWait_)
        endWithoutPage(LoadOutcome::TimedOut, view_->url().toString());
    else if (timeLimit_->isArmed())
        rendererLostDuring_ = loadSerial_;
}

void WebEngineBrowserView::onLoadStarted()
{
    ++loadSerial_;
    loadingAfterReport_ = false;
    reading_ = false;
    awaitingWait_.reset();
    forgetBlockedHosts();
    // A load the page starts by itself (a form it sends, a redirect of its scripts) while no
    // load is awaited gets a limit of its own; one that follows an awaited load or a click keeps
    // that one's, so that a chain of them cannot put the end off for ever.
    if (!timeLimit_->isArmed())
        timeLimit_->arm();
}

bool WebEngineBrowserView::admitNavigation(const QUrl& address, bool guardedForm)
{
    // A document that does not come from the network (about:blank, data:, blob:) is no page of
    // the game's either, though the filter lets such requests be.
    if (!isNetworkDocument(address) || !siteRequestFilter()->allows(address)) {
        // The top-level document would leave the game: that step has no page of the game's to
        // act on. Ended from the event loop, not inside the engine's call.
        onRequestBlocked(view_->url(), address);
        endSoon(LoadOutcome::NotTheGame, address.toString());
        return false;
    }
    if (++navigations_ <= MaxNavigationsPerLoad) {
        downloadGuard_->admit(address, guardedForm);
        return true;
    }
    // Refused from here on; the load ends from the event loop, not inside the engine's call.
    if (navigations_ == MaxNavigationsPerLoad + 1) {
        qCDebug(platform::lcPlatform) << "the page keeps loading itself again; given up";
        endSoon(LoadOutcome::TimedOut, view_->url().toString());
    }
    return false;
}

bool WebEngineBrowserView::admitFormSubmission(const QUrl& address, bool isMainFrame)
{
    // Checked here, when the engine asks to send the form, and not only before the press: the
    // page's own handlers run between the two and may send the form elsewhere.
    const bool allowed = guardedPress_ ? guardedPress_->contains(originOf(address))
                                       : siteRequestFilter()->allowsFormTo(address);
    if (allowed)
        return true;
    qCDebug(platform::lcPlatform) << "kept a form from sending to"
                                  << platform::boundedText(originOf(address), LoggedAddressLength);
    onRequestBlocked(view_->url(), address);
    // The program's own press of a guarded form: what it carried was meant for the game alone.
    if (guardedPress_)
        keepGuardedForm();
    else if (isMainFrame)
        endSoon(LoadOutcome::NotTheGame, address.toString());
    return false;
}

void WebEngineBrowserView::keepGuardedForm()
{
    // The engine may report the refused load's start and failure before the event loop ends it
    // here: that failure is then this end too.
    guardedFormKept_ = true;
    endSoon(LoadOutcome::FormElsewhere, view_->url().toString());
}

void WebEngineBrowserView::endSoon(LoadOutcome outcome, const QString& address)
{
    const quint64 loadSerial = loadSerial_;
    QTimer::singleShot(0, this, [this, loadSerial, outcome, address] {
        if (loadSerial == loadSerial_)
            endWithoutPage(outcome, address);
    });
}

bool WebEngineBrowserView::admitFrameNavigation(const QUrl& address)
{
    // The request filter would block it as well, but the engine would then show its error page
    // in the frame, which costs the page more than an empty frame does.
    if (siteRequestFilter()->allows(address))
        return true;
    onRequestBlocked(view_->url(), address);
    return false;
}

void WebEngineBrowserView::onTimeLimitExpired()
{
    if (awaitingWait_) {
        // The cache did not say in time how long the site asked to wait: the answer goes out
        // without it.
        publishSoon(std::exchange(awaitingWait_, std::nullopt)->answer);
        return;
    }
    const QString address = askedFor_ ? askedFor_->toString() : view_->url().toString();
    // A page whose scripts never yield keeps its renderer from reading it, or from even
    // finishing its load; such a renderer is ended before the view reports, so that the next
    // load does not go to it.
    endWithoutPage(LoadOutcome::TimedOut, address, RendererCheck::EndIfSilent);
}

void WebEngineBrowserView::endWithoutPage(LoadOutcome outcome, const QString& address,
                                          RendererCheck check)
{
    ++loadSerial_;
    reportedSerial_ = loadSerial_;
    askedFor_.reset();
    reading_ = false;
    awaitingWait_.reset();
    loadingAfterReport_ = false;
    guardedPress_.reset();
    guardedFormKept_ = false;
    timeLimit_->disarm();
    view_->stop();
    Answer answer{loadSerial_, address, outcome, PageSnapshot(), std::nullopt};
    if (check == RendererCheck::None) {
        publishSoon(answer);
        return;
    }
    // Publishes once, on the renderer's answer or when it is ended for keeping silent.
    auto published = std::make_shared<bool>(false);
    const QPointer<WebEngineBrowserView> self(this);
    const auto publishOnce = [self, published, answer] {
        if (self && !std::exchange(*published, true))
            self->publishSoon(answer);
    };
    view_->page()->runJavaScript(QStringLiteral("true"), scriptWorld,
                                 [publishOnce](const QVariant&) { publishOnce(); });
    QTimer::singleShot(RendererAnswerMs, this, [this, published, publishOnce] {
        if (*published)
            return;
        endHungRenderer();
        publishOnce();
    });
}

void WebEngineBrowserView::endHungRenderer()
{
    // The page's scripts keep its renderer busy, and every page of the site shares that
    // renderer: only ending the process frees the views. The engine starts a new one for the
    // next load.
    const qint64 pid = view_->page()->renderProcessPid();
    qCDebug(platform::lcPlatform) << "the page does not yield; ending its renderer" << pid;
    if (pid > 0 && ::kill(pid_t(pid), SIGKILL) == 0)
        endedRendererItself_ = true;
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

WebEngineBrowserView::AskedWait WebEngineBrowserView::askedWait(int status,
                                                                const QWebEngineLoadingInfo& info)
{
    if (status != 429 && status != 503)
        return {};
    const std::optional<QString> header = retryAfterHeader(info);
    if (!header)
        return {std::nullopt, true};
    return {
        browser::retryAfterSeconds(*header, QDateTime::currentDateTimeUtc(), MaxRetryAfterSeconds)};
}

void WebEngineBrowserView::readPage(const QUrl& address, LoadOutcome outcome, const AskedWait& wait)
{
    reading_ = true;
    runReader(Answer{loadSerial_, address.toString(), outcome, PageSnapshot(), wait.seconds},
              wait.askCache, Reader::Installed);
}

void WebEngineBrowserView::runReader(Answer answer, bool askCache, Reader reader)
{
    answer.list = ++lastList_;
    const QString script = reader == Reader::Installed
                               ? PageSnapshot::readScript(answer.list)
                               : PageSnapshot::installAndReadScript(answer.list);
    const QPointer<WebEngineBrowserView> self(this);
    view_->page()->runJavaScript(script, scriptWorld,
                                 [self, answer, askCache, reader](const QVariant& result) {
                                     if (self)
                                         self->onPageRead(answer, askCache, reader, result);
                                 });
}

void WebEngineBrowserView::onPageRead(Answer answer, bool askCache, Reader reader,
                                      const QVariant& result)
{
    if (answer.loadSerial != loadSerial_)
        return;
    // Every document gets the reader once parsed; one that has none is read all the same.
    if (PageSnapshot::lacksReader(result)) {
        runReader(answer, askCache, Reader::Missing);
        return;
    }
    reading_ = false;
    answer.snapshot = PageSnapshot::fromScriptResult(result);
    if (isEndOfLeftPage(answer.snapshot)) {
        passOverLeftPage(answer, reader);
        return;
    }
    // Its report is on its way: a read of the page once parsed that is still on its way too
    // must not report the load a second time.
    reportedSerial_ = answer.loadSerial;
    completeAnswer(std::move(answer), askCache);
}

void WebEngineBrowserView::completeAnswer(Answer answer, bool askCache)
{
    if (askCache)
        askHowLongToWait(std::move(answer));
    else
        publishSoon(std::move(answer));
}

void WebEngineBrowserView::askHowLongToWait(Answer answer)
{
    awaitingWait_ = AwaitedWait{std::move(answer), AwaitedWait::Teller::Cache};
    view_->page()->runJavaScript(retryAfterReading_.script(), scriptWorld);
}

void WebEngineBrowserView::onConsoleMessage(const QString& message)
{
    QString value;
    if (parsedReport_.isReport(message, &value)) {
        onDocumentParsed();
        return;
    }
    if (!awaitingWait_ || awaitingWait_->teller != AwaitedWait::Teller::Cache
        || !retryAfterReading_.isReport(message, &value))
        return;
    Answer answer = std::exchange(awaitingWait_, std::nullopt)->answer;
    answer.retryAfter =
        browser::retryAfterSeconds(value, QDateTime::currentDateTimeUtc(), MaxRetryAfterSeconds);
    publishSoon(answer);
}

void WebEngineBrowserView::onDocumentParsed()
{
    // A document parsed after its load was reported (one a page's script writes anew, say) or
    // while no load is under way is no news, unless the page was reported once parsed and may
    // have sent itself on since (see followOwnLoad) without being given up for doing so too
    // often (see admitNavigation).
    const bool mayBeOwnLoad = loadingAfterReport_ && loadSerial_ == reportedSerial_
                              && navigations_ <= MaxNavigationsPerLoad;
    if (!mayBeOwnLoad && !isAwaitingEnd(loadSerial_))
        return;
    Answer answer{loadSerial_, view_->url().toString(), outcome_, PageSnapshot(), std::nullopt,
                  ++lastList_};
    const QPointer<WebEngineBrowserView> self(this);
    view_->page()->runJavaScript(PageSnapshot::readScript(answer.list), scriptWorld,
                                 [self, answer, mayBeOwnLoad](const QVariant& result) mutable {
                                     if (!self || PageSnapshot::lacksReader(result))
                                         return;
                                     answer.snapshot = PageSnapshot::fromScriptResult(result);
                                     // The view's address follows a new document only later.
                                     answer.address = answer.snapshot.address;
                                     QTimer::singleShot(0, self, [self, answer, mayBeOwnLoad] {
                                         if (mayBeOwnLoad)
                                             self->followOwnLoad(answer);
                                         else
                                             self->publishParsed(answer);
                                     });
                                 });
}

void WebEngineBrowserView::followOwnLoad(Answer answer)
{
    // The page reported once parsed sent itself on (a script's redirect), and the engine
    // reports no start of that load, which goes on within the first: another document parsed
    // is that start. The page reported may also be this document, read to its end before its
    // report of being parsed came.
    if (answer.loadSerial != loadSerial_ || answer.snapshot.documentId == shownDocument())
        return;
    onLoadStarted();
    answer.loadSerial = loadSerial_;
    publishParsed(answer);
}

bool WebEngineBrowserView::isAwaitingEnd(quint64 serial) const
{
    return serial == loadSerial_ && serial != reportedSerial_ && timeLimit_->isArmed() && !reading_
           && !awaitingWait_;
}

void WebEngineBrowserView::publishParsed(const Answer& answer)
{
    // Once the load has ended, its page is read again and reported as it then is.
    if (!isAwaitingEnd(answer.loadSerial))
        return;
    if (const std::optional<int> status = answer.snapshot.responseStatus) {
        completeAtParse(answer, *status);
        return;
    }
    snapshot_ = answer.snapshot;
    snapshotList_ = answer.list;
    qCDebug(platform::lcPlatform) << "parsed" << answer.address;
    emit DocumentParsed(answer.address);
}

void WebEngineBrowserView::completeAtParse(Answer answer, int status)
{
    askedFor_.reset();
    answer.outcome = outcomeOfStatus(status);
    if (answer.outcome == LoadOutcome::Loaded) {
        // What is still on its way (pictures, frames) changes nothing a flow reads. The engine
        // goes on loading it, and its end report of this load is passed over.
        loadingAfterReport_ = true;
        publish(answer);
        return;
    }
    // A refusal's pictures are not worth the wait. The stop ends the load with an end report
    // that carries the answer's headers where Qt passes them on; the refusal goes out with it.
    qCDebug(platform::lcPlatform) << "stopping a refusal" << status << answer.address;
    awaitingWait_ = AwaitedWait{std::move(answer), AwaitedWait::Teller::LoadEnd};
    view_->stop();
}

void WebEngineBrowserView::completeStoppedRefusal(const QWebEngineLoadingInfo& info)
{
    // The stop leaves the load's end report saying only that it was stopped: the status is
    // the one the page told.
    Answer answer = std::exchange(awaitingWait_, std::nullopt)->answer;
    const AskedWait wait = askedWait(*answer.snapshot.responseStatus, info);
    answer.retryAfter = wait.seconds;
    completeAnswer(std::move(answer), wait.askCache);
}

bool WebEngineBrowserView::isShownPageStillLoading() const
{
    return loadingAfterReport_ || (timeLimit_->isArmed() && loadSerial_ != reportedSerial_);
}

bool WebEngineBrowserView::isEndOfLeftPage(const PageSnapshot& snapshot) const
{
    // The end of the page left may also be reported once the next page is there. Where the
    // engine tells that page its status, the page's own load ends once it is parsed, so a
    // report that finds it still loading is the page left's.
    return leftDocument_
           && (snapshot.documentId == *leftDocument_
               || (snapshot.responseStatus && !snapshot.loadEnded));
}

void WebEngineBrowserView::passOverLeftPage(const Answer& answer, Reader reader)
{
    qCDebug(platform::lcPlatform) << "the page left has finished loading";
    // What was read is the next page, parsed already: its report of that may have come while
    // this read was on its way, when no parsed page was awaited, so the read stands in for it.
    if (reader == Reader::Installed && answer.snapshot.documentId != *leftDocument_)
        QTimer::singleShot(0, this, [this, answer] { publishParsed(answer); });
}

std::optional<QString> WebEngineBrowserView::shownDocument() const
{
    if (!snapshot_ || snapshot_->documentId.isEmpty())
        return std::nullopt;
    return snapshot_->documentId;
}

void WebEngineBrowserView::publishSoon(Answer answer)
{
    QTimer::singleShot(0, this, [this, answer = std::move(answer)] { publish(answer); });
}

void WebEngineBrowserView::publish(const Answer& answer)
{
    // A load that began since shows another page by now; its own event will follow.
    if (answer.loadSerial != loadSerial_)
        return;
    reportedSerial_ = answer.loadSerial;
    leftDocument_.reset();
    guardedPress_.reset();
    guardedFormKept_ = false;
    // A page reported once parsed may still send itself on within the engine's load: its
    // navigations count on, so that one that keeps doing so is given up all the same.
    if (!loadingAfterReport_)
        navigations_ = 0;
    timeLimit_->disarm();
    snapshot_ = answer.snapshot;
    snapshotList_ = answer.list;
    // However the view came to show it (a page's document.open, a navigation the engine did not
    // ask about), a document off the network is no page of the game's.
    outcome_ = answer.outcome == LoadOutcome::Loaded && !isNetworkDocument(QUrl(answer.address))
                   ? LoadOutcome::NotTheGame
                   : answer.outcome;
    retryAfter_ = answer.retryAfter;
    qCDebug(platform::lcPlatform) << "loaded"
                                  << platform::boundedText(answer.address, LoggedAddressLength)
                                  << outcomeName(outcome_)
                                  << (answer.retryAfter ? answer.retryAfter.value() : -1);
    if (blockedRequests_ > 0)
        qCDebug(platform::lcPlatform).noquote()
            << "kept" << blockedRequests_ << "requests of" << answer.address << "from"
            << blockedHosts_.join(u", ");
    emit DocumentComplete(true, answer.address);
}

ViewStatus WebEngineBrowserView::checkIndex(int index) const
{
    if (!snapshot_)
        return {NoDocument, tr("No page has been loaded")};
    if (index < 0 || index >= snapshot_->elements.size())
        return {NoSuchElement, tr("Element %1 is not on the page").arg(index)};
    return {};
}

void WebEngineBrowserView::runElementAction(const QString& action, int index, const QString& value,
                                            const std::optional<QStringList>& formOrigins)
{
    const QString script = elementActionScript(action, snapshotList_, index, value, formOrigins);
    if (!formOrigins) {
        view_->page()->runJavaScript(script, scriptWorld);
        return;
    }
    const QPointer<WebEngineBrowserView> self(this);
    const quint64 loadSerial = loadSerial_;
    view_->page()->runJavaScript(script, scriptWorld,
                                 [self, action, loadSerial](const QVariant& result) {
                                     if (self && isWithheldAnswer(result))
                                         self->onWithheld(action, loadSerial);
                                 });
}

void WebEngineBrowserView::onWithheld(const QString& action, quint64 loadSerial)
{
    qCDebug(platform::lcPlatform) << "withheld" << action
                                  << ": the form would send elsewhere or not post";
    if (action == QLatin1String("click") && loadSerial == loadSerial_)
        endWithoutPage(LoadOutcome::FormElsewhere, view_->url().toString());
}

void WebEngineBrowserView::onRequestBlocked(const QUrl& firstParty, const QUrl& address)
{
    const auto page = [](const QUrl& url) { return url.adjusted(QUrl::RemoveFragment); };
    if (page(firstParty) != page(view_->url())
        && !(askedFor_ && page(firstParty) == page(*askedFor_)))
        return;
    ++blockedRequests_;
    const QString host = address.host().isEmpty() ? address.scheme() : address.host();
    if (!blockedHosts_.contains(host))
        blockedHosts_.append(host);
}

void WebEngineBrowserView::forgetBlockedHosts()
{
    blockedHosts_.clear();
    blockedRequests_ = 0;
}

void useWebEngineViews()
{
    setBrowserViewFactory([](QWidget* parent) { return new WebEngineBrowserView(parent); });
}

} // namespace browser

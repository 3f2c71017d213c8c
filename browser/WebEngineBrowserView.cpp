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
    tracker_.leave();
    delete view_;
}

void WebEngineBrowserView::Navigate(const QString& address)
{
    tracker_.navigate();
    askedFor_ = QUrl(address);
    guardedPress_.reset();
    forgetBlockedHosts();
    timeLimit_->arm();
    qCDebug(platform::lcPlatform) << "load" << address;
    view_->load(askedFor_);
}

void WebEngineBrowserView::Stop()
{
    tracker_.stop();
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
        tracker_.press();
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
        carryOut(tracker_.started(), info.url().toString());
        return;
    }
    using Kind = LoadTracker::LoadEnd::Kind;
    LoadTracker::LoadEnd end;
    end.kind = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus ? Kind::Succeeded
               : info.status() == QWebEngineLoadingInfo::LoadStoppedStatus ? Kind::Stopped
                                                                           : Kind::Failed;
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
        end.httpStatus = info.errorCode();
    end.errorless = info.errorDomain() == QWebEngineLoadingInfo::NoErrorDomain;
    end.atAskedAddress = tracker_.asked() && askedFor_ == info.url();
    end.allowedAddress = siteRequestFilter()->allows(info.url());
    end.address = info.url().toString().toStdString();
    if (const std::optional<QString> header = retryAfterHeader(info)) {
        end.wait.headersCarried = true;
        end.wait.seconds = browser::retryAfterSeconds(*header, QDateTime::currentDateTimeUtc(),
                                                      MaxRetryAfterSeconds);
    }
    carryOut(tracker_.finished(end), info.url().toString());
}

namespace {

LoadTracker::Read readOf(const PageSnapshot& snapshot)
{
    LoadTracker::Read read;
    read.documentId = snapshot.documentId.toStdString();
    read.address = snapshot.address.toStdString();
    read.status = snapshot.responseStatus;
    read.loadEnded = snapshot.loadEnded;
    return read;
}

} // namespace

void WebEngineBrowserView::carryOut(const LoadTracker::Step& step, const QString& eventAddress,
                                    Answer answer)
{
    if (step.newPage)
        forgetBlockedHosts();
    if (step.armLimit)
        timeLimit_->arm();
    using Do = LoadTracker::Do;
    switch (step.what) {
    case Do::Nothing: return;
    case Do::ReadEnd:
        runReader(Answer{step.load, eventAddress, step.outcome, PageSnapshot(), step.retryAfter},
                  Reader::Installed);
        return;
    case Do::ReadEndInstall: runReader(std::move(answer), Reader::Missing); return;
    case Do::ReadParsed: readParsed(step.load, step.ownLoad); return;
    case Do::RaiseParsed: raiseParsed(answer); return;
    case Do::Report: publishSoon(std::move(answer)); return;
    case Do::ReportNow:
        answer.load = step.load;
        answer.outcome = step.outcome;
        publish(answer);
        return;
    case Do::HoldAndStop:
        // Kept before the stop, whose end report may come at once.
        held_ = std::move(answer);
        held_.load = step.load;
        held_.outcome = step.outcome;
        qCDebug(platform::lcPlatform) << "stopping a refusal" << held_.address;
        view_->stop();
        return;
    case Do::HoldAndAskCache:
        held_ = std::move(answer);
        view_->page()->runJavaScript(retryAfterReading_.script(), scriptWorld);
        return;
    case Do::AskCache:
        view_->page()->runJavaScript(retryAfterReading_.script(), scriptWorld);
        return;
    case Do::ReportHeld: {
        Answer out = held_;
        out.retryAfter = step.retryAfter;
        publishSoon(std::move(out));
        return;
    }
    case Do::ParsedSoon:
        qCDebug(platform::lcPlatform) << "the page left has finished loading";
        answer.address = answer.snapshot.address;
        QTimer::singleShot(0, this, [this, load = step.load, answer = std::move(answer)] {
            carryOut(tracker_.parsedRead(load, false, readOf(answer.snapshot)), {}, answer);
        });
        return;
    case Do::AskAgain:
        // Once only, from the event loop rather than inside the engine's signal, and not when
        // another load has been asked for meanwhile.
        QTimer::singleShot(0, this, [this, load = step.load, address = askedFor_] {
            if (tracker_.askAgainDue(load))
                view_->load(address);
        });
        return;
    case Do::EndSoon: {
        if (step.outcome == LoadOutcome::TimedOut)
            qCDebug(platform::lcPlatform) << "the page keeps loading itself again; given up";
        const QString address =
            step.address == LoadTracker::Address::Shown ? view_->url().toString() : eventAddress;
        QTimer::singleShot(0, this, [this, load = step.load, outcome = step.outcome, address] {
            carryOut(tracker_.endDue(load, outcome), address);
        });
        return;
    }
    case Do::EndWithoutPage: {
        QString address = eventAddress;
        if (step.address == LoadTracker::Address::Shown)
            address = view_->url().toString();
        else if (step.address == LoadTracker::Address::Asked)
            address = askedFor_.toString();
        endWithoutPage(Answer{step.load, address, step.outcome, PageSnapshot(), std::nullopt},
                       step.checkRenderer);
        return;
    }
    }
}

void WebEngineBrowserView::onRendererEnded()
{
    carryOut(tracker_.rendererGone(), view_->url().toString());
}

bool WebEngineBrowserView::admitNavigation(const QUrl& address, bool guardedForm)
{
    // A document that does not come from the network (about:blank, data:, blob:) is no page of
    // the game's either, though the filter lets such requests be.
    const bool gameDocument = isNetworkDocument(address) && siteRequestFilter()->allows(address);
    if (!gameDocument)
        onRequestBlocked(view_->url(), address);
    const LoadTracker::Admission admission = tracker_.navigationAsked(gameDocument);
    if (admission.admit)
        downloadGuard_->admit(address, guardedForm);
    else
        carryOut(admission.then, address.toString());
    return admission.admit;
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
        carryOut(tracker_.navigationAsked(false).then, address.toString());
    return false;
}

void WebEngineBrowserView::keepGuardedForm()
{
    carryOut(tracker_.formKept(), view_->url().toString());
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
    carryOut(tracker_.timeLimit(), view_->url().toString());
}

void WebEngineBrowserView::endWithoutPage(const Answer& answer, bool checkRenderer)
{
    guardedPress_.reset();
    timeLimit_->disarm();
    view_->stop();
    if (!checkRenderer) {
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
        tracker_.endedRenderer();
}

void WebEngineBrowserView::runReader(Answer answer, Reader reader)
{
    answer.list = ++lastList_;
    const QString script = reader == Reader::Installed
                               ? PageSnapshot::readScript(answer.list)
                               : PageSnapshot::installAndReadScript(answer.list);
    const QPointer<WebEngineBrowserView> self(this);
    view_->page()->runJavaScript(script, scriptWorld,
                                 [self, answer, reader](const QVariant& result) {
                                     if (self)
                                         self->onPageRead(answer, reader, result);
                                 });
}

void WebEngineBrowserView::onPageRead(Answer answer, Reader reader, const QVariant& result)
{
    LoadTracker::Read read;
    if (PageSnapshot::lacksReader(result)) {
        read.readerMissing = true;
    } else {
        answer.snapshot = PageSnapshot::fromScriptResult(result);
        read = readOf(answer.snapshot);
    }
    carryOut(tracker_.endRead(answer.load, reader == Reader::Installed, read), answer.address,
             std::move(answer));
}

void WebEngineBrowserView::onConsoleMessage(const QString& message)
{
    QString value;
    if (parsedReport_.isReport(message, &value)) {
        carryOut(tracker_.parsed(), {});
        return;
    }
    if (!retryAfterReading_.isReport(message, &value))
        return;
    carryOut(tracker_.cacheTold(browser::retryAfterSeconds(value, QDateTime::currentDateTimeUtc(),
                                                           MaxRetryAfterSeconds)),
             {});
}

void WebEngineBrowserView::readParsed(std::uint64_t load, bool ownLoad)
{
    const quint64 list = ++lastList_;
    const QPointer<WebEngineBrowserView> self(this);
    view_->page()->runJavaScript(
        PageSnapshot::readScript(list), scriptWorld,
        [self, load, ownLoad, list](const QVariant& result) {
            if (!self || PageSnapshot::lacksReader(result))
                return;
            Answer answer{
                load,         {},  LoadOutcome::Loaded, PageSnapshot::fromScriptResult(result),
                std::nullopt, list};
            // The view's address follows a new document only later.
            answer.address = answer.snapshot.address;
            QTimer::singleShot(0, self, [self, ownLoad, answer] {
                self->carryOut(
                    self->tracker_.parsedRead(answer.load, ownLoad, readOf(answer.snapshot)), {},
                    answer);
            });
        });
}

void WebEngineBrowserView::raiseParsed(const Answer& answer)
{
    snapshot_ = answer.snapshot;
    snapshotList_ = answer.list;
    qCDebug(platform::lcPlatform) << "parsed" << answer.address;
    emit DocumentParsed(answer.address);
}

void WebEngineBrowserView::publishSoon(Answer answer)
{
    QTimer::singleShot(0, this, [this, answer = std::move(answer)] { publish(answer); });
}

void WebEngineBrowserView::publish(const Answer& answer)
{
    // A load that began since shows another page by now; its own event will follow.
    if (!tracker_.reporting(answer.load, answer.snapshot.documentId.toStdString()))
        return;
    guardedPress_.reset();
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
    const std::uint64_t load = tracker_.load();
    view_->page()->runJavaScript(script, scriptWorld, [self, action, load](const QVariant& result) {
        if (self && isWithheldAnswer(result))
            self->onWithheld(action, load);
    });
}

void WebEngineBrowserView::onWithheld(const QString& action, std::uint64_t load)
{
    qCDebug(platform::lcPlatform) << "withheld" << action
                                  << ": the form would send elsewhere or not post";
    if (action == QLatin1String("click"))
        carryOut(tracker_.withheld(load), view_->url().toString());
}

void WebEngineBrowserView::onRequestBlocked(const QUrl& firstParty, const QUrl& address)
{
    const auto page = [](const QUrl& url) { return url.adjusted(QUrl::RemoveFragment); };
    if (page(firstParty) != page(view_->url())
        && !(tracker_.asked() && page(firstParty) == page(askedFor_)))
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

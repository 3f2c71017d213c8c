#pragma once

#include "browser/BrowserView.h"
#include "browser/PageSnapshot.h"
#include "browser/PageTimeLimit.h"
#include "browser/RetryAfter.h"
#include "browser/ScriptReport.h"

#include <QUrl>
#include <QtGlobal>
#include <optional>

class QWebEngineLoadingInfo;
class QWebEngineView;

namespace browser {

class DownloadGuard;

// The browser view on QtWebEngine. All views share one persistent profile (sharedBrowserProfile),
// so a login made in one holds in all.
//
// The engine runs pages in another process, so reading the document is asynchronous. To keep
// reads synchronous and consistent, the view takes one snapshot of the page (markup and element
// list) when a load finishes and raises DocumentComplete only once the snapshot is in; the
// readers then answer from it. Actions go to the page as scripts queued in call order, each
// addressed to the element list of the snapshot it was read from.
//
// A page is also read as soon as its document is parsed, while its pictures still load: the
// page's reader reports through the console, with a token the page cannot know, that the
// document is there. Where the engine tells the page the status of its answer (Qt 6.8's does,
// Qt 6.4's does not), how the load ends is known then: a page (status below 400) is reported
// at once with DocumentComplete, and the engine's own later end of that load is passed over; a
// refusal's load is stopped at once, and reported once the stop's end report is in, since that
// report carries the answer's headers (Retry-After) where Qt passes them on (6.6 and later).
// The engine reports no start of what follows a page reported that way while it still loads
// (a click, a load asked for, the page's own redirect), which the view then tracks itself.
// Where the engine does not tell, the parsed page is raised as DocumentParsed and the load's
// end awaited as ever.
//
// The engine reports loads of the top-level document only, not of each frame: frames never
// raise an event of their own here, so DocumentComplete always has topLevel true and a page
// with frames raises one event, once its top-level document's load has ended (or, as above,
// once that document is parsed).
//
// The page time limit runs from the load (or the click) until DocumentComplete is raised, the
// reading of the page included: a page whose scripts never let the reader run, a renderer that
// dies, or a page that keeps loading itself again all end as a page that did not come. The
// renderer of a page that does not yield is ended, so that the next load gets a fresh one.
class WebEngineBrowserView : public BrowserView {
    Q_OBJECT
public:
    // Codes of the failures that element actions report.
    enum ErrorCode {
        NoDocument = 1,   // no page has finished loading in the view yet
        NoSuchElement = 2 // the index is outside the element list
    };

    explicit WebEngineBrowserView(QWidget* parent = nullptr);
    ~WebEngineBrowserView() override;

    void Navigate(const QString& address) override;
    void Stop() override;
    QString LocationURL() const override;
    LoadOutcome loadOutcome() const override { return outcome_; }
    std::optional<int> retryAfterSeconds() const override { return retryAfter_; }

    QString documentMarkup() const override;
    ViewStatus elementCount(int* count) const override;
    std::optional<DomElement> Item(int index) const override;
    ViewStatus setValue(int index, const QString& value) override;
    ViewStatus Click(int index) override;
    ViewStatus setValueInFormTo(int index, const QString& value,
                                const QStringList& origins) override;
    ViewStatus clickInFormTo(int index, const QStringList& origins) override;
    QStringList blockedHosts() const override { return blockedHosts_; }

protected:
    void applyPictures(Pictures pictures) override;

private:
    // What a finished load brought, on its way to DocumentComplete.
    struct Answer {
        quint64 loadSerial = 0;
        QString address;
        LoadOutcome outcome = LoadOutcome::Loaded;
        PageSnapshot snapshot;
        std::optional<int> retryAfter;
        quint64 list = 0; // the number of the page's element list that snapshot describes
    };

    // A refusal held back from DocumentComplete until it is known how long its site asked to be
    // left alone: from the end report of its load, stopped once its page was parsed, or from the
    // cache.
    struct AwaitedWait {
        enum class Teller { LoadEnd, Cache };
        Answer answer;
        Teller teller;
    };
    // How long the site asked to be left alone with an answer, as the load's end report tells.
    struct AskedWait {
        std::optional<int> seconds;
        bool askCache = false; // the end report does not tell: the cache is asked
    };
    static AskedWait askedWait(int status, const QWebEngineLoadingInfo& info);

    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    void onRendererEnded();
    void onLoadStarted();
    // Whether the top-level document may navigate to address within the load under way: only
    // to a document of a host the views may reach, and only a few times. guardedForm: it is
    // the program's own press of a guarded form, which must post.
    bool admitNavigation(const QUrl& address, bool guardedForm = false);
    // Whether a frame of the page may navigate to address: only to a host the views may reach.
    bool admitFrameNavigation(const QUrl& address);
    // Whether a form may be sent to address: only to the origins of the guarded press under way
    // (which ends as FormElsewhere otherwise), or to those the filter holds for forms.
    bool admitFormSubmission(const QUrl& address, bool isMainFrame);
    // A guarded press's form was kept from leaving: the press ends as FormElsewhere.
    void keepGuardedForm();
    // Ends the load under way as outcome from the event loop, not inside the engine's call,
    // unless another load has begun meanwhile.
    void endSoon(LoadOutcome outcome, const QString& address);
    // A request of a page was blocked (see SiteRequestFilter); counted when the page is ours.
    void onRequestBlocked(const QUrl& firstParty, const QUrl& address);
    // A new page starts: the hosts blocked for the one before are no longer its.
    void forgetBlockedHosts();
    void onTimeLimitExpired();
    void onConsoleMessage(const QString& message);
    bool wasGivenUp(const QWebEngineLoadingInfo& info) const;
    // Takes the address by value: the caller passes the asked-for address, which this clears.
    void askAgain(QUrl address);
    // A load that finished with a document to read; a refusal may also tell how long to wait.
    void readPage(const QUrl& address, LoadOutcome outcome, const AskedWait& wait);
    enum class Reader { Installed, Missing };
    void runReader(Answer answer, bool askCache, Reader reader);
    // The reader's answer for a load's end (see runReader).
    void onPageRead(Answer answer, bool askCache, Reader reader, const QVariant& result);
    // The document of the load under way is parsed: it is read, for DocumentParsed or, where the
    // engine tells the answer's status, as the load's end.
    void onDocumentParsed();
    // Whether the load of serial is still under way and its end not being read yet.
    bool isAwaitingEnd(quint64 serial) const;
    void publishParsed(const Answer& answer);
    // A document parsed after the page now shown was reported once parsed, while the engine
    // still loaded it: the start of a load of the page's own.
    void followOwnLoad(Answer answer);
    // The parsed page told its answer's status: the load ends with it now.
    void completeAtParse(Answer answer, int status);
    // The end report of a refusal's load stopped once parsed (see completeAtParse).
    void completeStoppedRefusal(const QWebEngineLoadingInfo& info);
    // Publishes the answer, once the cache has told how long to wait when askCache.
    void completeAnswer(Answer answer, bool askCache);
    void askHowLongToWait(Answer answer);
    // Whether the engine still loads the page now shown, which has been read already: once
    // parsed, or to its end where the parsed page was its end (see loadingAfterReport_).
    bool isShownPageStillLoading() const;
    // Whether the engine's end report that brought snapshot is the end of the page a click or a
    // load asked for left (see leftDocument_), rather than of the page that came next.
    bool isEndOfLeftPage(const PageSnapshot& snapshot) const;
    // Drops the reading of an end report that was the page left's (see isEndOfLeftPage).
    void passOverLeftPage(const Answer& answer, Reader reader);
    // The document the page now shown was read from; none before the first read.
    std::optional<QString> shownDocument() const;
    enum class RendererCheck {
        None,
        EndIfSilent, // the renderer is ended when it does not answer at once
    };
    // Ends the load in progress without a page to read: stopped, and reported as outcome.
    void endWithoutPage(LoadOutcome outcome, const QString& address,
                        RendererCheck check = RendererCheck::None);
    // Ends the renderer process of a page that keeps it busy for ever.
    void endHungRenderer();
    // Raises DocumentComplete from the event loop, never inside the engine's signal or callback:
    // a handler that waits for the next page there would keep the engine from delivering it.
    void publishSoon(Answer answer);
    void publish(const Answer& answer);
    ViewStatus checkIndex(int index) const;
    // setValue and Click, guarded by formOrigins when given (see clickInFormTo).
    ViewStatus write(int index, const QString& value,
                     const std::optional<QStringList>& formOrigins);
    ViewStatus press(int index, const std::optional<QStringList>& formOrigins);
    void runElementAction(const QString& action, int index, const QString& value = {},
                          const std::optional<QStringList>& formOrigins = std::nullopt);
    // A guarded action was withheld in the page: a press ends as FormElsewhere.
    void onWithheld(const QString& action, quint64 loadSerial);

    QWebEngineView* view_;
    DownloadGuard* downloadGuard_;
    PageTimeLimit* timeLimit_;
    // Counts loads asked for or started; a snapshot taken for an older load than the newest is
    // dropped.
    quint64 loadSerial_ = 0;
    // The load last reported (or ended without a page, or whose report is on its way): the
    // engine's own later report of it, such as that of the stop at the time limit, is passed
    // over.
    quint64 reportedSerial_ = 0;
    // Navigations of the top-level document since the last load asked for, click or report: a
    // page that keeps loading itself again is given up after a few.
    int navigations_ = 0;
    // The origins the program's own press of a guarded form may send to, until the next page is
    // reported (see clickInFormTo).
    std::optional<QStringList> guardedPress_;
    // The guarded press's form was kept from leaving (see keepGuardedForm).
    bool guardedFormKept_ = false;
    // The address Navigate asked for, until its load ends or is stopped on request.
    std::optional<QUrl> askedFor_;
    // A finished load whose page the reader has not answered for yet.
    bool reading_ = false;
    // The load under way when the renderer died, which the engine then ends as a failed one.
    quint64 rendererLostDuring_ = 0;
    // This view ended the renderer itself (see endHungRenderer); its end is no news.
    bool endedRendererItself_ = false;
    // A refusal waiting to be told how long its site asked to be left alone.
    std::optional<AwaitedWait> awaitingWait_;
    // The page now shown was reported once parsed, and the engine still loads its pictures: the
    // end report of that load is no news, and a click or a load asked for meanwhile goes on
    // within it (the engine reports no start of its own for it).
    bool loadingAfterReport_ = false;
    RetryAfterReading retryAfterReading_;
    ScriptReport parsedReport_{QStringLiteral("parsed")};
    // The document a click or a load asked for left while its load was still under way: should
    // the engine report that load's end before the next page arrives, it is no answer.
    std::optional<QString> leftDocument_;
    // The number of the last element list read in the page, and of the one snapshot_ describes.
    quint64 lastList_ = 0;
    quint64 snapshotList_ = 0;
    // The page as last read, at the end of its load or once parsed; none before the first read.
    std::optional<PageSnapshot> snapshot_;
    LoadOutcome outcome_ = LoadOutcome::Loaded;
    std::optional<int> retryAfter_;
    // What the page's requests were kept from: the hosts, and how many requests.
    QStringList blockedHosts_;
    int blockedRequests_ = 0;
};

} // namespace browser

#pragma once

#include "browser/BrowserView.h"
#include "browser/LoadTracker.h"
#include "browser/PageSnapshot.h"
#include "browser/PageTimeLimit.h"
#include "browser/RetryAfter.h"
#include "browser/ScriptReport.h"

#include <QUrl>
#include <QtGlobal>
#include <cstdint>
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
// list) and raises DocumentComplete only once the snapshot is in; the readers then answer from
// it. Actions go to the page as scripts queued in call order, each addressed to the element
// list of the snapshot it was read from. A page is also read as soon as its document is parsed:
// the page's reader reports through the console, with a token the page cannot know, that the
// document is there.
//
// When each load is reported, and as what, is LoadTracker's to decide (browser/LoadTracker.h
// holds the model and the orders of events the engines deliver); this class feeds it the
// engine's signals and carries out its answers. The engine reports loads of the top-level
// document only, so DocumentComplete always has topLevel true.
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
    // What a load brought, on its way to DocumentComplete or DocumentParsed.
    struct Answer {
        std::uint64_t load = 0; // the tracker's number of the load
        QString address;
        LoadOutcome outcome = LoadOutcome::Loaded;
        PageSnapshot snapshot;
        std::optional<int> retryAfter;
        quint64 list = 0; // the number of the page's element list that snapshot describes
    };
    enum class Reader { Installed, Missing };

    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    void onRendererEnded();
    void onTimeLimitExpired();
    void onConsoleMessage(const QString& message);
    // Carries out what the tracker answered to an event; eventAddress is the address the event
    // came with, answer what a read brought.
    void carryOut(const LoadTracker::Step& step, const QString& eventAddress, Answer answer);
    void carryOut(const LoadTracker::Step& step, const QString& eventAddress)
    {
        carryOut(step, eventAddress, Answer());
    }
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
    // A request of a page was blocked (see SiteRequestFilter); counted when the page is ours.
    void onRequestBlocked(const QUrl& firstParty, const QUrl& address);
    // A new page starts: the hosts blocked for the one before are no longer its.
    void forgetBlockedHosts();
    // Reads the page the engine ended: its answer goes to the tracker's endRead.
    void runReader(Answer answer, Reader reader);
    void onPageRead(Answer answer, Reader reader, const QVariant& result);
    // Reads the page once parsed: its answer goes to the tracker's parsedRead.
    void readParsed(std::uint64_t load, bool ownLoad);
    void raiseParsed(const Answer& answer);
    // Ends the load in progress without a page to read: stopped, and reported as the answer
    // says; checkRenderer: once the renderer has answered, or been ended for keeping silent.
    void endWithoutPage(const Answer& answer, bool checkRenderer);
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
    void onWithheld(const QString& action, std::uint64_t load);

    QWebEngineView* view_;
    DownloadGuard* downloadGuard_;
    PageTimeLimit* timeLimit_;
    LoadTracker tracker_;
    // The address Navigate asked for last; the tracker tells whether it is still awaited.
    QUrl askedFor_;
    // The origins the program's own press of a guarded form may send to, until the next page is
    // reported (see clickInFormTo).
    std::optional<QStringList> guardedPress_;
    // A refusal's answer, kept until its wait is told (see LoadTracker::Do::HoldAndStop).
    Answer held_;
    RetryAfterReading retryAfterReading_;
    ScriptReport parsedReport_{QStringLiteral("parsed")};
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

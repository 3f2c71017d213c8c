#pragma once

#include "BrowserView.h"
#include "PageSnapshot.h"
#include "PageTimeLimit.h"

#include <QUrl>
#include <QtGlobal>
#include <optional>

class QWebEngineLoadingInfo;
class QWebEngineView;

namespace platform {

// The browser view on QtWebEngine. All views share one persistent profile (sharedBrowserProfile),
// so a login made in one holds in all.
//
// The engine runs pages in another process, so reading the document is asynchronous. To keep
// reads synchronous and consistent, the view takes one snapshot of the page (markup and element
// list) when a load finishes and raises DocumentComplete only once the snapshot is in; the
// readers then answer from it. Actions go to the page as scripts queued in call order.
//
// The engine reports loads of the top-level document only, not of each frame: frames never
// raise an event of their own here, so DocumentComplete always has topLevel true and a page
// with frames raises one event, once the whole page has loaded.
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

private:
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    void onTimeLimitExpired();
    bool wasGivenUp(const QWebEngineLoadingInfo& info) const;
    // Takes the address by value: the caller passes the asked-for address, which this clears.
    void askAgain(QUrl address);
    void takeSnapshot(const QUrl& address, LoadOutcome outcome, bool documentReadable);
    void readPage(quint64 loadSerial, const QString& address, LoadOutcome outcome,
                  const QString& script);
    void publishSnapshot(quint64 loadSerial, const QString& address, LoadOutcome outcome,
                         const PageSnapshot& snapshot);
    ViewStatus checkIndex(int index) const;
    void runElementAction(const QString& action, int index, const QString& value = {});

    QWebEngineView* view_;
    PageTimeLimit* timeLimit_;
    // Counts loads asked for or started; a snapshot taken for an older load than the newest is
    // dropped.
    quint64 loadSerial_ = 0;
    // The address Navigate asked for, until its load ends or is stopped on request.
    std::optional<QUrl> askedFor_;
    // The page as it was when its load finished; none before the first finished load.
    std::optional<PageSnapshot> snapshot_;
    LoadOutcome outcome_ = LoadOutcome::Loaded;
    std::optional<int> retryAfter_;
    // The load was stopped at its time limit, which has been reported already: the engine's
    // own report of the stop is passed over.
    bool stoppedAtTimeLimit_ = false;
};

// Makes every view the windows create from now on an engine view, as the program's are.
void useWebEngineViews();

} // namespace platform

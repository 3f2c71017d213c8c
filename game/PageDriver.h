#pragma once

#include "browser/BrowserView.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QPlainTextEdit;

namespace game {

// Marker searches in captured page text. The case-ignoring one upper-cases both sides first.
bool containsExact(const QString& text, const QString& marker);
bool containsIgnoringCase(const QString& text, const QString& marker);

// Whether a load brought a page of the game's site to read: a failed load (no answer, a server
// error, no page within the time limit) is never read as a game page.
inline bool isGamePageLoaded(browser::LoadOutcome outcome)
{
    return outcome == browser::LoadOutcome::Loaded;
}

// Whether a failed load tells of the whole site (it refuses, asks to wait, is down, out of reach
// or not the game's), so that no further page is asked for; a server's error making one page
// tells of that page alone.
inline bool failureTellsOfTheSite(browser::LoadOutcome outcome)
{
    return outcome != browser::LoadOutcome::ServerError;
}

// What the player is told of a failed load, in the popup, and for how long.
QString siteFailureText(browser::LoadOutcome outcome);
// The same in one short sentence, without the advice: "The game site is having trouble."
QString siteFailureReason(browser::LoadOutcome outcome);
constexpr int SiteFailureShownMs = 5000;

// What ClickSubmit does when the page refuses an action.
enum class ClickFailures {
    Silent,   // give up quietly: nothing is clicked, nothing is said
    Reported, // tell the player in a message box, then go on with the next element
};

// The operations an automation window performs on the game's pages in its own browser view,
// and the per-window state that its flow relies on.
//
// The window owns one driver per view and must call recordLoad() as the very first action of
// its page-load handler, for every event (frames included): that is what ends NavigateAndWait.
class PageDriver {
public:
    // Receives the text of each failure of ClickSubmit in Reported mode: the failure's code,
    // " - " and its description.
    using FailureReporter = std::function<void(const QString& text)>;

    // guard stands for the window (the window itself, or an object it destroys on closing): a
    // wait ends (returning false) as soon as it is destroyed.
    PageDriver(browser::BrowserView& view, QObject* guard,
               ClickFailures mode = ClickFailures::Silent);

    // Address of the view's last page-load event; empty while a NavigateAndWait is pending.
    QString LoadedUrl;
    // Stage of the window's current flow; the window's page-load handler reads it.
    QString Step;

    // Records a page-load event's address (see the class comment).
    void recordLoad(const QString& address) { LoadedUrl = address; }

    // Loads GameServerBase + path and waits, running pending events, until the window's
    // page-load handler has recorded a load. Returns false when the wait was given up because
    // the window is gone, the program is ending or the flow was ended (abandonWaits): the
    // caller must then return at once. The page time limit bounds the wait: a load that does
    // not finish in time is recorded as a failed one (see loadOutcome).
    [[nodiscard]] bool NavigateAndWait(const QString& path);
    // Waits as NavigateAndWait does for a load already under way (LoadedUrl cleared before it
    // was asked for).
    [[nodiscard]] bool waitForLoad();
    // Ends the waits now pending, each returning false: the flow that waits is over.
    void abandonWaits() { ++flowGeneration_; }

    // How the view's last load ended.
    browser::LoadOutcome loadOutcome() const { return view_.loadOutcome(); }

    // Copies the markup of the view's top-level document into tb and returns it as read back
    // from tb. Empty when the view holds no HTML document. (A line edit would do for tb only up
    // to its 32767-character limit, which game pages exceed.)
    QString CapturePageText(QPlainTextEdit* tb);

    // Whether the page has a submit button whose value matches label (see the element scan).
    bool PageHasSubmit(const QString& label) const;
    // Presses the first submit button whose value matches label. Returns without waiting for
    // the page that the press loads.
    void ClickSubmit(const QString& label);
    // Writes value into the first input element whose name equals name, ignoring case.
    void SetFieldValue(const QString& name, const QString& value);

    // The same for a form that may send only to formOrigins (the password's): the field is
    // filled, and the button pressed, only while its form in the top-level document sends to
    // one of them, as checked in the page at that moment (browser::BrowserView::clickInFormTo).
    // Otherwise nothing is written or pressed, and the press's page-load event comes with
    // FormElsewhere.
    void SetFieldValue(const QString& name, const QString& value, const QStringList& formOrigins);
    void ClickSubmit(const QString& label, const QStringList& formOrigins);

    // Replaces the message box of Reported mode (tests, and callers with a log of their own).
    void setFailureReporter(FailureReporter reporter) { reporter_ = std::move(reporter); }

private:
    enum class Scan { Stop, Continue };
    // Visits the elements from index 1 to the count (index 0 is the root element and the count
    // itself yields none), handing each input element to visit until it says Stop. Returns the
    // failure to read the count, if any.
    browser::ViewStatus
    forEachInput(const std::function<Scan(int index, const browser::DomElement&)>& visit) const;
    void report(const browser::ViewStatus& failure) const;
    void press(const QString& label, const std::optional<QStringList>& formOrigins);
    void fill(const QString& name, const QString& value,
              const std::optional<QStringList>& formOrigins);

    browser::BrowserView& view_;
    QPointer<QObject> guard_;
    ClickFailures mode_;
    FailureReporter reporter_;
    // Changes when the waits pending are abandoned.
    quint64 flowGeneration_ = 0;
};

} // namespace game

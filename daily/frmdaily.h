#pragma once

#include "daily/DailyChores.h"
#include "daily/DailyRun.h"
#include "game/PageDriver.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPlainTextEdit;

namespace browser {
class BrowserView;
}
namespace xpbutton {
class XpBs;
}

namespace daily {

// The Daily To Dos window: the player ticks chores and starts them; the window then moves out
// of sight, walks the chain of chores on the game's pages in its own browser view, reports
// through the popup, logs what it did, and comes back at the end of the run.
//
// Closing it discards everything (boxes, log, Step, the till amount); the next one starts fresh.
class frmdaily : public QWidget, private ChoreRun {
    Q_OBJECT
public:
    explicit frmdaily(QWidget* parent = nullptr);
    ~frmdaily() override;

    // How a run came to its end.
    enum class RunEnd {
        Completed,       // every ticked chore had its turn
        ChorePageFailed, // every ticked chore had its turn, but the site failed to make the page
                         // of one, which failed its chore alone
        SiteFailed,      // a page did not come
        LoggedOut,       // a page said the account is logged out
        PressRefused,    // a page refused a press (see endRunOnRefusedPress)
    };
    Q_ENUM(RunEnd)

    // Who starts the runs, as the run history records it: the player in the window (the
    // default), or an unattended run that presses Start itself.
    void setStartedBy(history::StartedBy startedBy) { startedBy_ = startedBy; }
    // The run under way stops here, unended, because the program is stopped; the history
    // records it as ending so, with the reason.
    void recordStop(history::DailyRunEnd end, const QString& reason);

    // The run under way or, once it ended, the last one: its chores' results.
    const DailyRun& lastRun() const { return run_; }

    // Ticks or clears a chore's box.
    void setTicked(Chore chore, bool ticked);
    // From now on a press that the page refuses ends the run, told in the event log, instead of
    // being told in a message box that waits for the player: for runs nobody watches.
    void endRunOnRefusedPress();

    // Showing the window while it is open only brings it to the front; the first show centres it.
    void setVisible(bool visible) override;

    // The Step word: what the page now loading is for. It keeps its last word after a run.
    QString step() const { return driver_.Step; }
    // The window's left edge remembered when the last run started, in twips.
    int savedLeft() const { return SavedLeft; }

    QGroupBox* Frame1;                 // holds the chore boxes
    QCheckBox* Check1;                 // chore 1, Collect Bank Interest
    QCheckBox* Check2;                 // chore 2, Wheel of Mediocrity
    QCheckBox* Check3;                 // chore 3, Free omelete
    QCheckBox* Check4;                 // chore 4, Wheel of Excitement
    QCheckBox* Check5;                 // chore 5, Healing Spring
    QCheckBox* Check6;                 // chore 6, Coltzan's Shrine
    QCheckBox* Check7;                 // chore 7, Fruit Machine
    QCheckBox* Check8;                 // chore 8, Collect Shop Till
    xpbutton::XpBs* XpBs1;             // "Start Now!": starts a run
    QGroupBox* Frame2;                 // holds the event log; lies beyond the visible area
    QListWidget* List1;                // the event log: one item per chore carried out
    QPlainTextEdit* tb;                // the captured page text
    QPlainTextEdit* tb2;               // the shop till's amount text, kept between runs
    browser::BrowserView* WebBrowser1; // the game's pages the chores work on; unseen

public slots:
    // Start: moves the window out of sight and begins the chain with chore 1.
    void XpBs1_Click();
    // Page-load handler: records the load and acts on the page under the Step word.
    void WebBrowser1_DocumentComplete(bool topLevel, const QString& address);
    // Ends a run: hides the popup and brings the window back.
    void EndRun() override;

signals:
    // An item was appended to the event log.
    void eventLogged(const QString& line);
    // A chore of the run under way ended, as the history records it.
    void choreEnded(const history::ChoreResult& result);
    // A run ended; message is what the popup tells of an early end (naming the chore whose
    // turn it was), reason the same in one sentence for a line; both empty for a completed run.
    void runEnded(daily::frmdaily::RunEnd end, const QString& message, const QString& reason);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class HandlerScope;
    void buildControls();
    QCheckBox* box(Chore chore) const;
    // Ends the run before its last chore and tells the player why: message in the popup,
    // reason (one sentence) in the history. The chore whose turn it was is recorded as
    // turnOutcome.
    void endRunEarly(RunEnd why, const QString& message, const QString& reason, int shownMs,
                     history::ChoreOutcome turnOutcome = history::ChoreOutcome::Failed);
    // The chore whose turn it is failed (reason: one sentence, recorded and shown); the run goes
    // on with the next chore.
    void failTurn(const QString& reason);
    // A failure of the site's or a refused press, told in the popup with the chore whose turn
    // it was: reason under the chore's name.
    QString failureNamingChore(const QString& reason) const;
    // Ends the run when the page says the account is logged out; returns whether it did.
    bool endRunIfLoggedOut(const QString& page);
    // Records the end of the run that EndRun ends and raises runEnded.
    void tellRunEnded();
    void appendLog(const QString& text);

    // ChoreRun
    game::PageDriver& page() override { return driver_; }
    QString capturePage() override;
    bool waitForPageLoad() override;
    bool isTicked(Chore chore) const override;
    DailyRun& currentRun() override { return run_; }
    QString tillAmountText() const override;
    void setTillAmountText(const QString& text) override;

    // The run's waits end as soon as this goes, which closing the window makes it do at once.
    std::unique_ptr<QObject> waitGuard_;
    game::PageDriver driver_;
    int SavedLeft = 0;
    bool placed_ = false;
    // Set when the player closes the window: from then on it acts on no page.
    bool closed_ = false;
    // How many of the window's handlers are running (nested in one another's waits). A closed
    // window is deleted only once none is, so that no handler returns into a deleted window.
    int runningHandlers_ = 0;
    // Why the run ends, set by an early end just before EndRun.
    RunEnd endingAs_ = RunEnd::Completed;
    history::ChoreOutcome endingTurnAs_ = history::ChoreOutcome::Failed;
    QString endingMessage_;
    QString endingReason_;
    DailyRun run_;
    history::StartedBy startedBy_ = history::StartedBy::Window;
};

} // namespace daily

#pragma once

#include "game/PageDriver.h"
#include "tools/BrowserToolWindow.h"
#include "tools/RetryPause.h"

#include <optional>

class QLabel;
class QPlainTextEdit;

namespace tools {

// The donation tree grabber: loads the donation tree, counts its take links, follows one of
// them picked at random, reloads the tree and starts over, for as long as the window is open.
// The status line under the view tells how many take links the last look found and which one
// is being followed. The run history keeps each window's session: its tree loads and the takes
// it tried, from the start to the close.
//
// The run is driven by the view's page loads rather than by a loop that waits for them, so
// that grabber windows run side by side without one's wait holding up another's run.
class frmmoney2 : public BrowserToolWindow {
    Q_OBJECT
public:
    explicit frmmoney2(QWidget* parent = nullptr);
    ~frmmoney2() override;

    // Shows the window maximized and starts (or starts over) taking items; returns at once.
    // The Special menu's "&Donation Grabber" runs it on program().frmmoney2(); frmtest's
    // donategrab on that window or on an additional one.
    void start();
    // Starts as start does, after the login that a logged-out page led to: a run that meets the
    // logged-out page again before any page that was logged in stops there and says why,
    // rather than logging in again and again.
    void startAfterLogin();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // What the run waits for: the next page load ends the wait, whatever page it brings.
    enum class Awaiting { Nothing, DonationTree, TakenItem };

    void WebBrowser1_DocumentComplete(bool topLevel, const QString& address);
    void WebBrowser1_DocumentParsed(const QString& address);
    void continueRun();
    void GrabCycle(const QList<int>& takeLinks);
    void reloadTree();
    void loggedOut();
    // The site holds no login even though one has just succeeded: the run ends here.
    void stopStillLoggedOut();
    void pauseAfterFailedLoad();
    void endSession();

    QLabel* Label1;     // status line: "Total Items: n", then "Going for item  k"
    QPlainTextEdit* tb; // hidden: the captured page text
    game::PageDriver page_;
    RetryPause retryPause_; // after a failed load: the tree is asked for again when it is over
    Awaiting awaiting_ = Awaiting::Nothing;
    bool continuationQueued_ = false;
    bool startedAfterLogin_ = false;
    bool loggedInPageSeen_ = false; // since the run started
    std::optional<qint64> session_; // in the run history, from the start until it ends
};

} // namespace tools

#pragma once

#include "account/AccountSettings.h"
#include "account/frmlog2.h"
#include "daily/DailyChores.h"
#include "daily/frmdaily.h"
#include "platform/UiTimer.h"
#include "unattended/RunEnd.h"
#include "unattended/RunLock.h"
#include "unattended/RunNotice.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTextStream>
#include <chrono>
#include <optional>

namespace unattended {

// What differs between the places an unattended run goes on, handed to the run by its caller:
// a process of its own (pawtend --daily), or the player's running program, for the process that
// handed the run over.
class RunPlace {
public:
    // Keeps every other run out for this run's life: what the run ends with when it cannot; none
    // when it could, or when the caller holds the run lock already.
    virtual std::optional<RunLockRefusal> keepOtherRunsOut() = 0;
    // The user name whose chores done this game day are left out.
    virtual QString accountUser() const = 0;
    // The account the run checks and logs in as; it may ask the secret store, within limit.
    virtual account::RememberedAccount account(std::chrono::seconds limit) const = 0;
    // The login is about to start: a place may change how it behaves first.
    virtual void loggingIn(account::frmlog2& login) = 0;
    // The Daily To Dos window the chores run in, kept unseen.
    virtual daily::frmdaily& choreWindow() = 0;
    // The run has ended: called once, from the event loop, with the run's last line (without the
    // program's name) and what the desktop is to be told.
    virtual void ended(RunEnding ending, const QString& line, const RunNotice& notice) = 0;

protected:
    ~RunPlace() = default;
};

// A Daily To Dos run that nobody watches (pawtend --daily): the remembered account is checked
// and logged in when it is logged out, the chosen chores run in the Daily To Dos window out of
// sight, each chosen chore's end goes to out in one line as it ends, and the end, with the run's
// tally, is told to the place the run goes on. Every run is recorded in the run history, also one
// that ends before its first chore (with its chosen chores not reached). The popup shows as in
// the player's own runs; no dialog does. Only one such run goes at a time (RunPlace::
// keepOtherRunsOut).
//
// The run follows the game's day: a chosen chore the run history has as done (or with nothing
// to do) for the account on this game day is left out, said on out, unless the run is asked to
// go again; with every chosen chore left out the game site is not asked at all. Once the run
// has ended, one desktop notification sums it up, a critical one when it failed.
//
// Nobody is there to end a run that hangs, so every stage ends by itself: each page at the page
// time limit, the secret store's answer at SecretStoreAnswerLimit, the whole run at its own
// limit (game::dailyRunLimitSeconds). A request to stop from outside (SIGTERM, SIGINT) ends
// it the same way, with its line and with the lock released.
//
// Where the run goes on (its lock, its account, its window, how its end is told) is its
// caller's: see RunPlace. A request to stop from outside reaches it through stop().
class UnattendedDaily : public QObject {
    Q_OBJECT
public:
    // Nobody answers the store's unlock prompt in an unattended run.
    static constexpr std::chrono::seconds SecretStoreAnswerLimit{30};

    // How long the ending program waits for the notification service to take the run's summary.
    static constexpr int NotificationAnswerLimitMs = 3000;

    // again: the chosen chores run even when the history has them done for this game day.
    // startedBy: the scheduler or the player by hand, as the history records the run.
    UnattendedDaily(QList<daily::Chore> chores, bool again, history::StartedBy startedBy,
                    QTextStream& out, RunPlace& place);

    // Starts the run from the event loop; its place is told when it has ended.
    void start();
    // Stops the run as the signal would stop a run of its own process.
    void stop(int signal);

private:
    // The run proper, once any wait the site asked for is over.
    void run();
    bool keepOtherRunsOut();
    // Leaves out the chores done for this game day; false, with the run finished, when none is
    // left.
    bool leaveOutChoresDoneToday();
    bool haveAccount(const account::RememberedAccount& account);
    void loginFinished(account::frmlog2::LoginEnd end);
    void runChores();
    void runEnded(daily::frmdaily::RunEnd end, const QString& message, const QString& reason);
    void runTookTooLong();
    // Ends the run with ending and line, recorded in the history as end (none: the Daily To Dos
    // window recorded it); reason: a few words for the notification of a run that failed.
    void finish(RunEnding ending, std::optional<history::DailyRunEnd> end, const QString& line,
                const QString& reason = {});
    // Records the run in the history as ended, when the window has not: one that ended before
    // its chores, or was stopped during them.
    void record(history::DailyRunEnd end, const QString& line);
    // The results of the chores the window ran; none before it ran any.
    QList<history::ChoreResult> choresRun() const;
    // Keeps the wait the site asked for with the answer the run ended on, for the next run.
    void rememberSiteWait();
    RunNotice notice(const QString& line, const QString& reason) const;

    QList<daily::Chore> chores_;
    const bool again_;
    const history::StartedBy startedBy_;
    QStringList doneEarlier_;          // the chosen chores left out as done this game day
    QPointer<daily::frmdaily> window_; // once the chores run
    QTextStream& out_;
    RunPlace& place_;
    platform::UiTimer deadline_;
    RunEnd end_ = RunEnd::Completed;
    bool finished_ = false;
    QPointer<account::frmlog2> login_; // once the run logs in
};

} // namespace unattended

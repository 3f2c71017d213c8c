#pragma once

#include "account/AccountSettings.h"
#include "account/frmlog2.h"
#include "daily/DailyChores.h"
#include "daily/frmdaily.h"
#include "platform/FileLock.h"
#include "platform/StopSignals.h"
#include "platform/UiTimer.h"
#include "shell/RunNotice.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTextStream>
#include <chrono>
#include <memory>
#include <optional>

namespace shell {

// A Daily To Dos run that nobody watches (pawtend --daily): the remembered account is checked
// and logged in when it is logged out, the chosen chores run in the Daily To Dos window out of
// sight, each chosen chore's end goes to out in one line as it ends, and the end is told in one
// line on err, with the run's tally, and in the exit code. Every run is recorded in the run
// history, also one that ends before its first chore (with its chosen chores not reached). The
// popup shows as in the player's own runs; no dialog does. Only one such run goes at a time: the
// kernel holds the runtime folder's lock file for the run while its process lives.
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
// A run handed over to the player's running program (Place::HandedOver) runs there, in its
// session and views, for the process that asked for it: it takes no lock (that process holds
// it), leaves the program's signals and account dialog as they are, uses the account the
// program is logged in with, works in a Daily To Dos window of its own, and ends by raising
// ended instead of ending the program.
class UnattendedDaily : public QObject {
    Q_OBJECT
public:
    enum ExitCode {
        Completed = 0,
        NoAccount = 3,          // no remembered user name or password, or the secret store kept it
        LoginRefused = 4,       // the site refused the user name or the password
        SiteFailed = 5,         // the game site could not be reached or did not answer
        EndedEarly = 6,         // logged out mid-run, or a press the page refused
        AlreadyRunning = 7,     // another process holds the lock; nothing was touched
        NoLockFile = 8,         // the lock file cannot be created or is not a file; nothing touched
        TookTooLong = 9,        // the run did not end within its limit and was stopped
        PasswordElsewhere = 12, // the login page would have sent the password elsewhere
        ProgramGone = 13,       // the running program the run was handed to ended or did not answer
    };
    // A run stopped by a signal exits with the signal's number added to this, as shells report
    // a process a signal ended: 143 for SIGTERM, 130 for SIGINT.
    static constexpr int StoppedBySignal = 128;
    // Nobody answers the store's unlock prompt in an unattended run.
    static constexpr std::chrono::seconds SecretStoreAnswerLimit{30};

    // How long the ending program waits for the notification service to take the run's summary.
    static constexpr int NotificationAnswerLimitMs = 3000;

    enum class Place { OwnProcess, HandedOver };

    // again: the chosen chores run even when the history has them done for this game day.
    // startedBy: the scheduler or the player by hand, as the history records the run.
    UnattendedDaily(QList<daily::Chore> chores, bool again, history::StartedBy startedBy,
                    QTextStream& out, QTextStream& err, Place place = Place::OwnProcess);
    ~UnattendedDaily() override;

    // Starts the run from the event loop; the program ends with it (Program::exit).
    void start();
    // The exit code of the run that ended.
    int exitCode() const { return exitCode_; }
    // Stops the run as the signal would stop a run of its own process.
    void stop(int signal) { stopRequested(signal); }

signals:
    // A handed-over run ended: its exit code, its line (without the program's name) and what
    // the desktop is to be told.
    void ended(int code, const QString& line, const shell::RunNotice& notice);

private:
    // The run proper, once any wait the site asked for is over.
    void run();
    bool takeLock();
    account::RememberedAccount accountForTheRun() const;
    // Leaves out the chores done for this game day; false, with the run finished, when none is
    // left.
    bool leaveOutChoresDoneToday();
    bool haveAccount(const account::RememberedAccount& account);
    void loginFinished(account::frmlog2::LoginEnd end);
    void runChores();
    void runEnded(daily::frmdaily::RunEnd end, const QString& message, const QString& reason);
    void stopRequested(int signal);
    void runTookTooLong();
    // Ends the run with code and line, recorded in the history as end (none: the Daily To Dos
    // window recorded it); reason: a few words for the notification of a run that failed.
    void finish(int code, std::optional<history::DailyRunEnd> end, const QString& line,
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
    QTextStream& err_;
    const Place place_;
    platform::FileLock lock_;
    std::unique_ptr<platform::StopSignals> stopSignals_; // a run of its own process only
    platform::UiTimer deadline_;
    int exitCode_ = Completed;
    bool finished_ = false;
    bool loggingIn_ = false;
};

} // namespace shell

#pragma once

#include "account/AccountSettings.h"
#include "account/frmlog2.h"
#include "daily/DailyChores.h"
#include "daily/frmdaily.h"
#include "platform/StopSignals.h"
#include "platform/UiTimer.h"

#include <QList>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTextStream>
#include <chrono>

namespace shell {

// A Daily To Dos run that nobody watches (pawtend --daily): the remembered account is checked
// and logged in when it is logged out, the chosen chores run in the Daily To Dos window out of
// sight, each event log line goes to out as it is logged, and the end is told in one line on
// err and in the exit code. The popup shows as in the player's own runs; no dialog does.
// Only one such run goes at a time, on the runtime folder's lock file.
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
class UnattendedDaily : public QObject {
    Q_OBJECT
public:
    enum ExitCode {
        Completed = 0,
        NoAccount = 3,          // no remembered user name or password, or the secret store kept it
        LoginRefused = 4,       // the site refused the user name or the password
        SiteFailed = 5,         // the game site could not be reached or did not answer
        EndedEarly = 6,         // logged out mid-run, or a press the page refused
        AlreadyRunning = 7,     // another run holds the lock; nothing was touched
        NoLockFile = 8,         // the lock file cannot be created; nothing was touched
        TookTooLong = 9,        // the run did not end within its limit and was stopped
        PasswordElsewhere = 12, // the login page would have sent the password elsewhere
    };
    // A run stopped by a signal exits with the signal's number added to this, as shells report
    // a process a signal ended: 143 for SIGTERM, 130 for SIGINT.
    static constexpr int StoppedBySignal = 128;
    // Nobody answers the store's unlock prompt in an unattended run.
    static constexpr std::chrono::seconds SecretStoreAnswerLimit{30};

    // How long the ending program waits for the notification service to take the run's summary.
    static constexpr int NotificationAnswerLimitMs = 3000;

    // again: the chosen chores run even when the history has them done for this game day.
    UnattendedDaily(QList<daily::Chore> chores, bool again, QTextStream& out, QTextStream& err);

    // Starts the run from the event loop; the program ends with it (Program::exit).
    void start();
    // The exit code of the run that ended.
    int exitCode() const { return exitCode_; }

private:
    bool takeLock();
    // Leaves out the chores done for this game day; false, with the run finished, when none is
    // left.
    bool leaveOutChoresDoneToday();
    bool haveAccount(const account::RememberedAccount& account);
    void loginFinished(account::frmlog2::LoginEnd end);
    void runChores();
    void runEnded(daily::frmdaily::RunEnd end, const QString& message);
    void stopRequested(int signal);
    void runTookTooLong();
    // Ends the run with code and line; reason: a few words for the notification of a run that
    // failed.
    void finish(int code, const QString& line, const QString& reason = {});
    void tellDesktop(const QString& line, const QString& reason);

    QList<daily::Chore> chores_;
    const bool again_;
    QStringList doneEarlier_;          // the chosen chores left out as done this game day
    QPointer<daily::frmdaily> window_; // once the chores run
    QTextStream& out_;
    QTextStream& err_;
    QLockFile lock_;
    platform::StopSignals stopSignals_;
    platform::UiTimer deadline_;
    int exitCode_ = Completed;
    bool finished_ = false;
};

} // namespace shell

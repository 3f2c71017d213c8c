#pragma once

#include "unattended/RunEnd.h"

#include <csignal>

namespace app {

// Every exit status of the program, as the manual page's EXIT STATUS lists them (its test holds
// the two together). One value a line, in this form, for that test to read.
enum ExitCode : int {
    Completed = 0,          // the windows were closed with Exit; the run completed; printed
    BadArguments = 2,       // bad arguments, or a setting the program does not take
    NoAccount = 3,          // no remembered user name or password, or the secret store kept it
    LoginRefused = 4,       // the site refused the user name or the password
    SiteFailed = 5,         // the game site could not be reached or did not answer
    EndedEarly = 6,         // logged out mid-run, or a press the page refused
    AlreadyRunning = 7,     // another process holds the run lock; nothing was touched
    NoLockFile = 8,         // the lock file cannot be created or is not a file; nothing touched
    TookTooLong = 9,        // the run did not end within its limit and was stopped
    NoX11Display = 10,      // the windows have no X11 display to go to
    HistoryUnreadable = 11, // --history: the recorded history cannot be read
    PasswordElsewhere = 12, // the login page would have sent the password elsewhere
    ProgramGone = 13,       // the running program the run was handed to ended or did not answer
    StoppedBySigint = 130,  // a run stopped by SIGINT
    StoppedBySigterm = 143, // a run stopped by SIGTERM
};

// A run stopped by a signal exits with the signal's number added to this, as shells report a
// process a signal ended.
constexpr int StoppedBySignal = 128;
static_assert(StoppedBySigint == StoppedBySignal + SIGINT);
static_assert(StoppedBySigterm == StoppedBySignal + SIGTERM);

// The exit status of an unattended run that ended so.
constexpr int exitCodeOf(unattended::RunEnding ending)
{
    using unattended::RunEnd;
    switch (ending.end) {
    case RunEnd::Completed: return Completed;
    case RunEnd::NoAccount: return NoAccount;
    case RunEnd::LoginRefused: return LoginRefused;
    case RunEnd::SiteFailed: return SiteFailed;
    case RunEnd::EndedEarly: return EndedEarly;
    case RunEnd::AlreadyRunning: return AlreadyRunning;
    case RunEnd::NoLockFile: return NoLockFile;
    case RunEnd::TookTooLong: return TookTooLong;
    case RunEnd::PasswordElsewhere: return PasswordElsewhere;
    case RunEnd::Stopped: return StoppedBySignal + ending.signal;
    }
    return EndedEarly;
}

} // namespace app

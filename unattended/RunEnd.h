#pragma once

namespace unattended {

// How an unattended Daily To Dos run ended, in its own terms; the process that started it turns
// this into its exit code (app/ExitCodes.h).
enum class RunEnd {
    Completed,
    NoAccount,         // no remembered user name or password, or the secret store kept it
    LoginRefused,      // the site refused the user name or the password
    SiteFailed,        // the game site could not be reached or did not answer
    EndedEarly,        // logged out mid-run, or a press the page refused
    AlreadyRunning,    // another process holds the run lock; nothing was touched
    NoLockFile,        // the lock file cannot be created or is not a file; nothing touched
    TookTooLong,       // the run did not end within its limit and was stopped
    PasswordElsewhere, // the login page would have sent the password elsewhere
    Stopped,           // a request to stop from outside (SIGTERM, SIGINT) ended it
};

// A run's end, with the signal that stopped it for RunEnd::Stopped.
struct RunEnding {
    RunEnd end = RunEnd::Completed;
    int signal = 0;
};

} // namespace unattended

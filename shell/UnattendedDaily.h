#pragma once

#include "account/frmlog2.h"
#include "daily/DailyChores.h"
#include "daily/frmdaily.h"

#include <QList>
#include <QLockFile>
#include <QObject>
#include <QTextStream>

namespace shell {

// A Daily To Dos run that nobody watches (pawtend --daily): the remembered account is checked
// and logged in when it is logged out, the chosen chores run in the Daily To Dos window out of
// sight, each event log line goes to out as it is logged, and the end is told in one line on
// err and in the exit code. The popup shows as in the player's own runs; no dialog does.
// Only one such run goes at a time, on the runtime folder's lock file.
class UnattendedDaily : public QObject {
    Q_OBJECT
public:
    enum ExitCode {
        Completed = 0,
        NoAccount = 3,      // no remembered user name or password
        LoginRefused = 4,   // the site refused the user name or the password
        SiteFailed = 5,     // the game site could not be reached or did not answer
        EndedEarly = 6,     // logged out mid-run, or a press the page refused
        AlreadyRunning = 7, // another run holds the lock; nothing was touched
    };

    UnattendedDaily(QList<daily::Chore> chores, QTextStream& out, QTextStream& err);

    // Starts the run from the event loop; the program ends with it (Program::exit).
    void start();
    // The exit code of the run that ended.
    int exitCode() const { return exitCode_; }

private:
    void loginFinished(account::frmlog2::LoginEnd end);
    void runChores();
    void runEnded(daily::frmdaily::RunEnd end, const QString& message);
    void finish(ExitCode code, const QString& line);

    QList<daily::Chore> chores_;
    QTextStream& out_;
    QTextStream& err_;
    QLockFile lock_;
    int exitCode_ = Completed;
    bool finished_ = false;
};

} // namespace shell

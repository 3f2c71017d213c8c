#pragma once

#include "daily/DailyChores.h"
#include "platform/FileLock.h"
#include "platform/StopSignals.h"
#include "unattended/UnattendedDaily.h"

#include <QList>
#include <QObject>
#include <QTextStream>

namespace app {

// pawtend --daily in a process of its own: the run takes the runtime folder's run lock, which
// the kernel holds for it while the process lives, is stopped by SIGTERM and SIGINT, runs as
// the remembered account in the program's own Daily To Dos window (never shown), and ends the
// program with its last line on err, a desktop notification and its exit code.
class OwnDailyRun : public QObject, private unattended::RunPlace {
    Q_OBJECT
public:
    OwnDailyRun(QList<daily::Chore> chores, bool again, history::StartedBy startedBy,
                QTextStream& out, QTextStream& err);

    // Starts the run from the event loop; the program ends with it.
    void start() { run_.start(); }
    // The exit code of the run that ended.
    int exitCode() const { return exitCode_; }

private:
    std::optional<unattended::RunLockRefusal> keepOtherRunsOut() override;
    QString accountUser() const override;
    account::RememberedAccount account(std::chrono::seconds limit) const override;
    void loggingIn(account::frmlog2& login) override;
    daily::frmdaily& choreWindow() override;
    void ended(unattended::RunEnding ending, const QString& line,
               const unattended::RunNotice& notice) override;

    QTextStream& err_;
    platform::FileLock lock_;
    platform::StopSignals stopSignals_;
    unattended::UnattendedDaily run_;
    int exitCode_ = 0;
};

} // namespace app

#include "app/OwnDailyRun.h"

#include "app/ExitCodes.h"
#include "desktop/NotificationSetting.h"
#include "shell/Program.h"

namespace app {

OwnDailyRun::OwnDailyRun(QList<daily::Chore> chores, bool again, history::StartedBy startedBy,
                         QTextStream& out, QTextStream& err)
    : err_(err)
    , lock_(unattended::runLockPath())
    , run_(std::move(chores), again, startedBy, out, *this)
{
    // The run's account steps reach the program's windows through account::programWindows(),
    // which the program installs as it is made.
    program();
    connect(&stopSignals_, &platform::StopSignals::stopRequested, &run_,
            &unattended::UnattendedDaily::stop);
}

std::optional<unattended::RunLockRefusal> OwnDailyRun::keepOtherRunsOut()
{
    return unattended::takeRunLock(lock_);
}

QString OwnDailyRun::accountUser() const { return account::AccountSettings::rememberedUsername(); }

account::RememberedAccount OwnDailyRun::account(std::chrono::seconds limit) const
{
    return account::AccountSettings(limit).load();
}

void OwnDailyRun::loggingIn(account::frmlog2& login)
{
    // Nobody is there to answer the account dialog.
    login.setRefusalOpensAccountDialog(false);
}

daily::frmdaily& OwnDailyRun::choreWindow()
{
    daily::frmdaily& window = program().frmdaily();
    // A run moves its window beyond the desktop's edge and back, and either move shows it: on a
    // display the player would see it while it goes, while a slow page loads, and when it comes
    // back. This run's window works unseen, as the login's does, and the player sees only the
    // popup.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    return window;
}

void OwnDailyRun::ended(unattended::RunEnding ending, const QString& line,
                        const unattended::RunNotice& notice)
{
    exitCode_ = exitCodeOf(ending);
    // The end is told; a further request to stop may cut the tidying short.
    stopSignals_.stopWatching();
    err_ << QStringLiteral("pawtend: ") << line << Qt::endl;
    desktop::notifyDesktop(desktop::NotificationTopic::UnattendedRun, notice.summary, notice.body,
                           notice.urgency);
    // The program ends right after: the service's answer is waited for, within a limit.
    desktop::flushDesktopNotifications(unattended::UnattendedDaily::NotificationAnswerLimitMs);
    program().exit();
}

} // namespace app

#include "shell/UnattendedDaily.h"

#include "account/AccountSettings.h"
#include "account/Session.h"
#include "account/frmcheckacc.h"
#include "platform/Logging.h"
#include "shell/Program.h"

#include <QStandardPaths>
#include <QTimer>

namespace shell {

namespace {

QString lockFilePath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    return folder + QStringLiteral("/pawtend-daily.lock");
}

// One line for the terminal and the journal: the popup's texts may break lines.
QString oneLine(const QString& text) { return text.simplified(); }

} // namespace

UnattendedDaily::UnattendedDaily(QList<daily::Chore> chores, QTextStream& out, QTextStream& err)
    : chores_(std::move(chores))
    , out_(out)
    , err_(err)
    , lock_(lockFilePath())
{
    // Only a run whose process is gone leaves its lock behind; however long a run lasts, its
    // lock holds.
    lock_.setStaleLockTime(0);
}

void UnattendedDaily::start()
{
    if (!lock_.tryLock(0)) {
        finish(AlreadyRunning, QStringLiteral("another Daily To Dos run is in progress."));
        return;
    }
    const account::RememberedAccount account = account::AccountSettings().load();
    if (account.username.isEmpty() || account.password.isEmpty()) {
        finish(NoAccount, QStringLiteral("no remembered account: start Pawtend, tick Remember "
                                         "Password and log in once (the password is kept in "
                                         "the desktop's secret store, which must be reachable)."));
        return;
    }
    account::session().AccountUser = account.username;
    account::session().AccountPassword = account.password;

    qCDebug(platform::lcShell) << "checking the account";
    account::frmcheckacc& check = program().frmcheckacc();
    switch (check.checkaccount()) {
    case account::frmcheckacc::CheckResult::Abandoned: return; // the program is ending
    case account::frmcheckacc::CheckResult::SiteFailed:
        finish(SiteFailed, check.failureText());
        return;
    case account::frmcheckacc::CheckResult::UnderWay: // nothing else of the program runs here
        finish(EndedEarly, QStringLiteral("another account operation was under way."));
        return;
    case account::frmcheckacc::CheckResult::Answered: break;
    }
    if (account::session().LoginState() == QLatin1String("in")) {
        runChores();
        return;
    }
    qCDebug(platform::lcShell) << "logging in";
    account::frmlog2& login = program().frmlog2();
    login.setRefusalOpensAccountDialog(false);
    connect(&login, &account::frmlog2::loginFinished, this, &UnattendedDaily::loginFinished,
            Qt::SingleShotConnection);
    login.login();
}

void UnattendedDaily::loginFinished(account::frmlog2::LoginEnd end)
{
    switch (end) {
    case account::frmlog2::LoginEnd::LoggedIn: runChores(); return;
    case account::frmlog2::LoginEnd::Refused:
        finish(LoginRefused, QStringLiteral("the game site refused the remembered user name or "
                                            "password."));
        return;
    case account::frmlog2::LoginEnd::SiteFailed:
        finish(SiteFailed, QStringLiteral("the login did not get through: the game site could "
                                          "not be reached or did not answer."));
        return;
    }
}

void UnattendedDaily::runChores()
{
    daily::frmdaily& window = program().frmdaily();
    for (int index = 0; index < daily::ChoreCount; ++index) {
        const auto chore = static_cast<daily::Chore>(index);
        window.setTicked(chore, chores_.contains(chore));
        qCDebug(platform::lcShell) << "chore" << daily::choreName(chore)
                                   << (chores_.contains(chore) ? "runs" : "is left out");
    }
    window.endRunOnRefusedPress();
    connect(&window, &daily::frmdaily::eventLogged, this,
            [this](const QString& line) { out_ << oneLine(line) << Qt::endl; });
    connect(&window, &daily::frmdaily::runEnded, this, &UnattendedDaily::runEnded,
            Qt::SingleShotConnection);
    // The window is never shown: its view works unseen, as the login's does.
    window.XpBs1_Click();
}

void UnattendedDaily::runEnded(daily::frmdaily::RunEnd end, const QString& message)
{
    switch (end) {
    case daily::frmdaily::RunEnd::Completed:
        finish(Completed, QStringLiteral("the Daily To Dos run completed."));
        return;
    case daily::frmdaily::RunEnd::SiteFailed:
        finish(SiteFailed, QStringLiteral("the run ended early: ") + oneLine(message));
        return;
    case daily::frmdaily::RunEnd::LoggedOut:
    case daily::frmdaily::RunEnd::PressRefused:
        finish(EndedEarly, QStringLiteral("the run ended early: ") + oneLine(message));
        return;
    }
}

void UnattendedDaily::finish(ExitCode code, const QString& line)
{
    if (std::exchange(finished_, true))
        return;
    exitCode_ = code;
    err_ << QStringLiteral("pawtend: ") << line << Qt::endl;
    // From the event loop: the run's own handlers, which may have called this, return first.
    QTimer::singleShot(0, [] { program().exit(); });
}

} // namespace shell

#include "unattended/UnattendedDaily.h"

#include "account/ProgramWindows.h"
#include "account/Session.h"
#include "account/frmcheckacc.h"
#include "browser/BrowserView.h"
#include "desktop/NotificationSetting.h"
#include "game/GameServer.h"
#include "history/ProcessHistory.h"
#include "platform/Logging.h"
#include "platform/StopSignals.h"
#include "unattended/RunLock.h"
#include "unattended/RunNotice.h"
#include "unattended/SiteWait.h"

#include <QTimer>
#include <algorithm>
#include <climits>

namespace unattended {

namespace {

// One line for the terminal and the journal: the popup's texts may break lines.
QString oneLine(const QString& text) { return text.simplified(); }

using Answer = desktop::SecretStore::Answer;

// What the run says when the secret store did not give the remembered password.
QString passwordMissingLine(Answer answer)
{
    const qint64 limitSeconds = UnattendedDaily::SecretStoreAnswerLimit.count();
    switch (answer) {
    case Answer::Locked:
        return QStringLiteral("the desktop's secret store is locked and was not unlocked: log in "
                              "to the desktop (or unlock the keyring) and run again.");
    case Answer::NoAnswer:
        return QStringLiteral("the desktop's secret store is locked or did not answer within %1 "
                              "s: log in to the desktop (or unlock the keyring) and run again.")
            .arg(limitSeconds);
    case Answer::OutOfReach:
        return QStringLiteral("the desktop's secret store cannot be reached: the remembered "
                              "password is kept there (GNOME Keyring or KWallet must run in the "
                              "session).");
    case Answer::Given:
    case Answer::NotStored: break;
    }
    return QStringLiteral("no remembered account: start Pawtend, tick Remember Password and log "
                          "in once (the password is kept in the desktop's secret store, which "
                          "must be reachable).");
}

// The same, in a few words.
QString passwordMissingReason(Answer answer)
{
    switch (answer) {
    case Answer::Locked: return QStringLiteral("The secret store is locked");
    case Answer::NoAnswer: return QStringLiteral("The secret store did not answer");
    case Answer::OutOfReach: return QStringLiteral("The secret store cannot be reached");
    case Answer::Given:
    case Answer::NotStored: break;
    }
    return QStringLiteral("Login needed");
}

} // namespace

UnattendedDaily::UnattendedDaily(QList<daily::Chore> chores, bool again,
                                 history::StartedBy startedBy, QTextStream& out, RunPlace& place)
    : chores_(std::move(chores))
    , again_(again)
    , startedBy_(startedBy)
    , out_(out)
    , place_(place)
{
    deadline_.setSingleShot(true);
    connect(&deadline_, &platform::UiTimer::timeout, this, &UnattendedDaily::runTookTooLong);
}

void UnattendedDaily::start()
{
    if (!keepOtherRunsOut() || !leaveOutChoresDoneToday())
        return;
    // The site asked a run before this one to wait: nothing is asked of it sooner. The run's
    // own limit starts when the run does.
    if (const std::chrono::milliseconds wait = sitewait::left(); wait.count() > 0) {
        out_ << QStringLiteral("The game site asked to be left alone for a while: the run starts "
                               "in %1 s.")
                    .arg((wait.count() + 999) / 1000)
             << Qt::endl;
        // Precise: Qt's default timer for a wait this long may fire up to 5 % early.
        QTimer::singleShot(wait, Qt::PreciseTimer, this, &UnattendedDaily::run);
        return;
    }
    run();
}

void UnattendedDaily::run()
{
    if (finished_) // stopped while it waited
        return;
    deadline_.start(std::min(game::dailyRunLimitSeconds(), INT_MAX / 1000) * 1000);
    const account::RememberedAccount account = place_.account(SecretStoreAnswerLimit);
    // Stopped, or out of time, while the store was asked.
    if (finished_ || !haveAccount(account))
        return;
    account::session().AccountUser = account.username;
    account::session().AccountPassword = account.password;

    qCDebug(platform::lcShell) << "checking the account";
    account::frmcheckacc& check = account::programWindows().frmcheckacc();
    switch (check.checkaccount(account::frmcheckacc::AccountProof::GreetedName)) {
    case account::frmcheckacc::CheckResult::Abandoned: return; // the program is ending
    case account::frmcheckacc::CheckResult::SiteFailed:
        finish({RunEnd::SiteFailed}, history::DailyRunEnd::SiteFailed, check.failureText(),
               firstSentence(check.failureText()));
        return;
    case account::frmcheckacc::CheckResult::UnderWay: // nothing else of the program runs here
        finish({RunEnd::EndedEarly}, history::DailyRunEnd::AlreadyRunning,
               QStringLiteral("another account operation was under way."),
               QStringLiteral("Another account operation was under way"));
        return;
    case account::frmcheckacc::CheckResult::Answered: break;
    }
    if (account::session().LoginState() == QLatin1String("in")) {
        runChores();
        return;
    }
    qCDebug(platform::lcShell) << "logging in";
    login_ = &account::programWindows().frmlog2();
    place_.loggingIn(*login_);
    connect(login_, &account::frmlog2::loginFinished, this, &UnattendedDaily::loginFinished,
            Qt::SingleShotConnection);
    login_->login();
}

bool UnattendedDaily::keepOtherRunsOut()
{
    const std::optional<RunLockRefusal> refused = place_.keepOtherRunsOut();
    if (refused)
        finish({refused->end},
               refused->end == RunEnd::AlreadyRunning ? history::DailyRunEnd::AlreadyRunning
                                                      : history::DailyRunEnd::NoLockFile,
               refused->line, refused->reason);
    return !refused;
}

bool UnattendedDaily::leaveOutChoresDoneToday()
{
    const QString username = place_.accountUser();
    // Without an account the run goes on to say so.
    if (again_ || username.isEmpty())
        return true;
    history::RunHistory& history = history::runHistory();
    const QSet<QString> done = history.doneChoresOn(history.today(), username);
    QList<daily::Chore> due;
    for (daily::Chore chore : std::as_const(chores_)) {
        const QString name = daily::choreName(chore);
        if (!done.contains(name)) {
            due.append(chore);
            continue;
        }
        doneEarlier_.append(name);
        out_ << daily::choreTitle(chore) << QStringLiteral(": nothing due, done today") << Qt::endl;
    }
    chores_ = due;
    if (!chores_.isEmpty())
        return true;
    // The Daily To Dos window, which would tell it, is never made.
    if (const QString notice = history::takeRunHistoryNotice(); !notice.isEmpty())
        out_ << oneLine(notice) << Qt::endl;
    finish({RunEnd::Completed}, history::DailyRunEnd::NothingDue,
           QStringLiteral("nothing due today; every chosen chore is done for this game day."));
    return false;
}

bool UnattendedDaily::haveAccount(const account::RememberedAccount& account)
{
    if (!account.username.isEmpty() && !account.password.isEmpty())
        return true;
    const Answer answer = account.username.isEmpty() ? Answer::NotStored : account.passwordAnswer;
    finish({RunEnd::NoAccount}, history::DailyRunEnd::NoAccount, passwordMissingLine(answer),
           passwordMissingReason(answer));
    return false;
}

void UnattendedDaily::loginFinished(account::frmlog2::LoginEnd end)
{
    switch (end) {
    case account::frmlog2::LoginEnd::LoggedIn: runChores(); return;
    case account::frmlog2::LoginEnd::Refused:
        finish({RunEnd::LoginRefused}, history::DailyRunEnd::LoginRefused,
               QStringLiteral("the game site refused the remembered user name or password."),
               QStringLiteral("Login needed"));
        return;
    case account::frmlog2::LoginEnd::SentElsewhere:
        finish({RunEnd::PasswordElsewhere}, history::DailyRunEnd::LoginUnsafe,
               QStringLiteral("the login page would send the password elsewhere; nothing was "
                              "sent and Pawtend did not log in."),
               QStringLiteral("Login page not safe"));
        return;
    case account::frmlog2::LoginEnd::SiteFailed:
        finish({RunEnd::SiteFailed}, history::DailyRunEnd::SiteFailed,
               QStringLiteral("the login did not get through: ") + oneLine(login_->failureText()),
               firstSentence(login_->failureText()));
        return;
    }
}

void UnattendedDaily::runChores()
{
    daily::frmdaily& window = place_.choreWindow();
    window_ = &window;
    window.setStartedBy(startedBy_);
    for (int index = 0; index < daily::ChoreCount; ++index) {
        const auto chore = static_cast<daily::Chore>(index);
        window.setTicked(chore, chores_.contains(chore));
        qCDebug(platform::lcShell) << "chore" << daily::choreName(chore)
                                   << (chores_.contains(chore) ? "runs" : "is left out");
    }
    window.endRunOnRefusedPress();
    // The run's record is what tells how each chore went; the event log's items say less.
    if (const QString notice = history::takeRunHistoryNotice(); !notice.isEmpty())
        out_ << oneLine(notice) << Qt::endl;
    connect(&window, &daily::frmdaily::choreEnded, this,
            [this](const history::ChoreResult& result) {
                if (result.outcome != history::ChoreOutcome::NotChosen)
                    out_ << choreLine(result) << Qt::endl;
            });
    connect(&window, &daily::frmdaily::runEnded, this, &UnattendedDaily::runEnded,
            Qt::SingleShotConnection);
    // The window is never shown: its view works unseen, as the login's does.
    window.XpBs1_Click();
}

void UnattendedDaily::runEnded(daily::frmdaily::RunEnd end, const QString& message,
                               const QString& reason)
{
    // The window has recorded the run and its end.
    const std::optional<history::DailyRunEnd> recorded;
    const QString tally = runTally(choresRun());
    switch (end) {
    case daily::frmdaily::RunEnd::Completed:
        finish({RunEnd::Completed}, recorded,
               QStringLiteral("the Daily To Dos run completed: %1.").arg(tally));
        return;
    // Every chore had its turn; the one whose page did not come may go well in a later run.
    case daily::frmdaily::RunEnd::ChorePageFailed:
        finish({RunEnd::SiteFailed}, recorded,
               QStringLiteral("the Daily To Dos run went through every chore, but the game site "
                              "failed a chore's page: %1.")
                   .arg(tally),
               QStringLiteral("The game site failed a chore's page"));
        return;
    case daily::frmdaily::RunEnd::SiteFailed:
    case daily::frmdaily::RunEnd::LoggedOut:
    case daily::frmdaily::RunEnd::PressRefused:
        finish(
            {end == daily::frmdaily::RunEnd::SiteFailed ? RunEnd::SiteFailed : RunEnd::EndedEarly},
            recorded,
            QStringLiteral("the run ended early: %1 Before it ended: %2.")
                .arg(oneLine(message), tally),
            firstSentence(reason));
        return;
    }
}

void UnattendedDaily::stop(int signal)
{
    const QString name = platform::StopSignals::nameOf(signal);
    finish({RunEnd::Stopped, signal}, history::DailyRunEnd::Stopped,
           QStringLiteral("stopped by %1; the Daily To Dos run was cut short.").arg(name),
           QStringLiteral("Stopped by %1").arg(name));
}

void UnattendedDaily::runTookTooLong()
{
    finish({RunEnd::TookTooLong}, history::DailyRunEnd::TookTooLong,
           QStringLiteral("the run was stopped: it did not end within its limit of %1 s "
                          "(Settings/DailyRunLimitSeconds); the game site was too slow or "
                          "stopped answering.")
               .arg(deadline_.interval() / 1000),
           QStringLiteral("The run did not end in time"));
}

void UnattendedDaily::finish(RunEnding ending, std::optional<history::DailyRunEnd> end,
                             const QString& line, const QString& reason)
{
    if (std::exchange(finished_, true))
        return;
    end_ = ending.end;
    deadline_.stop();
    if (end_ == RunEnd::SiteFailed)
        rememberSiteWait();
    if (end)
        record(*end, line);
    // From the event loop: the run's own handlers, which may have called this, return first.
    QTimer::singleShot(0, this, [this, ending, line, reason] {
        place_.ended(ending, line, notice(line, reason));
    });
}

void UnattendedDaily::record(history::DailyRunEnd end, const QString& line)
{
    if (window_) {
        // Stopped halfway; a run that ended by itself is recorded already.
        if (window_->lastRun().isRunning())
            window_->recordStop(end, line);
        return;
    }
    history::RunHistory& history = history::runHistory();
    QString account = account::session().AccountUser;
    if (account.isEmpty())
        account = account::AccountSettings::rememberedUsername();
    const std::optional<qint64> run = history.beginDailyRun(account, startedBy_);
    if (!run)
        return;
    for (daily::Chore chore : std::as_const(chores_))
        history.recordChore(*run, {daily::choreName(chore), history::ChoreOutcome::NotReached,
                                   std::nullopt, QString(), QString()});
    history.endDailyRun(*run, end, line);
}

QList<history::ChoreResult> UnattendedDaily::choresRun() const
{
    QList<history::ChoreResult> ran;
    if (!window_)
        return ran;
    // Chores the window was not asked to run are not this run's news.
    for (const history::ChoreResult& result : window_->lastRun().results()) {
        if (result.outcome != history::ChoreOutcome::NotChosen)
            ran.append(result);
    }
    return ran;
}

void UnattendedDaily::rememberSiteWait()
{
    // The view whose page failed: the chores' once they run, the login's before.
    std::optional<int> seconds;
    if (window_)
        seconds = window_->WebBrowser1->retryAfterSeconds();
    else if (login_)
        seconds = login_->web->retryAfterSeconds();
    if (seconds)
        sitewait::remember(*seconds);
}

RunNotice UnattendedDaily::notice(const QString& line, const QString& reason) const
{
    const std::optional<RunFailure> failure =
        end_ == RunEnd::Completed ? std::nullopt : std::optional(RunFailure{reason, line});
    return unattendedRunNotice(choresRun(), doneEarlier_, failure);
}

} // namespace unattended

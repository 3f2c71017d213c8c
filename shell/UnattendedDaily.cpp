#include "shell/UnattendedDaily.h"

#include "account/Session.h"
#include "account/frmcheckacc.h"
#include "browser/BrowserView.h"
#include "desktop/NotificationSetting.h"
#include "game/GameServer.h"
#include "history/ProcessHistory.h"
#include "platform/Logging.h"
#include "shell/Program.h"
#include "shell/RunLock.h"
#include "shell/RunNotice.h"
#include "shell/SiteWait.h"

#include <QTimer>
#include <algorithm>
#include <climits>

namespace shell {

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
                                 history::StartedBy startedBy, QTextStream& out, QTextStream& err,
                                 Place place)
    : chores_(std::move(chores))
    , again_(again)
    , startedBy_(startedBy)
    , out_(out)
    , err_(err)
    , place_(place)
    , lock_(runLockPath())
{
    // The running program's signals are its own: a handed-over run is stopped by its caller.
    if (place_ == Place::OwnProcess) {
        stopSignals_ = std::make_unique<platform::StopSignals>();
        connect(stopSignals_.get(), &platform::StopSignals::stopRequested, this,
                &UnattendedDaily::stopRequested);
    }
    deadline_.setSingleShot(true);
    connect(&deadline_, &platform::UiTimer::timeout, this, &UnattendedDaily::runTookTooLong);
}

UnattendedDaily::~UnattendedDaily()
{
    // The player's program goes on: the window made for the run goes with it.
    if (place_ == Place::HandedOver && window_)
        window_->close();
}

void UnattendedDaily::start()
{
    // A handed-over run's lock is held by the process that handed it over.
    if ((place_ == Place::OwnProcess && !takeLock()) || !leaveOutChoresDoneToday())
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
    const account::RememberedAccount account = accountForTheRun();
    // Stopped, or out of time, while the store was asked.
    if (finished_ || !haveAccount(account))
        return;
    account::session().AccountUser = account.username;
    account::session().AccountPassword = account.password;

    qCDebug(platform::lcShell) << "checking the account";
    account::frmcheckacc& check = program().frmcheckacc();
    switch (check.checkaccount(account::frmcheckacc::AccountProof::GreetedName)) {
    case account::frmcheckacc::CheckResult::Abandoned: return; // the program is ending
    case account::frmcheckacc::CheckResult::SiteFailed:
        finish(SiteFailed, history::DailyRunEnd::SiteFailed, check.failureText(),
               firstSentence(check.failureText()));
        return;
    case account::frmcheckacc::CheckResult::UnderWay: // nothing else of the program runs here
        finish(EndedEarly, history::DailyRunEnd::AlreadyRunning,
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
    account::frmlog2& login = program().frmlog2();
    loggingIn_ = true;
    if (place_ == Place::OwnProcess)
        login.setRefusalOpensAccountDialog(false);
    connect(&login, &account::frmlog2::loginFinished, this, &UnattendedDaily::loginFinished,
            Qt::SingleShotConnection);
    login.login();
}

bool UnattendedDaily::takeLock()
{
    const std::optional<RunLockRefusal> refused = takeRunLock(lock_);
    if (refused)
        finish(refused->exitCode,
               refused->exitCode == AlreadyRunning ? history::DailyRunEnd::AlreadyRunning
                                                   : history::DailyRunEnd::NoLockFile,
               refused->line, refused->reason);
    return !refused;
}

account::RememberedAccount UnattendedDaily::accountForTheRun() const
{
    // The player's program has an account of its own once the player gave one: the run is done
    // in its session, as its own runs are.
    const account::Session& session = account::session();
    if (place_ == Place::HandedOver && !session.AccountUser.isEmpty()
        && !session.AccountPassword.isEmpty())
        return {session.AccountUser, session.AccountPassword, Answer::Given, std::nullopt};
    return account::AccountSettings(SecretStoreAnswerLimit).load();
}

bool UnattendedDaily::leaveOutChoresDoneToday()
{
    const QString username =
        place_ == Place::HandedOver && !account::session().AccountUser.isEmpty()
            ? account::session().AccountUser
            : account::AccountSettings::rememberedUsername();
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
    finish(Completed, history::DailyRunEnd::NothingDue,
           QStringLiteral("nothing due today; every chosen chore is done for this game day."));
    return false;
}

bool UnattendedDaily::haveAccount(const account::RememberedAccount& account)
{
    if (!account.username.isEmpty() && !account.password.isEmpty())
        return true;
    const Answer answer = account.username.isEmpty() ? Answer::NotStored : account.passwordAnswer;
    finish(NoAccount, history::DailyRunEnd::NoAccount, passwordMissingLine(answer),
           passwordMissingReason(answer));
    return false;
}

void UnattendedDaily::loginFinished(account::frmlog2::LoginEnd end)
{
    switch (end) {
    case account::frmlog2::LoginEnd::LoggedIn: runChores(); return;
    case account::frmlog2::LoginEnd::Refused:
        finish(LoginRefused, history::DailyRunEnd::LoginRefused,
               QStringLiteral("the game site refused the remembered user name or password."),
               QStringLiteral("Login needed"));
        return;
    case account::frmlog2::LoginEnd::SentElsewhere:
        finish(PasswordElsewhere, history::DailyRunEnd::LoginUnsafe,
               QStringLiteral("the login page would send the password elsewhere; nothing was "
                              "sent and Pawtend did not log in."),
               QStringLiteral("Login page not safe"));
        return;
    case account::frmlog2::LoginEnd::SiteFailed:
        finish(SiteFailed, history::DailyRunEnd::SiteFailed,
               QStringLiteral("the login did not get through: ")
                   + oneLine(program().frmlog2().failureText()),
               firstSentence(program().frmlog2().failureText()));
        return;
    }
}

void UnattendedDaily::runChores()
{
    // The player's own Daily To Dos window, boxes and log, stays as the player left it.
    daily::frmdaily& window =
        place_ == Place::OwnProcess ? program().frmdaily() : *new daily::frmdaily();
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
        finish(Completed, recorded,
               QStringLiteral("the Daily To Dos run completed: %1.").arg(tally));
        return;
    case daily::frmdaily::RunEnd::SiteFailed:
    case daily::frmdaily::RunEnd::LoggedOut:
    case daily::frmdaily::RunEnd::PressRefused:
        finish(end == daily::frmdaily::RunEnd::SiteFailed ? SiteFailed : EndedEarly, recorded,
               QStringLiteral("the run ended early: %1 Before it ended: %2.")
                   .arg(oneLine(message), tally),
               firstSentence(reason));
        return;
    }
}

void UnattendedDaily::stopRequested(int signal)
{
    const QString name = platform::StopSignals::nameOf(signal);
    finish(StoppedBySignal + signal, history::DailyRunEnd::Stopped,
           QStringLiteral("stopped by %1; the Daily To Dos run was cut short.").arg(name),
           QStringLiteral("Stopped by %1").arg(name));
}

void UnattendedDaily::runTookTooLong()
{
    finish(TookTooLong, history::DailyRunEnd::TookTooLong,
           QStringLiteral("the run was stopped: it did not end within its limit of %1 s "
                          "(Settings/DailyRunLimitSeconds); the game site was too slow or "
                          "stopped answering.")
               .arg(deadline_.interval() / 1000),
           QStringLiteral("The run did not end in time"));
}

void UnattendedDaily::finish(int code, std::optional<history::DailyRunEnd> end, const QString& line,
                             const QString& reason)
{
    if (std::exchange(finished_, true))
        return;
    exitCode_ = code;
    deadline_.stop();
    if (code == SiteFailed)
        rememberSiteWait();
    if (end)
        record(*end, line);
    if (place_ == Place::HandedOver) {
        // From the event loop: the run's own handlers, which may have called this, return
        // first.
        QTimer::singleShot(
            0, this, [this, line, reason] { emit ended(exitCode_, line, notice(line, reason)); });
        return;
    }
    // The end is told; a further request to stop may cut the tidying short.
    stopSignals_->stopWatching();
    err_ << QStringLiteral("pawtend: ") << line << Qt::endl;
    // From the event loop: the run's own handlers, which may have called this, return first.
    QTimer::singleShot(0, this, [this, line, reason] {
        const RunNotice told = notice(line, reason);
        desktop::notifyDesktop(desktop::NotificationTopic::UnattendedRun, told.summary, told.body,
                               told.urgency);
        // The program ends right after: the service's answer is waited for, within a limit.
        desktop::flushDesktopNotifications(NotificationAnswerLimitMs);
        program().exit();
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
    else if (loggingIn_)
        seconds = program().frmlog2().web->retryAfterSeconds();
    if (seconds)
        sitewait::remember(*seconds);
}

RunNotice UnattendedDaily::notice(const QString& line, const QString& reason) const
{
    const std::optional<RunFailure> failure =
        exitCode_ == Completed ? std::nullopt : std::optional(RunFailure{reason, line});
    return unattendedRunNotice(choresRun(), doneEarlier_, failure);
}

} // namespace shell

#include "shell/UnattendedDaily.h"

#include "account/Session.h"
#include "account/frmcheckacc.h"
#include "game/GameServer.h"
#include "history/ProcessHistory.h"
#include "platform/Logging.h"
#include "platform/NotificationSetting.h"
#include "shell/Program.h"
#include "shell/RunNotice.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <climits>

namespace shell {

namespace {

QString lockFilePath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    return folder + QStringLiteral("/pawtend-daily.lock");
}

// Why a lock file that no run holds could not be made, in the words of a file error.
QString lockFileFailure(const QLockFile& lock)
{
    if (lock.error() == QLockFile::PermissionError)
        return QStringLiteral("permission denied");
    if (!QFileInfo(lock.fileName()).dir().exists())
        return QStringLiteral("its folder does not exist");
    return QStringLiteral("the file system refused it");
}

// One line for the terminal and the journal: the popup's texts may break lines.
QString oneLine(const QString& text) { return text.simplified(); }

// The first sentence of a message of the site's, for a notification's title.
QString firstSentence(const QString& text)
{
    const QString line = oneLine(text);
    const qsizetype end = line.indexOf(QLatin1Char('.'));
    return end < 0 ? line : line.left(end);
}

using Answer = platform::SecretStore::Answer;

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

UnattendedDaily::UnattendedDaily(QList<daily::Chore> chores, bool again, QTextStream& out,
                                 QTextStream& err)
    : chores_(std::move(chores))
    , again_(again)
    , out_(out)
    , err_(err)
    , lock_(lockFilePath())
{
    // Only a run whose process is gone leaves its lock behind; however long a run lasts, its
    // lock holds.
    lock_.setStaleLockTime(0);
    connect(&stopSignals_, &platform::StopSignals::stopRequested, this,
            &UnattendedDaily::stopRequested);
    deadline_.setSingleShot(true);
    connect(&deadline_, &platform::UiTimer::timeout, this, &UnattendedDaily::runTookTooLong);
}

void UnattendedDaily::start()
{
    deadline_.start(std::min(game::dailyRunLimitSeconds(), INT_MAX / 1000) * 1000);
    if (!takeLock() || !leaveOutChoresDoneToday())
        return;
    const account::RememberedAccount account =
        account::AccountSettings(SecretStoreAnswerLimit).load();
    // Stopped, or out of time, while the store was asked.
    if (finished_ || !haveAccount(account))
        return;
    account::session().AccountUser = account.username;
    account::session().AccountPassword = account.password;

    qCDebug(platform::lcShell) << "checking the account";
    account::frmcheckacc& check = program().frmcheckacc();
    switch (check.checkaccount()) {
    case account::frmcheckacc::CheckResult::Abandoned: return; // the program is ending
    case account::frmcheckacc::CheckResult::SiteFailed:
        finish(SiteFailed, check.failureText(), firstSentence(check.failureText()));
        return;
    case account::frmcheckacc::CheckResult::UnderWay: // nothing else of the program runs here
        finish(EndedEarly, QStringLiteral("another account operation was under way."),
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
    login.setRefusalOpensAccountDialog(false);
    connect(&login, &account::frmlog2::loginFinished, this, &UnattendedDaily::loginFinished,
            Qt::SingleShotConnection);
    login.login();
}

bool UnattendedDaily::takeLock()
{
    if (lock_.tryLock(0))
        return true;
    if (lock_.error() == QLockFile::LockFailedError) {
        finish(AlreadyRunning, QStringLiteral("another Daily To Dos run is in progress."),
               QStringLiteral("Another run is in progress"));
    } else {
        finish(NoLockFile,
               QStringLiteral("cannot create the lock file %1: %2.")
                   .arg(QDir::toNativeSeparators(lock_.fileName()), lockFileFailure(lock_)),
               QStringLiteral("The lock file cannot be created"));
    }
    return false;
}

bool UnattendedDaily::leaveOutChoresDoneToday()
{
    const QString username = account::AccountSettings::rememberedUsername();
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
        out_ << name << QStringLiteral(": nothing due, done today") << Qt::endl;
    }
    chores_ = due;
    if (!chores_.isEmpty())
        return true;
    // The Daily To Dos window, which would tell it, is never made.
    if (const QString notice = history::takeRunHistoryNotice(); !notice.isEmpty())
        out_ << oneLine(notice) << Qt::endl;
    finish(Completed,
           QStringLiteral("nothing due today; every chosen chore is done for this game day."));
    return false;
}

bool UnattendedDaily::haveAccount(const account::RememberedAccount& account)
{
    if (!account.username.isEmpty() && !account.password.isEmpty())
        return true;
    const Answer answer = account.username.isEmpty() ? Answer::NotStored : account.passwordAnswer;
    finish(NoAccount, passwordMissingLine(answer), passwordMissingReason(answer));
    return false;
}

void UnattendedDaily::loginFinished(account::frmlog2::LoginEnd end)
{
    switch (end) {
    case account::frmlog2::LoginEnd::LoggedIn: runChores(); return;
    case account::frmlog2::LoginEnd::Refused:
        finish(LoginRefused,
               QStringLiteral("the game site refused the remembered user name or password."),
               QStringLiteral("Login needed"));
        return;
    case account::frmlog2::LoginEnd::SentElsewhere:
        finish(PasswordElsewhere,
               QStringLiteral("the login page would send the password elsewhere; nothing was "
                              "sent and Pawtend did not log in."),
               QStringLiteral("Login page not safe"));
        return;
    case account::frmlog2::LoginEnd::SiteFailed:
        finish(SiteFailed,
               QStringLiteral("the login did not get through: ")
                   + oneLine(program().frmlog2().failureText()),
               firstSentence(program().frmlog2().failureText()));
        return;
    }
}

void UnattendedDaily::runChores()
{
    daily::frmdaily& window = program().frmdaily();
    window_ = &window;
    window.setAttended(false);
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
        finish(SiteFailed, QStringLiteral("the run ended early: ") + oneLine(message),
               firstSentence(message));
        return;
    case daily::frmdaily::RunEnd::LoggedOut:
    case daily::frmdaily::RunEnd::PressRefused:
        finish(EndedEarly, QStringLiteral("the run ended early: ") + oneLine(message),
               firstSentence(message));
        return;
    }
}

void UnattendedDaily::stopRequested(int signal)
{
    const QString name = platform::StopSignals::nameOf(signal);
    finish(StoppedBySignal + signal,
           QStringLiteral("stopped by %1; the Daily To Dos run was cut short.").arg(name),
           QStringLiteral("Stopped by %1").arg(name));
}

void UnattendedDaily::runTookTooLong()
{
    finish(TookTooLong,
           QStringLiteral("the run was stopped: it did not end within its limit of %1 s "
                          "(Settings/DailyRunLimitSeconds); the game site was too slow or "
                          "stopped answering.")
               .arg(deadline_.interval() / 1000),
           QStringLiteral("The run did not end in time"));
}

void UnattendedDaily::finish(int code, const QString& line, const QString& reason)
{
    if (std::exchange(finished_, true))
        return;
    exitCode_ = code;
    deadline_.stop();
    // The end is told; a further request to stop may cut the tidying short.
    stopSignals_.stopWatching();
    err_ << QStringLiteral("pawtend: ") << line << Qt::endl;
    // From the event loop: the run's own handlers, which may have called this, return first.
    QTimer::singleShot(0, this, [this, line, reason] {
        tellDesktop(line, reason);
        // The program ends right after: the service's answer is waited for, within a limit.
        platform::desktopNotifications().flush(NotificationAnswerLimitMs);
        program().exit();
    });
}

void UnattendedDaily::tellDesktop(const QString& line, const QString& reason)
{
    const QList<history::ChoreResult> results =
        window_ ? window_->lastRun().results() : QList<history::ChoreResult>();
    // Chores the window was not asked to run are not this run's news.
    QList<history::ChoreResult> ran;
    for (const history::ChoreResult& result : results) {
        if (result.outcome != history::ChoreOutcome::NotChosen)
            ran.append(result);
    }
    const std::optional<RunFailure> failure =
        exitCode_ == Completed ? std::nullopt : std::optional(RunFailure{reason, line});
    const RunNotice notice = unattendedRunNotice(ran, doneEarlier_, failure);
    platform::notifyDesktop(platform::DesktopNotifications::Topic::UnattendedRun, notice.summary,
                            notice.body, notice.urgency);
}

} // namespace shell

#include "app/ProgramInstance.h"

#include "app/ExitCodes.h"
#include "daily/ScheduledChores.h"
#include "desktop/NotificationSetting.h"
#include "game/GameServer.h"
#include "platform/BoundedText.h"
#include "platform/FileLock.h"
#include "platform/Logging.h"
#include "platform/RuntimeFolder.h"
#include "platform/StopSignals.h"
#include "unattended/RunLock.h"
#include "unattended/RunNotice.h"
#include "unattended/SiteWait.h"
#include "unattended/UnattendedDaily.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <climits>

namespace app {

namespace instance {

QString ownerLockPath() { return unattended::runtimeFile(QStringLiteral("pawtend.lock")); }
QString socketPath() { return unattended::runtimeFile(QStringLiteral("pawtend.socket")); }

QByteArray messageLine(const QJsonObject& message)
{
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QJsonObject> nextMessage(QLocalSocket& socket)
{
    if (!socket.canReadLine())
        return std::nullopt;
    return QJsonDocument::fromJson(socket.readLine()).object();
}

} // namespace instance

namespace {

using namespace instance;

// How long a windowed start waits while an unattended run, a --daily that found no program
// running, holds the profile: that run's limit, and a minute to end.
int profileWaitLimitMs()
{
    return std::min(game::dailyRunLimitSeconds(), INT_MAX / 2000) * 1000 + 60000;
}

// An unattended end this process tells itself, as a run of its own would: one line on stderr,
// one critical notification.
int tellEnd(int code, const QString& line, const QString& reason)
{
    QTextStream(stderr) << QStringLiteral("pawtend: ") << line << Qt::endl;
    const unattended::RunNotice notice =
        unattended::unattendedRunNotice({}, {}, unattended::RunFailure{reason, line});
    desktop::notifyDesktop(desktop::NotificationTopic::UnattendedRun, notice.summary, notice.body,
                           notice.urgency);
    desktop::flushDesktopNotifications(unattended::UnattendedDaily::NotificationAnswerLimitMs);
    return code;
}

// The longest line of a run's output, and of its end's words, that a caller passes on: the
// program's own are far shorter.
constexpr qsizetype LongestLine = 2000;
constexpr qsizetype LongestSummary = 200;

// A line the running program sent, as this process prints or notifies it: whatever answers on
// the socket, its text reaches the terminal cleaned and bounded as a page's.
QString received(const QJsonObject& message, const char* key, qsizetype longest = LongestLine)
{
    return platform::boundedText(message.value(QLatin1String(key)).toString(), longest);
}

enum class Reached {
    Program,  // the user's own running program answers
    Nobody,   // nothing listens yet
    Stranger, // the socket, or what answers on it, is another user's: nothing is handed to it
};

// The running program's socket, connected when it is the user's own.
Reached reach(QLocalSocket& socket)
{
    if (!platform::foreignFileFault(socketPath()).isEmpty())
        return Reached::Stranger;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(500))
        return Reached::Nobody;
    if (platform::peerIsThisUser(socket.socketDescriptor()))
        return Reached::Program;
    socket.abort();
    return Reached::Stranger;
}

// Another user's process where the running program should answer: no run is handed to it and
// nothing of it is shown.
int tellStranger()
{
    return tellEnd(NoLockFile,
                   QStringLiteral("%1 is held by another user's process, not by a Pawtend of "
                                  "yours; nothing was handed to it. Remove it and run again.")
                       .arg(QDir::toNativeSeparators(socketPath())),
                   QStringLiteral("Another user holds Pawtend's socket"));
}

// The caller's side of a run handed over: the run's lines as they come, its end, and a request
// to stop passed on. Every wait has its limit: the program that took the run may end or hang.
class HandedRunCaller : public QObject {
public:
    HandedRunCaller(QLocalSocket& socket, const CommandLine& options)
        : socket_(socket)
        , options_(options)
    {
    }

    int exec()
    {
        QJsonArray chores;
        for (daily::Chore chore : options_.choresGiven ? options_.chores : daily::scheduledChores())
            chores.append(daily::choreName(chore));
        QJsonObject ask{{"ask", "daily"},
                        {"chores", chores},
                        {"again", options_.again},
                        {"scheduled", options_.scheduled}};
        if (!options_.server.isEmpty())
            ask.insert(QStringLiteral("server"), options_.server);
        socket_.write(messageLine(ask));

        connect(&socket_, &QLocalSocket::readyRead, this, &HandedRunCaller::read);
        connect(&socket_, &QLocalSocket::disconnected, this, &HandedRunCaller::programGone);
        connect(&stopSignals_, &platform::StopSignals::stopRequested, this,
                &HandedRunCaller::stopRequested);
        // The program waits for its own windows to be free for at most a run's limit, then for
        // what is left of a wait the site asked for, then runs within the run's limit.
        deadline_.setSingleShot(true);
        connect(&deadline_, &QTimer::timeout, this, &HandedRunCaller::tookTooLong);
        const auto runLimit = std::chrono::seconds(std::min(game::dailyRunLimitSeconds(), 86400));
        deadline_.start(2 * runLimit + unattended::sitewait::left() + std::chrono::minutes(1));
        read();
        if (!code_)
            loop_.exec();
        return *code_;
    }

private:
    void read()
    {
        while (!code_) {
            const std::optional<QJsonObject> message = nextMessage(socket_);
            if (!message)
                return;
            if (message->contains(QStringLiteral("out"))) {
                QTextStream(stdout) << received(*message, "out") << Qt::endl;
            } else if (message->contains(QStringLiteral("end"))) {
                ended(*message);
            }
        }
    }

    void ended(const QJsonObject& end)
    {
        // Told once: the program lets go of the connection meanwhile.
        finish(end.value(QStringLiteral("end")).toInt());
        QTextStream(stderr) << QStringLiteral("pawtend: ") << received(end, "line") << Qt::endl;
        desktop::notifyDesktop(desktop::NotificationTopic::UnattendedRun,
                               received(end, "summary", LongestSummary), received(end, "body"),
                               static_cast<desktop::NotificationUrgency>(
                                   end.value(QStringLiteral("urgency")).toInt()));
        desktop::flushDesktopNotifications(unattended::UnattendedDaily::NotificationAnswerLimitMs);
    }

    void programGone()
    {
        read(); // what came before the end of the connection
        if (code_)
            return;
        if (stopping_) {
            finish(tellEnd(StoppedBySignal + stopping_, stopLine(), stopReason()));
            return;
        }
        finish(tellEnd(ProgramGone,
                       QStringLiteral("the running Pawtend program that took the run ended before "
                                      "the run did; run again."),
                       QStringLiteral("Pawtend ended during the run")));
    }

    void tookTooLong()
    {
        if (stopping_) {
            finish(tellEnd(StoppedBySignal + stopping_, stopLine(), stopReason()));
            return;
        }
        finish(tellEnd(ProgramGone,
                       QStringLiteral("the running Pawtend program that took the run did not end "
                                      "it within %1 s; run again.")
                           .arg(deadline_.interval() / 1000),
                       QStringLiteral("Pawtend did not end the run")));
    }

    // The program stops the run and tells its end as a run of this process would; should it
    // not within a few seconds, this process tells it alone.
    void stopRequested(int signal)
    {
        if (stopping_)
            return;
        stopping_ = signal;
        stopSignals_.stopWatching();
        socket_.write(messageLine({{"ask", "stop"}, {"signal", signal}}));
        deadline_.start(unattended::UnattendedDaily::NotificationAnswerLimitMs);
    }

    QString stopLine() const
    {
        return QStringLiteral("stopped by %1; the Daily To Dos run was cut short.")
            .arg(platform::StopSignals::nameOf(stopping_));
    }
    QString stopReason() const
    {
        return QStringLiteral("Stopped by %1").arg(platform::StopSignals::nameOf(stopping_));
    }

    void finish(int code)
    {
        code_ = code;
        deadline_.stop();
        loop_.quit();
    }

    QLocalSocket& socket_;
    const CommandLine& options_;
    platform::StopSignals stopSignals_;
    QTimer deadline_;
    QEventLoop loop_;
    int stopping_ = 0;
    std::optional<int> code_;
};

// A --daily while another Pawtend owns the profile. The run lock comes first, as for a run of
// its own: a second run is told so at once. Returns none when the owner went away meanwhile
// and this process owns the profile now.
std::optional<int> handDailyRunOver(const CommandLine& options, platform::FileLock& owner)
{
    platform::FileLock runLock(unattended::runLockPath());
    if (const std::optional<unattended::RunLockRefusal> refused = unattended::takeRunLock(runLock))
        return tellEnd(exitCodeOf({refused->end}), refused->line, refused->reason);
    const QDeadlineTimer limit(ReachLimitMs);
    while (!limit.hasExpired()) {
        if (owner.tryLock() == platform::FileLock::Result::Taken)
            return std::nullopt; // the run lock goes with this function: the run takes it again
        QLocalSocket socket;
        switch (reach(socket)) {
        case Reached::Program:
            qCDebug(platform::lcShell) << "the run is handed to the running program";
            return HandedRunCaller(socket, options).exec();
        case Reached::Stranger: return tellStranger();
        case Reached::Nobody: break;
        }
        QThread::msleep(250);
    }
    return tellEnd(ProgramGone,
                   QStringLiteral("another Pawtend program holds the browser profile and does not "
                                  "answer on %1; run again once it has ended.")
                       .arg(socketPath()),
                   QStringLiteral("Pawtend does not answer"));
}

// Whether the process that holds the profile is a Daily To Dos run of its own (--daily), which
// answers no later start.
bool dailyRunHolds(qint64 holder)
{
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(holder));
    return commandLine.open(QIODevice::ReadOnly)
           && commandLine.readAll().split('\0').contains(QByteArrayLiteral("--daily"));
}

// A program that holds the profile and answers nothing: busy beyond reason, or hung at its end.
// The player started this from a menu as likely as from a terminal, so the desktop is told too.
int tellNotAnswering(const std::optional<qint64>& holder)
{
    const QString who = holder ? QStringLiteral("The running Pawtend (process %1)").arg(*holder)
                               : QStringLiteral("The running Pawtend");
    const QString body =
        who + QStringLiteral(" does not answer; it may hang. End it before starting another one.");
    QTextStream(stderr) << QStringLiteral("pawtend: ") << body << Qt::endl;
    desktop::notifyDesktop(desktop::NotificationTopic::UnattendedRun,
                           QStringLiteral("Pawtend does not answer"), body,
                           desktop::NotificationUrgency::Normal);
    desktop::flushDesktopNotifications(unattended::UnattendedDaily::NotificationAnswerLimitMs);
    return 1;
}

// A Daily To Dos run of its own process has the profile and no windows to show: this start
// says so and goes on as the program once the run has ended (none returned).
std::optional<int> waitForDailyRun(platform::FileLock& owner, const ProfileWaitShown& shown)
{
    QTextStream err(stderr);
    const QString waiting =
        QStringLiteral("a Daily To Dos run has Pawtend's browser profile; Pawtend opens once it "
                       "has ended.");
    err << QStringLiteral("pawtend: ") << waiting << Qt::endl;
    if (shown.begins) {
        shown.begins(QStringLiteral("A Daily To Dos run is under way.\r\nPawtend opens when it "
                                    "ends."));
    } else {
        desktop::notifyDesktop(desktop::NotificationTopic::UnattendedRun,
                               QStringLiteral("Pawtend opens soon"), waiting,
                               desktop::NotificationUrgency::Low);
        desktop::flushDesktopNotifications(unattended::UnattendedDaily::NotificationAnswerLimitMs);
    }
    const auto ended = [&](std::optional<int> code) {
        if (shown.ends)
            shown.ends();
        return code;
    };
    for (const QDeadlineTimer wait(profileWaitLimitMs()); !wait.hasExpired();) {
        if (owner.tryLock() == platform::FileLock::Result::Taken)
            return ended(std::nullopt);
        QEventLoop pause;
        QTimer::singleShot(500, &pause, &QEventLoop::quit);
        pause.exec();
    }
    err << QStringLiteral("pawtend: the browser profile is still in use by another Pawtend; start "
                          "again later.")
        << Qt::endl;
    return ended(1);
}

// A windowed start while another Pawtend owns the profile: the running program is brought
// forward, a Daily To Dos run waited for; a holder that answers nothing is named.
std::optional<int> bringRunningProgramForward(platform::FileLock& owner,
                                              const ProfileWaitShown& shown)
{
    const QDeadlineTimer limit(ReachLimitMs);
    std::optional<qint64> holder;
    while (!limit.hasExpired()) {
        if (owner.tryLock() == platform::FileLock::Result::Taken)
            return std::nullopt;
        QLocalSocket socket;
        const Reached reached = reach(socket);
        if (reached == Reached::Stranger) {
            QTextStream(stderr) << QStringLiteral("pawtend: %1 is held by another user's process; "
                                                  "remove it and start again.")
                                       .arg(QDir::toNativeSeparators(socketPath()))
                                << Qt::endl;
            return 1;
        }
        if (reached == Reached::Program) {
            socket.write(messageLine({{"ask", "show"}}));
            for (QDeadlineTimer answer(ReachLimitMs); !answer.hasExpired();) {
                if (const std::optional<QJsonObject> message = nextMessage(socket))
                    return 0;
                if (!socket.waitForReadyRead(int(answer.remainingTime())))
                    break;
            }
            return tellNotAnswering(platform::FileLock::holderOf(ownerLockPath()));
        }
        holder = platform::FileLock::holderOf(ownerLockPath());
        if (holder && dailyRunHolds(*holder))
            return waitForDailyRun(owner, shown);
        QThread::msleep(250);
    }
    return tellNotAnswering(holder);
}

} // namespace

std::optional<int> ownProfileOrHandOver(const CommandLine& options, const ProfileWaitShown& shown)
{
    const bool daily = options.mode == CommandLine::Mode::Daily;
    if (!daily && options.mode != CommandLine::Mode::Windows)
        return std::nullopt;
    // Without the lock two programs could write one profile: nothing is started.
    const auto refuse = [daily](const unattended::RunLockRefusal& refused) {
        if (daily)
            return tellEnd(exitCodeOf({refused.end}), refused.line, refused.reason);
        QTextStream(stderr) << QStringLiteral("pawtend: ") << refused.line << Qt::endl;
        return 1;
    };
    if (const std::optional<unattended::RunLockRefusal> refused =
            unattended::runtimeFolderRefusal())
        return refuse(*refused);
    // Kept for the process's life: the kernel lets go of it when the process ends.
    static platform::FileLock owner(ownerLockPath());
    const platform::FileLock::Result result = owner.tryLock();
    if (result == platform::FileLock::Result::Taken)
        return std::nullopt;
    if (result != platform::FileLock::Result::HeldElsewhere)
        return refuse(*unattended::lockRefusal(owner, result));
    return daily ? handDailyRunOver(options, owner) : bringRunningProgramForward(owner, shown);
}

} // namespace app

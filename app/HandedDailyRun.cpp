#include "app/HandedDailyRun.h"

#include "account/Session.h"
#include "app/ExitCodes.h"
#include "app/ProgramInstance.h"
#include "daily/DailyChores.h"
#include "daily/frmdaily.h"
#include "game/GameServer.h"
#include "platform/Logging.h"
#include "platform/StopSignals.h"
#include "shell/Form1.h"
#include "shell/Program.h"
#include "unattended/UnattendedDaily.h"

#include <QApplication>
#include <QIODevice>
#include <QJsonArray>
#include <QLocalSocket>

#include <climits>
#include <csignal>
#include <functional>

namespace app {

namespace {

// How often a run waiting for the program looks again.
constexpr int LookAgainMs = 500;

// Hands each whole line written to it to a function.
class LineDevice : public QIODevice {
public:
    explicit LineDevice(std::function<void(const QString&)> line)
        : line_(std::move(line))
    {
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        pending_.append(data, size);
        for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
            line_(QString::fromUtf8(pending_.left(end)));
            pending_.remove(0, end + 1);
        }
        return size;
    }

private:
    std::function<void(const QString&)> line_;
    QByteArray pending_;
};

} // namespace

HandedDailyRun::HandedDailyRun(QLocalSocket* socket, const QJsonObject& request, QObject* parent)
    : QObject(parent)
    , socket_(socket)
    , lines_(std::make_unique<LineDevice>([this](const QString& line) { send({{"out", line}}); }))
    , out_(lines_.get())
{
    socket_->setParent(this);
    connect(socket_, &QLocalSocket::readyRead, this, &HandedDailyRun::read);
    connect(socket_, &QLocalSocket::disconnected, this, &HandedDailyRun::callerGone);
    waitingForTheProgram_.setInterval(LookAgainMs);
    connect(&waitingForTheProgram_, &platform::UiTimer::timeout, this, &HandedDailyRun::tryToStart);
    ask(request);
    read();
}

HandedDailyRun::~HandedDailyRun()
{
    // The player's program goes on: the window made for the run goes with it.
    if (window_)
        window_->close();
}

bool HandedDailyRun::programIsFree()
{
    if (!program().hasForm1() || !program().Form1().isVisible()
        || account::session().operationUnderWay())
        return false;
    const auto windows = QApplication::topLevelWidgets();
    return std::none_of(windows.begin(), windows.end(), [](QWidget* window) {
        const auto* daily = qobject_cast<daily::frmdaily*>(window);
        return daily && daily->lastRun().isRunning();
    });
}

void HandedDailyRun::read()
{
    while (const std::optional<QJsonObject> message = instance::nextMessage(*socket_))
        ask(*message);
}

void HandedDailyRun::ask(const QJsonObject& request)
{
    const QString asked = request.value(QStringLiteral("ask")).toString();
    if (asked == QLatin1String("stop")) {
        const int signal = request.value(QStringLiteral("signal")).toInt(SIGTERM);
        if (run_)
            run_->stop(signal);
        else if (!request_.isEmpty())
            refuse(StoppedBySignal + signal,
                   QStringLiteral("stopped by %1; the Daily To Dos run was cut short.")
                       .arg(platform::StopSignals::nameOf(signal)),
                   QStringLiteral("Stopped by %1").arg(platform::StopSignals::nameOf(signal)));
        return;
    }
    if (asked != QLatin1String("daily") || !request_.isEmpty())
        return;
    request_ = request;
    // The program plays on the site it was started for; a run for another would log its
    // session in elsewhere.
    const QString server = request.value(QStringLiteral("server")).toString();
    if (!server.isEmpty() && server != game::GameServerBase()) {
        refuse(BadArguments,
               QStringLiteral("the running Pawtend program plays on %1, not on %2: run --daily "
                              "without --server, or end the program first.")
                   .arg(game::GameServerBase(), server),
               QStringLiteral("Pawtend plays on another site"));
        return;
    }
    tryToStart();
}

void HandedDailyRun::tryToStart()
{
    if (ended_ || run_)
        return;
    if (!programIsFree()) {
        // The player's start-up, an account operation or a run of the player's own: the run
        // waits its turn, within its limit.
        const int limitMs = std::min(game::dailyRunLimitSeconds(), INT_MAX / 1000) * 1000;
        if (waitedMs_ >= limitMs) {
            refuse(TookTooLong,
                   QStringLiteral("the running Pawtend program stayed busy (starting, checking "
                                  "the account or running the Daily To Dos) for %1 s; the run "
                                  "did not start.")
                       .arg(limitMs / 1000),
                   QStringLiteral("Pawtend stayed busy"));
            return;
        }
        if (!waitingForTheProgram_.isActive())
            waitingForTheProgram_.start();
        waitedMs_ += LookAgainMs;
        return;
    }
    waitingForTheProgram_.stop();
    QList<daily::Chore> chores;
    for (const QJsonValue& name : request_.value(QStringLiteral("chores")).toArray()) {
        if (const std::optional<daily::Chore> chore = daily::choreNamed(name.toString()))
            chores.append(*chore);
    }
    qCDebug(platform::lcShell) << "running a handed-over Daily To Dos run";
    const history::StartedBy startedBy = request_.value(QStringLiteral("scheduled")).toBool()
                                             ? history::StartedBy::Scheduled
                                             : history::StartedBy::ByHand;
    run_ = std::make_unique<unattended::UnattendedDaily>(
        chores, request_.value(QStringLiteral("again")).toBool(), startedBy, out_,
        static_cast<unattended::RunPlace&>(*this));
    run_->start();
}

void HandedDailyRun::send(const QJsonObject& message)
{
    if (socket_->state() == QLocalSocket::ConnectedState)
        socket_->write(instance::messageLine(message));
}

void HandedDailyRun::end(int code, const QString& line, const unattended::RunNotice& notice)
{
    if (std::exchange(ended_, true))
        return;
    waitingForTheProgram_.stop();
    send({{"end", code},
          {"line", line},
          {"summary", notice.summary},
          {"body", notice.body},
          {"urgency", static_cast<int>(notice.urgency)}});
    socket_->flush();
    socket_->disconnectFromServer();
    deleteLater();
}

QString HandedDailyRun::accountUser() const
{
    const QString user = account::session().AccountUser;
    return user.isEmpty() ? account::AccountSettings::rememberedUsername() : user;
}

account::RememberedAccount HandedDailyRun::account(std::chrono::seconds limit) const
{
    // The player's program has an account of its own once the player gave one: the run is done
    // in its session, as its own runs are.
    const account::Session& session = account::session();
    if (!session.AccountUser.isEmpty() && !session.AccountPassword.isEmpty())
        return {session.AccountUser, session.AccountPassword, desktop::SecretStore::Answer::Given,
                std::nullopt};
    return account::AccountSettings(limit).load();
}

daily::frmdaily& HandedDailyRun::choreWindow()
{
    window_ = new daily::frmdaily();
    return *window_;
}

void HandedDailyRun::ended(unattended::RunEnding ending, const QString& line,
                           const unattended::RunNotice& notice)
{
    end(exitCodeOf(ending), line, notice);
}

void HandedDailyRun::refuse(int code, const QString& line, const QString& reason)
{
    end(code, line, unattended::unattendedRunNotice({}, {}, unattended::RunFailure{reason, line}));
}

void HandedDailyRun::callerGone()
{
    // Nobody is left to tell: a run under way stops as the caller's own would on SIGTERM.
    if (run_ && !ended_)
        run_->stop(SIGTERM);
    else if (!ended_) {
        ended_ = true;
        deleteLater();
    }
}

} // namespace app

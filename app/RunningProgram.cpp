#include "app/RunningProgram.h"

#include "account/frmlogin.h"
#include "app/HandedDailyRun.h"
#include "app/ProgramInstance.h"
#include "platform/Logging.h"
#include "platform/RuntimeFolder.h"
#include "shell/Form1.h"
#include "shell/Program.h"
#include "shell/frmSplash.h"

#include <QJsonObject>
#include <QLocalSocket>
#include <QTimer>

namespace app {

namespace {

// A caller that has not said what it wants within this long is let go.
constexpr int FirstRequestLimitMs = 10000;
// The longest request the program reads: a caller sending more is let go at the limit above.
constexpr qint64 RequestBufferBytes = 64 * 1024;

} // namespace

RunningProgram::RunningProgram(QObject* parent)
    : QObject(parent)
{
    // Only the user's own processes may ask anything of the program.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &RunningProgram::takeCaller);
}

bool RunningProgram::listen()
{
    // This process owns the profile: a socket found here is a killed program's leftover.
    QLocalServer::removeServer(instance::socketPath());
    if (server_.listen(instance::socketPath()))
        return true;
    qCWarning(platform::lcShell).noquote()
        << "later starts cannot reach this program:" << server_.errorString();
    return false;
}

void RunningProgram::bringForward()
{
    QWidget* front = nullptr;
    if (program().hasForm1() && program().Form1().isVisible())
        front = &program().Form1();
    else if (program().frmlogin().isVisible())
        front = &program().frmlogin();
    else if (program().frmSplash().isVisible())
        front = &program().frmSplash();
    if (!front)
        return;
    front->raise();
    front->activateWindow();
}

void RunningProgram::takeCaller()
{
    while (QLocalSocket* caller = server_.nextPendingConnection()) {
        // The socket's folder is the user's alone; a caller of another user is let go all the same.
        if (!platform::peerIsThisUser(caller->socketDescriptor())) {
            qCWarning(platform::lcShell) << "a process of another user called; it was let go";
            caller->abort();
            caller->deleteLater();
            continue;
        }
        caller->setReadBufferSize(RequestBufferBytes);
        connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
        auto* patience = new QTimer(caller);
        patience->setSingleShot(true);
        connect(patience, &QTimer::timeout, caller, &QLocalSocket::abort);
        patience->start(FirstRequestLimitMs);
        // The first line says what the caller wants; a run takes the caller over.
        auto answer = [this, caller, patience] {
            const std::optional<QJsonObject> request = instance::nextMessage(*caller);
            if (!request)
                return;
            delete patience;
            caller->disconnect(caller);
            const QString asked = request->value(QStringLiteral("ask")).toString();
            if (asked == QLatin1String("daily")) {
                new HandedDailyRun(caller, *request, this); // goes once the run is told
                return;
            }
            if (asked == QLatin1String("show"))
                bringForward();
            connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
            caller->write(instance::messageLine({{"shown", asked == QLatin1String("show")}}));
            caller->disconnectFromServer();
        };
        connect(caller, &QLocalSocket::readyRead, caller, answer);
        answer();
    }
}

} // namespace app

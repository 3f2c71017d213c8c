#pragma once

#include "platform/UiTimer.h"
#include "unattended/RunNotice.h"
#include "unattended/UnattendedDaily.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextStream>

#include <memory>

class QIODevice;
class QLocalSocket;

namespace daily {
class frmdaily;
}

namespace app {

// A --daily run another process handed to the player's running program: done here, in the
// program's session and views, with its lines and end sent back to the caller, which prints
// and tells them. The run starts once the program is free for it: past its start-up, with no
// account operation and no other Daily To Dos run under way; it waits for that at most a run's
// limit. The caller going away stops the run.
//
// The run takes no lock (the caller holds it), leaves the program's signals and account dialog
// as they are, uses the account the program is logged in with, and works in a Daily To Dos
// window of its own, so that the player's own window, boxes and log, stays as the player left
// it.
class HandedDailyRun : public QObject, private unattended::RunPlace {
    Q_OBJECT
public:
    // request: the caller's first, read already; later ones come on socket, which it owns
    // from now on.
    HandedDailyRun(QLocalSocket* socket, const QJsonObject& request, QObject* parent);
    ~HandedDailyRun() override;

    // Whether a run of the program's own may start now: start-up over, nothing else under way.
    static bool programIsFree();

private:
    void read();
    void ask(const QJsonObject& request);
    void tryToStart();
    void send(const QJsonObject& message);
    void end(int code, const QString& line, const unattended::RunNotice& notice);

    std::optional<unattended::RunLockRefusal> keepOtherRunsOut() override { return std::nullopt; }
    QString accountUser() const override;
    account::RememberedAccount account(std::chrono::seconds limit) const override;
    void loggingIn(account::frmlog2&) override { }
    daily::frmdaily& choreWindow() override;
    void ended(unattended::RunEnding ending, const QString& line,
               const unattended::RunNotice& notice) override;
    // Ends without a run: reason, a few words for the caller's notification.
    void refuse(int code, const QString& line, const QString& reason);
    void callerGone();

    QLocalSocket* socket_;
    QJsonObject request_;
    platform::UiTimer waitingForTheProgram_;
    int waitedMs_ = 0;
    std::unique_ptr<QIODevice> lines_; // the run's stdout lines, each sent as it is written
    QTextStream out_;
    std::unique_ptr<unattended::UnattendedDaily> run_;
    QPointer<daily::frmdaily> window_; // the run's own, once its chores run
    bool ended_ = false;
};

} // namespace app

#pragma once

#include "platform/UiTimer.h"
#include "shell/RunNotice.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextStream>

#include <memory>

class QIODevice;
class QLocalSocket;

namespace shell {

class UnattendedDaily;

// A --daily run another process handed to the player's running program: done here, in the
// program's session and views, with its lines and end sent back to the caller, which prints
// and tells them. The run starts once the program is free for it: past its start-up, with no
// account operation and no other Daily To Dos run under way; it waits for that at most a run's
// limit. The caller going away stops the run.
class HandedDailyRun : public QObject {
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
    void end(int code, const QString& line, const RunNotice& notice);
    // Ends without a run: reason, a few words for the caller's notification.
    void refuse(int code, const QString& line, const QString& reason);
    void callerGone();

    QLocalSocket* socket_;
    QJsonObject request_;
    platform::UiTimer waitingForTheProgram_;
    int waitedMs_ = 0;
    std::unique_ptr<QIODevice> lines_; // the run's stdout lines, each sent as it is written
    QTextStream out_;
    QString unused_; // a handed-over run tells its end through ended, never on err
    QTextStream err_{&unused_};
    std::unique_ptr<UnattendedDaily> run_;
    bool ended_ = false;
};

} // namespace shell

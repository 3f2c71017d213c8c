#pragma once

#include <QLocalServer>
#include <QObject>

namespace app {

// The player's windowed program answering later starts (see ProgramInstance): a windowed start
// brings its bar forward, a --daily has its run done here, in this program's session and
// views, through a HandedDailyRun per caller.
class RunningProgram : public QObject {
    Q_OBJECT
public:
    explicit RunningProgram(QObject* parent = nullptr);

    // Listens on the socket, replacing one a killed program left. Called while this process
    // owns the profile, so nobody else listens there. False, told in the log, when it cannot.
    bool listen();

    // The bar, or while the program starts the splash or the account dialog, to the front.
    static void bringForward();

private:
    void takeCaller();

    QLocalServer server_;
};

} // namespace app

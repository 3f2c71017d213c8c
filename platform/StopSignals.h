#pragma once

#include <QObject>

class QSocketNotifier;

namespace platform {

// Turns the requests to stop that a process receives from outside (SIGTERM from the service
// manager or `kill`, SIGINT from Ctrl+C) into a Qt signal raised from the event loop, so the
// program can end the way it chooses instead of being cut off mid-write.
//
// The signal handler only writes the signal's number into a pipe; everything else happens when
// the event loop reads it. One instance at a time; while it lives the two signals no longer end
// the process by themselves, and once it is gone they do again.
class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

    // From now on the two signals end the process by themselves again, as the default has it:
    // once the program has begun to end, a further request to stop needs no more care.
    void stopWatching();

    // "SIGTERM", "SIGINT": the name a log line gives a signal number.
    static QString nameOf(int signal);

signals:
    // Raised once per signal received, from the event loop.
    void stopRequested(int signal);

private:
    void readPipe();

    int pipe_[2] = {-1, -1}; // the handler writes to [1], the event loop reads [0]
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace platform

#pragma once

#include "platform/UiTimer.h"

#include <QObject>
#include <QString>

namespace tools {

// The pause a tool keeps after a failed load before it asks the site again, so that a site
// that fails is not asked again and again without end (which can get a player's account or
// address blocked). The first failure in a row pauses 1 s, each next one twice as long, up to
// 60 s; the first good page ends the series and the tool goes back to its own pace.
class RetryPause : public QObject {
    Q_OBJECT
public:
    explicit RetryPause(QObject* parent = nullptr);

    // Starts the pause after a failed load and returns its length in seconds; over() follows.
    // A failure reported while a pause runs belongs to it: the pause goes on unchanged.
    int start();
    // Drops a pause still running (the tool was started afresh meanwhile).
    void stop() { timer_.stop(); }
    // A good page: drops a pause still running and ends the series.
    void reset();
    bool isPausing() const { return timer_.isActive(); }

    // What a tool's status line says during a pause of seconds.
    static QString statusText(int seconds);

signals:
    void over();

private:
    platform::UiTimer timer_;
    int pauseSeconds_ = 0; // the pause running or last run
    int nextSeconds_;
};

} // namespace tools

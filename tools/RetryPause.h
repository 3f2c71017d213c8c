#pragma once

#include "browser/BrowserView.h"
#include "platform/UiTimer.h"

#include <QObject>
#include <QString>
#include <optional>

namespace tools {

// How a load failed, as far as the pause after it cares.
struct FailedLoad {
    browser::LoadOutcome outcome;
    // The wait the site asked for with its answer (Retry-After), when the view could read it.
    std::optional<int> retryAfterSeconds;

    // The load the view has just reported.
    static FailedLoad of(const browser::BrowserView& view)
    {
        return {view.loadOutcome(), view.retryAfterSeconds()};
    }
};

// The pause a tool keeps after a failed load before it asks the site again, so that a site
// that fails or pushes back is not asked again and again without end (which can get a
// player's account or address blocked).
//
// A site that fails (no answer, a refusal, trouble at the server): the first failure in a row
// pauses 1 s, each next one twice as long, up to 60 s.
// A site that asks to be left alone: an answer with a Retry-After pauses at least that long;
// a request to slow down (429) that does not say how long pauses 60 s the first time in a
// row, each next one twice as long, up to an hour, since asking again within a minute is what
// such a site would freeze an account for. Neither is ever shorter than the failure series'
// own step, nor longer than an hour.
// The first good page ends both series and the tool goes back to its own pace.
class RetryPause : public QObject {
    Q_OBJECT
public:
    explicit RetryPause(QObject* parent = nullptr);

    // Starts the pause after a failed load and returns its length in seconds; over() follows.
    // A failure reported while a pause runs belongs to it: the pause goes on unchanged, unless
    // the site asks to wait where the running pause was only the program's own, which then
    // starts afresh as the site asks.
    int start(const FailedLoad& load);
    // Drops a pause still running (the tool was started afresh meanwhile), unless the site
    // asked for it (see isSiteWait).
    void stop();
    // A good page: drops a pause still running and ends the series.
    void reset();
    bool isPausing() const { return timer_.isActive(); }
    // Whether the pause running is one the site asked for: the tool may not ask it sooner,
    // even when started again.
    bool isSiteWait() const { return isPausing() && siteAsked_; }

    // What a tool's status line says during the pause started last.
    QString statusText() const;

signals:
    void over();

private:
    platform::UiTimer timer_;
    int pauseSeconds_ = 0;   // the pause running or last run
    bool siteAsked_ = false; // whether the site asked for it
    int nextSeconds_;        // the next step of the failure series
    int nextUntoldSeconds_;  // the next step of the series of untimed requests to slow down
};

} // namespace tools

#include "tools/RetryPause.h"

#include "platform/Logging.h"

#include <algorithm>

namespace tools {

namespace {
constexpr int FirstPauseSeconds = 1;
constexpr int LongestPauseSeconds = 60;
// A site that asks to slow down without saying for how long is left alone for a minute at
// least, then twice as long each time it asks again.
constexpr int FirstUntoldWaitSeconds = 60;
constexpr int LongestWaitSeconds = browser::MaxRetryAfterSeconds;

int doubled(int seconds, int longest) { return std::min(seconds * 2, longest); }
} // namespace

RetryPause::RetryPause(QObject* parent)
    : QObject(parent)
    , nextSeconds_(FirstPauseSeconds)
    , nextUntoldSeconds_(FirstUntoldWaitSeconds)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &platform::UiTimer::timeout, this, &RetryPause::over);
}

int RetryPause::start(const FailedLoad& load)
{
    const bool throttled = load.outcome == browser::LoadOutcome::Throttled;
    const bool siteAsks = throttled || load.retryAfterSeconds.has_value();
    if (isPausing() && (siteAsked_ || !siteAsks))
        return pauseSeconds_;

    int seconds = nextSeconds_;
    nextSeconds_ = doubled(nextSeconds_, LongestPauseSeconds);
    if (load.retryAfterSeconds) {
        seconds = std::max(seconds, *load.retryAfterSeconds);
    } else if (throttled) {
        seconds = std::max(seconds, nextUntoldSeconds_);
        nextUntoldSeconds_ = doubled(nextUntoldSeconds_, LongestWaitSeconds);
    }
    pauseSeconds_ = std::min(seconds, LongestWaitSeconds);
    siteAsked_ = siteAsks;
    qCDebug(platform::lcTools) << (siteAsks ? "the site asks to wait:" : "the site failed:")
                               << "asking again in" << pauseSeconds_ << "s";
    timer_.start(pauseSeconds_ * 1000);
    return pauseSeconds_;
}

void RetryPause::stop()
{
    if (!siteAsked_)
        timer_.stop();
}

void RetryPause::reset()
{
    timer_.stop();
    nextSeconds_ = FirstPauseSeconds;
    nextUntoldSeconds_ = FirstUntoldWaitSeconds;
}

QString RetryPause::statusText() const
{
    return (siteAsked_ ? QStringLiteral("The game site asks to wait, trying again in %1 s")
                       : QStringLiteral("Site not answering, trying again in %1 s"))
        .arg(pauseSeconds_);
}

} // namespace tools

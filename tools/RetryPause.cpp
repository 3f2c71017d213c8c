#include "tools/RetryPause.h"

#include "platform/Logging.h"

#include <algorithm>

namespace tools {

namespace {
constexpr int FirstPauseSeconds = 1;
constexpr int LongestPauseSeconds = 60;
} // namespace

RetryPause::RetryPause(QObject* parent)
    : QObject(parent)
    , nextSeconds_(FirstPauseSeconds)
{
    timer_.setSingleShot(true);
    connect(&timer_, &platform::UiTimer::timeout, this, &RetryPause::over);
}

int RetryPause::start()
{
    if (isPausing())
        return pauseSeconds_;
    pauseSeconds_ = nextSeconds_;
    nextSeconds_ = std::min(pauseSeconds_ * 2, LongestPauseSeconds);
    qCDebug(platform::lcTools) << "the site failed; asking again in" << pauseSeconds_ << "s";
    timer_.start(pauseSeconds_ * 1000);
    return pauseSeconds_;
}

void RetryPause::reset()
{
    timer_.stop();
    nextSeconds_ = FirstPauseSeconds;
}

QString RetryPause::statusText(int seconds)
{
    return QStringLiteral("Site not answering, trying again in %1 s").arg(seconds);
}

} // namespace tools

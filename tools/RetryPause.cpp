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
    const int seconds = nextSeconds_;
    nextSeconds_ = std::min(seconds * 2, LongestPauseSeconds);
    qCDebug(platform::lcTools) << "the site failed; asking again in" << seconds << "s";
    timer_.start(seconds * 1000);
    return seconds;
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

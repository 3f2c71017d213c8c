#include "browser/PageTimeLimit.h"

#include <algorithm>

namespace browser {

namespace {
int timeLimitSeconds = 30;
} // namespace

void setPageTimeLimit(int seconds)
{
    timeLimitSeconds = std::clamp(seconds, 1, MaxPageTimeLimitSeconds);
}

int pageTimeLimitSeconds() { return timeLimitSeconds; }

PageTimeLimit::PageTimeLimit(QObject* parent)
    : QObject(parent)
{
    timer_.setSingleShot(true);
    connect(&timer_, &platform::UiTimer::timeout, this, &PageTimeLimit::expired);
}

void PageTimeLimit::arm() { timer_.start(timeLimitSeconds * 1000); }

void PageTimeLimit::disarm() { timer_.stop(); }

} // namespace browser

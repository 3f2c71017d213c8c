#include "UiTimer.h"

#include <algorithm>

namespace platform {

namespace {
ManualClock* manualClock = nullptr;
}

UiTimer::UiTimer(QObject* parent)
    : QObject(parent)
{
    connect(&timer_, &QTimer::timeout, this, &UiTimer::fire);
}

UiTimer::~UiTimer()
{
    if (manualClock)
        manualClock->remove(this);
}

void UiTimer::setInterval(int ms)
{
    interval_ = std::max(0, ms);
    timer_.setInterval(interval_);
}

void UiTimer::start()
{
    if (manualClock) {
        manualClock->add(this);
        manualActive_ = true;
        manualDueAt_ = manualClock->now() + interval_;
        return;
    }
    timer_.setSingleShot(singleShot_);
    timer_.start(interval_);
}

void UiTimer::start(int ms)
{
    setInterval(ms);
    start();
}

void UiTimer::stop()
{
    manualActive_ = false;
    timer_.stop();
}

bool UiTimer::isActive() const
{
    return manualClock ? manualActive_ : timer_.isActive();
}

void UiTimer::fire()
{
    if (manualClock) {
        if (singleShot_)
            manualActive_ = false;
        else
            manualDueAt_ += std::max(1, interval_); // a zero interval still lets time move on
    }
    emit timeout();
}

ManualClock::ManualClock()
{
    Q_ASSERT(!manualClock);
    manualClock = this;
}

ManualClock::~ManualClock()
{
    for (UiTimer* timer : timers_)
        timer->manualActive_ = false;
    manualClock = nullptr;
}

ManualClock* ManualClock::current()
{
    return manualClock;
}

void ManualClock::add(UiTimer* timer)
{
    if (std::find(timers_.begin(), timers_.end(), timer) == timers_.end())
        timers_.push_back(timer);
}

void ManualClock::remove(UiTimer* timer)
{
    timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end());
}

UiTimer* ManualClock::nextDue(qint64 until) const
{
    UiTimer* next = nullptr;
    for (UiTimer* timer : timers_) {
        if (timer->manualActive_ && timer->manualDueAt_ <= until
            && (!next || timer->manualDueAt_ < next->manualDueAt_))
            next = timer;
    }
    return next;
}

void ManualClock::advance(int ms)
{
    const qint64 until = now_ + ms;
    while (UiTimer* timer = nextDue(until)) {
        now_ = timer->manualDueAt_;
        timer->fire();
    }
    now_ = until;
}

} // namespace platform

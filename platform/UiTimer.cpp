#include "platform/UiTimer.h"

#include <QDeadlineTimer>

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

qint64 UiTimer::now()
{
    return manualClock ? manualClock->now() : QDeadlineTimer::current().deadline();
}

void UiTimer::setInterval(int ms)
{
    interval_ = std::max(0, ms);
    timer_.setInterval(interval_);
}

void UiTimer::start()
{
    realigning_ = false;
    if (manualClock)
        manualClock->add(this);
    if (manualClock || held_) {
        active_ = true;
        dueAt_ = now() + interval_;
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
    active_ = false;
    realigning_ = false;
    timer_.stop();
}

bool UiTimer::isActive() const { return manualClock || held_ ? active_ : timer_.isActive(); }

void UiTimer::hold()
{
    if (held_)
        return;
    if (!manualClock) {
        active_ = timer_.isActive();
        if (active_)
            dueAt_ = now() + std::max(0, timer_.remainingTime());
        realigning_ = false;
        timer_.stop();
    }
    held_ = true;
}

void UiTimer::release()
{
    if (!held_)
        return;
    takeDueTicks();
    held_ = false;
    if (manualClock || !active_)
        return; // the clock fires it from its schedule
    timer_.setSingleShot(true);
    timer_.start(int(std::max<qint64>(0, dueAt_ - now())));
    realigning_ = !singleShot_;
}

qint64 UiTimer::takeDueTicks()
{
    if (!held_ || !active_)
        return 0;
    const qint64 elapsed = now() - dueAt_;
    if (elapsed < 0)
        return 0;
    if (singleShot_) {
        active_ = false;
        return 1;
    }
    const qint64 ticks = 1 + elapsed / step();
    dueAt_ += ticks * step();
    return ticks;
}

void UiTimer::handOverTo(UiTimer& next)
{
    Q_ASSERT(held_ && next.held_);
    if (!active_)
        return;
    if (manualClock)
        manualClock->add(&next);
    next.active_ = true;
    next.dueAt_ = dueAt_;
    stop();
}

void UiTimer::fire()
{
    if (realigning_) {
        // Back on the schedule after a release: from now on every interval.
        realigning_ = false;
        timer_.setSingleShot(false);
        timer_.start(interval_);
    }
    if (manualClock) {
        if (singleShot_)
            active_ = false;
        else
            dueAt_ += step();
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
        timer->active_ = false;
    manualClock = nullptr;
}

ManualClock* ManualClock::current() { return manualClock; }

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
        if (timer->active_ && !timer->held_ && timer->dueAt_ <= until
            && (!next || timer->dueAt_ < next->dueAt_))
            next = timer;
    }
    return next;
}

void ManualClock::advance(int ms)
{
    const qint64 until = now_ + ms;
    while (UiTimer* timer = nextDue(until)) {
        now_ = timer->dueAt_;
        timer->fire();
    }
    now_ = until;
}

} // namespace platform

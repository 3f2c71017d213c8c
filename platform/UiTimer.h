#pragma once

#include <QObject>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace platform {

class ManualClock;

// A user-interface timer. It runs on Qt's timers, unless a ManualClock exists: then the clock's
// owner moves time on by hand, so that tests of timed behaviour neither sleep nor depend on the
// machine's speed.
class UiTimer : public QObject {
    Q_OBJECT
public:
    explicit UiTimer(QObject* parent = nullptr);
    ~UiTimer() override;

    void setInterval(int ms);
    int interval() const { return interval_; }
    void setSingleShot(bool singleShot) { singleShot_ = singleShot; }
    // Qt's timers are coarse by default and may fire up to 5 % early; a wait that a site asked
    // for (Retry-After) must not end before its time, so its timer is made precise.
    void setTimerType(Qt::TimerType type) { timer_.setTimerType(type); }

    // (Re)starts the countdown from now with the current interval.
    void start();
    void start(int ms);
    void stop();
    bool isActive() const;

    // Holding, for a timer that only moves what nobody sees: the timer keeps running on its
    // schedule (it stays active, start() and stop() work as always) but wakes nobody and
    // fires nothing. Its owner takes the ticks that fell due meanwhile whenever it needs what
    // they move, and releases it when that is seen again.
    void hold();
    // Runs on Qt's timers again from the schedule's next tick; ticks that fell due and were not
    // taken are dropped.
    void release();
    bool isHeld() const { return held_; }
    // The number of ticks that have fallen due while held and were not taken yet (a single-shot
    // timer's one tick ends it); the schedule moves on past them.
    qint64 takeDueTicks();
    // Both timers held: next runs on from this timer's schedule (its next tick is this one's),
    // and this one stops. As if this timer's handler had started next at the tick it took last.
    void handOverTo(UiTimer& next);

signals:
    void timeout();

private:
    friend class ManualClock;
    void fire();
    // Test time under a ManualClock, else the steady clock, in milliseconds.
    static qint64 now();
    int step() const { return std::max(1, interval_); } // a zero interval still lets time move on

    QTimer timer_;
    int interval_ = 0;
    bool singleShot_ = false;
    bool held_ = false;
    // The first shot after a release lands on the schedule; the next ones follow the interval.
    bool realigning_ = false;
    // Whether the timer runs and its next tick, while held or under a ManualClock (otherwise
    // Qt's timer keeps them).
    bool active_ = false;
    qint64 dueAt_ = 0;
};

// Test time for every UiTimer while an instance exists (one at a time).
class ManualClock {
public:
    ManualClock();
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    static ManualClock* current();

    // Moves time on by ms, firing each timer that falls due at its own moment, in time order.
    void advance(int ms);
    qint64 now() const { return now_; }

private:
    friend class UiTimer;
    void add(UiTimer* timer);
    void remove(UiTimer* timer);
    UiTimer* nextDue(qint64 until) const;

    qint64 now_ = 0;
    std::vector<UiTimer*> timers_;
};

} // namespace platform

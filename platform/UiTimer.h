#pragma once

#include <QObject>
#include <QTimer>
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

    // (Re)starts the countdown from now with the current interval.
    void start();
    void start(int ms);
    void stop();
    bool isActive() const;

signals:
    void timeout();

private:
    friend class ManualClock;
    void fire();

    QTimer timer_;
    int interval_ = 0;
    bool singleShot_ = false;
    // Only used under a ManualClock.
    bool manualActive_ = false;
    qint64 manualDueAt_ = 0;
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

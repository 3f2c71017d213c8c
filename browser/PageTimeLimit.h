#pragma once

#include "platform/UiTimer.h"

#include <QObject>

namespace browser {

// The longest page time limit: an hour, far beyond any page worth waiting for, and well within
// what a timer's milliseconds can count.
constexpr int MaxPageTimeLimitSeconds = 60 * 60;

// How long a page may take to finish loading before the view gives up on it, for every view.
// The program sets it from its settings at start; 30 seconds until then. Kept from 1 second to
// MaxPageTimeLimitSeconds: a limit of nothing would give up on every page before it could come.
void setPageTimeLimit(int seconds);
int pageTimeLimitSeconds();

// The countdown of one view's page. It is armed whenever a load is asked for or may follow (a
// click), and disarmed when the load finishes either way; running out means no page is coming.
class PageTimeLimit : public QObject {
    Q_OBJECT
public:
    explicit PageTimeLimit(QObject* parent = nullptr);

    // (Re)starts the countdown from now with the time limit now in force.
    void arm();
    void disarm();
    bool isArmed() const { return timer_.isActive(); }

signals:
    void expired();

private:
    platform::UiTimer timer_;
};

} // namespace browser

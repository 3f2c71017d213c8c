#include "platform/Wait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace platform {

namespace {
bool abandoned = false;
}

bool waitUntil(const QObject* guard, const std::function<bool()>& done)
{
    const QPointer<const QObject> alive(guard);
    while (!abandoned && alive) {
        if (done())
            return true;
        // Blocks in the event dispatcher until something arrives; never spins.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return false;
}

void abandonAllWaits()
{
    abandoned = true;
    // Wake a dispatcher that sleeps in a wait so that it sees the flag.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread()))
        dispatcher->wakeUp();
}

bool waitsAbandoned() { return abandoned; }

} // namespace platform

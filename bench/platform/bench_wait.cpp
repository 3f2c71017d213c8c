// What a wait for a page costs the processor: the program's wait, which sleeps between events,
// next to a loop that keeps asking for events without sleeping.

#include "platform/Wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <functional>

namespace {

constexpr int PageWaitMs = 3000;

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

struct Measurement {
    double wallSeconds;
    double cpuSeconds;
};

// Runs one wait for a "page" that arrives after PageWaitMs.
Measurement measure(const std::function<void(const bool& arrived)>& wait)
{
    bool arrived = false;
    QTimer::singleShot(PageWaitMs, Qt::PreciseTimer, [&] { arrived = true; });
    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = processCpuSeconds();
    wait(arrived);
    return {wall.elapsed() / 1000.0, processCpuSeconds() - cpuBefore};
}

void report(const char* name, const Measurement& m)
{
    std::printf("| %-22s | %8.2f s | %8.3f s | %6.1f %% |\n", name, m.wallSeconds, m.cpuSeconds,
                100.0 * m.cpuSeconds / m.wallSeconds);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QObject guard;

    const Measurement sleeping =
        measure([&](const bool& arrived) { platform::waitUntil(&guard, [&] { return arrived; }); });
    const Measurement spinning = measure([](const bool& arrived) {
        while (!arrived)
            QCoreApplication::processEvents();
    });

    std::printf("| wait                   |     wall   |      CPU   | of a core |\n");
    std::printf("|------------------------|------------|------------|----------|\n");
    report("platform::waitUntil", sleeping);
    report("spinning processEvents", spinning);
    std::printf("\ntarget: waitUntil at most 5 %% of one core\n");
    return 0;
}

// The program's CPU use while it idles: logged in, the bar shown, nothing running. Counts the
// program's process and the browser engine's processes below it, counts how often each thread
// woke, and names the timers that tick meanwhile. The popup's activity bar moves on paper while
// the popup is hidden (its timers are held and caught up when it shows), and a button's hover
// timer runs only while the pointer is over that button; what is left to wake is the engine's
// own work.
//
// Needs a display:
//   scripts/test-session build/bench/program/bench_idle [--seconds N] [--settle N]
//   [--opengl-painting]
// --opengl-painting paints the views with Qt Quick's OpenGL renderer instead (to compare);
// --settle is the time left to the engine after the login before measuring (10 s).
// Measures twice: as the program idles, then with the hidden popup's activity bar ticking as
// it did before its timers were held.

#include "LocalProgram.h"
#include "ProcessFamily.h"

#include "browser/EngineCommandLine.h"
#include "shell/Program.h"
#include "shell/frmmsg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr int GiveUpAfterMs = 180000;
constexpr double TargetPercent = 0.2;

// Counts the timer events of the user-interface thread by what receives them: a timer with its
// interval, or an object's own timer by the object's class. Names are made only when asked for:
// the count runs on every event it measures, and must cost next to nothing itself.
class TimerTally : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer) {
            const auto* timer = qobject_cast<QTimer*>(watched);
            ++counts_[{timer ? nullptr : watched->metaObject(), timer ? timer->interval() : 0}];
        }
        return false;
    }
    QMap<QString, int> counts() const
    {
        QMap<QString, int> named;
        for (auto it = counts_.cbegin(); it != counts_.cend(); ++it) {
            const auto [ownerClass, interval] = it.key();
            named[ownerClass ? QString::fromLatin1(ownerClass->className())
                                   + QStringLiteral(" (own timer)")
                             : QStringLiteral("QTimer every %1 ms").arg(interval)] += it.value();
        }
        return named;
    }

private:
    // The class of an object with a timer of its own, or none and a QTimer's interval.
    QHash<std::pair<const QMetaObject*, int>, int> counts_;
};

int intOption(int argc, char* argv[], const char* name, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == name)
            return std::max(1, std::atoi(argv[i + 1]));
    }
    return fallback;
}

QString threadName(pid_t pid, pid_t tid)
{
    QFile comm(QStringLiteral("/proc/%1/task/%2/comm").arg(pid).arg(tid));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed()
                                          : QString();
}

// The threads that used at least 0.01 % of a core or woke at all, busiest first: what is left to
// wake, with how often it woke (the count that does not grow with the machine's load).
void printBusyThreads(const std::vector<bench::ProcessReading>& before,
                      const std::vector<bench::ProcessReading>& after, double wallSeconds)
{
    struct Busy {
        QString name;
        double percent;
        long runs;
    };
    std::vector<Busy> busy;
    for (const bench::ProcessReading& process : after) {
        const auto earlier = std::find_if(before.begin(), before.end(), [&](const auto& reading) {
            return reading.pid == process.pid;
        });
        for (auto it = process.threadCpuSeconds.cbegin(); it != process.threadCpuSeconds.cend();
             ++it) {
            const bool known = earlier != before.end();
            const double percent =
                100.0 * (it.value() - (known ? earlier->threadCpuSeconds.value(it.key()) : 0))
                / wallSeconds;
            const long runs = process.threadRuns.value(it.key())
                              - (known ? earlier->threadRuns.value(it.key()) : 0);
            if (percent >= 0.01 || runs > 0)
                busy.push_back(
                    {process.role + QLatin1Char('/') + threadName(process.pid, it.key())
                         + (it.key() == process.pid ? QStringLiteral(" (main thread)") : QString()),
                     percent, runs});
        }
    }
    std::sort(busy.begin(), busy.end(),
              [](const Busy& a, const Busy& b) { return a.percent > b.percent; });
    std::printf("threads that used at least 0.01 %% of a core or woke:\n");
    for (const Busy& thread : busy)
        std::printf("  %5.2f %%  %5ld runs  %s\n", thread.percent, thread.runs,
                    qPrintable(thread.name));
}

// CPU use of the program's family over a time of idling, by process, and the timers that
// ticked meanwhile. Returns the family's share of one core in percent.
double measureIdle(int seconds)
{
    TimerTally tally;
    qApp->installEventFilter(&tally);
    // The family is found before the measured time; within it only CPU times are read. This
    // thread is the program's user-interface thread: its own count is taken last at the start
    // and first at the end, so that reading the others is not charged to the program, and from
    // its exact clock, since /proc's count of a running thread lags by up to a tick.
    std::vector<bench::ProcessReading> before =
        bench::readCpuOf(bench::readProcessFamily(getpid()));
    before.front().threadCpuSeconds.insert(gettid(), bench::callingThreadCpuSeconds());
    QElapsedTimer wall;
    wall.start();
    bench::runFor(seconds * 1000);
    const double wallSeconds = wall.nsecsElapsed() / 1e9;
    const double ownSeconds = bench::callingThreadCpuSeconds();
    std::vector<bench::ProcessReading> after = bench::readCpuOf(before);
    after.front().threadCpuSeconds.insert(gettid(), ownSeconds);
    qApp->removeEventFilter(&tally);

    std::printf("| %-10s | %8s | %10s |\n", "process", "pid", "of a core");
    std::printf("|------------|----------|------------|\n");
    for (const bench::ProcessReading& process : after)
        std::printf("| %-10s | %8d | %8.2f %% |\n", qPrintable(process.role), int(process.pid),
                    100.0 * bench::cpuSecondsBetween(before, process) / wallSeconds);
    printBusyThreads(before, after, wallSeconds);
    std::printf("runs of the family's threads: %.1f per second\n",
                bench::runsBetween(before, after) / wallSeconds);
    std::printf("timer events on the user-interface thread, per second:\n");
    const QMap<QString, int> timerCounts = tally.counts();
    for (auto it = timerCounts.cbegin(); it != timerCounts.cend(); ++it)
        std::printf("  %7.1f  %s\n", it.value() / wallSeconds, qPrintable(it.key()));
    return 100.0 * bench::cpuSecondsBetween(before, after) / wallSeconds;
}

} // namespace

int main(int argc, char* argv[])
{
    const int seconds = intOption(argc, argv, "--seconds", 20);
    const int settleSeconds = intOption(argc, argv, "--settle", 10);
    bench::paintViews(argc, argv);
    browser::EngineCommandLine commandLine(argc, argv, bench::engineSwitches(false));
    QApplication app(commandLine.argc(), commandLine.argv());
    QTimer::singleShot(GiveUpAfterMs, [] {
        std::fprintf(stderr, "bench_idle: no end after %d s\n", GiveUpAfterMs / 1000);
        std::_Exit(1);
    });

    bench::LocalProgram local;
    if (!local.start() || !local.startUpLoggedIn()) {
        std::fprintf(stderr, "bench_idle: the local game site did not start or the login failed\n");
        return 1;
    }
    // Past the work that follows the last page load (the engine tidies up for a few seconds).
    bench::runFor(settleSeconds * 1000);

    std::printf("Idle with the bar shown, logged in, nothing running, %d s\n", seconds);
    const double percent = measureIdle(seconds);
    std::printf("idle CPU, program and engine together: %.2f %% of one core (target: at most %.1f "
                "%%: %s)\n\n",
                percent, TargetPercent, percent <= TargetPercent ? "met" : "NOT met");

    // As the program idled before: the hidden popup's bar ticking every 50 ms, to compare in
    // the same run, on the same machine load.
    shell::frmmsg& popup = program().frmmsg();
    popup.animate1.release();
    popup.animate2.release();
    std::printf("The same with the hidden popup's activity bar ticking (as before), %d s\n",
                seconds);
    const double tickingPercent = measureIdle(seconds);
    std::printf("idle CPU with the bar ticking while hidden: %.2f %% of one core (the ticks' "
                "share: %.2f %%)\n",
                tickingPercent, tickingPercent - percent);
    program().reset();
    return 0;
}

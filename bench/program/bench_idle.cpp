// The program's CPU use while it idles: logged in, the bar shown, nothing running. Counts the
// program's process and the browser engine's processes below it, and names the timers that
// tick meanwhile. By design only the popup's activity bar keeps moving (hidden or not), and a
// button's hover timer runs only while the pointer is over that button.
//
// Needs a display:
//   scripts/test-session build/bench/program/bench_idle [--seconds N] [--opengl-painting]
// --opengl-painting paints the views with Qt Quick's OpenGL renderer instead (to compare).
// Measures twice: as the program idles, then with the activity bar held still.

#include "LocalProgram.h"
#include "ProcessFamily.h"

#include "platform/EngineCommandLine.h"
#include "shell/Program.h"
#include "shell/frmmsg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QTimer>
#include <QTimerEvent>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr int GiveUpAfterMs = 180000;
constexpr int SettleMs = 10000;
constexpr double TargetPercent = 1.0;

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
            named[ownerClass ? QString::fromLatin1(ownerClass->className()) + QStringLiteral(" (own timer)")
                             : QStringLiteral("QTimer every %1 ms").arg(interval)] += it.value();
        }
        return named;
    }

private:
    // The class of an object with a timer of its own, or none and a QTimer's interval.
    QHash<std::pair<const QMetaObject*, int>, int> counts_;
};

int secondsOption(int argc, char* argv[])
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--seconds")
            return std::max(1, std::atoi(argv[i + 1]));
    }
    return 20;
}

// CPU use of the program's family over a time of idling, by process, and the timers that
// ticked meanwhile. Returns the family's share of one core in percent.
double measureIdle(int seconds)
{
    TimerTally tally;
    qApp->installEventFilter(&tally);
    const std::vector<bench::ProcessReading> before = bench::readProcessFamily(getpid());
    QElapsedTimer wall;
    wall.start();
    bench::runFor(seconds * 1000);
    const double wallSeconds = wall.nsecsElapsed() / 1e9;
    const std::vector<bench::ProcessReading> after = bench::readProcessFamily(getpid());
    qApp->removeEventFilter(&tally);

    std::printf("| %-10s | %8s | %10s |\n", "process", "pid", "of a core");
    std::printf("|------------|----------|------------|\n");
    for (const bench::ProcessReading& process : after)
        std::printf("| %-10s | %8d | %8.2f %% |\n", qPrintable(process.role), int(process.pid),
                    100.0 * bench::cpuSecondsBetween(before, process) / wallSeconds);
    std::printf("timer events on the user-interface thread, per second:\n");
    const QMap<QString, int> timerCounts = tally.counts();
    for (auto it = timerCounts.cbegin(); it != timerCounts.cend(); ++it)
        std::printf("  %7.1f  %s\n", it.value() / wallSeconds, qPrintable(it.key()));
    return 100.0 * bench::cpuSecondsBetween(before, after) / wallSeconds;
}

} // namespace

int main(int argc, char* argv[])
{
    const int seconds = secondsOption(argc, argv);
    bench::paintViews(argc, argv);
    platform::EngineCommandLine commandLine(argc, argv, bench::engineSwitches(false));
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
    bench::runFor(SettleMs);

    std::printf("Idle with the bar shown, logged in, nothing running, %d s\n", seconds);
    const double percent = measureIdle(seconds);
    std::printf("idle CPU, program and engine together: %.2f %% of one core (target: under %.0f %%: %s)\n\n",
                percent, TargetPercent, percent < TargetPercent ? "met" : "NOT met");

    // The same with the popup's activity bar held still, to tell its share from the rest.
    shell::frmmsg& popup = program().frmmsg();
    popup.animate1.stop();
    popup.animate2.stop();
    std::printf("The same with the popup's activity bar held still, %d s\n", seconds);
    const double stillPercent = measureIdle(seconds);
    std::printf("idle CPU without the activity bar: %.2f %% of one core (the bar's share: %.2f %%)\n",
                stillPercent, percent - stillPercent);
    program().reset();
    return 0;
}

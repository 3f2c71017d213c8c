// What reading the run history costs once it holds ten years of daily runs (one a day, eight
// chores each): the terminal's table of the last 14 game days, and the History window's chart of
// the last 30 days with its table of every run. Each figure includes opening the file, with the
// check it gets at every opening, as a new program would; the median of the rounds. The reads
// alone are timed, and then what the program does with them: --history's table printed, the
// window's chart, table model and column widths filled.
//
//   build/bench/account/bench_history [--rounds N]

#include "history/RunHistory.h"
#include "historyview/HistoryCommand.h"
#include "historyview/HistoryWindow.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QBarSet>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int Days = 3650;
constexpr double TargetMs = 100;
const char* const Chores[] = {"bank",    "mediocrity", "omelette",     "excitement",
                              "springs", "shrine",     "fruitmachine", "till"};

// Ten years of runs up to today, each mid-morning game time, each chore a minute apart.
bool recordTenYears()
{
    QDateTime now = QDateTime::currentDateTimeUtc().addDays(-Days);
    history::RunHistory history([&now] { return now; });
    if (!history.open()) {
        std::fprintf(stderr, "bench_history: %s\n", qPrintable(history.notice()));
        return false;
    }
    for (int day = 0; day < Days; ++day, now = now.addDays(1)) {
        const QDateTime start = now;
        const std::optional<qint64> run = history.beginDailyRun(
            QStringLiteral("demo"),
            day % 2 == 0 ? history::StartedBy::Window : history::StartedBy::Scheduled);
        if (!run)
            return false;
        for (const char* chore : Chores) {
            now = now.addSecs(60);
            const bool paid = chore == Chores[0] || chore == Chores[7];
            history.recordChore(*run, {QString::fromLatin1(chore), history::ChoreOutcome::Done,
                                       paid ? std::optional<qint64>(100 + day % 50) : std::nullopt,
                                       QString()});
        }
        history.endDailyRun(*run, history::DailyRunEnd::Completed);
        now = start;
    }
    return true;
}

// The median time of the rounds, in milliseconds; the work returns what it read, so that nothing
// is left out.
double medianMs(int rounds, const std::function<qsizetype()>& work, qsizetype& read)
{
    QList<double> times;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        read = work();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    // The window is filled, never shown: it needs no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption roundsOption(QStringLiteral("rounds"),
                                          QStringLiteral("Rounds of each measurement."),
                                          QStringLiteral("N"), QStringLiteral("21"));
    parser.addOption(roundsOption);
    parser.process(app);
    const int rounds = std::max(1, parser.value(roundsOption).toInt());

    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    QElapsedTimer filling;
    filling.start();
    if (!recordTenYears())
        return 1;
    std::printf("Recorded %d runs of %zu chores, one commit each, in %.1f s\n", Days,
                std::size(Chores), filling.elapsed() / 1000.0);

    qsizetype read = 0;
    const auto opened = [](history::RunHistory& history) {
        if (!history.open())
            std::fprintf(stderr, "bench_history: %s\n", qPrintable(history.notice()));
    };
    const double openMs = medianMs(
        rounds,
        [&] {
            history::RunHistory history;
            opened(history);
            return qsizetype(history.isOpen());
        },
        read);
    const double terminalMs = medianMs(
        rounds,
        [&] {
            history::RunHistory history;
            opened(history);
            return history.dailySummary(history.today().addDays(-13), history.today()).size();
        },
        read);
    const qsizetype terminalDays = read;
    qsizetype choresRead = 0;
    const double windowMs = medianMs(
        rounds,
        [&] {
            history::RunHistory history;
            opened(history);
            const QList<history::GameDaySummary> chart =
                history.dailySummary(history.today().addDays(-29), history.today());
            const QList<history::DailyRunRecord> runs =
                history.dailyRuns(history.today().addDays(-Days), history.today());
            choresRead = 0;
            for (const history::DailyRunRecord& run : runs)
                choresRead += run.chores.size();
            return chart.size() + runs.size();
        },
        read);
    const qsizetype windowRows = read;
    QString printed;
    const double printedMs = medianMs(
        rounds,
        [&] {
            printed.clear();
            QTextStream out(&printed);
            QTextStream err(stderr);
            historyview::printHistory(false, out, err);
            return printed.size();
        },
        read);
    qsizetype shownRuns = 0;
    const double shownMs = medianMs(
        rounds,
        [&] {
            historyview::HistoryWindow window;
            window.load();
            shownRuns = window.runs().rowCount();
            return window.npBars().count();
        },
        read);

    std::printf("Ten years of daily runs, median of %d rounds, each from opening the file\n",
                rounds);
    std::printf("| %-52s | %9s |\n", "", "time");
    std::printf("| %-52s | %6.1f ms |\n", "open and check the file", openMs);
    std::printf("| %-52s | %6.1f ms |\n",
                qPrintable(QStringLiteral("--history: %1 game days").arg(terminalDays)),
                terminalMs);
    std::printf("| %-52s | %6.1f ms |\n",
                qPrintable(QStringLiteral("History window: 30-day chart, %1 runs, %2 chores")
                               .arg(windowRows - 30)
                               .arg(choresRead)),
                windowMs);
    std::printf("| %-52s | %6.1f ms |\n", "pawtend --history: the table printed", printedMs);
    std::printf(
        "| %-52s | %6.1f ms |\n",
        qPrintable(
            QStringLiteral("History window load: chart, %1 runs' model, widths").arg(shownRuns)),
        shownMs);
    std::printf("--history, 14 game days printed: %.1f ms (target: under %.0f ms)\n", printedMs,
                TargetMs);
    std::printf("History window, chart and every run filled: %.1f ms (target: under %.0f ms)\n",
                shownMs, TargetMs);
    return 0;
}

// Lays down weeks of Daily To Dos runs in the player's history (XDG_DATA_HOME) through the
// program's own history, each at its moment on a clock set back, for scripts/screenshots: what a
// player's history looks like after a few weeks, with its quiet days and its failures.
//
//   history_filler DAYS

#include "tests/support/RecordedRuns.h"

#include "game/GameDay.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int days = app.arguments().value(1).toInt();
    if (days <= 0) {
        std::fprintf(stderr, "usage: history_filler DAYS\n");
        return 2;
    }
    using history::ChoreOutcome;
    using history::DailyRunEnd;
    QList<testsupport::RecordedRun> runs;
    for (int daysAgo = days; daysAgo >= 1; --daysAgo) {
        // The computer stays off now and then.
        if (daysAgo % 9 == 4)
            continue;
        testsupport::RecordedRun run;
        run.daysAgo = daysAgo;
        run.hour = 7 + daysAgo % 3;
        run.startedBy = daysAgo % 4 == 0   ? history::StartedBy::Window
                        : daysAgo % 7 == 3 ? history::StartedBy::ByHand
                                           : history::StartedBy::Scheduled;
        const qint64 interest = 1180 + (daysAgo * 37) % 160;
        if (daysAgo % 11 == 6) {
            const QString trouble = QStringLiteral("The game site did not answer.");
            run.end = DailyRunEnd::SiteFailed;
            run.reason = trouble;
            run.chores = {{"bank", ChoreOutcome::Done, interest, {}, {}},
                          {"mediocrity", ChoreOutcome::Failed, {}, {}, trouble}};
            for (const char* after :
                 {"omelette", "excitement", "springs", "shrine", "fruitmachine", "till"})
                run.chores.append({after, ChoreOutcome::NotReached, {}, {}, {}});
            runs.append(run);
            run.hour += 2;
            run.startedBy = history::StartedBy::Window;
            run.end = DailyRunEnd::Completed;
            run.reason.clear();
            run.chores = {{"bank", ChoreOutcome::NothingToDo, {}, {}, "No bank interest"},
                          {"mediocrity", ChoreOutcome::Done, 1000, "1,000 NP", {}}};
            runs.append(run);
            continue;
        }
        run.chores = {
            {"bank", ChoreOutcome::Done, interest, {}, {}},
            {"mediocrity", ChoreOutcome::Done, {}, {}, {}},
            {"omelette", ChoreOutcome::Done, {}, {}, {}},
            {"excitement", ChoreOutcome::NothingToDo, {}, {}, {}},
            {"springs", ChoreOutcome::Done, {}, {}, {}},
            {"shrine", ChoreOutcome::Done, {}, daysAgo % 5 == 0 ? "a Blue Paint Brush" : "", {}},
            {"fruitmachine", ChoreOutcome::Done, {}, daysAgo % 3 == 0 ? "a Lucky Coin" : "", {}},
            {"till",
             daysAgo % 7 == 1 ? ChoreOutcome::Done : ChoreOutcome::NothingToDo,
             daysAgo % 7 == 1 ? std::optional<qint64>(2500 + daysAgo * 10) : std::nullopt,
             {}},
        };
        runs.append(run);
    }
    if (!testsupport::recordRuns(game::gameDay(QDateTime::currentDateTimeUtc()), runs)) {
        std::fprintf(stderr, "history_filler: the history did not take the runs\n");
        return 1;
    }
    std::printf("history_filler: %lld runs over %d game days\n", qlonglong(runs.size()), days);
    return 0;
}

// A second process for tst_runhistory: records Daily To Dos runs into the player's history
// (XDG_DATA_HOME), as the player's windows or a scheduled run would, then ends or waits to be
// killed.
//
//   history_writer ACCOUNT RUNS CHORES [--wait]
//
// Each run records CHORES chores, each bringing its number in NP, and ends completed. With
// --wait the last run is left without an end: the program says "recorded" on standard output
// and waits to be killed (a minute at most).

#include "history/RunHistory.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: history_writer ACCOUNT RUNS CHORES [--wait]\n");
        return 2;
    }
    const QString account = arguments[1];
    const int runs = arguments[2].toInt();
    const int chores = arguments[3].toInt();
    const bool wait = arguments.contains(QStringLiteral("--wait"));

    history::RunHistory history;
    if (!history.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(history.notice()));
        return 1;
    }
    for (int run = 1; run <= runs; ++run) {
        const std::optional<qint64> id =
            history.beginDailyRun(account, history::StartedBy::Scheduled);
        if (!id)
            return 1;
        for (int chore = 1; chore <= chores; ++chore) {
            if (!history.recordChore(*id,
                                     {QStringLiteral("chore%1").arg(chore),
                                      history::ChoreOutcome::Done, chore, QString(), QString()}))
                return 1;
        }
        if (wait && run == runs) {
            std::printf("recorded\n");
            std::fflush(stdout);
            QThread::sleep(60);
            return 3;
        }
        if (!history.endDailyRun(*id, history::DailyRunEnd::Completed))
            return 1;
    }
    return 0;
}

#pragma once

#include "history/RunHistory.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

// The Daily To Dos runs as the history file holds them, read through a connection of the test's
// own, and described one line a chore ("bank done 37 NP", "mediocrity done 50 NP \"50 NP\"",
// "shrine failed (The game site is having trouble.)") so that
// a comparison shows at a glance what differs.
namespace testsupport {

inline QString describe(const history::ChoreResult& result)
{
    QString line = result.chore + QLatin1Char(' ') + history::storedName(result.outcome);
    if (result.np)
        line += QStringLiteral(" %1 NP").arg(*result.np);
    if (!result.prize.isEmpty())
        line += QStringLiteral(" \"%1\"").arg(result.prize);
    if (!result.reason.isEmpty())
        line += QStringLiteral(" (%1)").arg(result.reason.simplified());
    return line;
}

inline QStringList describe(const QList<history::ChoreResult>& results)
{
    QStringList lines;
    for (const history::ChoreResult& result : results)
        lines.append(describe(result));
    return lines;
}

inline QStringList describe(const history::DailyRunRecord& run)
{
    QList<history::ChoreResult> results;
    for (const history::ChoreRecord& chore : run.chores)
        results.append(chore.result);
    return describe(results);
}

// What the history holds around today's game day, oldest first, as one of its readers gives it:
// aroundToday(&history::RunHistory::grabberSessions).
template <class Record>
QList<Record> aroundToday(QList<Record> (history::RunHistory::*read)(QDate, QDate) const)
{
    history::RunHistory history;
    if (!history.open())
        return {};
    const QDate today = history.today();
    return (history.*read)(today.addDays(-1), today.addDays(1));
}

// The runs recorded around today's game day, oldest first.
inline QList<history::DailyRunRecord> recordedRuns()
{
    return aroundToday(&history::RunHistory::dailyRuns);
}

inline history::DailyRunRecord lastRecordedRun()
{
    const QList<history::DailyRunRecord> runs = recordedRuns();
    return runs.isEmpty() ? history::DailyRunRecord{} : runs.last();
}

// Points the player's data folder, where the history lives, at a folder of the test's own for
// as long as it lives.
class OwnDataFolder {
public:
    OwnDataFolder()
        : wasSet_(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
        , before_(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", dir_.path().toLocal8Bit());
    }
    ~OwnDataFolder()
    {
        if (wasSet_)
            qputenv("XDG_DATA_HOME", before_);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    OwnDataFolder(const OwnDataFolder&) = delete;
    OwnDataFolder& operator=(const OwnDataFolder&) = delete;

    QString path() const { return dir_.path(); }

private:
    bool wasSet_;
    QByteArray before_;
    QTemporaryDir dir_;
};

} // namespace testsupport

#pragma once

#include "history/RunHistory.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimeZone>

#include <optional>

namespace testsupport {

// A Daily To Dos run as a test lays it down in the player's history file: on a game day counted
// back from today, started at a game-time hour, its chores a minute apart.
struct RecordedRun {
    int daysAgo = 0;
    int hour = 10; // game time, US Pacific
    std::optional<history::DailyRunEnd> end = history::DailyRunEnd::Completed; // none: cut short
    QList<history::ChoreResult> chores;
    history::StartedBy startedBy = history::StartedBy::Window;
    QString account = QStringLiteral("demo");
    QString reason = {}; // what the player was told of the run's end
};

// A moment of a game day at a whole hour of game time, in UTC.
inline QDateTime atGameTime(QDate day, int hour)
{
    return QDateTime(day, QTime(hour, 0), QTimeZone("America/Los_Angeles")).toUTC();
}

// Records the runs into the history file of the present XDG_DATA_HOME through the program's
// own RunHistory, with a clock set to each moment; false when the history would not open or a
// record was refused.
inline bool recordRuns(QDate today, const QList<RecordedRun>& runs)
{
    QDateTime now;
    history::RunHistory history([&now] { return now; });
    if (!history.open())
        return false;
    for (const RecordedRun& run : runs) {
        now = atGameTime(today.addDays(-run.daysAgo), run.hour);
        const std::optional<qint64> id = history.beginDailyRun(run.account, run.startedBy);
        if (!id)
            return false;
        for (const history::ChoreResult& chore : run.chores) {
            now = now.addSecs(60);
            if (!history.recordChore(*id, chore))
                return false;
        }
        if (run.end && !history.endDailyRun(*id, *run.end, run.reason))
            return false;
    }
    return true;
}

// Writes what no SQLite file holds over the history file at path.
inline bool damageFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(QByteArray(4096, 'x')) == 4096;
}

// Writes over records inside the SQLite file at path, a third of the way in, as a failing disk
// may: the file still opens as a database, and SQLite's check finds dozens of faults in it.
// False when the file is too short to hold records there.
inline bool scrambleRecords(const QString& path)
{
    constexpr qint64 PageSize = 4096;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || file.size() < 8 * PageSize)
        return false;
    const qint64 page = file.size() / PageSize / 3;
    return file.seek(page * PageSize + 100) && file.write(QByteArray(100, '\x07')) == 100;
}

// Marks the SQLite file at path as written by a program that writes a later schema.
inline bool markAsNewer(const QString& path)
{
    const QString name = QStringLiteral("testsupport-newer");
    bool marked = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        marked = db.open() && QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = 9999"));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return marked;
}

} // namespace testsupport

#include "history/HistorySchema.h"

namespace history {

// Moments are milliseconds since 1970 in UTC; a game day is the date "YYYY-MM-DD" in the game's
// time zone, kept with each record since the zone's rules may change after it was written.
// Outcomes and ends are stored by their names (RunHistory.cpp). A run or session without an
// end was cut short (the program was ended, or the player closed the window mid-run).
const QList<SchemaStep>& historySchemaSteps()
{
    static const QList<SchemaStep> steps = {
        {
            QStringLiteral("CREATE TABLE daily_runs ("
                           " id INTEGER PRIMARY KEY,"
                           " account TEXT NOT NULL,"
                           " attended INTEGER NOT NULL,"
                           " started_at INTEGER NOT NULL,"
                           " game_day TEXT NOT NULL,"
                           " ended_at INTEGER,"
                           " ending TEXT)"),
            QStringLiteral("CREATE INDEX daily_runs_by_day ON daily_runs (game_day)"),
            QStringLiteral("CREATE TABLE daily_chores ("
                           " id INTEGER PRIMARY KEY,"
                           " run_id INTEGER NOT NULL REFERENCES daily_runs (id),"
                           " chore TEXT NOT NULL,"
                           " outcome TEXT NOT NULL,"
                           " np INTEGER,"
                           " prize TEXT,"
                           " ended_at INTEGER NOT NULL,"
                           " game_day TEXT NOT NULL)"),
            QStringLiteral("CREATE INDEX daily_chores_by_run ON daily_chores (run_id)"),
            QStringLiteral("CREATE INDEX daily_chores_by_day ON daily_chores (game_day)"),
            QStringLiteral("CREATE TABLE grabber_sessions ("
                           " id INTEGER PRIMARY KEY,"
                           " started_at INTEGER NOT NULL,"
                           " game_day TEXT NOT NULL,"
                           " ended_at INTEGER,"
                           " tree_loads INTEGER NOT NULL DEFAULT 0,"
                           " takes_tried INTEGER NOT NULL DEFAULT 0)"),
            QStringLiteral("CREATE INDEX grabber_sessions_by_day ON grabber_sessions (game_day)"),
            QStringLiteral("CREATE TABLE cheap_searches ("
                           " id INTEGER PRIMARY KEY,"
                           " item TEXT NOT NULL,"
                           " price_limit TEXT NOT NULL,"
                           " started_at INTEGER NOT NULL,"
                           " game_day TEXT NOT NULL,"
                           " ended_at INTEGER,"
                           " searches INTEGER NOT NULL DEFAULT 0,"
                           " found INTEGER)"),
            QStringLiteral("CREATE INDEX cheap_searches_by_day ON cheap_searches (game_day)"),
        },
        {
            // Who started each run: the player in the window, the scheduler, or the player by
            // hand. Runs recorded before say only whether the player watched: the window's are
            // known, the others stay unnamed.
            QStringLiteral("ALTER TABLE daily_runs ADD COLUMN started_by TEXT"),
            QStringLiteral("UPDATE daily_runs SET started_by = 'window' WHERE attended = 1"),
            // What the player was told of a run's end and of each chore not done.
            QStringLiteral("ALTER TABLE daily_runs ADD COLUMN reason TEXT"),
            QStringLiteral("ALTER TABLE daily_chores ADD COLUMN reason TEXT"),
            // A wheel's prize paid in NP ("1,000 NP") counts as the chore's NP; those recorded
            // before it did get their NP from the prize they kept.
            QStringLiteral(
                "UPDATE daily_chores SET np = CAST(REPLACE(SUBSTR(prize, 1, LENGTH(prize) - 3),"
                " ',', '') AS INTEGER)"
                " WHERE np IS NULL AND outcome = 'done' AND prize GLOB '[0-9]* NP'"
                " AND REPLACE(SUBSTR(prize, 1, LENGTH(prize) - 3), ',', '') NOT GLOB '*[^0-9]*'"),
        },
    };
    return steps;
}

} // namespace history

/*
 * Turns what the program does into rows of an SQLite file and turns those rows back into records.
 * Writing calls read the clock, convert their values to stored form and go through insert, which
 * yields a row id, or change, which demands exactly one changed row; both end in query, the one
 * place where statements run. The id from a begin call ties later calls to its row, and these take
 * effect only while the row's ended_at is NULL. Reading calls tolerate a failed query by returning
 * nothing found, and convert stored names, days and moments back through the same helpers and
 * tables.
 */
#include "history/RunHistory.h"

#include "game/GameDay.h"
#include "platform/BoundedText.h"
#include "platform/Logging.h"

#include <QDir>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTimeZone>

#include <array>

namespace history {

namespace {

// Pairs an enumerator with the text stored for it. One table serves both directions, nameIn for
// writing and valueIn for reading, so the two cannot drift apart.
template <typename Enum>
struct Named {
    Enum value;
    const char* name;
};

// Texts already in files are matched against these, so changing one would make older rows
// unreadable. A new enumerator needs an entry here and a higher count in the array's type; without
// an entry nameIn gives a null string, which the outcome column refuses, and the chore's row would
// not be written.
constexpr std::array<Named<ChoreOutcome>, 6> OutcomeNames = {{
    {ChoreOutcome::Done, "done"},
    {ChoreOutcome::NothingToDo, "nothing-to-do"},
    {ChoreOutcome::Refused, "refused"},
    {ChoreOutcome::Failed, "failed"},
    {ChoreOutcome::NotChosen, "not-chosen"},
    {ChoreOutcome::NotReached, "not-reached"},
}};

// A missing entry is less visible here than among the outcomes: the ending column accepts NULL, so
// the run would get an ended_at but no ending, and dailySummary would count it as cut short.
constexpr std::array<Named<DailyRunEnd>, 12> EndNames = {{
    {DailyRunEnd::Completed, "completed"},
    {DailyRunEnd::SiteFailed, "site-failed"},
    {DailyRunEnd::LoggedOut, "logged-out"},
    {DailyRunEnd::PressRefused, "press-refused"},
    {DailyRunEnd::NothingDue, "nothing-due"},
    {DailyRunEnd::NoAccount, "no-account"},
    {DailyRunEnd::LoginRefused, "login-refused"},
    {DailyRunEnd::LoginUnsafe, "login-unsafe"},
    {DailyRunEnd::AlreadyRunning, "already-running"},
    {DailyRunEnd::NoLockFile, "no-lock-file"},
    {DailyRunEnd::TookTooLong, "took-too-long"},
    {DailyRunEnd::Stopped, "stopped"},
}};

// The 'window' text also appears in the schema step that fills started_by for older runs, so the
// two must stay the same for those runs to read back as started from the window.
constexpr std::array<Named<StartedBy>, 3> StartedByNames = {{
    {StartedBy::Window, "window"},
    {StartedBy::Scheduled, "scheduled"},
    {StartedBy::ByHand, "by-hand"},
}};

// A linear search, ample for tables of a dozen entries or fewer. A value that is not in the table
// gives a null string, not an error.
template <typename Enum, std::size_t Count>
QString nameIn(const std::array<Named<Enum>, Count>& names, Enum value)
{
    for (const Named<Enum>& named : names) {
        if (named.value == value)
            return QString::fromLatin1(named.name);
    }
    return QString();
}

// A name no version of this schema writes means the file was written by a program that should
// have raised its version (HistorySchema.h); what it says is left out rather than misread.
template <typename Enum, std::size_t Count>
std::optional<Enum> valueIn(const std::array<Named<Enum>, Count>& names, const QString& name)
{
    for (const Named<Enum>& named : names) {
        if (name == QLatin1String(named.name))
            return named.value;
    }
    // A null name comes from a NULL column, such as the ending of an unfinished run, which is an
    // ordinary case and gives no warning. Any other unmatched text is logged.
    if (!name.isNull())
        qCWarning(platform::lcAccount) << "The run history holds an unknown name:" << name;
    return std::nullopt;
}

// The count is the same whatever time zone the moment is expressed in, so stored moments can be
// compared and sorted as plain integers.
QVariant storedMoment(const QDateTime& moment) { return moment.toMSecsSinceEpoch(); }

QDateTime momentStored(const QVariant& stored)
{
    // NULL has to be caught first: toLongLong would make it 0, and an unfinished run would seem to
    // have ended at the start of 1970 instead of having no end.
    return stored.isNull() ? QDateTime()
                           : QDateTime::fromMSecsSinceEpoch(stored.toLongLong(), QTimeZone::utc());
}

// Year, month and day in fixed widths sort as text in the same order as the days themselves. The
// BETWEEN conditions on game_day depend on this.
QVariant storedDay(QDate day) { return day.toString(Qt::ISODate); }

QDate dayStored(const QVariant& stored)
{
    return QDate::fromString(stored.toString(), Qt::ISODate);
}

// Each row the query gives, as read makes it into a record.
template <typename Read>
auto readAll(std::optional<QSqlQuery> rows, Read read)
{
    // The record type is whatever read returns; decltype does not evaluate its operand, so an
    // empty rows is not dereferenced here. The loop then skips an empty rows, and a failed query
    // gives an empty list.
    QList<decltype(read(*rows))> records;
    while (rows && rows->next())
        records.append(read(*rows));
    return records;
}

// A name or a prize as the history keeps and shows it; never null, for the columns that hold no
// null.
QString keptText(const QString& text)
{
    const QString kept = platform::boundedText(text, StoredTextMaxLength);
    return kept.isNull() ? QString(QLatin1String("")) : kept;
}

// For columns that may hold NULL, such as prize and reason: an empty text is stored as NULL, so
// "nothing was said" has a single form in the file. Columns declared NOT NULL take keptText
// instead.
QVariant storedText(const QString& text)
{
    const QString kept = keptText(text);
    return kept.isEmpty() ? QVariant() : QVariant(kept);
}

} // namespace

QString storedName(ChoreOutcome outcome) { return nameIn(OutcomeNames, outcome); }

QString storedName(DailyRunEnd end) { return nameIn(EndNames, end); }

QString storedName(StartedBy startedBy) { return nameIn(StartedByNames, startedBy); }

RunHistory::RunHistory(Clock clock)
    : clock_(std::move(clock))
{
}

QString RunHistory::filePath()
{
    // The generic data folder does not depend on the application's name, so the program's own
    // folder is added here.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/Pawtend/history.sqlite");
}

// A damaged file that was moved aside still gives true, since a new one is open in its place;
// notice() is then the sign that something happened.
bool RunHistory::open() { return file_.open(filePath()) == HistoryFile::State::Open; }

QDate RunHistory::today() const { return game::gameDay(clock_()); }

// Values are bound by position, so their order must be that of the question marks in the
// statement, including any that stand in the SELECT list before the WHERE. Callers pass data
// through values and not inside the statement text.
std::optional<QSqlQuery> RunHistory::query(const QString& statement,
                                           const QVariantList& values) const
{
    // Comes before database() is called, which may be asked for only while the file is open.
    // Nothing is logged here, so a history that could not be opened does not add a line for each
    // record.
    if (!isOpen())
        return std::nullopt;
    QSqlQuery query(file_.database());
    // Rows are then not cached for going back, which suits the callers here, since they step with
    // next() alone. It has to be set before the statement runs to have effect.
    query.setForwardOnly(true);
    if (query.prepare(statement)) {
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (query.exec())
            return query;
    }
    // Reached when either prepare or exec fails; lastError tells which problem it was. The bound
    // values are not logged, only the statement.
    qCWarning(platform::lcAccount).noquote()
        << "The run history:" << query.lastError().text() << "in" << statement;
    return std::nullopt;
}

// For INSERT statements that add one row: the id returned is the one SQLite gave that row, and
// callers hand it back to the record and end calls.
std::optional<qint64> RunHistory::insert(const QString& statement, const QVariantList& values)
{
    const std::optional<QSqlQuery> done = query(statement, values);
    return done ? std::optional<qint64>(done->lastInsertId().toLongLong()) : std::nullopt;
}

// A statement that runs without error but matches no row gives false as well. That is how a record
// or end call learns that its id is unknown or already ended, without a query beforehand.
bool RunHistory::change(const QString& statement, const QVariantList& values)
{
    const std::optional<QSqlQuery> done = query(statement, values);
    return done && done->numRowsAffected() == 1;
}

std::optional<qint64> RunHistory::beginDailyRun(const QString& account, StartedBy startedBy)
{
    // The clock is read once, so started_at and game_day describe the same moment. Two readings
    // could fall on either side of the change of game day and store a day that contradicts the
    // time.
    const QDateTime now = clock_();
    // A run without an account is recorded too, as one of no name.
    const bool attended = startedBy == StartedBy::Window;
    return insert(QStringLiteral("INSERT INTO daily_runs"
                                 " (account, attended, started_by, started_at, game_day)"
                                 " VALUES (?, ?, ?, ?, ?)"),
                  {keptText(account), attended ? 1 : 0, storedName(startedBy), storedMoment(now),
                   storedDay(game::gameDay(now))});
}

bool RunHistory::recordChore(qint64 run, const ChoreResult& result)
{
    // The chore gets the game day of its own end, which may differ from its run's: a run begun
    // just before the day changes can hold chores of both days. doneChoresOn and dailySummary
    // count chores by this day.
    const QDateTime now = clock_();
    // The run must not have ended: a chore recorded after its end would belong to no run.
    return change(QStringLiteral("INSERT INTO daily_chores"
                                 " (run_id, chore, outcome, np, prize, reason, ended_at, game_day)"
                                 " SELECT id, ?, ?, ?, ?, ?, ?, ? FROM daily_runs"
                                 " WHERE id = ? AND ended_at IS NULL"),
                  {result.chore, storedName(result.outcome),
                   result.np ? QVariant(*result.np) : QVariant(), storedText(result.prize),
                   storedText(result.reason), storedMoment(now), storedDay(game::gameDay(now)),
                   run});
}

bool RunHistory::endDailyRun(qint64 run, DailyRunEnd end, const QString& reason)
{
    // The moment, the ending and the reason are set in one statement, so no reader sees an end
    // without its name. A second call finds ended_at filled, changes no row and returns false, and
    // the first ending stands.
    return change(QStringLiteral("UPDATE daily_runs SET ended_at = ?, ending = ?, reason = ?"
                                 " WHERE id = ? AND ended_at IS NULL"),
                  {storedMoment(clock_()), storedName(end), storedText(reason), run});
}

std::optional<qint64> RunHistory::beginGrabberSession()
{
    const QDateTime now = clock_();
    return insert(
        QStringLiteral("INSERT INTO grabber_sessions (started_at, game_day) VALUES (?, ?)"),
        {storedMoment(now), storedDay(game::gameDay(now))});
}

bool RunHistory::recordTreeLoad(qint64 session)
{
    // SQLite does the addition inside the UPDATE, so no count is read into the program and written
    // back, and an increment made through another connection is not lost.
    return change(QStringLiteral("UPDATE grabber_sessions SET tree_loads = tree_loads + 1"
                                 " WHERE id = ? AND ended_at IS NULL"),
                  {session});
}

bool RunHistory::recordTake(qint64 session)
{
    return change(QStringLiteral("UPDATE grabber_sessions SET takes_tried = takes_tried + 1"
                                 " WHERE id = ? AND ended_at IS NULL"),
                  {session});
}

bool RunHistory::endGrabberSession(qint64 session)
{
    return change(QStringLiteral("UPDATE grabber_sessions SET ended_at = ?"
                                 " WHERE id = ? AND ended_at IS NULL"),
                  {storedMoment(clock_()), session});
}

std::optional<qint64> RunHistory::beginCheapSearch(const QString& item, const QString& priceLimit)
{
    const QDateTime now = clock_();
    return insert(
        QStringLiteral("INSERT INTO cheap_searches (item, price_limit, started_at, game_day)"
                       " VALUES (?, ?, ?, ?)"),
        {keptText(item), keptText(priceLimit), storedMoment(now), storedDay(game::gameDay(now))});
}

bool RunHistory::recordSearch(qint64 search)
{
    return change(QStringLiteral("UPDATE cheap_searches SET searches = searches + 1"
                                 " WHERE id = ? AND ended_at IS NULL"),
                  {search});
}

bool RunHistory::endCheapSearch(qint64 search, bool found)
{
    // found is NULL until this call, so a search cut short differs in the file from one that ended
    // without finding its item, which holds 0.
    return change(QStringLiteral("UPDATE cheap_searches SET ended_at = ?, found = ?"
                                 " WHERE id = ? AND ended_at IS NULL"),
                  {storedMoment(clock_()), found ? 1 : 0, search});
}

// Refused, failed, not chosen and not reached chores are left out, so those remain to be tried.
// When the history is closed or the query fails the set is empty, which reads as nothing done yet.
QSet<QString> RunHistory::doneChoresOn(QDate day, const QString& account) const
{
    QSet<QString> done;
    // The game knows its account names in any letter case.
    std::optional<QSqlQuery> chores =
        query(QStringLiteral("SELECT DISTINCT c.chore FROM daily_chores c"
                             " JOIN daily_runs r ON r.id = c.run_id"
                             " WHERE c.game_day = ? AND r.account = ? COLLATE NOCASE"
                             " AND c.outcome IN (?, ?)"),
              {storedDay(day), keptText(account), storedName(ChoreOutcome::Done),
               storedName(ChoreOutcome::NothingToDo)});
    while (chores && chores->next())
        done.insert(chores->value(0).toString());
    return done;
}

QList<GameDaySummary> RunHistory::dailySummary(QDate first, QDate last) const
{
    QList<GameDaySummary> days;
    // Makes one entry per day in order, so a day's position is its distance from first. When first
    // is later than last, or either is invalid, the list stays empty.
    for (QDate day = first; day.isValid() && day <= last; day = day.addDays(1))
        days.append(GameDaySummary{day, 0, 0, {}, 0});
    // Finds a stored day's entry by counting days from first: with first a Monday, a row for
    // Wednesday gives index 2. The pointers stay valid because days no longer grows from here on.
    const auto summaryOf = [&](const QVariant& stored) -> GameDaySummary* {
        const qint64 index = first.daysTo(dayStored(stored));
        return index >= 0 && index < days.size() ? &days[index] : nullptr;
    };

    // A comparison in SQLite is 1 or 0, so SUM counts the done chores. TOTAL gives 0 where SUM
    // would give NULL for a day whose chores brought no NP. Outcomes done, done and refused with
    // np 1500, NULL and NULL give 2 chores and 1500 NP.
    std::optional<QSqlQuery> chores =
        query(QStringLiteral("SELECT game_day, SUM(outcome = ?), TOTAL(np) FROM daily_chores"
                             " WHERE game_day BETWEEN ? AND ? GROUP BY game_day"),
              {storedName(ChoreOutcome::Done), storedDay(first), storedDay(last)});
    while (chores && chores->next()) {
        if (GameDaySummary* summary = summaryOf(chores->value(0))) {
            summary->choresDone = chores->value(1).toInt();
            summary->npCollected = chores->value(2).toLongLong();
        }
    }
    // Runs count for the day they started, chores for the day they ended, so a day can show chores
    // without a run of its own.
    std::optional<QSqlQuery> runs =
        query(QStringLiteral("SELECT game_day, ending, COUNT(*) FROM daily_runs"
                             " WHERE game_day BETWEEN ? AND ? GROUP BY game_day, ending"),
              {storedDay(first), storedDay(last)});
    while (runs && runs->next()) {
        GameDaySummary* summary = summaryOf(runs->value(0));
        const int count = runs->value(2).toInt();
        if (!summary)
            continue;
        // A run still under way has no ending yet either and is counted here until it ends. A run
        // whose ending is an unknown name is counted in neither place.
        if (runs->value(1).isNull())
            summary->runsCutShort += count;
        else if (const std::optional<DailyRunEnd> end =
                     valueIn(EndNames, runs->value(1).toString()))
            summary->runsEnded[*end] += count;
    }
    return days;
}

QList<DailyRunRecord> RunHistory::dailyRuns(QDate first, QDate last) const
{
    // The range applies to the run's own day; its chores come with it whole, even those that ended
    // in the next game day.
    return runsWithChores(QStringLiteral("r.game_day BETWEEN ? AND ?"),
                          {storedDay(first), storedDay(last)});
}

std::optional<DailyRunRecord> RunHistory::lastEndedDailyRun() const
{
    // Runs that have not ended are passed over. Of two that ended in the same millisecond, the one
    // with the higher id is taken.
    const QList<DailyRunRecord> runs =
        runsWithChores(QStringLiteral("r.id = (SELECT id FROM daily_runs WHERE ended_at IS NOT NULL"
                                      " ORDER BY ended_at DESC, id DESC LIMIT 1)"),
                       {});
    return runs.isEmpty() ? std::nullopt : std::optional(runs.constFirst());
}

// Reads in two queries, first the runs, then the chores of all of them, and joins the two in
// memory. Both get the same condition and values, so the condition must refer to the runs as r and
// stand on its own after WHERE. It becomes part of the SQL text, so callers pass fixed text and
// put data in values.
QList<DailyRunRecord> RunHistory::runsWithChores(const QString& condition,
                                                 const QVariantList& values) const
{
    QList<DailyRunRecord> runs;
    // Holds positions, not pointers, because the list may move its records as it grows.
    QHash<qint64, qsizetype> indexOfRun;
    std::optional<QSqlQuery> found =
        query(QStringLiteral("SELECT r.id, r.account, r.started_by, r.attended, r.started_at,"
                             " r.ended_at, r.ending, r.reason FROM daily_runs r WHERE %1"
                             " ORDER BY r.started_at, r.id")
                  .arg(condition),
              values);
    while (found && found->next()) {
        DailyRunRecord& record = runs.emplace_back();
        record.id = found->value(0).toLongLong();
        record.account = keptText(found->value(1).toString());
        // A run recorded before the history kept who started it says only whether the
        // player watched it.
        record.startedBy =
            found->value(2).isNull()
                ? (found->value(3).toBool() ? std::optional(StartedBy::Window) : std::nullopt)
                : valueIn(StartedByNames, found->value(2).toString());
        record.startedAt = momentStored(found->value(4));
        record.endedAt = momentStored(found->value(5));
        // Empty both for a run without an end and for an ending whose name is unknown; endedAt
        // tells the two apart.
        record.end = valueIn(EndNames, found->value(6).toString());
        record.reason = found->value(7).toString();
        indexOfRun.insert(record.id, runs.size() - 1);
    }
    // Without runs there is nothing to attach chores to, so the second query is spared.
    if (runs.isEmpty())
        return runs;

    // Through the runs' own index, as the runs were found.
    std::optional<QSqlQuery> chores =
        query(QStringLiteral("SELECT c.run_id, c.chore, c.outcome, c.np, c.prize, c.ended_at,"
                             " c.game_day, c.reason FROM daily_chores c"
                             " JOIN daily_runs r ON r.id = c.run_id WHERE %1"
                             " ORDER BY r.game_day, r.id, c.id")
                  .arg(condition),
              values);
    while (chores && chores->next()) {
        const auto index = indexOfRun.constFind(chores->value(0).toLongLong());
        const std::optional<ChoreOutcome> outcome =
            valueIn(OutcomeNames, chores->value(2).toString());
        // Another process may write between the two queries, so a chore can belong to a run that
        // the first one did not return; it is skipped. So is a chore with an unknown outcome, as
        // its record has no way to say "unknown".
        if (index == indexOfRun.cend() || !outcome)
            continue;
        ChoreRecord& chore = runs[*index].chores.emplace_back();
        chore.result.chore = chores->value(1).toString();
        chore.result.outcome = *outcome;
        // NULL leaves np unset, which keeps "no amount known" apart from an amount of 0.
        if (!chores->value(3).isNull())
            chore.result.np = chores->value(3).toLongLong();
        chore.result.prize = keptText(chores->value(4).toString());
        chore.endedAt = momentStored(chores->value(5));
        chore.gameDay = dayStored(chores->value(6));
        chore.result.reason = chores->value(7).toString();
    }
    return runs;
}

QList<GrabberSessionRecord> RunHistory::grabberSessions(QDate first, QDate last) const
{
    // Sessions are chosen by the game day they started in, and one without an end is listed too,
    // with a null endedAt.
    return readAll(query(QStringLiteral("SELECT id, started_at, ended_at, tree_loads, takes_tried"
                                        " FROM grabber_sessions WHERE game_day BETWEEN ? AND ?"
                                        " ORDER BY started_at, id"),
                         {storedDay(first), storedDay(last)}),
                   [](const QSqlQuery& row) {
                       return GrabberSessionRecord{
                           row.value(0).toLongLong(), momentStored(row.value(1)),
                           momentStored(row.value(2)), row.value(3).toInt(), row.value(4).toInt()};
                   });
}

QList<CheapSearchRecord> RunHistory::cheapSearches(QDate first, QDate last) const
{
    return readAll(
        query(QStringLiteral("SELECT id, item, price_limit, started_at, ended_at, searches, found"
                             " FROM cheap_searches WHERE game_day BETWEEN ? AND ?"
                             " ORDER BY started_at, id"),
              {storedDay(first), storedDay(last)}),
        [](const QSqlQuery& row) {
            // The fields follow the order of the SELECT list, and both must change together. A
            // NULL found reads as false, so endedAt is needed to tell a search that was cut short
            // from one that was stopped.
            return CheapSearchRecord{row.value(0).toLongLong(),
                                     keptText(row.value(1).toString()),
                                     keptText(row.value(2).toString()),
                                     momentStored(row.value(3)),
                                     momentStored(row.value(4)),
                                     row.value(5).toInt(),
                                     row.value(6).toBool()};
        });
}

} // namespace history

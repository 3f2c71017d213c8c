#include "history/RunHistory.h"

#include "game/GameDay.h"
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

template <typename Enum>
struct Named {
    Enum value;
    const char* name;
};

constexpr std::array<Named<ChoreOutcome>, 5> OutcomeNames = {{
    {ChoreOutcome::Done, "done"},
    {ChoreOutcome::NothingToDo, "nothing-to-do"},
    {ChoreOutcome::Refused, "refused"},
    {ChoreOutcome::Failed, "failed"},
    {ChoreOutcome::NotChosen, "not-chosen"},
}};

constexpr std::array<Named<DailyRunEnd>, 4> EndNames = {{
    {DailyRunEnd::Completed, "completed"},
    {DailyRunEnd::SiteFailed, "site-failed"},
    {DailyRunEnd::LoggedOut, "logged-out"},
    {DailyRunEnd::PressRefused, "press-refused"},
}};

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
    if (!name.isNull())
        qCWarning(platform::lcAccount) << "The run history holds an unknown name:" << name;
    return std::nullopt;
}

QVariant storedMoment(const QDateTime& moment) { return moment.toMSecsSinceEpoch(); }

QDateTime momentStored(const QVariant& stored)
{
    return stored.isNull() ? QDateTime()
                           : QDateTime::fromMSecsSinceEpoch(stored.toLongLong(), QTimeZone::utc());
}

QVariant storedDay(QDate day) { return day.toString(Qt::ISODate); }

QDate dayStored(const QVariant& stored)
{
    return QDate::fromString(stored.toString(), Qt::ISODate);
}

// Each row the query gives, as read makes it into a record.
template <typename Read>
auto readAll(std::optional<QSqlQuery> rows, Read read)
{
    QList<decltype(read(*rows))> records;
    while (rows && rows->next())
        records.append(read(*rows));
    return records;
}

QVariant storedText(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

} // namespace

QString storedName(ChoreOutcome outcome) { return nameIn(OutcomeNames, outcome); }

QString storedName(DailyRunEnd end) { return nameIn(EndNames, end); }

RunHistory::RunHistory(Clock clock)
    : clock_(std::move(clock))
{
}

QString RunHistory::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/Pawtend/history.sqlite");
}

bool RunHistory::open() { return file_.open(filePath()) == HistoryFile::State::Open; }

QDate RunHistory::today() const { return game::gameDay(clock_()); }

std::optional<QSqlQuery> RunHistory::query(const QString& statement,
                                           const QVariantList& values) const
{
    if (!isOpen())
        return std::nullopt;
    QSqlQuery query(file_.database());
    query.setForwardOnly(true);
    if (query.prepare(statement)) {
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (query.exec())
            return query;
    }
    qCWarning(platform::lcAccount).noquote()
        << "The run history:" << query.lastError().text() << "in" << statement;
    return std::nullopt;
}

std::optional<qint64> RunHistory::insert(const QString& statement, const QVariantList& values)
{
    const std::optional<QSqlQuery> done = query(statement, values);
    return done ? std::optional<qint64>(done->lastInsertId().toLongLong()) : std::nullopt;
}

bool RunHistory::change(const QString& statement, const QVariantList& values)
{
    const std::optional<QSqlQuery> done = query(statement, values);
    return done && done->numRowsAffected() == 1;
}

std::optional<qint64> RunHistory::beginDailyRun(const QString& account, bool attended)
{
    const QDateTime now = clock_();
    // A run without an account is recorded too, as one of no name: the column holds no null.
    const QString name = account.isNull() ? QString(QLatin1String("")) : account;
    return insert(QStringLiteral("INSERT INTO daily_runs (account, attended, started_at, game_day)"
                                 " VALUES (?, ?, ?, ?)"),
                  {name, attended ? 1 : 0, storedMoment(now), storedDay(game::gameDay(now))});
}

bool RunHistory::recordChore(qint64 run, const ChoreResult& result)
{
    const QDateTime now = clock_();
    // The run must not have ended: a chore recorded after its end would belong to no run.
    return change(QStringLiteral("INSERT INTO daily_chores"
                                 " (run_id, chore, outcome, np, prize, ended_at, game_day)"
                                 " SELECT id, ?, ?, ?, ?, ?, ? FROM daily_runs"
                                 " WHERE id = ? AND ended_at IS NULL"),
                  {result.chore, storedName(result.outcome),
                   result.np ? QVariant(*result.np) : QVariant(), storedText(result.prize),
                   storedMoment(now), storedDay(game::gameDay(now)), run});
}

bool RunHistory::endDailyRun(qint64 run, DailyRunEnd end)
{
    return change(QStringLiteral("UPDATE daily_runs SET ended_at = ?, ending = ?"
                                 " WHERE id = ? AND ended_at IS NULL"),
                  {storedMoment(clock_()), storedName(end), run});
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
        {item, priceLimit, storedMoment(now), storedDay(game::gameDay(now))});
}

bool RunHistory::recordSearch(qint64 search)
{
    return change(QStringLiteral("UPDATE cheap_searches SET searches = searches + 1"
                                 " WHERE id = ? AND ended_at IS NULL"),
                  {search});
}

bool RunHistory::endCheapSearch(qint64 search, bool found)
{
    return change(QStringLiteral("UPDATE cheap_searches SET ended_at = ?, found = ?"
                                 " WHERE id = ? AND ended_at IS NULL"),
                  {storedMoment(clock_()), found ? 1 : 0, search});
}

QSet<QString> RunHistory::doneChoresOn(QDate day, const QString& account) const
{
    QSet<QString> done;
    // The game knows its account names in any letter case.
    std::optional<QSqlQuery> chores =
        query(QStringLiteral("SELECT DISTINCT c.chore FROM daily_chores c"
                             " JOIN daily_runs r ON r.id = c.run_id"
                             " WHERE c.game_day = ? AND r.account = ? COLLATE NOCASE"
                             " AND c.outcome IN (?, ?)"),
              {storedDay(day), account, storedName(ChoreOutcome::Done),
               storedName(ChoreOutcome::NothingToDo)});
    while (chores && chores->next())
        done.insert(chores->value(0).toString());
    return done;
}

QList<GameDaySummary> RunHistory::dailySummary(QDate first, QDate last) const
{
    QList<GameDaySummary> days;
    for (QDate day = first; day.isValid() && day <= last; day = day.addDays(1))
        days.append(GameDaySummary{day, 0, 0, {}, 0});
    const auto summaryOf = [&](const QVariant& stored) -> GameDaySummary* {
        const qint64 index = first.daysTo(dayStored(stored));
        return index >= 0 && index < days.size() ? &days[index] : nullptr;
    };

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
    std::optional<QSqlQuery> runs =
        query(QStringLiteral("SELECT game_day, ending, COUNT(*) FROM daily_runs"
                             " WHERE game_day BETWEEN ? AND ? GROUP BY game_day, ending"),
              {storedDay(first), storedDay(last)});
    while (runs && runs->next()) {
        GameDaySummary* summary = summaryOf(runs->value(0));
        const int count = runs->value(2).toInt();
        if (!summary)
            continue;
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
    QList<DailyRunRecord> runs;
    QHash<qint64, qsizetype> indexOfRun;
    std::optional<QSqlQuery> found =
        query(QStringLiteral("SELECT id, account, attended, started_at, ended_at, ending"
                             " FROM daily_runs WHERE game_day BETWEEN ? AND ?"
                             " ORDER BY started_at, id"),
              {storedDay(first), storedDay(last)});
    while (found && found->next()) {
        DailyRunRecord& record = runs.emplace_back();
        record.id = found->value(0).toLongLong();
        record.account = found->value(1).toString();
        record.attended = found->value(2).toBool();
        record.startedAt = momentStored(found->value(3));
        record.endedAt = momentStored(found->value(4));
        record.end = valueIn(EndNames, found->value(5).toString());
        indexOfRun.insert(record.id, runs.size() - 1);
    }
    if (runs.isEmpty())
        return runs;

    std::optional<QSqlQuery> chores = query(
        QStringLiteral("SELECT c.run_id, c.chore, c.outcome, c.np, c.prize, c.ended_at, c.game_day"
                       " FROM daily_chores c JOIN daily_runs r ON r.id = c.run_id"
                       " WHERE r.game_day BETWEEN ? AND ? ORDER BY r.game_day, r.id, c.id"),
        {storedDay(first), storedDay(last)});
    while (chores && chores->next()) {
        const auto index = indexOfRun.constFind(chores->value(0).toLongLong());
        const std::optional<ChoreOutcome> outcome =
            valueIn(OutcomeNames, chores->value(2).toString());
        if (index == indexOfRun.cend() || !outcome)
            continue;
        ChoreRecord& chore = runs[*index].chores.emplace_back();
        chore.result.chore = chores->value(1).toString();
        chore.result.outcome = *outcome;
        if (!chores->value(3).isNull())
            chore.result.np = chores->value(3).toLongLong();
        chore.result.prize = chores->value(4).toString();
        chore.endedAt = momentStored(chores->value(5));
        chore.gameDay = dayStored(chores->value(6));
    }
    return runs;
}

QList<GrabberSessionRecord> RunHistory::grabberSessions(QDate first, QDate last) const
{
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
            return CheapSearchRecord{row.value(0).toLongLong(),  row.value(1).toString(),
                                     row.value(2).toString(),    momentStored(row.value(3)),
                                     momentStored(row.value(4)), row.value(5).toInt(),
                                     row.value(6).toBool()};
        });
}

} // namespace history

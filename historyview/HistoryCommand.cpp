#include "historyview/HistoryCommand.h"

#include "history/ChoreNames.h"
#include "historyview/HistoryWords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>

namespace historyview {

namespace {

constexpr std::array RunEnds = {
    history::DailyRunEnd::Completed,      history::DailyRunEnd::SiteFailed,
    history::DailyRunEnd::LoggedOut,      history::DailyRunEnd::PressRefused,
    history::DailyRunEnd::NothingDue,     history::DailyRunEnd::NoAccount,
    history::DailyRunEnd::LoginRefused,   history::DailyRunEnd::LoginUnsafe,
    history::DailyRunEnd::AlreadyRunning, history::DailyRunEnd::NoLockFile,
    history::DailyRunEnd::TookTooLong,    history::DailyRunEnd::Stopped};

// The JSON key of the runs that never ended, beside the stored names of the ends.
const QString CutShortKey = QStringLiteral("cut-short");

bool hadRuns(const history::GameDaySummary& day)
{
    return day.runsCutShort > 0
           || std::any_of(day.runsEnded.cbegin(), day.runsEnded.cend(),
                          [](int count) { return count > 0; });
}

QJsonObject runsEndedObject(const history::GameDaySummary& day)
{
    QJsonObject runs;
    for (history::DailyRunEnd end : RunEnds)
        runs.insert(history::storedName(end), day.runsEnded.value(end));
    runs.insert(CutShortKey, day.runsCutShort);
    return runs;
}

QJsonValue textOrNull(const QString& text)
{
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

QJsonObject choreObject(const history::ChoreRecord& chore)
{
    return QJsonObject{
        {QStringLiteral("chore"), chore.result.chore},
        {QStringLiteral("name"), history::choreTitle(chore.result.chore)},
        {QStringLiteral("outcome"), history::storedName(chore.result.outcome)},
        {QStringLiteral("np"), chore.result.np ? QJsonValue(*chore.result.np) : QJsonValue()},
        {QStringLiteral("prize"), textOrNull(chore.result.prize)},
        {QStringLiteral("reason"), textOrNull(chore.result.reason)},
    };
}

QJsonObject runObject(const history::DailyRunRecord& run)
{
    QJsonArray chores;
    for (const history::ChoreRecord& chore : run.chores)
        chores.append(choreObject(chore));
    return QJsonObject{
        {QStringLiteral("startedAt"), run.startedAt.toString(Qt::ISODateWithMs)},
        {QStringLiteral("startedBy"),
         run.startedBy ? QJsonValue(history::storedName(*run.startedBy)) : QJsonValue()},
        {QStringLiteral("account"), run.account},
        {QStringLiteral("end"),
         run.end ? QJsonValue(history::storedName(*run.end)) : QJsonValue(CutShortKey)},
        {QStringLiteral("reason"), textOrNull(run.reason)},
        {QStringLiteral("chores"), chores},
    };
}

} // namespace

QString historyTable(const QList<history::GameDaySummary>& days)
{
    const QString row = QStringLiteral("%1  %2  %3  %4\n");
    QString table;
    int withoutRuns = 0;
    for (const history::GameDaySummary& day : days) {
        if (!hadRuns(day)) {
            ++withoutRuns;
            continue;
        }
        table += row.arg(day.day.toString(Qt::ISODate), -10)
                     .arg(day.choresDone, 11)
                     .arg(groupedNp(day.npCollected), 12)
                     .arg(runsEndedWords(day));
    }
    if (!table.isEmpty())
        table.prepend(row.arg(QStringLiteral("Game day"), -10)
                          .arg(QStringLiteral("Chores done"), 11)
                          .arg(QStringLiteral("NP collected"), 12)
                          .arg(QStringLiteral("Runs")));
    if (withoutRuns == days.size())
        table += QStringLiteral("No runs in the last %1 game days.\n").arg(days.size());
    else if (withoutRuns > 0)
        table += withoutRuns == 1
                     ? QStringLiteral("1 other game day had no runs.\n")
                     : QStringLiteral("%1 other game days had no runs.\n").arg(withoutRuns);
    return table;
}

QByteArray historyJson(const QList<history::GameDaySummary>& days,
                       const QList<history::DailyRunRecord>& runs)
{
    QJsonArray runList;
    for (const history::DailyRunRecord& run : runs)
        runList.append(runObject(run));
    QJsonArray list;
    for (const history::GameDaySummary& day : days) {
        list.append(QJsonObject{{QStringLiteral("date"), day.day.toString(Qt::ISODate)},
                                {QStringLiteral("choresDone"), day.choresDone},
                                {QStringLiteral("npCollected"), day.npCollected},
                                {QStringLiteral("runs"), runsEndedObject(day)}});
    }
    return QJsonDocument(
               QJsonObject{{QStringLiteral("days"), list}, {QStringLiteral("dailyRuns"), runList}})
        .toJson(QJsonDocument::Indented);
}

bool printHistory(bool json, QTextStream& out, QTextStream& err,
                  const history::RunHistory::Clock& clock)
{
    history::RunHistory history(clock);
    const HistoryReading reading = openForReading(history);
    // A damaged file's runs are gone from the new one: an empty table would tell a script that
    // nothing ran.
    if (reading.state == HistoryReading::State::Unreadable
        || reading.state == HistoryReading::State::Damaged) {
        err << QStringLiteral("pawtend: the run history cannot be read. ") << reading.words
            << Qt::endl;
        return false;
    }
    const QDate today = history.today();
    const QDate first = today.addDays(1 - HistoryCommandDays);
    const QList<history::GameDaySummary> days = history.dailySummary(first, today);
    if (json) {
        out << historyJson(days, history.dailyRuns(first, today));
    } else {
        out << historyTable(days);
        if (reading.state == HistoryReading::State::NoneYet)
            out << reading.words << '\n';
    }
    out.flush();
    return true;
}

} // namespace historyview

#include "historyview/HistoryCommand.h"

#include "historyview/HistoryWords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>

namespace historyview {

namespace {

constexpr std::array RunEnds = {history::DailyRunEnd::Completed, history::DailyRunEnd::SiteFailed,
                                history::DailyRunEnd::LoggedOut,
                                history::DailyRunEnd::PressRefused};

// The JSON key of the runs that never ended, beside the stored names of the ends.
const QString CutShortKey = QStringLiteral("cut-short");

QJsonObject runsEndedObject(const history::GameDaySummary& day)
{
    QJsonObject runs;
    for (history::DailyRunEnd end : RunEnds)
        runs.insert(history::storedName(end), day.runsEnded.value(end));
    runs.insert(CutShortKey, day.runsCutShort);
    return runs;
}

} // namespace

QString historyTable(const QList<history::GameDaySummary>& days)
{
    const QString row = QStringLiteral("%1  %2  %3  %4\n");
    QString table = row.arg(QStringLiteral("Game day"), -10)
                        .arg(QStringLiteral("Chores done"), 11)
                        .arg(QStringLiteral("NP collected"), 12)
                        .arg(QStringLiteral("Runs"));
    for (const history::GameDaySummary& day : days) {
        table += row.arg(day.day.toString(Qt::ISODate), -10)
                     .arg(day.choresDone, 11)
                     .arg(groupedNp(day.npCollected), 12)
                     .arg(runsEndedWords(day));
    }
    return table;
}

QByteArray historyJson(const QList<history::GameDaySummary>& days)
{
    QJsonArray list;
    for (const history::GameDaySummary& day : days) {
        list.append(QJsonObject{{QStringLiteral("date"), day.day.toString(Qt::ISODate)},
                                {QStringLiteral("choresDone"), day.choresDone},
                                {QStringLiteral("npCollected"), day.npCollected},
                                {QStringLiteral("runs"), runsEndedObject(day)}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("days"), list}})
        .toJson(QJsonDocument::Indented);
}

int printHistory(bool json, QTextStream& out, QTextStream& err,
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
        return HistoryUnreadableExitCode;
    }
    const QDate today = history.today();
    const QList<history::GameDaySummary> days =
        history.dailySummary(today.addDays(1 - HistoryCommandDays), today);
    if (json) {
        out << historyJson(days);
    } else {
        out << historyTable(days);
        if (reading.state == HistoryReading::State::NoneYet)
            out << reading.words << '\n';
    }
    out.flush();
    return 0;
}

} // namespace historyview

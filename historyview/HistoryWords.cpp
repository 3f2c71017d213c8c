#include "historyview/HistoryWords.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

namespace historyview {

QString groupedNp(qint64 np)
{
    // The game's own grouping, whatever the player's locale says.
    static const QLocale gameLocale(QLocale::English, QLocale::UnitedStates);
    return gameLocale.toString(np);
}

QString runEndWords(const std::optional<history::DailyRunEnd>& end)
{
    if (!end)
        return QStringLiteral("cut short");
    switch (*end) {
    case history::DailyRunEnd::Completed: return QStringLiteral("completed");
    case history::DailyRunEnd::SiteFailed: return QStringLiteral("site failed");
    case history::DailyRunEnd::LoggedOut: return QStringLiteral("logged out");
    case history::DailyRunEnd::PressRefused: return QStringLiteral("press refused");
    case history::DailyRunEnd::NothingDue: return QStringLiteral("nothing due");
    case history::DailyRunEnd::NoAccount: return QStringLiteral("no account");
    case history::DailyRunEnd::LoginRefused: return QStringLiteral("login refused");
    case history::DailyRunEnd::LoginUnsafe: return QStringLiteral("login page unsafe");
    case history::DailyRunEnd::AlreadyRunning: return QStringLiteral("already running");
    case history::DailyRunEnd::NoLockFile: return QStringLiteral("no lock file");
    case history::DailyRunEnd::TookTooLong: return QStringLiteral("took too long");
    case history::DailyRunEnd::Stopped: return QStringLiteral("stopped");
    }
    return QString();
}

QString runsEndedWords(const history::GameDaySummary& day)
{
    QStringList parts;
    for (auto ended = day.runsEnded.cbegin(); ended != day.runsEnded.cend(); ++ended) {
        if (ended.value() > 0)
            parts.append(QStringLiteral("%1 %2").arg(ended.value()).arg(runEndWords(ended.key())));
    }
    if (day.runsCutShort > 0)
        parts.append(QStringLiteral("%1 %2").arg(day.runsCutShort).arg(runEndWords(std::nullopt)));
    return parts.isEmpty() ? QStringLiteral("no runs") : parts.join(QStringLiteral(", "));
}

QString choreOutcomeWords(history::ChoreOutcome outcome)
{
    switch (outcome) {
    case history::ChoreOutcome::Done: return QStringLiteral("done");
    case history::ChoreOutcome::NothingToDo: return QStringLiteral("nothing to do");
    case history::ChoreOutcome::Refused: return QStringLiteral("refused");
    case history::ChoreOutcome::Failed: return QStringLiteral("failed");
    case history::ChoreOutcome::NotChosen: return QStringLiteral("not chosen");
    case history::ChoreOutcome::NotReached: return QStringLiteral("not reached");
    }
    return QString();
}

QString startedByWords(const std::optional<history::StartedBy>& startedBy)
{
    if (!startedBy)
        return QStringLiteral("unattended");
    switch (*startedBy) {
    case history::StartedBy::Window: return QStringLiteral("window");
    case history::StartedBy::Scheduled: return QStringLiteral("scheduled");
    case history::StartedBy::ByHand: return QStringLiteral("by hand");
    }
    return QString();
}

HistoryReading openForReading(history::RunHistory& history)
{
    const QString path = history::RunHistory::filePath();
    // Reading must not leave an empty file behind where the player has never run anything.
    if (!QFileInfo::exists(path))
        return {HistoryReading::State::NoneYet,
                QStringLiteral("No runs recorded yet: the history (%1) starts with the first "
                               "Daily To Dos run.")
                    .arg(QDir::toNativeSeparators(path))};
    if (!history.open())
        return {HistoryReading::State::Unreadable, history.notice()};
    if (!history.notice().isEmpty())
        return {HistoryReading::State::Damaged, history.notice()};
    return {HistoryReading::State::Open, QString()};
}

} // namespace historyview

#include "unattended/RunNotice.h"

#include "history/ChoreNames.h"
#include "historyview/HistoryWords.h"

namespace unattended {

namespace {

using history::ChoreOutcome;
using Urgency = desktop::NotificationUrgency;

QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QStringList titles(const QStringList& storedNames)
{
    QStringList named;
    for (const QString& name : storedNames)
        named.append(history::choreTitle(name));
    return named;
}

// Those of the results that came to outcome, by the window's names.
QStringList choresThatCameTo(const QList<history::ChoreResult>& results, ChoreOutcome outcome)
{
    QStringList chores;
    for (const history::ChoreResult& result : results) {
        if (result.outcome == outcome)
            chores.append(result.chore);
    }
    return titles(chores);
}

// One line for each outcome other than done that some chore came to: "Refused: Coltzan's
// Shrine".
QStringList otherOutcomes(const QList<history::ChoreResult>& results,
                          std::initializer_list<ChoreOutcome> outcomes)
{
    QStringList lines;
    for (ChoreOutcome outcome : outcomes) {
        const QStringList chores = choresThatCameTo(results, outcome);
        if (!chores.isEmpty())
            lines.append(capitalised(historyview::choreOutcomeWords(outcome)) + QStringLiteral(": ")
                         + chores.join(QStringLiteral(", ")));
    }
    return lines;
}

const QString Title = QStringLiteral("Daily To Dos: ");

} // namespace

QString firstSentence(const QString& text)
{
    const QString line = text.simplified();
    const qsizetype end = line.indexOf(QLatin1Char('.'));
    return end < 0 ? line : line.left(end);
}

QString runTally(const QList<history::ChoreResult>& results)
{
    int done = 0;
    qint64 np = 0;
    for (const history::ChoreResult& result : results) {
        done += result.outcome == ChoreOutcome::Done ? 1 : 0;
        np += result.np.value_or(0);
    }
    return QStringLiteral("%1 done, %2 NP").arg(done).arg(historyview::groupedNp(np));
}

QString choreLine(const history::ChoreResult& result)
{
    QString line = history::choreTitle(result.chore) + QStringLiteral(": ")
                   + historyview::choreOutcomeWords(result.outcome);
    if (result.np)
        line += QStringLiteral(", %1 NP").arg(historyview::groupedNp(*result.np));
    // A prize paid in NP is told once, as NP.
    if (!result.prize.isEmpty() && !result.np)
        line += QStringLiteral(", prize: ") + result.prize;
    if (!result.reason.isEmpty())
        line += QStringLiteral(": ") + result.reason.simplified();
    return line;
}

QStringList notDoneLines(const QList<history::ChoreResult>& results)
{
    QStringList lines;
    for (const history::ChoreResult& result : results) {
        if (result.outcome == ChoreOutcome::NothingToDo || result.outcome == ChoreOutcome::Refused
            || result.outcome == ChoreOutcome::Failed)
            lines.append(choreLine(result));
    }
    // They share the one reason the run ended with, told apart.
    lines.append(otherOutcomes(results, {ChoreOutcome::NotReached}));
    return lines;
}

QString popupTally(const QList<history::ChoreResult>& results)
{
    QStringList notDone;
    for (const history::ChoreResult& result : results) {
        if (result.outcome != ChoreOutcome::Done && result.outcome != ChoreOutcome::NotChosen)
            notDone.append(result.chore);
    }
    QString tally = Title + runTally(results);
    if (notDone.size() == 1)
        tally += QStringLiteral("\r\nNot done: ") + history::choreTitle(notDone.first());
    else if (notDone.size() > 1)
        tally += QStringLiteral("\r\nNot done: %1 chores").arg(notDone.size());
    return tally;
}

RunNotice unattendedRunNotice(const QList<history::ChoreResult>& results,
                              const QStringList& doneEarlier,
                              const std::optional<RunFailure>& failure)
{
    QStringList body;
    RunNotice notice;
    if (failure) {
        notice.summary = Title + failure->reason;
        notice.urgency = Urgency::Critical;
        body.append(capitalised(failure->line));
        if (!results.isEmpty())
            body.append(QStringLiteral("Before it ended: ") + runTally(results));
    } else if (results.isEmpty()) {
        // Nothing was due: the run asked the site nothing.
        notice.summary = Title + QStringLiteral("nothing due today");
        notice.urgency = Urgency::Low;
    } else {
        notice.summary = Title + runTally(results);
    }
    body.append(notDoneLines(results));
    if (!doneEarlier.isEmpty())
        body.append(QStringLiteral("Done earlier today: ")
                    + titles(doneEarlier).join(QStringLiteral(", ")));
    notice.body = body.join(QLatin1Char('\n'));
    return notice;
}

} // namespace unattended

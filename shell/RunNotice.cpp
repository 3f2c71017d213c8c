#include "shell/RunNotice.h"

#include "historyview/HistoryWords.h"

namespace shell {

namespace {

using history::ChoreOutcome;
using Urgency = platform::DesktopNotifications::Urgency;

QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString tally(const QList<history::ChoreResult>& results)
{
    int done = 0;
    qint64 np = 0;
    for (const history::ChoreResult& result : results) {
        done += result.outcome == ChoreOutcome::Done ? 1 : 0;
        np += result.np.value_or(0);
    }
    return QStringLiteral("%1 done, %2 NP").arg(done).arg(historyview::groupedNp(np));
}

// One line for each outcome other than done that some chore came to: "Refused: shrine".
QStringList otherOutcomes(const QList<history::ChoreResult>& results)
{
    QStringList lines;
    for (ChoreOutcome outcome :
         {ChoreOutcome::NothingToDo, ChoreOutcome::Refused, ChoreOutcome::Failed}) {
        QStringList chores;
        for (const history::ChoreResult& result : results) {
            if (result.outcome == outcome)
                chores.append(result.chore);
        }
        if (!chores.isEmpty())
            lines.append(capitalised(historyview::choreOutcomeWords(outcome)) + QStringLiteral(": ")
                         + chores.join(QStringLiteral(", ")));
    }
    return lines;
}

} // namespace

RunNotice unattendedRunNotice(const QList<history::ChoreResult>& results,
                              const QStringList& doneEarlier,
                              const std::optional<RunFailure>& failure)
{
    const QString title = QStringLiteral("Daily To Dos: ");
    QStringList body;
    RunNotice notice;
    if (failure) {
        notice.summary = title + failure->reason;
        notice.urgency = Urgency::Critical;
        body.append(capitalised(failure->line));
        if (!results.isEmpty())
            body.append(QStringLiteral("Before it ended: ") + tally(results));
    } else if (results.isEmpty()) {
        // Nothing was due: the run asked the site nothing.
        notice.summary = title + QStringLiteral("nothing due today");
        notice.urgency = Urgency::Low;
    } else {
        notice.summary = title + tally(results);
    }
    body.append(otherOutcomes(results));
    if (!doneEarlier.isEmpty())
        body.append(QStringLiteral("Done earlier today: ")
                    + doneEarlier.join(QStringLiteral(", ")));
    notice.body = body.join(QLatin1Char('\n'));
    return notice;
}

} // namespace shell

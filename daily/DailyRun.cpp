#include "daily/DailyRun.h"

#include "account/Notifier.h"
#include "daily/PageReadings.h"
#include "history/ProcessHistory.h"
#include "platform/Logging.h"

#include <utility>

namespace daily {

using history::ChoreOutcome;

DailyRun::DailyRun(LogSink log, ChoreSink chores)
    : log_(std::move(log))
    , chores_(std::move(chores))
{
}

void DailyRun::begin(const QString& account, history::StartedBy startedBy,
                     const QList<Chore>& chosen)
{
    running_ = true;
    turn_ = Chore::Bank;
    claimed_.reset();
    chosen_ = chosen;
    startedBy_ = startedBy;
    results_.clear();
    // Whatever the history has to say of its file is said before the run's first word.
    if (const QString notice = history::takeRunHistoryNotice(); !notice.isEmpty())
        log_(notice);
    historyId_ = history::runHistory().beginDailyRun(account, startedBy);
    qCDebug(platform::lcDaily) << "run begun, in the history as" << historyId_.value_or(0);
}

void DailyRun::pressing(std::optional<qint64> np, const QString& logText)
{
    claimed_ = np;
    if (!logText.isEmpty())
        log_(logText);
}

void DailyRun::finish(Chore chore, const ChoreEnd& end)
{
    if (!end.message.isEmpty())
        account::notifier().showmsg(end.message);
    if (!end.logText.isEmpty())
        log_(end.logText);
    if (!running_ || turn_ != chore)
        return;
    // What a press claimed counts only once its page said it was done; a wheel pays its NP
    // with the prize.
    const bool done = end.outcome == ChoreOutcome::Done;
    const std::optional<qint64> np =
        done ? (claimed_ ? claimed_ : prizeNp(end.prize)) : std::nullopt;
    record({choreName(chore), end.outcome, np, end.prize, done ? QString() : end.message});
    claimed_.reset();
    const int next = static_cast<int>(chore) + 1;
    turn_ = next < ChoreCount ? std::optional(static_cast<Chore>(next)) : std::nullopt;
}

void DailyRun::end(history::DailyRunEnd end, ChoreOutcome turnOutcome, const QString& reason)
{
    if (!running_)
        return;
    // Only a run that ends before its last chore leaves one with its turn, and others after it.
    if (turn_) {
        record({choreName(*turn_), turnOutcome, std::nullopt, QString(), reason});
        for (int index = static_cast<int>(*turn_) + 1; index < ChoreCount; ++index) {
            const auto chore = static_cast<Chore>(index);
            record({choreName(chore),
                    chosen_.contains(chore) ? ChoreOutcome::NotReached : ChoreOutcome::NotChosen,
                    std::nullopt, QString(), QString()});
        }
    }
    if (historyId_)
        history::runHistory().endDailyRun(*historyId_, end, reason);
    running_ = false;
    turn_.reset();
    claimed_.reset();
}

void DailyRun::record(const history::ChoreResult& result)
{
    qCDebug(platform::lcDaily) << "chore" << result.chore << history::storedName(result.outcome)
                               << result.np.value_or(0) << result.prize;
    results_.append(result);
    if (historyId_)
        history::runHistory().recordChore(*historyId_, result);
    if (chores_)
        chores_(result);
}

} // namespace daily

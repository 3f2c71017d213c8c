#include "daily/DailyRun.h"

#include "account/Notifier.h"
#include "history/ProcessHistory.h"
#include "platform/Logging.h"

#include <utility>

namespace daily {

using history::ChoreOutcome;

DailyRun::DailyRun(LogSink log)
    : log_(std::move(log))
{
}

void DailyRun::begin(const QString& account, bool attended)
{
    running_ = true;
    turn_ = Chore::Bank;
    claimed_.reset();
    results_.clear();
    // Whatever the history has to say of its file is said before the run's first word.
    if (const QString notice = history::takeRunHistoryNotice(); !notice.isEmpty())
        log_(notice);
    historyId_ = history::runHistory().beginDailyRun(account, attended);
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
    // What a press claimed counts only once its page said it was done.
    const bool done = end.outcome == ChoreOutcome::Done;
    record({choreName(chore), end.outcome, done ? claimed_ : std::nullopt, end.prize});
    claimed_.reset();
    const int next = static_cast<int>(chore) + 1;
    turn_ = next < ChoreCount ? std::optional(static_cast<Chore>(next)) : std::nullopt;
}

void DailyRun::end(history::DailyRunEnd end, ChoreOutcome turnOutcome)
{
    if (!running_)
        return;
    // Only a run that ends before its last chore leaves one with its turn.
    if (turn_)
        record({choreName(*turn_), turnOutcome, std::nullopt, QString()});
    if (historyId_)
        history::runHistory().endDailyRun(*historyId_, end);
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
}

} // namespace daily

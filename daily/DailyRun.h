#pragma once

#include "daily/DailyChores.h"
#include "history/RunHistory.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace daily {

// What one chore came to, as it hands over to the next one.
struct ChoreEnd {
    history::ChoreOutcome outcome = history::ChoreOutcome::Done;
    QString message; // what the popup tells of it; empty: the popup keeps what it shows
    QString logText; // the event log's item for it; empty: none
    QString prize;   // the prize its page named; empty: none
};

// One Daily To Dos run as it goes: which chore has its turn, the amount that chore's press
// claims until the page of the press arrives, and each chore's result. Every chore's end goes
// through here, and from here to the popup, the event log and the run history, which records
// each chore the moment it ends.
//
// Chores may end outside a run too (a late page of the last one, acted on once more): they are
// told in the popup and the log as ever, and recorded nowhere.
class DailyRun {
public:
    using LogSink = std::function<void(const QString& text)>;
    using ChoreSink = std::function<void(const history::ChoreResult& result)>;

    // log receives each event log item, chores each chore's result as it is recorded.
    explicit DailyRun(LogSink log, ChoreSink chores = {});

    // Starts a run whose first chore is the bank: from now on chores are recorded, under the
    // account, in the player's history. chosen: the chores the run is to do, in any order.
    void begin(const QString& account, history::StartedBy startedBy, const QList<Chore>& chosen);
    bool isRunning() const { return running_; }
    // The chore whose turn it is in the running run; none between runs.
    std::optional<Chore> turn() const { return turn_; }

    // The chore whose turn it is presses its button. np: what the press claims (the interest,
    // the till's amount), counted when the press's page arrives; logText is logged at once.
    void pressing(std::optional<qint64> np, const QString& logText = {});
    // The chore `chore` ended; the turn passes to the one after it. A chore that was not done
    // keeps the popup's words for it as its reason.
    void finish(Chore chore, const ChoreEnd& end);
    // The run ends. A chore whose turn it was and that had not ended ends as turnOutcome says
    // (failed, or refused for a page or a press the site refused), with reason as the words for
    // it and for the run; the chosen chores after it were not reached.
    void end(history::DailyRunEnd end,
             history::ChoreOutcome turnOutcome = history::ChoreOutcome::Failed,
             const QString& reason = {});

    // The results of the running run or, once it has ended, of the last one, in run order.
    const QList<history::ChoreResult>& results() const { return results_; }
    // The run's number in the history; none when the history could not record it.
    std::optional<qint64> historyId() const { return historyId_; }
    // Who started the running run or, once it has ended, the last one.
    history::StartedBy startedBy() const { return startedBy_; }

private:
    void record(const history::ChoreResult& result);

    LogSink log_;
    ChoreSink chores_;
    bool running_ = false;
    std::optional<Chore> turn_;     // the chore whose turn it is, until it ends
    std::optional<qint64> claimed_; // what its press claims
    std::optional<qint64> historyId_;
    QList<Chore> chosen_;
    history::StartedBy startedBy_ = history::StartedBy::Window;
    QList<history::ChoreResult> results_;
};

} // namespace daily

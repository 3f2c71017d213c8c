#pragma once

#include "history/RunHistory.h"

#include <QString>

#include <optional>

namespace historyview {

// The run history as the terminal's table and the History window say it to the player.

// An amount of NP with its thousands grouped, as the game shows amounts: "1,271".
QString groupedNp(qint64 np);

// How one run ended: "completed", "site failed", ...; "cut short" when it never ended.
QString runEndWords(const std::optional<history::DailyRunEnd>& end);

// How the runs of a game day ended, each end with its count: "1 completed, 1 site failed";
// "no runs" on a day without any.
QString runsEndedWords(const history::GameDaySummary& day);

// How a chore ended: "done", "nothing to do", "refused", "failed", "not chosen", "not reached".
QString choreOutcomeWords(history::ChoreOutcome outcome);

// Who started a run: "window", "scheduled", "by hand"; "unattended" for a run recorded before
// the history told the scheduler's runs from those typed by hand.
QString startedByWords(const std::optional<history::StartedBy>& startedBy);

// The player's run history, opened only to be read.
struct HistoryReading {
    enum class State {
        NoneYet,    // no file: nothing has been recorded yet, and none is made for reading
        Open,       // read as it is
        Damaged,    // the file was damaged: kept aside, and the new one holds nothing yet
        Unreadable, // the file is there but cannot be read (a newer program's, held, the disk)
    };
    State state = State::NoneYet;
    QString words; // for the player; empty when the file opened as it was
};

// Opens history from the player's history file for reading, when there is one.
HistoryReading openForReading(history::RunHistory& history);

} // namespace historyview

#pragma once

#include "history/RunHistory.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTextStream>

namespace historyview {

// pawtend --history: what the Daily To Dos runs of the last game days came to, on a terminal or
// (--json) for scripts. It needs no window system.

// The game days shown: today and the 13 before it.
constexpr int HistoryCommandDays = 14;

// One line per game day with runs, oldest first, under a heading; the days without runs are
// left out and counted in one line beneath, so that a week away does not fill the terminal.
QString historyTable(const QList<history::GameDaySummary>& days);
// The same days as a JSON document whose keys never change (the README lists them), with the
// runs of those days, each with its chores and the reasons given for them.
QByteArray historyJson(const QList<history::GameDaySummary>& days,
                       const QList<history::DailyRunRecord>& runs = {});

// Reads the player's history with the clock's today and prints it; false, said on err, when the
// recorded history cannot be read.
bool printHistory(bool json, QTextStream& out, QTextStream& err,
                  const history::RunHistory::Clock& clock = &QDateTime::currentDateTimeUtc);

} // namespace historyview

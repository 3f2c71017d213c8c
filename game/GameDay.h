#pragma once

#include <QDate>
#include <QDateTime>

namespace game {

// The game's day: its dailies start afresh at midnight US Pacific time, daylight saving
// included, wherever the player lives. A chore claimed at 23:59 there and one claimed a minute
// later count for two different days.
//
// The game day a moment falls in. The moment may be in any time zone.
QDate gameDay(const QDateTime& moment);

} // namespace game

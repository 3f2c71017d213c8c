#pragma once

#include <QString>

namespace history {

// The Daily To Dos' eight chores, in run order, by two names: the short one the history stores
// and the command line takes ("bank", "till", ...), and the one the player sees beside the
// chore's box in the Daily To Dos window ("Collect Bank Interest", ...), which every other
// place that names a chore to the player uses too.
constexpr int ChoreCount = 8;

// The stored name of the chore at index (0 to 7, run order).
QString choreStoredName(int index);
// The window's name of the chore at index.
QString choreTitle(int index);
// The window's name of the chore a stored name stands for; the stored name itself when it
// names none (a file written by another program).
QString choreTitle(const QString& storedName);

} // namespace history

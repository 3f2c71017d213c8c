#pragma once

#include "history/RunHistory.h"

#include <QString>

namespace history {

// The run history this process records into, opened the first time it is asked for and kept
// until the application ends. A history that cannot be opened records nothing, and whatever
// records into it goes on without it.
RunHistory& runHistory();

// What opening the history had to tell the player (a damaged file moved aside, a file that
// cannot be used), handed out once: empty afterwards, and when there was nothing to say.
QString takeRunHistoryNotice();

// Lets go of the history, so that the next use opens the file afresh, wherever the player's
// data folder then is.
void closeRunHistory();

} // namespace history

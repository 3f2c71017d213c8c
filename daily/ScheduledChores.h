#pragma once

#include "daily/DailyChores.h"

#include <QList>

namespace daily {

// The chores pawtend --daily runs when its command line names none: the setting
// Settings/DailyChores, their short names separated by commas ("bank,till"), in any order. All
// eight when the key is absent; none when it is there but empty. Names it does not know are
// passed over. The Daily To Dos window does not read it: it opens with every box ticked.
QList<Chore> scheduledChores();

// Stores chores (in any order) as the setting, in run order.
void setScheduledChores(const QList<Chore>& chores);

} // namespace daily

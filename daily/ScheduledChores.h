#pragma once

#include "daily/DailyChores.h"

#include "platform/Settings.h"

#include <QList>
#include <optional>

namespace daily {

// The chores pawtend --daily runs when its command line names none: the setting
// Settings/DailyChores (platform::DailyChoresSetting), their short names separated by commas
// ("bank,till"), in any order. All eight when the key is absent; none when it is there but empty.
// A name it does not know is passed over here and told at start (badScheduledChoresSetting). The
// Daily To Dos window does not read it: it opens with every box ticked.
QList<Chore> scheduledChores();

// The setting when it names something that is no chore; none when every name is one.
std::optional<platform::BadSetting> badScheduledChoresSetting();

// Stores chores (in any order) as the setting, in run order.
void setScheduledChores(const QList<Chore>& chores);

} // namespace daily

#pragma once

#include "platform/StoredSetting.h"

#include <QList>
#include <QTextStream>

namespace app {

// The stored settings the program is about to run on that it does not take: the game's
// (game::badSiteSettings) and the notifications' switch.
QList<platform::BadSetting> badSettings();

// Checks them once at start, after the command line has had its say, so that nothing runs on a
// value the player did not mean. Each bad one is told in one line on err. An unattended run
// ends there, having told the desktop in a critical notification (unless notifications are
// off): false. The windows also say it in the popup, and go on with the defaults: true.
bool tellBadSettings(bool unattended, QTextStream& err);

} // namespace app

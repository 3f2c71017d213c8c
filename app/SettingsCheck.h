#pragma once

#include "platform/Settings.h"

#include <QList>
#include <QTextStream>

namespace app {

// The stored settings the program is about to run on that it does not take, in the order of
// platform::SettingsTable; the stored GameServerBase only while no address replaces it.
QList<platform::BadSetting> badSettings();

// Checks them once at start, after the command line has had its say, so that nothing runs on a
// value the player did not mean. Each bad one is told in one line on err. An unattended run
// ends there, having told the desktop in a critical notification (unless notifications are
// off): false. The windows also say it in the popup, and go on with the defaults: true.
bool tellBadSettings(bool unattended, QTextStream& err);

} // namespace app

#pragma once

#include "browser/SiteHosts.h"

#include <QString>
#include <QStringList>

namespace game {

// The hosts the views may reach now: those of GameServerBase (its registrable domain's, or the
// address alone for a server named by its IP address) and the ones the setting AllowedHosts
// (platform::AllowedHostsSetting) lists, for a picture or login host of the game's that lies
// under another domain. Read afresh on every call.
browser::SiteHosts allowedHosts();

// Makes every view the windows create from now on an engine view (browser::useWebEngineViews)
// that reaches only allowedHosts, and whose forms send only to gameOrigins, as the program's
// views do.
void useGameViews();

// Words for a step that failed on a page whose requests to hosts were blocked: the hosts, and
// the setting that allows one. Empty when no host was blocked.
QString blockedHostsNote(const QStringList& hosts);

} // namespace game

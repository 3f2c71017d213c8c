#pragma once

#include "platform/StoredSetting.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace game {

// Scheme and host of the game's web server, without a trailing slash, as the per-user settings
// store holds it (organization and application "Pawtend", section "Settings", key
// "GameServerBase"); the real game's address when the setting is absent or empty. The stored
// value is brought into the form the browser view reports addresses in (scheme and host in
// lower case, no default port, no trailing slash), so that a page's address compares equal to
// the view's whatever way the player wrote it. Read afresh on every call, so that a changed
// setting holds from the next page on. A stored value that usableGameServerBase does not take
// is never used: the real game's address stands in for it, once the program has told the player
// (badSiteSettings).
QString GameServerBase();

// Replaces the stored GameServerBase for the rest of this run, without writing the setting (the
// command line's --server). The address is tidied as a stored one is. An empty one ends the
// replacement.
void setGameServerBaseForThisRun(const QString& base);

// The address as GameServerBase would use it, when it names a web server as
// GameServerBaseAccepted says; none otherwise (a javascript:, file: or data: address, one with a
// user name or password, a query or a fragment, one that cannot be read).
std::optional<QString> usableGameServerBase(const QString& written);

// What GameServerBase and --server take, in the player's words.
inline const QString GameServerBaseAccepted =
    QStringLiteral("an http or https address with a host (a port and a path may follow), without "
                   "a user name, password, query or fragment");

// The full address of a game page: GameServerBase followed by path ("/bank.phtml") exactly as
// written.
QString gamePageAddress(const QString& path);

// Whether a view's address is the game page path: equal to gamePageAddress(path), or, while
// GameServerBase is an http address, the same page on https on the same host, where the site
// moved the player. Every other difference, letter case included, makes it another page.
bool isGamePage(const QString& address, const QString& path);

// The origins (scheme, host and port) of the game's pages: GameServerBase's, and while it is an
// http address also its https form on the same host, where the site may move the player (as
// isGamePage allows). Only these receive the password.
QStringList gameOrigins();

// What every page that needs a login says instead while the player is logged out.
inline const QString NotLoggedInNotice = QStringLiteral(
    "Oops! You cannot view this page because you are not logged in, or perhaps you have not "
    "created an account yet!");

// How long a game page may take to load, in seconds, as the settings hold it (section
// "Settings", key "PageTimeoutSeconds"): a whole number from 1 to 3600
// (browser::MaxPageTimeLimitSeconds); 30 when absent, empty or anything else.
int pageTimeoutSeconds();

// How long an unattended Daily To Dos run (pawtend --daily) may take as a whole, in seconds
// (section "Settings", key "DailyRunLimitSeconds"): a whole number from 1 to 86400 (a day); 900
// when absent, empty or anything else.
int dailyRunLimitSeconds();

// The settings above whose stored values are not taken, in that order, each with its key, its
// value and what it takes: the program tells these before it goes on without them.
// GameServerBase counts only while no address replaces it for this run.
QList<platform::BadSetting> badSiteSettings();

} // namespace game

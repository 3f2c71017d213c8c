#pragma once

#include "platform/Settings.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace game {

// Scheme and host of the game's web server, without a trailing slash, as the settings file holds
// it (platform::GameServerBaseSetting); the real game's address when the setting is absent or
// empty. The stored value is brought into the form the browser view reports addresses in (scheme
// and host in lower case, no default port, no trailing slash), so that a page's address compares
// equal to the view's whatever way the player wrote it. Read afresh on every call, so that a
// changed setting holds from the next page on. A stored value that usableGameServerBase does not
// take is never used: the real game's address stands in for it, once the program has told the
// player (badGameServerBase).
QString GameServerBase();

// Replaces the stored GameServerBase for the rest of this run, without writing the setting (the
// command line's --server). The address is tidied as a stored one is. An empty one ends the
// replacement.
void setGameServerBaseForThisRun(const QString& base);

// The address as GameServerBase would use it, when it names a web server as the setting's
// accepted words say; none otherwise (a javascript:, file: or data: address, one with a
// user name or password, a query or a fragment, one that cannot be read).
std::optional<QString> usableGameServerBase(const QString& written);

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

// How long a game page may take to load, in seconds, as the settings hold it
// (platform::PageTimeoutSecondsSetting: a whole number from 1 to 3600); 30 when absent, empty or
// anything else.
int pageTimeoutSeconds();

// How long an unattended Daily To Dos run (pawtend --daily) may take as a whole, in seconds
// (platform::DailyRunLimitSecondsSetting: a whole number from 1 to 86400, a day); 900 when
// absent, empty or anything else.
int dailyRunLimitSeconds();

// The stored GameServerBase, with what it takes, when usableGameServerBase does not take it: the
// program tells it before it goes on without it. None while an address replaces it for this run.
std::optional<platform::BadSetting> badGameServerBase();

} // namespace game

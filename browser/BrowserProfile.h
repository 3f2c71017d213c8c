#pragma once

#include "browser/SiteHosts.h"

class QWebEngineProfile;

namespace browser {

class SiteRequestFilter;

// The one browser profile that every view of the program uses. Sharing it is what makes a
// login made in one window's view hold for all the others: they share its cookie jar. Its
// cookies are kept on disk in the per-user data folder, so a login also outlives the run when
// the site allows it. Its request filter keeps every view to the game's hosts, and it saves no
// download: each is cancelled as soon as the engine offers it.
//
// Created on first use and owned by the application object, so it outlives every view that
// is destroyed before the application (pages must go before their profile). Call only on the
// user-interface thread, with a QApplication in place.
QWebEngineProfile* sharedBrowserProfile();

// Closes the shared profile, once every view using it is gone and while the browser engine
// still runs: only a profile closed this way writes its last cookies to disk. Left to the
// application's own end, a login made in the last seconds of a run could be lost, and the next
// run would have to send the password again. A later sharedBrowserProfile() opens it anew.
void closeBrowserProfile();

// The request filter of the shared profile.
SiteRequestFilter* siteRequestFilter();

// Keeps every request of every view to the hosts source names, from the next request on.
void keepViewsTo(SiteHostsSource source);
// Keeps every form of every view to the origins that origins names (see SiteRequestFilter).
void keepFormsTo(std::function<QStringList()> origins);

} // namespace browser

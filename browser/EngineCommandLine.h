#pragma once

#include "browser/SiteHosts.h"
#include "platform/Logging.h"

#include <QByteArrayList>

#include <vector>

namespace browser {

// The switches the program gives the browser engine. Every view shows pages of the one game
// site; by default the engine starts a renderer process for each view, and with six views
// those renderers are most of the program's memory. One renderer per site serves them all.
// The game's pages run little script, so the script engine may favour size over speed (its
// heap grows more slowly and is collected sooner): the renderer then holds about a third less
// memory, and scripts still do the same. When the journal reads standard error, the engine
// keeps its own error reports to itself.
QByteArrayList
programEngineSwitches(platform::ErrorOutputReader reader = platform::ErrorOutputReader::Player);

// The switches that close what a page's scripts could reach beyond the request filter, which
// sees neither shared workers' nor WebTransport's connections, nor WebRTC's: shared workers and
// WebTransport are not offered to pages, and WebRTC sends no UDP at all (no STUN, no peer, no
// relay over UDP). They are part of programEngineSwitches.
QByteArrayList closedDoorSwitches();

// The switch that leaves the engine unable to find any host but reachable's: every other name
// and address resolves to nothing. The request filter sees each request, but the engine also
// connects on its own where a page hints it to (a preconnect link, which Qt 6.8's engine honours
// whatever its DNS prefetch setting), and for WebRTC's relays; whatever it opens, it opens to
// the game's hosts only. Empty when the environment names a proxy (http_proxy and the like):
// the engine then looks up only the proxy's name, and the proxy the rest.
QByteArray onlyReachableNamesSwitch(const SiteHosts& reachable);

// The application's command line with switches for the browser engine added. Qt hands the
// engine only the arguments after "--webEngineArgs", so they go after that marker. Qt ignores
// them all when QTWEBENGINE_CHROMIUM_FLAGS is set, and splits that variable at its blanks, which
// a host resolver rule has: so the variable's switches move to the command line, in front of
// the program's, and the variable goes. An empty switch is left out. Keep the object for the
// application's lifetime, as the application keeps argc and argv.
class EngineCommandLine {
public:
    EngineCommandLine(int argc, char* argv[], const QByteArrayList& switches);

    int& argc() { return argc_; }
    char** argv() { return pointers_.data(); }

private:
    QByteArrayList added_;
    std::vector<char*> pointers_;
    int argc_;
};

} // namespace browser

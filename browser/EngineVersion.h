#pragma once

#include <QString>

namespace browser {

// The libraries the program runs on, as --version tells them: the Qt it runs on, and the browser
// engine that shows the game's pages and keeps the player's session, with the Chromium it is
// based on and the Chromium release whose security fixes it carries. Read from the libraries
// themselves, without starting the engine, so it needs no display. One line each, e.g.
//   Qt 6.4.2
//   Browser engine: QtWebEngine 6.4.2, based on Chromium 102.0.5005.177 (security fixes up to
//   Chromium 108.0.5359.94)
QString runtimeVersions();

} // namespace browser

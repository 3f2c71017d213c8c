#pragma once

#include "../../tests/account/TestSettings.h"
#include "gamesim/GameSite.h"

#include <QByteArrayList>
#include <QString>

#include <memory>

namespace bench {

// The switches the engine gets in a player's run of the program, or none of the program's
// with engineDefaults (to compare), together with those of QTWEBENGINE_CHROMIUM_FLAGS, which
// the test session sets for this machine (no GPU, no network). Qt reads that variable instead
// of the command line, so its switches move onto the command line and the variable goes
// (those that repeat the program's own stay only without engineDefaults).
QByteArrayList engineSwitches(bool engineDefaults);

// Whether the command line holds the given option, before the application takes it.
bool hasOption(int argc, char* argv[], const char* option);

// Makes the views paint as the program's do, or with Qt Quick's OpenGL renderer when the command
// line holds "--opengl-painting" (to compare). Call before the application object exists.
// Returns whether they paint with OpenGL.
bool paintViews(int argc, char* argv[]);

// The program as a benchmark runs it, next to the local game site: settings and browser data
// of its own, the engine's views installed. Create after the application object.
class LocalProgram {
public:
    // False when the site did not start.
    bool start();
    // What start-up does with a remembered account: checks the login, logs in if needed,
    // shows the bar; returns once the popup has gone. False when the login did not hold.
    bool startUpLoggedIn();

    QString pageAddress(const QString& path) const { return base_ + path; }
    gamesim::GameSite& site() { return site_; }

private:
    gamesim::GameSite site_;
    QString base_;
    std::unique_ptr<TestSettings> settings_;
};

// Runs events for the given time, sleeping between them.
void runFor(int ms);

} // namespace bench

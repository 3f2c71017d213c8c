#pragma once

#include <QLoggingCategory>

// The program's diagnostics, one category per subsystem. All are silent by default; a user
// switches them on through QT_LOGGING_RULES, for example
//   QT_LOGGING_RULES="pawtend.*.debug=true" pawtend
// They tell page loads, their outcomes and presses, by address, element and label only: never
// the password, a cookie or a value written into a field.
namespace platform {

Q_DECLARE_LOGGING_CATEGORY(lcAccount)
Q_DECLARE_LOGGING_CATEGORY(lcDaily)
Q_DECLARE_LOGGING_CATEGORY(lcTools)
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
Q_DECLARE_LOGGING_CATEGORY(lcShell)

// Who reads what the program writes on its standard error.
enum class ErrorOutputReader {
    Player,  // a terminal, if any, while the player uses the windows
    Journal, // an unattended run's record: one line of its own per run
};

// Keeps the browser engine's own start-up report off standard error unless QT_LOGGING_RULES asks
// for it; for the journal also the notes and warnings that Qt and the engine write without a
// category of their own (the engine's sandbox notice, a platform without windows declining to
// raise one). Call before the application starts.
void quietEngineChatter(ErrorOutputReader reader);

// The engine switch that keeps its own error reports (all but fatal ones) off standard error.
constexpr char EngineErrorsOffSwitch[] = "--log-level=3";

} // namespace platform

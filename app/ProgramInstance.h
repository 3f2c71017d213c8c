#pragma once

#include "app/CommandLine.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

class QLocalSocket;

namespace app {

// One program per player: the first Pawtend of a user owns the browser profile for as long as it
// lives (a lock the kernel holds, in the user's runtime folder), and the player's windowed
// program listens on a local socket beside it, which only that user can reach. A later start
// hands its request to the program that runs rather than open the profile a second time: a
// windowed start brings the running program forward, `--daily` has its run done there.
//
// The conversation is one JSON object a line. The caller asks {"ask":"show"} or {"ask":"daily",
// "chores":[...], "again":bool, "server":"..."}, and later perhaps {"ask":"stop","signal":n}; the
// program answers {"shown":true}, or the run's stdout lines {"out":"..."} and its end
// {"end":code, "line":"...", "summary":"...", "body":"...", "urgency":n}.
namespace instance {

QString ownerLockPath();
QString socketPath();

QByteArray messageLine(const QJsonObject& message);
// The next whole line the socket has, read as a message; none while no whole line is there.
// A line that is not a JSON object reads as an empty object.
std::optional<QJsonObject> nextMessage(QLocalSocket& socket);

// How long a start tries to reach the running program before it gives up.
constexpr int ReachLimitMs = 10000;

} // namespace instance

// What a windowed start shows while a Daily To Dos run of another process holds the profile:
// `begins` is given the words when the wait begins, `ends` is called when it ends, the profile
// this process's or not. The wait runs the event loop meanwhile.
struct ProfileWaitShown {
    std::function<void(const QString& words)> begins;
    std::function<void()> ends;
};

// Run once the application exists and before anything opens the profile. Makes this process
// the owner of the browser profile and returns none, so that the caller goes on as the program;
// or, when another Pawtend owns it, hands the request over, leaving the profile and the history
// alone, and returns the exit code this process ends with. Only the windowed program and
// --daily use the profile: for any other mode it returns none at once.
std::optional<int> ownProfileOrHandOver(const CommandLine& options,
                                        const ProfileWaitShown& shown = {});

} // namespace app

#include "browser/EngineCommandLine.h"

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace browser {

namespace {

constexpr char EngineArgumentsMarker[] = "--webEngineArgs";
constexpr char ChromiumFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";

// The switches a player (or a test session) set for the engine, as Qt would read them.
QByteArrayList takeVariableSwitches()
{
    const QByteArray flags = qgetenv(ChromiumFlagsVariable);
    qunsetenv(ChromiumFlagsVariable);
    return flags.split(' ');
}

// Read from the environment, as the engine's own proxy settings are when no desktop names them.
// Qt's system proxy query would also ask the desktop, but on Qt 6.8 it needs the application
// object, which cannot exist before the engine's switches are set.
bool proxyIsSet()
{
    for (const char* variable :
         {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"}) {
        if (!qEnvironmentVariableIsEmpty(variable))
            return true;
    }
    return false;
}

} // namespace

QByteArrayList closedDoorSwitches()
{
    return {QByteArrayLiteral("--disable-shared-workers"),
            QByteArrayLiteral("--disable-blink-features=WebTransport"),
            QByteArrayLiteral("--force-webrtc-ip-handling-policy=disable_non_proxied_udp")};
}

QByteArray onlyReachableNamesSwitch(const SiteHosts& reachable)
{
    if (proxyIsSet())
        return {};
    QByteArray rules = QByteArrayLiteral("--host-resolver-rules=MAP * ~NOTFOUND");
    for (const QString& pattern : reachable.namePatterns())
        rules += ", EXCLUDE " + pattern.toLatin1();
    return rules;
}

QByteArrayList programEngineSwitches(platform::ErrorOutputReader reader)
{
    QByteArrayList switches = {QByteArrayLiteral("--process-per-site"),
                               QByteArrayLiteral("--js-flags=--optimize-for-size")};
    switches.append(closedDoorSwitches());
    // The journal keeps each line of standard error as the run's record: the engine's own error
    // reports (such as a helper process it lost when a stop reached every process of the run)
    // are not the run's news. Fatal ones still show.
    if (reader == platform::ErrorOutputReader::Journal)
        switches.append(platform::EngineErrorsOffSwitch);
    return switches;
}

EngineCommandLine::EngineCommandLine(int argc, char* argv[], const QByteArrayList& switches)
    : pointers_(argv, argv + argc)
{
    // Switches the player gave stay, after the marker or in the variable; ours go after them, as
    // the engine reads the last of a repeated switch.
    const bool marked = std::any_of(pointers_.begin(), pointers_.end(), [](const char* argument) {
        return std::strcmp(argument, EngineArgumentsMarker) == 0;
    });
    added_ = takeVariableSwitches();
    added_.append(switches);
    // Blanks between the variable's switches, and a switch left out (empty), are no argument.
    added_.removeAll(QByteArray());
    if (!marked && !added_.isEmpty())
        added_.prepend(EngineArgumentsMarker);
    for (QByteArray& argument : added_)
        pointers_.push_back(argument.data());
    argc_ = int(pointers_.size());
    pointers_.push_back(nullptr); // argv ends in a null pointer
}

} // namespace browser

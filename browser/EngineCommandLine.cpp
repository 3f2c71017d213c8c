#include "browser/EngineCommandLine.h"

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace browser {

namespace {

constexpr char EngineArgumentsMarker[] = "--webEngineArgs";
constexpr char ChromiumFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";

// The engine reads the last of a repeated switch: the player's own list of blink features to
// switch off would otherwise drop ours, or ours theirs.
void addClosedDoorsToVariable()
{
    QByteArray flags = qgetenv(ChromiumFlagsVariable);
    if (flags.isEmpty())
        return;
    for (const QByteArray& closing : closedDoorSwitches()) {
        if (!flags.split(' ').contains(closing))
            flags += ' ' + closing;
    }
    qputenv(ChromiumFlagsVariable, flags);
}

} // namespace

QByteArrayList closedDoorSwitches()
{
    return {QByteArrayLiteral("--disable-shared-workers"),
            QByteArrayLiteral("--disable-blink-features=WebTransport"),
            QByteArrayLiteral("--force-webrtc-ip-handling-policy=disable_non_proxied_udp")};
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
    addClosedDoorsToVariable();
    // Switches the player gave after the marker stay; ours go after them.
    const bool marked = std::any_of(pointers_.begin(), pointers_.end(), [](const char* argument) {
        return std::strcmp(argument, EngineArgumentsMarker) == 0;
    });
    if (!marked && !switches.isEmpty())
        added_.append(EngineArgumentsMarker);
    added_.append(switches);
    for (QByteArray& argument : added_)
        pointers_.push_back(argument.data());
    argc_ = int(pointers_.size());
    pointers_.push_back(nullptr); // argv ends in a null pointer
}

} // namespace browser

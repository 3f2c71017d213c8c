#include "account/Notifier.h"
#include "account/ProgramWindows.h"

#include <QtGlobal>

namespace account {

namespace {
Notifier* installedNotifier = nullptr;
ProgramWindows* installedWindows = nullptr;
} // namespace

void installNotifier(Notifier* notifier)
{
    installedNotifier = notifier;
}

Notifier& notifier()
{
    // Without the shell no popup exists to tell the player anything: a fault of the build.
    if (!installedNotifier)
        qFatal("no notifier installed: the program installs itself before any window works");
    return *installedNotifier;
}

void installProgramWindows(ProgramWindows* windows)
{
    installedWindows = windows;
}

ProgramWindows& programWindows()
{
    if (!installedWindows)
        qFatal("no program windows installed: the program installs itself before any window works");
    return *installedWindows;
}

} // namespace account

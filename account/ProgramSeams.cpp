#include "account/Notifier.h"
#include "account/ProgramWindows.h"

#include <QtGlobal>

namespace account {

namespace {

template <class Interface>
Interface*& installed()
{
    static Interface* implementation = nullptr;
    return implementation;
}

// Without the shell no popup and no window exists to act for the features: a fault of the
// build, not of the run, so it stops at once instead of failing silently.
template <class Interface>
Interface& current(const char* name)
{
    Interface* implementation = installed<Interface>();
    if (!implementation)
        qFatal("no %s installed: the program installs itself before any window works", name);
    return *implementation;
}

} // namespace

void installNotifier(Notifier* notifier) { installed<Notifier>() = notifier; }
Notifier& notifier() { return current<Notifier>("notifier"); }

void installProgramWindows(ProgramWindows* windows) { installed<ProgramWindows>() = windows; }
ProgramWindows& programWindows() { return current<ProgramWindows>("program windows"); }

} // namespace account

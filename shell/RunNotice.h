#pragma once

#include "history/RunHistory.h"
#include "platform/DesktopNotifications.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace shell {

// Why an unattended run did not complete: a few words for the notification's title, and the
// whole line the run ended with.
struct RunFailure {
    QString reason; // "Login needed", "The game site did not answer", ...
    QString line;   // as told on standard error, without the program's name
};

// What the desktop is told of an unattended run once it has ended.
struct RunNotice {
    QString summary;
    QString body;
    platform::DesktopNotifications::Urgency urgency =
        platform::DesktopNotifications::Urgency::Normal;
};

// Sums a run up: how many chores it did and the NP they brought ("Daily To Dos: 8 done, 1,271
// NP"), the chores that came to anything else, and those left out as done earlier in the game
// day. A failed run is critical and says why first.
RunNotice unattendedRunNotice(const QList<history::ChoreResult>& results,
                              const QStringList& doneEarlier,
                              const std::optional<RunFailure>& failure);

} // namespace shell

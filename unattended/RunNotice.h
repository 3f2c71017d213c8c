#pragma once

#include "desktop/NotificationSetting.h"
#include "history/RunHistory.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace unattended {

// The first sentence of a message, without its full stop, for a notification's title.
QString firstSentence(const QString& text);

// How many chores a run did and the NP they brought: "7 done, 1,271 NP".
QString runTally(const QList<history::ChoreResult>& results);

// One line for a chore as it ended, by the window's name: "Collect Bank Interest: done, 37 NP",
// "Coltzan's Shrine: failed: The game site is having trouble.", "Fruit Machine: not reached".
QString choreLine(const history::ChoreResult& result);

// The chores of a run that came to anything but done, each with why in a few words
// ("Collect Shop Till: nothing to do: No shop till"), and those a run ended before in one line
// ("Not reached: Fruit Machine, Collect Shop Till"). Those not chosen are left out.
QStringList notDoneLines(const QList<history::ChoreResult>& results);

// The popup's words at the end of a run from the window: "Daily To Dos: 7 done, 1,271 NP", and
// on a second line the chore not done ("Not done: Collect Shop Till") or how many were not
// ("Not done: 3 chores"); the popup holds no more, the reasons are notDoneLines'.
QString popupTally(const QList<history::ChoreResult>& results);

// Why an unattended run did not complete: a few words for the notification's title, and the
// whole line the run ended with.
struct RunFailure {
    QString reason; // "Login needed", "The game site did not answer", ...
    QString line;   // as told on standard error, without the program's name
};

// What the desktop is told of a Daily To Dos run once it has ended.
struct RunNotice {
    QString summary;
    QString body;
    desktop::NotificationUrgency urgency = desktop::NotificationUrgency::Normal;
};

// Sums a run up: how many chores it did and the NP they brought ("Daily To Dos: 8 done, 1,271
// NP"), the chores that came to anything else, and those left out as done earlier in the game
// day (doneEarlier: their stored names). A failed run is critical and says why first. Chores
// are named as the window names them; those not chosen are left out.
RunNotice unattendedRunNotice(const QList<history::ChoreResult>& results,
                              const QStringList& doneEarlier,
                              const std::optional<RunFailure>& failure);

} // namespace unattended

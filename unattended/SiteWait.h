#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>

namespace unattended {

// The wait the game site asked for (its Retry-After) when a Daily To Dos run ended on it, kept
// in the runtime folder for the runs that come after: none asks the site again sooner, whether
// the service manager retries the run or the player runs it by hand.
namespace sitewait {

// The longest wait kept: the longest a view reads from an answer.
constexpr std::chrono::hours Longest{1};

QString path();
// The site asked to wait seconds from now; a wait known already that ends later stays.
void remember(int seconds, const QDateTime& now = QDateTime::currentDateTimeUtc());
// How much of the wait is left; zero when there is none.
std::chrono::milliseconds left(const QDateTime& now = QDateTime::currentDateTimeUtc());

} // namespace sitewait

} // namespace unattended

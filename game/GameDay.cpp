#include "game/GameDay.h"

#include "platform/Logging.h"

#include <QTimeZone>

namespace game {

namespace {

QTimeZone gameTimeZone()
{
    const QTimeZone pacific(QByteArrayLiteral("America/Los_Angeles"));
    if (pacific.isValid())
        return pacific;
    // Without the time zone database (the tzdata package) the zone is unknown. Pacific standard
    // time all year round is late by an hour in summer: a day's chores then become due an hour
    // after the game's day begins, never before it.
    qCWarning(platform::lcAccount)
        << "The time zone America/Los_Angeles is unknown (is tzdata installed?); "
           "the game's day is taken to start at 08:00 UTC all year";
    return QTimeZone(-8 * 3600);
}

} // namespace

QDate gameDay(const QDateTime& moment)
{
    static const QTimeZone zone = gameTimeZone();
    return moment.toTimeZone(zone).date();
}

} // namespace game

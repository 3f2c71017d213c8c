#include "daily/ScheduledChores.h"

#include "platform/Logging.h"

#include <QSettings>

namespace daily {

namespace {

const QString Key = QStringLiteral("Settings/DailyChores");

QSettings settings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Pawtend"),
                     QStringLiteral("Pawtend"));
}

} // namespace

QList<Chore> scheduledChores()
{
    const QSettings stored = settings();
    QList<Chore> chores;
    if (!stored.contains(Key)) {
        for (int index = 0; index < ChoreCount; ++index)
            chores.append(static_cast<Chore>(index));
        return chores;
    }
    // A list of one or none reads back as a plain string; one of several as a list.
    const QStringList names =
        stored.value(Key).toStringList().join(QLatin1Char(',')).split(QLatin1Char(','));
    for (int index = 0; index < ChoreCount; ++index) {
        const auto chore = static_cast<Chore>(index);
        for (const QString& name : names) {
            if (name.trimmed().compare(choreName(chore), Qt::CaseInsensitive) == 0) {
                chores.append(chore);
                break;
            }
        }
    }
    for (const QString& name : names) {
        if (!name.trimmed().isEmpty() && !choreNamed(name.trimmed()))
            qCWarning(platform::lcDaily) << "Settings/DailyChores names no chore:" << name;
    }
    return chores;
}

void setScheduledChores(const QList<Chore>& chores)
{
    QStringList names;
    for (int index = 0; index < ChoreCount; ++index) {
        if (chores.contains(static_cast<Chore>(index)))
            names.append(choreName(static_cast<Chore>(index)));
    }
    // Written as one string, so that the file reads "DailyChores=bank,till" as the README shows.
    settings().setValue(Key, names.join(QLatin1Char(',')));
}

} // namespace daily

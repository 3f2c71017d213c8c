#include "daily/ScheduledChores.h"

#include <algorithm>

namespace daily {

namespace {

// The names the setting holds, blanks around them dropped; none for an empty setting, every
// chore's for an absent one. A list of one or none reads back as a plain string, one of several
// as a list.
QStringList storedNames()
{
    const platform::Setting& setting = platform::DailyChoresSetting;
    QStringList names;
    for (const QString& name : platform::settingsFile()
                                   .value(setting.key, QString(setting.fallback))
                                   .toStringList()
                                   .join(QLatin1Char(','))
                                   .split(QLatin1Char(','))) {
        if (!name.trimmed().isEmpty())
            names.append(name.trimmed());
    }
    return names;
}

} // namespace

QList<Chore> scheduledChores()
{
    QList<Chore> chores;
    for (const QString& name : storedNames()) {
        if (const std::optional<Chore> chore = choreNamed(name); chore && !chores.contains(*chore))
            chores.append(*chore);
    }
    std::sort(chores.begin(), chores.end());
    return chores;
}

std::optional<platform::BadSetting> badScheduledChoresSetting()
{
    for (const QString& name : storedNames()) {
        if (!choreNamed(name))
            return platform::DailyChoresSetting.told();
    }
    return std::nullopt;
}

void setScheduledChores(const QList<Chore>& chores)
{
    QStringList names;
    for (int index = 0; index < ChoreCount; ++index) {
        if (chores.contains(static_cast<Chore>(index)))
            names.append(choreName(static_cast<Chore>(index)));
    }
    // Written as one string, so that the file reads "DailyChores=bank,till" as the README shows.
    platform::settingsFile().setValue(platform::DailyChoresSetting.key,
                                      names.join(QLatin1Char(',')));
}

} // namespace daily

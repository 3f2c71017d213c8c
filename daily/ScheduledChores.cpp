#include "daily/ScheduledChores.h"

#include <QSettings>
#include <algorithm>

namespace daily {

namespace {

const QString Key = QStringLiteral("Settings/DailyChores");

QSettings settings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Pawtend"),
                     QStringLiteral("Pawtend"));
}

// The names the setting holds, blanks around them dropped; none for an empty setting. A list of
// one or none reads back as a plain string, one of several as a list.
QStringList storedNames(const QSettings& stored)
{
    QStringList names;
    for (const QString& name :
         stored.value(Key).toStringList().join(QLatin1Char(',')).split(QLatin1Char(','))) {
        if (!name.trimmed().isEmpty())
            names.append(name.trimmed());
    }
    return names;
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
    for (const QString& name : storedNames(stored)) {
        if (const std::optional<Chore> chore = choreNamed(name); chore && !chores.contains(*chore))
            chores.append(*chore);
    }
    std::sort(chores.begin(), chores.end());
    return chores;
}

std::optional<platform::BadSetting> badScheduledChoresSetting()
{
    const QSettings stored = settings();
    for (const QString& name : storedNames(stored)) {
        if (!choreNamed(name))
            return platform::BadSetting{QStringLiteral("DailyChores"),
                                        platform::storedSetting(QStringLiteral("DailyChores")),
                                        QStringLiteral("chores' short names (bank, mediocrity, "
                                                       "omelette, excitement, springs, shrine, "
                                                       "fruitmachine, till) separated by commas")};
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
    settings().setValue(Key, names.join(QLatin1Char(',')));
}

} // namespace daily

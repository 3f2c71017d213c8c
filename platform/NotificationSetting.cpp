#include "platform/NotificationSetting.h"

#include <QSettings>

namespace platform {

namespace {

bool& offForThisRun()
{
    static bool off = false;
    return off;
}

bool notificationsSetting()
{
    const QString stored = QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                     QStringLiteral("Pawtend"), QStringLiteral("Pawtend"))
                               .value(QStringLiteral("Settings/Notifications"))
                               .toString()
                               .trimmed();
    // A key the player left empty keeps the default rather than reading as "off".
    return stored.isEmpty() || QVariant(stored).toBool();
}

} // namespace

bool notificationsEnabled() { return !offForThisRun() && notificationsSetting(); }

void setNotificationsOffForThisRun(bool off) { offForThisRun() = off; }

void notifyDesktop(platform::DesktopNotifications::Topic topic, const QString& summary,
                   const QString& body, platform::DesktopNotifications::Urgency urgency)
{
    if (notificationsEnabled())
        platform::desktopNotifications().notify(topic, summary, body, urgency);
}

} // namespace platform

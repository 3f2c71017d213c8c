#include "desktop/NotificationSetting.h"

#include "desktop/DesktopNotifications.h"

#include <QStringList>

namespace desktop {

namespace {

bool& offForThisRun()
{
    static bool off = false;
    return off;
}

const QString NotificationsKey = QStringLiteral("Notifications");

// What the setting means; none for a word it does not take. A key the player left empty keeps
// the default rather than reading as "off".
std::optional<bool> notificationsSetting(const QString& stored)
{
    static const QStringList on = {QStringLiteral("true"), QStringLiteral("yes"),
                                   QStringLiteral("on"), QStringLiteral("1")};
    static const QStringList off = {QStringLiteral("false"), QStringLiteral("no"),
                                    QStringLiteral("off"), QStringLiteral("0")};
    if (stored.isEmpty() || on.contains(stored, Qt::CaseInsensitive))
        return true;
    if (off.contains(stored, Qt::CaseInsensitive))
        return false;
    return std::nullopt;
}

} // namespace

bool notificationsEnabled()
{
    return !offForThisRun()
           && notificationsSetting(platform::storedSetting(NotificationsKey)).value_or(true);
}

std::optional<platform::BadSetting> badNotificationSetting()
{
    const QString stored = platform::storedSetting(NotificationsKey);
    if (notificationsSetting(stored))
        return std::nullopt;
    return platform::BadSetting{
        NotificationsKey, stored,
        QStringLiteral("true or false (also yes or no, on or off, 1 or 0)")};
}

void setNotificationsOffForThisRun(bool off) { offForThisRun() = off; }

void notifyDesktop(NotificationTopic topic, const QString& summary, const QString& body,
                   NotificationUrgency urgency)
{
    if (notificationsEnabled())
        desktopNotifications().notify(topic, summary, body, urgency);
}

bool flushDesktopNotifications(int timeoutMs) { return desktopNotifications().flush(timeoutMs); }

} // namespace desktop

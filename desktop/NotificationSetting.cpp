#include "desktop/NotificationSetting.h"

#include "desktop/DesktopNotifications.h"
#include "platform/Settings.h"

namespace desktop {

namespace {

bool& offForThisRun()
{
    static bool off = false;
    return off;
}

} // namespace

bool notificationsEnabled()
{
    return !offForThisRun() && platform::NotificationsSetting.switchedOn();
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

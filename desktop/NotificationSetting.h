#pragma once

#include "desktop/Notification.h"

#include <QString>

namespace desktop {

// Whether the program may put notifications on the player's desktop: the setting
// Settings/Notifications (platform::NotificationsSetting; on when absent or empty, off when
// "false", "no", "off" or "0" in any letter case, on when "true", "yes", "on" or "1"), unless they
// are off for this run. Read afresh on every call, so a changed setting holds from the next
// notification on. Any other value keeps them on, as when absent: the program tells it at start.
bool notificationsEnabled();

// Turns notifications off for the rest of this run without writing the setting (the command
// line's --no-notify); false gives the setting its say again.
void setNotificationsOffForThisRun(bool off);

// Puts a notification on the desktop, replacing the one before on the same topic, when
// notifications are enabled; otherwise nothing is sent. See desktop::DesktopNotifications.
void notifyDesktop(NotificationTopic topic, const QString& summary, const QString& body,
                   NotificationUrgency urgency = NotificationUrgency::Normal);

// Waits, running events, until the notification service has answered every notification handed
// to it or timeoutMs has passed, for a process that ends right after notifying. True when
// nothing is left unanswered.
bool flushDesktopNotifications(int timeoutMs);

} // namespace desktop

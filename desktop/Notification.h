#pragma once

namespace desktop {

// What a desktop notification is about: each topic keeps one notification on the desktop, a
// newer one replacing the one before.
enum class NotificationTopic {
    UnattendedRun, // a Daily To Dos run without the player
    Grabber,
    CheapSearch,
};

enum class NotificationUrgency {
    Low,
    Normal,
    Critical, // the desktop may keep it up until the player dismisses it
};

} // namespace desktop

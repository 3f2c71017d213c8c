#pragma once

#include "desktop/Notification.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <map>
#include <optional>

namespace desktop {

// Notifications on the player's desktop, through the desktop's notification service on the
// session bus (org.freedesktop.Notifications).
//
// Each topic keeps one notification: a newer one on the same topic replaces the one the desktop
// shows rather than stacking beside it, for as long as the process lives. Sending never blocks:
// the service answers later, and a newer notification asked for before it has answered waits
// for that answer (it needs the number the service gave) and goes out alone, the newest on its
// topic winning. Without a session bus or a notification service nothing is shown and nothing
// fails; the reason goes to the pawtend.platform category's debug messages.
class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    using Topic = NotificationTopic;
    using Urgency = NotificationUrgency;

    // The program's instance speaks on the session bus; a test may hand another bus.
    explicit DesktopNotifications(QDBusConnection bus = QDBusConnection::sessionBus(),
                                  QObject* parent = nullptr);

    // summary and body are plain text: whatever markup the service reads is escaped.
    void notify(Topic topic, const QString& summary, const QString& body,
                Urgency urgency = Urgency::Normal);

    // Waits, running events, until the service has answered everything handed to it or timeoutMs
    // has passed, for a process that ends right after notifying. True when nothing is left
    // unanswered. Only there: everywhere else the answers arrive on their own.
    bool flush(int timeoutMs);
    bool isBusy() const;

private:
    struct Message {
        QString summary;
        QString body;
        Urgency urgency = Urgency::Normal;
    };
    // One topic's notification as the service knows it, and what is still to be sent.
    struct TopicState {
        uint shownId = 0; // the service's number for it; 0 until it has answered once
        bool sending = false;
        std::optional<Message> next;
    };
    enum class Capabilities { Unknown, Asking, Known };

    void askCapabilities();
    void capabilitiesAnswered(const QStringList& capabilities);
    void sendNext(Topic topic);

    QDBusConnection bus_;
    Capabilities capabilities_ = Capabilities::Unknown;
    bool bodyMarkup_ = false;
    std::map<Topic, TopicState> topics_;
};

// The program's one instance, which remembers each topic's notification for the process's life.
DesktopNotifications& desktopNotifications();

} // namespace desktop

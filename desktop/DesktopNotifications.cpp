#include "desktop/DesktopNotifications.h"

#include "platform/Logging.h"
#include "platform/Settings.h"
#include "platform/Wait.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace desktop {

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");

// The installed icon's name and the desktop entry's file name without ".desktop", by which the
// desktop finds the program's own settings for its notifications.
const QString IconName = QStringLiteral("pawtend");
const QString DesktopEntry = QStringLiteral("pawtend");

// Lets the desktop choose how long a notification stays up.
constexpr int ServerDecidesExpiry = -1;
// A service that has not answered by then is taken to be stuck; the next notification on the
// topic goes out on its own.
constexpr int AnswerTimeoutMs = 10000;

uchar urgencyByte(DesktopNotifications::Urgency urgency)
{
    switch (urgency) {
    case DesktopNotifications::Urgency::Low: return 0;
    case DesktopNotifications::Urgency::Normal: return 1;
    case DesktopNotifications::Urgency::Critical: return 2;
    }
    return 1;
}

QDBusMessage serviceCall(const QString& method)
{
    return QDBusMessage::createMethodCall(Service, Path, Interface, method);
}

} // namespace

DesktopNotifications::DesktopNotifications(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , bus_(std::move(bus))
{
}

void DesktopNotifications::notify(Topic topic, const QString& summary, const QString& body,
                                  Urgency urgency)
{
    if (!bus_.isConnected()) {
        qCDebug(platform::lcPlatform)
            << "no notification shown: no session bus" << bus_.lastError().message();
        return;
    }
    TopicState& state = topics_[topic];
    state.next = Message{summary, body, urgency};
    if (capabilities_ != Capabilities::Known) {
        // Whether the body must be escaped is known only once the service has told.
        askCapabilities();
        return;
    }
    sendNext(topic);
}

void DesktopNotifications::askCapabilities()
{
    if (capabilities_ == Capabilities::Asking)
        return;
    capabilities_ = Capabilities::Asking;
    auto* watcher = new QDBusPendingCallWatcher(
        bus_.asyncCall(serviceCall(QStringLiteral("GetCapabilities")), AnswerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QStringList> reply = *watcher;
        if (reply.isError()) {
            // No service now; one may start later, so the next notification asks again.
            qCDebug(platform::lcPlatform) << "no notification shown:" << reply.error().message();
            capabilities_ = Capabilities::Unknown;
            for (auto& [topic, state] : topics_)
                state.next.reset();
            return;
        }
        capabilitiesAnswered(reply.value());
    });
}

void DesktopNotifications::capabilitiesAnswered(const QStringList& capabilities)
{
    capabilities_ = Capabilities::Known;
    bodyMarkup_ = capabilities.contains(QStringLiteral("body-markup"));
    for (auto& [topic, state] : topics_)
        sendNext(topic);
}

void DesktopNotifications::sendNext(Topic topic)
{
    TopicState& state = topics_[topic];
    // The service's number for the one shown arrives with its answer; until then the newest
    // waits, so that it replaces the notification instead of standing beside it.
    if (state.sending || !state.next)
        return;
    const Message message = *std::exchange(state.next, std::nullopt);
    state.sending = true;

    const QVariantMap hints{
        {QStringLiteral("urgency"), QVariant::fromValue(urgencyByte(message.urgency))},
        {QStringLiteral("desktop-entry"), DesktopEntry},
    };
    QDBusMessage call = serviceCall(QStringLiteral("Notify"));
    call << platform::ApplicationName << state.shownId << IconName << message.summary
         << (bodyMarkup_ ? message.body.toHtmlEscaped() : message.body) << QStringList() << hints
         << ServerDecidesExpiry;

    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, AnswerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, topic] {
        watcher->deleteLater();
        TopicState& answered = topics_[topic];
        answered.sending = false;
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError())
            qCDebug(platform::lcPlatform) << "notification not shown:" << reply.error().message();
        else
            answered.shownId = reply.value();
        sendNext(topic);
    });
}

bool DesktopNotifications::isBusy() const
{
    if (capabilities_ == Capabilities::Asking)
        return true;
    for (const auto& [topic, state] : topics_) {
        if (state.sending || state.next)
            return true;
    }
    return false;
}

bool DesktopNotifications::flush(int timeoutMs)
{
    // The answers come from another process in real time, so the limit is real time too, not
    // the user-interface timers that tests move by hand.
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    platform::waitUntil(this, [this, &deadline, &wake] {
        if (!isBusy() || deadline.hasExpired())
            return true;
        // A timer may fire a little early; it is set again for what is left.
        if (!wake.isActive())
            wake.start(std::max<qint64>(1, deadline.remainingTime()));
        return false;
    });
    return !isBusy();
}

DesktopNotifications& desktopNotifications()
{
    static QPointer<DesktopNotifications> notifications;
    if (!notifications) {
        // The application owns it, so it goes before the bus connections do.
        notifications =
            new DesktopNotifications(QDBusConnection::sessionBus(), QCoreApplication::instance());
    }
    return *notifications;
}

} // namespace desktop

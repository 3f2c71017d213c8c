#include "desktop/DesktopNotifications.h"
#include "tests/support/NotificationServer.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using desktop::DesktopNotifications;
using Topic = DesktopNotifications::Topic;
using Urgency = DesktopNotifications::Urgency;

namespace {

constexpr int AnswerLimitMs = 10000;

// A session bus of the test's own, on which no service can be started on demand: only what the
// test puts there answers.
class PrivateBus {
public:
    PrivateBus()
    {
        const QString config = folder_.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        // No service folder: nothing is started on demand.
        file.write("<busconfig>\n"
                   "  <type>session</type>\n"
                   "  <listen>unix:tmpdir=/tmp</listen>\n"
                   "  <auth>EXTERNAL</auth>\n"
                   "  <policy context=\"default\">\n"
                   "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                   "    <allow eavesdrop=\"true\"/>\n"
                   "    <allow own=\"*\"/>\n"
                   "  </policy>\n"
                   "</busconfig>\n");
        file.close();
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                       QStringLiteral("--config-file=") + config});
        if (daemon_.waitForReadyRead(AnswerLimitMs))
            address_ = QString::fromLatin1(daemon_.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        for (const QString& name : std::as_const(connections_))
            QDBusConnection::disconnectFromBus(name);
        daemon_.kill();
        daemon_.waitForFinished();
    }

    bool isUp() const { return !address_.isEmpty(); }

    // A connection of its own, as another process would have.
    QDBusConnection connect()
    {
        // Qt hands out an open connection again by its name, so no name is used twice.
        static int made = 0;
        const QString name = QStringLiteral("private-%1").arg(++made);
        connections_.append(name);
        return QDBusConnection::connectToBus(address_, name);
    }

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
    QStringList connections_;
};

} // namespace

// A notification server under the test's control: it tells the capabilities it is given, keeps
// every call, and answers Notify with the next number, or never.
class ScriptedServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString appName;
        uint replacesId = 0;
        QString icon;
        QString summary;
        QString body;
        QVariantMap hints;
        int expireTimeout = 0;
    };

    ScriptedServer(QDBusConnection bus, QStringList capabilities, bool answers)
        : bus_(std::move(bus))
        , capabilities_(std::move(capabilities))
        , answers_(answers)
    {
        bus_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                            QDBusConnection::ExportAllSlots);
        bus_.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }

    QList<Call> calls;

public slots:
    QStringList GetCapabilities() { return capabilities_; }
    uint Notify(const QString& appName, uint replacesId, const QString& icon,
                const QString& summary, const QString& body, const QStringList& /*actions*/,
                const QVariantMap& hints, int expireTimeout, const QDBusMessage& message)
    {
        calls.append({appName, replacesId, icon, summary, body, hints, expireTimeout});
        if (!answers_) {
            message.setDelayedReply(true); // and no reply ever comes
            return 0;
        }
        return replacesId != 0 ? replacesId : ++lastId_;
    }

private:
    QDBusConnection bus_;
    QStringList capabilities_;
    bool answers_;
    uint lastId_ = 40;
};

namespace {

struct Sent {
    Topic topic;
    QString summary;
    bool waitForAnswer = false;  // the service answers before the next is sent
    bool playerClosesIt = false; // ... and the player then closes every notification on screen
};

} // namespace

// Notifications through the notification service of the test session (dunst), and with none,
// or one that does not answer.
class tst_desktopnotifications : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void arrivesAsSent_data();
    void arrivesAsSent();
    void oneNotificationPerTopic_data();
    void oneNotificationPerTopic();

    void sentAsTheServiceReadsIt_data();
    void sentAsTheServiceReadsIt();
    void withoutAnsweringServiceNothingFailsOrHangs_data();
    void withoutAnsweringServiceNothingFailsOrHangs();
    void serviceStartedLaterIsUsed();

private:
    testsupport::NotificationServer server_;
};

void tst_desktopnotifications::initTestCase()
{
    QVERIFY2(server_.isRunning(), qPrintable(server_.error()));
}

void tst_desktopnotifications::init()
{
    // A missing service is not the player's concern: it never shows as a warning.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_desktopnotifications::arrivesAsSent_data()
{
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("body");
    QTest::addColumn<Urgency>("urgency");
    QTest::addColumn<QString>("serverUrgency");

    QTest::newRow("normal") << "Daily To Dos: 8 done, 1,271 NP" << "All chores done."
                            << Urgency::Normal << "normal";
    QTest::newRow("critical") << "Daily To Dos failed" << "Login needed" << Urgency::Critical
                              << "critical";
    QTest::newRow("low") << "Grabber" << "Stopped." << Urgency::Low << "low";
    QTest::newRow("markup characters read as written")
        << "Found <Jelly> & co" << "\"Jelly & Cream\" <b>for</b> 5 < 6 NP's" << Urgency::Normal
        << "normal";
    QTest::newRow("no body") << "Cheap search stopped" << "" << Urgency::Normal << "normal";
}

void tst_desktopnotifications::arrivesAsSent()
{
    QFETCH(QString, summary);
    QFETCH(QString, body);
    QFETCH(Urgency, urgency);
    QFETCH(QString, serverUrgency);
    QVERIFY2(server_.startWatching(), qPrintable(server_.error()));

    DesktopNotifications notifications;
    notifications.notify(Topic::CheapSearch, summary, body, urgency);
    QVERIFY(notifications.flush(AnswerLimitMs));

    const auto received = server_.received();
    QVERIFY2(received, qPrintable(server_.error()));
    QCOMPARE(received->size(), 1);
    const testsupport::ReceivedNotification& shown = received->first();
    QCOMPARE(shown.appName, QStringLiteral("Pawtend"));
    QCOMPARE(shown.summary, summary);
    QCOMPARE(testsupport::shownText(shown.body), std::optional<QString>(body));
    QCOMPARE(shown.urgency, serverUrgency);
    QVERIFY(shown.fromDesktopEntry);
}

void tst_desktopnotifications::oneNotificationPerTopic_data()
{
    QTest::addColumn<QList<Sent>>("sent");
    QTest::addColumn<int>("onScreen");
    QTest::addColumn<QStringList>("received"); // sorted

    QTest::newRow("replaced once answered")
        << QList<Sent>{{Topic::UnattendedRun, "first", true}, {Topic::UnattendedRun, "second"}} << 1
        << QStringList{"second"};
    // The service's number for the first is not known yet when the next ones are asked for,
    // both before the service has told what it can and after.
    QTest::newRow("replaced in quick succession, first of all")
        << QList<Sent>{{Topic::Grabber, "first"},
                       {Topic::Grabber, "second"},
                       {Topic::Grabber, "third"}}
        << 1 << QStringList{"third"};
    QTest::newRow("replaced in quick succession, service known")
        << QList<Sent>{{Topic::CheapSearch, "search", true},
                       {Topic::Grabber, "first"},
                       {Topic::Grabber, "second"},
                       {Topic::Grabber, "third"}}
        << 2 << QStringList{"search", "third"};
    QTest::newRow("topics stand side by side")
        << QList<Sent>{{Topic::UnattendedRun, "run", true},
                       {Topic::Grabber, "grabber", true},
                       {Topic::CheapSearch, "search"},
                       {Topic::Grabber, "grabber again"}}
        << 3 << QStringList{"grabber again", "run", "search"};
    QTest::newRow("shown again after the player closed it")
        << QList<Sent>{{Topic::UnattendedRun, "first", true, true},
                       {Topic::UnattendedRun, "second"}}
        << 1 << QStringList{"first", "second"};
}

void tst_desktopnotifications::oneNotificationPerTopic()
{
    QFETCH(QList<Sent>, sent);
    QFETCH(int, onScreen);
    QFETCH(QStringList, received);
    QVERIFY2(server_.startWatching(), qPrintable(server_.error()));

    DesktopNotifications notifications;
    for (const Sent& each : sent) {
        notifications.notify(each.topic, each.summary, QStringLiteral("body"));
        if (each.waitForAnswer)
            QVERIFY(notifications.flush(AnswerLimitMs));
        if (each.playerClosesIt)
            QVERIFY2(server_.closeAll(), qPrintable(server_.error()));
    }
    QVERIFY(notifications.flush(AnswerLimitMs));

    QCOMPARE(server_.displayed(), std::optional<int>(onScreen));
    const auto arrived = server_.received();
    QVERIFY2(arrived, qPrintable(server_.error()));
    QStringList summaries;
    for (const auto& notification : *arrived)
        summaries.append(notification.summary);
    summaries.sort();
    QCOMPARE(summaries, received);
}

void tst_desktopnotifications::sentAsTheServiceReadsIt_data()
{
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<QString>("body");

    QTest::newRow("service reads markup")
        << QStringList{"body", "body-markup"} << "5 &lt; 6 &amp; &lt;b&gt;bold&lt;/b&gt;";
    QTest::newRow("service shows text as it is") << QStringList{"body"} << "5 < 6 & <b>bold</b>";
}

void tst_desktopnotifications::sentAsTheServiceReadsIt()
{
    QFETCH(QStringList, capabilities);
    QFETCH(QString, body);
    PrivateBus bus;
    QVERIFY(bus.isUp());
    ScriptedServer service(bus.connect(), capabilities, true);

    DesktopNotifications notifications(bus.connect());
    notifications.notify(Topic::UnattendedRun, QStringLiteral("first"),
                         QStringLiteral("5 < 6 & <b>bold</b>"), Urgency::Critical);
    QVERIFY(notifications.flush(AnswerLimitMs));
    notifications.notify(Topic::UnattendedRun, QStringLiteral("second"), QString(), Urgency::Low);
    QVERIFY(notifications.flush(AnswerLimitMs));

    QCOMPARE(service.calls.size(), 2);
    const ScriptedServer::Call& first = service.calls.at(0);
    QCOMPARE(first.appName, QStringLiteral("Pawtend"));
    QCOMPARE(first.icon, QStringLiteral("pawtend"));
    QCOMPARE(first.replacesId, 0u);
    QCOMPARE(first.body, body);
    QCOMPARE(first.expireTimeout, -1); // the desktop's choice
    // The urgency is a byte on the bus: a service ignores it in any other type.
    QCOMPARE(first.hints.value(QStringLiteral("urgency")), QVariant::fromValue(uchar(2)));
    QCOMPARE(first.hints.value(QStringLiteral("desktop-entry")),
             QVariant(QStringLiteral("pawtend")));
    QCOMPARE(service.calls.at(1).replacesId, 41u);
    QCOMPARE(service.calls.at(1).hints.value(QStringLiteral("urgency")),
             QVariant::fromValue(uchar(0)));
}

void tst_desktopnotifications::withoutAnsweringServiceNothingFailsOrHangs_data()
{
    QTest::addColumn<QString>("bus"); // "none", "empty" or "silent service"
    QTest::addColumn<bool>("answered");

    QTest::newRow("no session bus") << "none" << true;
    QTest::newRow("no notification service") << "empty" << true;
    QTest::newRow("service that never answers") << "silent service" << false;
}

void tst_desktopnotifications::withoutAnsweringServiceNothingFailsOrHangs()
{
    QFETCH(QString, bus);
    QFETCH(bool, answered);
    PrivateBus privateBus;
    QVERIFY(privateBus.isUp());
    std::unique_ptr<ScriptedServer> service;
    if (bus == QLatin1String("silent service"))
        service =
            std::make_unique<ScriptedServer>(privateBus.connect(), QStringList{"body"}, false);
    DesktopNotifications notifications(
        bus == QLatin1String("none")
            ? QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/pawtend-no-bus"),
                                            QStringLiteral("no-bus"))
            : privateBus.connect());

    QElapsedTimer clock;
    clock.start();
    for (int time = 0; time < 3; ++time)
        notifications.notify(Topic::UnattendedRun, QStringLiteral("Daily To Dos failed"),
                             QStringLiteral("The game site did not answer"), Urgency::Critical);
    QVERIFY2(clock.elapsed() < 1000, "notify waited for the service");

    constexpr int FlushLimitMs = 500;
    clock.restart();
    QCOMPARE(notifications.flush(FlushLimitMs), answered);
    if (!answered) {
        QVERIFY(clock.elapsed() >= FlushLimitMs);
        QVERIFY(clock.elapsed() < AnswerLimitMs);
        QCOMPARE(service->calls.size(), 1); // the others wait for its answer
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("no-bus"));
}

void tst_desktopnotifications::serviceStartedLaterIsUsed()
{
    PrivateBus bus;
    QVERIFY(bus.isUp());
    DesktopNotifications notifications(bus.connect());
    notifications.notify(Topic::Grabber, QStringLiteral("before"), QString());
    QVERIFY(notifications.flush(AnswerLimitMs));

    ScriptedServer service(bus.connect(), {QStringLiteral("body")}, true);
    notifications.notify(Topic::Grabber, QStringLiteral("after"), QString());
    QVERIFY(notifications.flush(AnswerLimitMs));

    QCOMPARE(service.calls.size(), 1);
    QCOMPARE(service.calls.first().summary, QStringLiteral("after"));
}

QTEST_MAIN(tst_desktopnotifications)
#include "tst_desktopnotifications.moc"

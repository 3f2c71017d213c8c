#include "tests/account/TestSettings.h"

#include "desktop/NotificationSetting.h"
#include "tests/support/NotificationServer.h"

#include <QSettings>
#include <QTest>

using Topic = desktop::NotificationTopic;

// The player's switch for desktop notifications, against the test session's notification
// server: what it turns off never reaches the desktop.
class tst_notificationsetting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void switchedBySettingAndRun_data();
    void switchedBySettingAndRun();

private:
    TestSettings settings_;
    testsupport::NotificationServer server_;
};

void tst_notificationsetting::initTestCase()
{
    QVERIFY2(server_.isRunning(), qPrintable(server_.error()));
}

void tst_notificationsetting::cleanup() { desktop::setNotificationsOffForThisRun(false); }

void tst_notificationsetting::switchedBySettingAndRun_data()
{
    QTest::addColumn<QString>("stored"); // null: no setting
    QTest::addColumn<bool>("offForThisRun");
    QTest::addColumn<bool>("shown");

    QTest::newRow("absent: on") << QString() << false << true;
    QTest::newRow("true") << "true" << false << true;
    QTest::newRow("false") << "false" << false << false;
    QTest::newRow("0") << "0" << false << false;
    QTest::newRow("False, with blanks") << " False " << false << false;
    QTest::newRow("left empty: on") << "" << false << true;
    QTest::newRow("no") << "no" << false << false;
    QTest::newRow("OFF") << "OFF" << false << false;
    QTest::newRow("yes") << "yes" << false << true;
    // Told when the program starts; the default stands in.
    QTest::newRow("not a switch: on") << "maybe" << false << true;
    QTest::newRow("absent, off for this run") << QString() << true << false;
    QTest::newRow("true, off for this run") << "true" << true << false;
}

void tst_notificationsetting::switchedBySettingAndRun()
{
    QFETCH(QString, stored);
    QFETCH(bool, offForThisRun);
    QFETCH(bool, shown);
    QSettings settings = platform::settingsFile();
    if (stored.isNull())
        settings.remove(platform::NotificationsSetting.key);
    else
        settings.setValue(platform::NotificationsSetting.key, stored);
    settings.sync();
    desktop::setNotificationsOffForThisRun(offForThisRun);
    QVERIFY2(server_.startWatching(), qPrintable(server_.error()));

    QCOMPARE(desktop::notificationsEnabled(), shown);
    const QString summary = QStringLiteral("Daily To Dos: %1").arg(QTest::currentDataTag());
    desktop::notifyDesktop(Topic::UnattendedRun, summary, QStringLiteral("8 done"));
    QVERIFY(desktop::flushDesktopNotifications(10000));

    const auto received = server_.received();
    QVERIFY2(received, qPrintable(server_.error()));
    QCOMPARE(received->size(), shown ? 1 : 0);
    if (shown)
        QCOMPARE(received->first().summary, summary);
}

QTEST_MAIN(tst_notificationsetting)
#include "tst_notificationsetting.moc"

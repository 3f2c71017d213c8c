// How long a page may take to load, and how long the site asks the program to wait before it
// asks again.

#include "browser/BrowserView.h"
#include "browser/PageTimeLimit.h"
#include "browser/RetryAfter.h"
#include "platform/UiTimer.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace browser;
using platform::ManualClock;

class tst_pagetiming : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { defaultTimeLimit_ = pageTimeLimitSeconds(); }
    void cleanup() { setPageTimeLimit(defaultTimeLimit_); }

    void pageTimeLimitRunsFromTheLastArmWithTheSettingThenInForce_data();
    void pageTimeLimitRunsFromTheLastArmWithTheSettingThenInForce();
    void retryAfterIsReadAsSecondsFromNow_data();
    void retryAfterIsReadAsSecondsFromNow();
    void retryAfterReportsCarryTheReadingsOwnToken();

private:
    int defaultTimeLimit_ = 0;
};

void tst_pagetiming::pageTimeLimitRunsFromTheLastArmWithTheSettingThenInForce_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("limitMs");
    QTest::newRow("five seconds") << 5 << 5000;
    QTest::newRow("two minutes") << 120 << 120000;
    // A limit of nothing would give up on every page before it could come.
    QTest::newRow("zero") << 0 << 1000;
    QTest::newRow("negative") << -7 << 1000;
    // In milliseconds this would pass what an int holds, and every page would give up at once.
    QTest::newRow("beyond an hour: an hour") << 2147484 << 3600000;
}

void tst_pagetiming::pageTimeLimitRunsFromTheLastArmWithTheSettingThenInForce()
{
    QFETCH(int, setting);
    QFETCH(int, limitMs);
    ManualClock clock;
    PageTimeLimit limit;
    QSignalSpy expired(&limit, &PageTimeLimit::expired);
    limit.arm(); // under the limit in force before
    clock.advance(500);
    setPageTimeLimit(setting);
    limit.arm(); // a click, then the load it starts: the countdown starts over

    clock.advance(limitMs - 1);
    QCOMPARE(expired.size(), 0);
    QVERIFY(limit.isArmed());
    clock.advance(1);
    QCOMPARE(expired.size(), 1);
    QVERIFY(!limit.isArmed());
    clock.advance(10 * limitMs);
    QCOMPARE(expired.size(), 1);
}

void tst_pagetiming::retryAfterIsReadAsSecondsFromNow_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("seconds"); // -1: none
    QTest::newRow("seconds") << "20" << 20;
    QTest::newRow("blanks around") << " 120 " << 120;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("more than the cap") << "86400" << 3600;
    QTest::newRow("date ahead") << "Thu, 17 Dec 2026 12:00:30 GMT" << 30;
    QTest::newRow("obsolete date form") << "Thursday, 17-Dec-26 12:01:00 GMT" << 60;
    QTest::newRow("asctime date") << "Thu Dec 17 12:00:05 2026" << 5;
    QTest::newRow("date passed") << "Thu, 17 Dec 2026 11:00:00 GMT" << 0;
    QTest::newRow("date far ahead") << "Fri, 18 Dec 2026 12:00:00 GMT" << 3600;
    QTest::newRow("negative") << "-5" << -1;
    QTest::newRow("fraction") << "1.5" << -1;
    QTest::newRow("words") << "soon" << -1;
    QTest::newRow("empty") << "" << -1;
}

void tst_pagetiming::retryAfterIsReadAsSecondsFromNow()
{
    QFETCH(QString, value);
    QFETCH(int, seconds);
    const QDateTime now(QDate(2026, 12, 17), QTime(12, 0), QTimeZone::utc());
    const std::optional<int> read = retryAfterSeconds(value, now, MaxRetryAfterSeconds);
    QCOMPARE(read.value_or(-1), seconds);
}

void tst_pagetiming::retryAfterReportsCarryTheReadingsOwnToken()
{
    // The token is the script's own; a page that logs a look-alike line is not believed.
    const RetryAfterReading reading;
    const RetryAfterReading other;
    const QString script = reading.script();
    const QString token = script.section(QLatin1Char('"'), -2, -2);
    QVERIFY(token.startsWith(QStringLiteral("pawtend-retry-after-")));
    QVERIFY(!other.script().contains(token));
    QString value;
    QVERIFY(reading.isReport(token + QStringLiteral(" 20"), &value));
    QCOMPARE(value, QStringLiteral("20"));
    QVERIFY(reading.isReport(token + QStringLiteral(" "), &value));
    QCOMPARE(value, QString());
    QVERIFY(!reading.isReport(QStringLiteral("pawtend-retry-after- 1"), &value));
    QVERIFY(!other.isReport(token + QStringLiteral(" 20"), &value));
}

QTEST_MAIN(tst_pagetiming)
#include "tst_pagetiming.moc"

#include "game/GameDay.h"

#include <QTest>
#include <QTimeZone>

// The game's day begins at midnight US Pacific time: 08:00 UTC in winter, 07:00 UTC in summer.
// In 2026 the clocks there go forward on 8 March (that game day has 23 hours) and back on
// 1 November (that one has 25).
class tst_gameday : public QObject {
    Q_OBJECT
private slots:
    void gameDayOfAMoment_data();
    void gameDayOfAMoment();
};

void tst_gameday::gameDayOfAMoment_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QDate>("expected");

    const auto utc = [](const char* text) {
        QDateTime moment = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
        moment.setTimeZone(QTimeZone::utc());
        return moment;
    };
    const auto day = [](int month, int dayOfMonth) { return QDate(2026, month, dayOfMonth); };

    QTest::newRow("winter, the last moment before midnight")
        << utc("2026-01-15T07:59:59.999") << day(1, 14);
    QTest::newRow("winter, midnight") << utc("2026-01-15T08:00:00.000") << day(1, 15);
    QTest::newRow("early in the UTC day it is still yesterday")
        << utc("2026-06-01T03:00:00.000") << day(5, 31);

    QTest::newRow("8 March begins at 08:00 UTC, before")
        << utc("2026-03-08T07:59:59.999") << day(3, 7);
    QTest::newRow("8 March begins at 08:00 UTC") << utc("2026-03-08T08:00:00.000") << day(3, 8);
    QTest::newRow("8 March, 01:59 PST, before the clocks go forward")
        << utc("2026-03-08T09:59:00.000") << day(3, 8);
    QTest::newRow("8 March, 03:00 PDT, after") << utc("2026-03-08T10:00:00.000") << day(3, 8);
    QTest::newRow("9 March begins at 07:00 UTC, before")
        << utc("2026-03-09T06:59:59.999") << day(3, 8);
    QTest::newRow("9 March begins at 07:00 UTC") << utc("2026-03-09T07:00:00.000") << day(3, 9);

    QTest::newRow("1 November begins at 07:00 UTC, before")
        << utc("2026-11-01T06:59:59.999") << day(10, 31);
    QTest::newRow("1 November begins at 07:00 UTC") << utc("2026-11-01T07:00:00.000") << day(11, 1);
    QTest::newRow("1 November, the first 01:30 (PDT)")
        << utc("2026-11-01T08:30:00.000") << day(11, 1);
    QTest::newRow("1 November, the second 01:30 (PST)")
        << utc("2026-11-01T09:30:00.000") << day(11, 1);
    QTest::newRow("2 November begins at 08:00 UTC: at 07:00 it is still 1 November")
        << utc("2026-11-02T07:00:00.000") << day(11, 1);
    QTest::newRow("2 November begins at 08:00 UTC, before")
        << utc("2026-11-02T07:59:59.999") << day(11, 1);
    QTest::newRow("2 November begins at 08:00 UTC") << utc("2026-11-02T08:00:00.000") << day(11, 2);

    // The player's clock may be in any zone: 16:00 in Tokyo is 07:00 UTC, midnight PDT.
    const QTimeZone tokyo(QByteArrayLiteral("Asia/Tokyo"));
    QTest::newRow("a moment in another zone, before")
        << QDateTime(day(6, 1), QTime(15, 59, 59), tokyo) << day(5, 31);
    QTest::newRow("a moment in another zone")
        << QDateTime(day(6, 1), QTime(16, 0), tokyo) << day(6, 1);
}

void tst_gameday::gameDayOfAMoment()
{
    QFETCH(QDateTime, moment);
    QFETCH(QDate, expected);
    QVERIFY(moment.isValid());

    QCOMPARE(game::gameDay(moment), expected);
}

QTEST_GUILESS_MAIN(tst_gameday)
#include "tst_gameday.moc"

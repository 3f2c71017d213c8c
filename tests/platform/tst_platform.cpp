// What every layer uses: waiting in a nested event loop, the program's timers (held, handed over,
// and run by a clock the tests move by hand) and text kept to what a line can show.

#include "platform/BoundedText.h"
#include "platform/UiTimer.h"
#include "platform/Wait.h"

#include <QTest>
#include <QTimer>

using namespace platform;

class tst_platform : public QObject {
    Q_OBJECT
private slots:
    void waitEndsWhenConditionHolds();
    void waitGivesUpWhenGuardIsDestroyed();
    void manualClockFiresTimersInTimeOrder();
    void manualClockRestartAndSingleShot();
    void heldTimerKeepsItsScheduleWithoutFiring_data();
    void heldTimerKeepsItsScheduleWithoutFiring();
    void heldSingleShotEndsWithItsTick();
    void handOverCarriesTheSchedule();
    void releasedQtTimerFiresAgainEveryInterval();
    void boundedTextKeepsOnlyWhatShows_data();
    void boundedTextKeepsOnlyWhatShows();
};

void tst_platform::waitEndsWhenConditionHolds()
{
    QObject guard;
    bool done = false;
    QTimer::singleShot(10, [&] { done = true; });
    QVERIFY(waitUntil(&guard, [&] { return done; }));
}

void tst_platform::waitGivesUpWhenGuardIsDestroyed()
{
    auto* guard = new QObject;
    QTimer::singleShot(10, [&] { delete guard; });
    QVERIFY(!waitUntil(guard, [] { return false; }));
}

void tst_platform::manualClockFiresTimersInTimeOrder()
{
    ManualClock clock;
    UiTimer fast, slow;
    QStringList fired;
    connect(&fast, &UiTimer::timeout, [&] { fired << QStringLiteral("fast@%1").arg(clock.now()); });
    connect(&slow, &UiTimer::timeout, [&] { fired << QStringLiteral("slow@%1").arg(clock.now()); });
    fast.start(50);
    slow.start(120);
    clock.advance(150);
    QCOMPARE(fired, (QStringList{"fast@50", "fast@100", "slow@120", "fast@150"}));
    QCOMPARE(clock.now(), 150);
}

void tst_platform::manualClockRestartAndSingleShot()
{
    ManualClock clock;
    UiTimer countdown;
    countdown.setSingleShot(true);
    int fired = 0;
    connect(&countdown, &UiTimer::timeout, [&] { ++fired; });
    countdown.start(100);
    clock.advance(60);
    countdown.start(100); // starts over from now
    clock.advance(60);
    QCOMPARE(fired, 0);
    clock.advance(40);
    QCOMPARE(fired, 1);
    QVERIFY(!countdown.isActive());
    clock.advance(500);
    QCOMPARE(fired, 1);
}

// A 50 ms timer started at 0, held at 20; after `heldFor` more the owner takes its ticks and
// releases it: the ticks that fell due are counted, none fired, and the next one fires on the
// schedule (a multiple of 50).
void tst_platform::heldTimerKeepsItsScheduleWithoutFiring_data()
{
    QTest::addColumn<int>("heldFor");
    QTest::addColumn<bool>("takeTicks");
    QTest::addColumn<int>("dueTicks");
    QTest::addColumn<int>("nextTickAt");
    QTest::newRow("before its first tick") << 29 << true << 0 << 50;
    QTest::newRow("on its first tick") << 30 << true << 1 << 100;
    QTest::newRow("between ticks") << 1005 << true << 20 << 1050;
    QTest::newRow("an hour") << 3600000 << true << 72000 << 3600050;
    QTest::newRow("released without taking") << 1005 << false << 0 << 1050;
}

void tst_platform::heldTimerKeepsItsScheduleWithoutFiring()
{
    QFETCH(int, heldFor);
    QFETCH(bool, takeTicks);
    QFETCH(int, dueTicks);
    QFETCH(int, nextTickAt);
    ManualClock clock;
    UiTimer timer;
    QList<qint64> fired;
    connect(&timer, &UiTimer::timeout, [&] { fired << clock.now(); });
    timer.start(50);
    clock.advance(20);
    timer.hold();
    clock.advance(heldFor);
    QVERIFY(timer.isActive());
    QVERIFY(fired.isEmpty());
    if (takeTicks) {
        QCOMPARE(timer.takeDueTicks(), qint64(dueTicks));
        QCOMPARE(timer.takeDueTicks(), qint64(0)); // taken once
    }
    timer.release();
    QCOMPARE(timer.takeDueTicks(), qint64(0)); // only while held
    clock.advance(nextTickAt - int(clock.now()) + 50);
    QCOMPARE(fired, (QList<qint64>{nextTickAt, nextTickAt + 50}));
}

void tst_platform::heldSingleShotEndsWithItsTick()
{
    ManualClock clock;
    UiTimer countdown;
    countdown.setSingleShot(true);
    int fired = 0;
    connect(&countdown, &UiTimer::timeout, [&] { ++fired; });
    countdown.hold();
    countdown.start(100); // started while held: runs on paper
    clock.advance(500);
    QCOMPARE(countdown.takeDueTicks(), qint64(1));
    QVERIFY(!countdown.isActive());
    countdown.release();
    clock.advance(500);
    QCOMPARE(fired, 0);
}

void tst_platform::handOverCarriesTheSchedule()
{
    ManualClock clock;
    UiTimer first, second;
    QStringList fired;
    connect(&first, &UiTimer::timeout,
            [&] { fired << QStringLiteral("first@%1").arg(clock.now()); });
    connect(&second, &UiTimer::timeout,
            [&] { fired << QStringLiteral("second@%1").arg(clock.now()); });
    first.setInterval(50);
    second.setInterval(50);
    first.start();
    first.hold();
    second.hold();
    clock.advance(130);
    QCOMPARE(first.takeDueTicks(), qint64(2));
    first.handOverTo(second);
    QVERIFY(!first.isActive());
    QVERIFY(second.isActive());
    first.release();
    second.release();
    clock.advance(70);
    QCOMPARE(fired, (QStringList{"second@150", "second@200"}));
}

// Without a ManualClock: a held timer fires nothing, and once released it runs on Qt's timer
// again, repeatedly.
void tst_platform::releasedQtTimerFiresAgainEveryInterval()
{
    UiTimer timer;
    int fired = 0;
    connect(&timer, &UiTimer::timeout, [&] { ++fired; });
    timer.start(20);
    timer.hold();
    QTest::qWait(100);
    QCOMPARE(fired, 0);
    QVERIFY(timer.isActive());
    QVERIFY(timer.takeDueTicks() >= 1);
    timer.release();
    QTRY_VERIFY_WITH_TIMEOUT(fired >= 3, 10000);
    QVERIFY(timer.isActive());
}

void tst_platform::boundedTextKeepsOnlyWhatShows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("kept");

    const QString smile = QStringLiteral("\U0001F600");
    QTest::newRow("plain") << "Green Apple" << 20 << "Green Apple";
    QTest::newRow("terminal escapes") << "\x1b[31mRed\x1b[0m Hat\x07" << 20 << "[31mRed[0m Hat";
    QTest::newRow("line breaks and tabs") << " a\r\n\tb \n" << 20 << "a b";
    QTest::newRow("nul and delete")
        << QString(QLatin1String("a")) + QChar(0) + "b" + QChar(0x7f) + "c" << 20 << "abc";
    QTest::newRow("reversed writing direction")
        << QString::fromUtf16(u"\u202Egpj.exe") << 20 << "gpj.exe";
    QTest::newRow("exactly the length") << "0123456789" << 10 << "0123456789";
    QTest::newRow("one over: cut, marked") << "0123456789A" << 10 << "012345678…";
    QTest::newRow("blanks at the cut go") << "01234567 9AB" << 10 << "01234567…";
    QTest::newRow("a pair is not split") << "abcdefgh" + smile + "z" << 10 << "abcdefgh…";
    QTest::newRow("a pair within is kept") << "ab" + smile << 10 << "ab" + smile;
    QTest::newRow("half a pair alone goes") << QString(QChar(0xD800)) + "ab" << 10 << "ab";
    QTest::newRow("only what does not show") << "\x1b\r\n" << 10 << "";
}

void tst_platform::boundedTextKeepsOnlyWhatShows()
{
    QFETCH(QString, text);
    QFETCH(int, maxLength);
    QTEST(boundedText(text, maxLength), "kept");
}

QTEST_MAIN(tst_platform)
#include "tst_platform.moc"

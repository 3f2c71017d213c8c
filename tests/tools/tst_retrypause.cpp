#include "platform/UiTimer.h"
#include "tools/RetryPause.h"

#include <QSignalSpy>
#include <QTest>

using platform::ManualClock;
using tools::RetryPause;

namespace {

// Starts the pause and lets it run out.
int pauseThrough(RetryPause& pause, ManualClock& clock)
{
    const int seconds = pause.start();
    clock.advance(seconds * 1000);
    return seconds;
}

} // namespace

class tst_retrypause : public QObject {
    Q_OBJECT
private slots:
    void pausesGrowWithEveryFailureInARow_data();
    void pausesGrowWithEveryFailureInARow();
    void goodPageEndsTheSeries();
    void failureDuringAPauseBelongsToIt();
    void stopDropsThePauseButKeepsTheSeries();
    void overFollowsEachStartOnce();
    void statusTextTellsThePause();
};

void tst_retrypause::pausesGrowWithEveryFailureInARow_data()
{
    QTest::addColumn<int>("failureInARow");
    QTest::addColumn<int>("seconds");
    QTest::newRow("1st") << 1 << 1;
    QTest::newRow("2nd") << 2 << 2;
    QTest::newRow("3rd") << 3 << 4;
    QTest::newRow("4th") << 4 << 8;
    QTest::newRow("5th") << 5 << 16;
    QTest::newRow("6th") << 6 << 32;
    QTest::newRow("7th: the longest") << 7 << 60;
    QTest::newRow("8th: no longer") << 8 << 60;
    QTest::newRow("50th") << 50 << 60;
}

void tst_retrypause::pausesGrowWithEveryFailureInARow()
{
    QFETCH(int, failureInARow);
    QFETCH(int, seconds);
    ManualClock clock;
    RetryPause pause;
    for (int failure = 1; failure < failureInARow; ++failure)
        pauseThrough(pause, clock);
    QSignalSpy over(&pause, &RetryPause::over);

    QCOMPARE(pause.start(), seconds);
    QVERIFY(pause.isPausing());
    clock.advance(seconds * 1000 - 1);
    QCOMPARE(over.size(), 0);
    clock.advance(1);
    QCOMPARE(over.size(), 1);
    QVERIFY(!pause.isPausing());
}

void tst_retrypause::goodPageEndsTheSeries()
{
    ManualClock clock;
    RetryPause pause;
    for (int failure = 0; failure < 7; ++failure)
        pauseThrough(pause, clock);
    QSignalSpy over(&pause, &RetryPause::over);
    QCOMPARE(pause.start(), 60);

    // A good page while a pause runs (the tool was started again and its page came).
    pause.reset();
    QVERIFY(!pause.isPausing());
    clock.advance(120000);
    QCOMPARE(over.size(), 0);
    QCOMPARE(pause.start(), 1);
    clock.advance(1000);
    QCOMPARE(pause.start(), 2);
}

void tst_retrypause::failureDuringAPauseBelongsToIt()
{
    ManualClock clock;
    RetryPause pause;
    QSignalSpy over(&pause, &RetryPause::over);
    QCOMPARE(pause.start(), 1);
    clock.advance(500);
    // A second failed load reported while the pause runs (two loads were under way).
    QCOMPARE(pause.start(), 1);
    clock.advance(500);
    QCOMPARE(over.size(), 1);
    QCOMPARE(pause.start(), 2);
}

void tst_retrypause::stopDropsThePauseButKeepsTheSeries()
{
    ManualClock clock;
    RetryPause pause;
    pauseThrough(pause, clock);
    QCOMPARE(pause.start(), 2);
    QSignalSpy over(&pause, &RetryPause::over);

    pause.stop(); // started afresh: nothing has shown that the site answers again
    QVERIFY(!pause.isPausing());
    clock.advance(120000);
    QCOMPARE(over.size(), 0);
    QCOMPARE(pause.start(), 4);
}

void tst_retrypause::overFollowsEachStartOnce()
{
    ManualClock clock;
    RetryPause pause;
    QSignalSpy over(&pause, &RetryPause::over);
    pause.start();
    clock.advance(600000);
    QCOMPARE(over.size(), 1);
    pause.start();
    clock.advance(600000);
    QCOMPARE(over.size(), 2);
}

void tst_retrypause::statusTextTellsThePause()
{
    QCOMPARE(RetryPause::statusText(8), QStringLiteral("Site not answering, trying again in 8 s"));
    QCOMPARE(RetryPause::statusText(60),
             QStringLiteral("Site not answering, trying again in 60 s"));
}

QTEST_MAIN(tst_retrypause)
#include "tst_retrypause.moc"

#include "platform/UiTimer.h"
#include "tools/RetryPause.h"

#include <QSignalSpy>
#include <QTest>

using browser::LoadOutcome;
using platform::ManualClock;
using tools::FailedLoad;
using tools::RetryPause;

Q_DECLARE_METATYPE(browser::LoadOutcome)
Q_DECLARE_METATYPE(tools::FailedLoad)

namespace {

const FailedLoad NoAnswer{LoadOutcome::Unreachable, std::nullopt};
const FailedLoad SlowDown{LoadOutcome::Throttled, std::nullopt};

FailedLoad slowDownFor(int seconds) { return {LoadOutcome::Throttled, seconds}; }

QString failureText(int seconds)
{
    return QStringLiteral("Site not answering, trying again in %1 s").arg(seconds);
}

QString waitText(int seconds)
{
    return QStringLiteral("The game site asks to wait, trying again in %1 s").arg(seconds);
}

// Starts the pause and lets it run out.
int pauseThrough(RetryPause& pause, ManualClock& clock, const FailedLoad& load = NoAnswer)
{
    const int seconds = pause.start(load);
    clock.advance(seconds * 1000);
    return seconds;
}

} // namespace

class tst_retrypause : public QObject {
    Q_OBJECT
private slots:
    void pausesGrowWithEveryFailureInARow_data();
    void pausesGrowWithEveryFailureInARow();
    void pauseKeepsWhatTheSiteAsks_data();
    void pauseKeepsWhatTheSiteAsks();
    void goodPageEndsTheSeries_data();
    void goodPageEndsTheSeries();
    void failureDuringAPauseBelongsToIt_data();
    void failureDuringAPauseBelongsToIt();
    void stopDropsThePauseButKeepsTheSeries();
    void stopLeavesTheWaitTheSiteAskedFor();
    void overFollowsEachStartOnce();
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

    QCOMPARE(pause.start(NoAnswer), seconds);
    QVERIFY(pause.isPausing());
    clock.advance(seconds * 1000 - 1);
    QCOMPARE(over.size(), 0);
    clock.advance(1);
    QCOMPARE(over.size(), 1);
    QVERIFY(!pause.isPausing());
}

void tst_retrypause::pauseKeepsWhatTheSiteAsks_data()
{
    QTest::addColumn<LoadOutcome>("outcome");
    QTest::addColumn<int>("retryAfter");    // -1: the view could not read one
    QTest::addColumn<QList<int>>("pauses"); // one failure after the other, in a row
    QTest::addColumn<bool>("siteAsks");

    const QList<int> failureSeries{1, 2, 4, 8, 16, 32, 60, 60};
    const QList<int> untoldWaits{60, 120, 240, 480, 960, 1920, 3600, 3600};
    QTest::newRow("refused") << LoadOutcome::Refused << -1 << failureSeries << false;
    QTest::newRow("server error") << LoadOutcome::ServerError << -1 << failureSeries << false;
    QTest::newRow("no answer") << LoadOutcome::Unreachable << -1 << failureSeries << false;
    QTest::newRow("timed out") << LoadOutcome::TimedOut << -1 << failureSeries << false;
    QTest::newRow("slow down, no time said") << LoadOutcome::Throttled << -1 << untoldWaits << true;
    QTest::newRow("slow down for 20 s: the series takes over once longer")
        << LoadOutcome::Throttled << 20 << QList<int>{20, 20, 20, 20, 20, 32, 60, 60} << true;
    QTest::newRow("slow down for an hour")
        << LoadOutcome::Throttled << 3600 << QList<int>(8, 3600) << true;
    QTest::newRow("slow down for longer than an hour")
        << LoadOutcome::Throttled << 86400 << QList<int>(3, 3600) << true;
    QTest::newRow("slow down for 0 s: still the failure series")
        << LoadOutcome::Throttled << 0 << QList<int>{1, 2, 4, 8} << true;
    QTest::newRow("server trouble, back in 30 s")
        << LoadOutcome::ServerError << 30 << QList<int>{30, 30, 30, 30, 30, 32, 60} << true;
    QTest::newRow("refused, ask again in 90 s")
        << LoadOutcome::Refused << 90 << QList<int>{90, 90, 90} << true;
}

void tst_retrypause::pauseKeepsWhatTheSiteAsks()
{
    QFETCH(LoadOutcome, outcome);
    QFETCH(int, retryAfter);
    QFETCH(QList<int>, pauses);
    QFETCH(bool, siteAsks);
    const FailedLoad load{outcome, retryAfter < 0 ? std::nullopt : std::optional<int>(retryAfter)};
    ManualClock clock;
    RetryPause pause;
    QSignalSpy over(&pause, &RetryPause::over);

    for (const int seconds : pauses) {
        QCOMPARE(pause.start(load), seconds);
        QCOMPARE(pause.statusText(), siteAsks ? waitText(seconds) : failureText(seconds));
        QCOMPARE(pause.isSiteWait(), siteAsks);
        const qsizetype overs = over.size();
        clock.advance(seconds * 1000 - 1);
        QCOMPARE(over.size(), overs);
        clock.advance(1);
        QCOMPARE(over.size(), overs + 1);
        QVERIFY(!pause.isSiteWait());
    }
}

void tst_retrypause::goodPageEndsTheSeries_data()
{
    QTest::addColumn<FailedLoad>("load");
    QTest::addColumn<int>("longest");
    QTest::addColumn<int>("first");
    QTest::newRow("failures") << NoAnswer << 60 << 1;
    QTest::newRow("requests to slow down") << SlowDown << 3600 << 60;
}

void tst_retrypause::goodPageEndsTheSeries()
{
    QFETCH(FailedLoad, load);
    QFETCH(int, longest);
    QFETCH(int, first);
    ManualClock clock;
    RetryPause pause;
    while (pauseThrough(pause, clock, load) < longest) { }
    QSignalSpy over(&pause, &RetryPause::over);
    QCOMPARE(pause.start(load), longest);

    // A good page while a pause runs (the tool was started again and its page came).
    pause.reset();
    QVERIFY(!pause.isPausing());
    clock.advance(2 * longest * 1000);
    QCOMPARE(over.size(), 0);
    QCOMPARE(pause.start(load), first);
    clock.advance(first * 1000);
    QCOMPARE(pause.start(load), 2 * first);
}

void tst_retrypause::failureDuringAPauseBelongsToIt_data()
{
    QTest::addColumn<FailedLoad>("running");
    QTest::addColumn<FailedLoad>("during"); // reported half a second into the running pause
    QTest::addColumn<int>("seconds");       // what start returns for it
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("overInMs"); // from the second report
    QTest::newRow("a failure during a failure's pause")
        << NoAnswer << NoAnswer << 1 << failureText(1) << 500;
    QTest::newRow("a failure during the site's wait")
        << slowDownFor(20) << NoAnswer << 20 << waitText(20) << 19500;
    QTest::newRow("the site's wait during another")
        << slowDownFor(20) << slowDownFor(900) << 20 << waitText(20) << 19500;
    // Two loads were under way, and the later answer asks for more than the pause gives.
    QTest::newRow("the site's wait during a failure's pause: the wait starts afresh")
        << NoAnswer << slowDownFor(20) << 20 << waitText(20) << 20000;
    QTest::newRow("slow down, no time said, during a failure's pause")
        << NoAnswer << SlowDown << 60 << waitText(60) << 60000;
}

void tst_retrypause::failureDuringAPauseBelongsToIt()
{
    QFETCH(FailedLoad, running);
    QFETCH(FailedLoad, during);
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QFETCH(int, overInMs);
    ManualClock clock;
    RetryPause pause;
    QSignalSpy over(&pause, &RetryPause::over);
    pause.start(running);
    clock.advance(500);

    QCOMPARE(pause.start(during), seconds);
    QCOMPARE(pause.statusText(), text);
    clock.advance(overInMs - 1);
    QCOMPARE(over.size(), 0);
    clock.advance(1);
    QCOMPARE(over.size(), 1);
}

void tst_retrypause::stopDropsThePauseButKeepsTheSeries()
{
    ManualClock clock;
    RetryPause pause;
    pauseThrough(pause, clock);
    QCOMPARE(pause.start(NoAnswer), 2);
    QSignalSpy over(&pause, &RetryPause::over);

    pause.stop(); // started afresh: nothing has shown that the site answers again
    QVERIFY(!pause.isPausing());
    clock.advance(120000);
    QCOMPARE(over.size(), 0);
    QCOMPARE(pause.start(NoAnswer), 4);
}

void tst_retrypause::stopLeavesTheWaitTheSiteAskedFor()
{
    ManualClock clock;
    RetryPause pause;
    QSignalSpy over(&pause, &RetryPause::over);
    QCOMPARE(pause.start(slowDownFor(20)), 20);

    pause.stop(); // started afresh: the site still asked to be left alone
    QVERIFY(pause.isSiteWait());
    clock.advance(19999);
    QCOMPARE(over.size(), 0);
    clock.advance(1);
    QCOMPARE(over.size(), 1);
}

void tst_retrypause::overFollowsEachStartOnce()
{
    ManualClock clock;
    RetryPause pause;
    QSignalSpy over(&pause, &RetryPause::over);
    pause.start(NoAnswer);
    clock.advance(600000);
    QCOMPARE(over.size(), 1);
    pause.start(SlowDown);
    clock.advance(600000);
    QCOMPARE(over.size(), 2);
}

QTEST_MAIN(tst_retrypause)
#include "tst_retrypause.moc"

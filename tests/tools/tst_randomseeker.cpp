#include "tests/support/ToolTestSupport.h"

#include "tools/frmrandom.h"

#include <QPointer>
#include <QTest>

using namespace testsupport;
using tools::frmrandom;

namespace {
const QString EventAddress = page(QStringLiteral("/objects.phtml"));
}

class tst_randomseeker : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { ToolFixture::resetProgram(); }

    void keepsReloadingUntilClosed();
    void everyFrameAsksForThePageAgain();
    void viewFillsTheWindow();
    void failedPageIsAskedForAgainAfterEachPause_data() { addPauseSeriesRows(); }
    void failedPageIsAskedForAgainAfterEachPause();
    void goodPageEndsThePausesAndReloadsAtOnce_data() { addRecoverableFailureRows(); }
    void goodPageEndsThePausesAndReloadsAtOnce();
    void closedDuringThePauseAsksForNothingMore();
    void startedAgainDuringThePauseLoadsOnce_data();
    void startedAgainDuringThePauseLoadsOnce();
    void startedAgainDuringTheSitesWaitAsksNoSooner_data()
    {
        startedAgainDuringThePauseLoadsOnce_data();
    }
    void startedAgainDuringTheSitesWaitAsksNoSooner();

private:
    ToolFixture fixture_;
};

void tst_randomseeker::keepsReloadingUntilClosed()
{
    QPointer<frmrandom> window(&program().frmrandom());
    ScriptedView* view = viewOf(*window);
    view->setPage(EventAddress, QStringLiteral("<html><body>Your items</body></html>"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Random Event Seeker"));

    window->start();
    QVERIFY(window->isVisible());
    QTRY_VERIFY(view->navigations().size() >= 5);
    QCOMPARE(view->navigations().toList(), QStringList(view->navigations().size(), EventAddress));

    window->close();
    QCOMPARE(view->stopCount(), 1);
    const qsizetype loads = view->navigations().size();
    QTest::qWait(50);
    QCOMPARE(view->navigations().size(), loads);

    // The program keeps the window: started again, it runs again.
    QCOMPARE(&program().frmrandom(), window.data());
    window->start();
    QTRY_VERIFY(view->navigations().size() >= loads + 3);
}

void tst_randomseeker::everyFrameAsksForThePageAgain()
{
    frmrandom& window = program().frmrandom();
    ScriptedView* view = viewOf(window);
    view->setPage(EventAddress, QStringLiteral("<html><body>x</body></html>"),
                  {page(QStringLiteral("/top.phtml")), page(QStringLiteral("/ad.phtml"))});

    window.start();
    view->hold(EventAddress); // the first load is under way and not held
    QTRY_COMPARE(view->heldLoads().size(), 3);
}

void tst_randomseeker::viewFillsTheWindow()
{
    frmrandom& window = program().frmrandom();
    window.start();
    window.resize(320, 240);
    QTRY_COMPARE(window.size(), QSize(320, 240));
    QCOMPARE(viewOf(window)->geometry(), QRect(0, 0, 320, 240));
}

void tst_randomseeker::failedPageIsAskedForAgainAfterEachPause()
{
    QFETCH(browser::LoadOutcome, failure);
    QFETCH(int, retryAfter);
    QFETCH(QList<int>, pauses);
    platform::ManualClock clock;
    frmrandom& window = program().frmrandom();
    failLoadsOf(*viewOf(window), EventAddress, failure, retryAfter);

    window.start();
    for (const int seconds : pauses) {
        const PauseLoads loads = failAndPause(clock, failure, seconds);
        QCOMPARE(loads.during, QStringList{});
        QCOMPARE(loads.atTheEnd, QStringList{EventAddress});
    }
}

void tst_randomseeker::goodPageEndsThePausesAndReloadsAtOnce()
{
    QFETCH(browser::LoadOutcome, failure);
    platform::ManualClock clock;
    frmrandom& window = program().frmrandom();
    ScriptedView* view = viewOf(window);
    view->setPage(EventAddress, QStringLiteral("<html><body>Your items</body></html>"));
    failLoadsOf(*view, EventAddress, failure);
    window.start();
    QCOMPARE(failAndPause(clock, failure, 1).atTheEnd, QStringList{EventAddress});
    QCOMPARE(failAndPause(clock, failure, 2).atTheEnd, QStringList{EventAddress});
    view->setLoadOutcome(EventAddress, browser::LoadOutcome::Loaded); // the load just asked for

    // The clock stands still: loads that come now come without any pause.
    const qsizetype loadsSoFar = view->navigations().size();
    QTRY_VERIFY(view->navigations().size() >= loadsSoFar + 3);

    failLoadsOf(*view, EventAddress, failure); // from the load under way on
    QCOMPARE(failAndPause(clock, failure, 1).atTheEnd, QStringList{EventAddress});
}

void tst_randomseeker::closedDuringThePauseAsksForNothingMore()
{
    platform::ManualClock clock;
    frmrandom& window = program().frmrandom();
    failLoadsOf(*viewOf(window), EventAddress, browser::LoadOutcome::Unreachable);
    window.start();
    settle();

    window.close();
    QCOMPARE(loadsDuring(clock, 120000), 0);
}

void tst_randomseeker::startedAgainDuringThePauseLoadsOnce_data()
{
    QTest::addColumn<bool>("closedFirst");
    QTest::newRow("while it pauses") << false;
    QTest::newRow("after a close during the pause") << true;
}

void tst_randomseeker::startedAgainDuringThePauseLoadsOnce()
{
    QFETCH(bool, closedFirst);
    platform::ManualClock clock;
    frmrandom& window = program().frmrandom();
    ScriptedView* view = viewOf(window);
    failLoadsOf(*view, EventAddress, browser::LoadOutcome::Unreachable);
    window.start();
    failAndPause(clock, browser::LoadOutcome::Unreachable, 1);
    endFailingLoad(clock, browser::LoadOutcome::Unreachable);
    QCOMPARE(loadsDuring(clock, 1000), 0); // half way through the 2 s pause
    if (closedFirst)
        window.close();

    // The page is asked for at once, and only that load, which is still under way when the
    // old pause would have ended.
    view->hold(EventAddress);
    window.start();
    QCOMPARE(view->heldLoads(), QStringList{EventAddress});
    QCOMPARE(loadsDuring(clock, 120000), 0);
    QCOMPARE(view->heldLoads(), QStringList{EventAddress});
}

void tst_randomseeker::startedAgainDuringTheSitesWaitAsksNoSooner()
{
    QFETCH(bool, closedFirst);
    platform::ManualClock clock;
    frmrandom& window = program().frmrandom();
    failLoadsOf(*viewOf(window), EventAddress, browser::LoadOutcome::Throttled, 20);
    window.start();
    settle();
    QCOMPARE(loadsDuring(clock, 10000), 0);
    if (closedFirst)
        window.close();

    const qsizetype asked = viewActivity().loads.size();
    window.start();
    QVERIFY(window.isVisible());
    QCOMPARE(viewActivity().loads.size(), asked);
    QCOMPARE(loadsDuring(clock, 9999), 0);
    QCOMPARE(loadsDuring(clock, 1), 1);
    QCOMPARE(viewActivity().loads.last(), EventAddress);
}

QTEST_MAIN(tst_randomseeker)
#include "tst_randomseeker.moc"

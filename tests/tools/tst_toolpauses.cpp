// The pauses of the tools that keep loading a page (the grabber its donation tree, the cheap search
// the shop wizard's form, the event seeker its page), which each keep in a RetryPause of their
// own: after the page fails they ask the site for nothing until the pause is over, however they
// are closed or started again in between.

#include "ToolWindows.h"
#include "tests/support/ToolTestSupport.h"

#include <QPointer>
#include <QTest>

#include <array>
#include <utility>

using namespace testsupport;
using browser::LoadOutcome;

namespace {

const QString TreeAddress = page(QStringLiteral("/donations.phtml"));
const QString WizardAddress = page(QStringLiteral("/market.phtml?type=wizard"));
const QString ResultAddress = page(QStringLiteral("/market.phtml"));
const QString EventAddress = page(QStringLiteral("/objects.phtml"));

// The page the tool asks for again and again.
QString firstPage(Tool tool)
{
    switch (tool) {
    case Tool::Grabber: return TreeAddress;
    case Tool::CheapSearch: return WizardAddress;
    case Tool::EventSeeker: break;
    }
    return EventAddress;
}

// What the tool's status line says while its page comes (none: it has no status line).
QString goingOnText(Tool tool)
{
    switch (tool) {
    case Tool::Grabber: return QStringLiteral("Total Items: 0");
    case Tool::CheapSearch:
        return QStringLiteral(
            "Search will carry on until items fulfilling your expectation is found.");
    case Tool::EventSeeker: break;
    }
    return {};
}

// Serves the pages the tool works on: a tree with a link to take (or a bare one), the wizard's
// form whose search finds a shop (or none), the event page.
void servePages(Tool tool, ScriptedView& view, bool withSomethingToTake)
{
    switch (tool) {
    case Tool::Grabber:
        view.setPage(TreeAddress,
                     QStringLiteral("<html><body><h1>Donation Tree</h1>%1</body></html>")
                         .arg(withSomethingToTake
                                  ? QStringLiteral("<a href=\"%1/takedonation_new.phtml?id=1\">"
                                                   "item 1</a>")
                                        .arg(Base)
                                  : QStringLiteral("<p>The tree is bare.</p>")));
        break;
    case Tool::CheapSearch:
        view.setPage(
            WizardAddress,
            QStringLiteral("<html><body><form action=\"/market.phtml\" method=\"post\">"
                           "<input type=\"text\" name=\"shopwizard\">"
                           "<input type=\"text\" name=\"max_price\">"
                           "<input type=\"submit\" value=\"search shops\"></form></body></html>"));
        view.setPage(ResultAddress,
                     QStringLiteral("<html><body><h2>Shop Wizard</h2>%1</body></html>")
                         .arg(withSomethingToTake
                                  ? QStringLiteral("<table><tr><td><b>Shop Owner</b></td></tr>"
                                                   "<tr><td>sam</td></tr></table>")
                                  : QStringLiteral("<p>I did not find anything.</p>")));
        view.setClickHandler([&view](const browser::DomElement&) { view.Navigate(ResultAddress); });
        break;
    case Tool::EventSeeker:
        view.setPage(EventAddress, QStringLiteral("<html><body>Your items</body></html>"));
        break;
    }
}

const std::array<std::pair<Tool, const char*>, 3> Tools{{
    {Tool::Grabber, "grabber"},
    {Tool::CheapSearch, "cheap search"},
    {Tool::EventSeeker, "event seeker"},
}};

void addToolRows()
{
    QTest::addColumn<Tool>("tool");
    for (const auto& [tool, name] : Tools)
        QTest::newRow(name) << tool;
}

// Each tool, and the event seeker once more closed first: it stays the program's window, where a
// closed grabber or cheap search is freed and a later start opens a new one.
void addStartedAgainRows()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<bool>("closedFirst");
    for (const auto& [tool, name] : Tools)
        QTest::newRow(name) << tool << false;
    QTest::newRow("event seeker, closed first") << Tool::EventSeeker << true;
}

// The site's failures again and again, for every tool, as columns "failure", "retryAfter" (the
// wait its answers ask for, -1: none the view could read), "pauses" (the pauses that follow, one
// after the other) and "siteAsks" (whether the status line tells a wait the site asked for).
void addPauseSeriesRows()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<LoadOutcome>("failure");
    QTest::addColumn<int>("retryAfter");
    QTest::addColumn<QList<int>>("pauses");
    QTest::addColumn<bool>("siteAsks");
    const QList<int> growing{1, 2, 4, 8, 16, 32, 60, 60};
    for (const auto& entry : Tools) {
        // Named once, outside the structured binding, which clang 14's lambdas cannot capture.
        const Tool tool = entry.first;
        const char* const name = entry.second;
        const auto row = [&](const char* series) -> QTestData& {
            return QTest::addRow("%s, %s", name, series) << tool;
        };
        row("unreachable") << LoadOutcome::Unreachable << -1 << growing << false;
        row("refused") << LoadOutcome::Refused << -1 << growing << false;
        row("server error") << LoadOutcome::ServerError << -1 << growing << false;
        row("unanswered") << LoadOutcome::TimedOut << -1 << growing << false;
        row("slow down for 20 s") << LoadOutcome::Throttled << 20 << QList<int>{20, 20, 20} << true;
        row("slow down, no time said")
            << LoadOutcome::Throttled << -1 << QList<int>{60, 120, 240} << true;
        row("server trouble, back in 30 s")
            << LoadOutcome::ServerError << 30 << QList<int>{30, 30} << true;
    }
}

// The failures after which the site can answer the page again in the same view (an address the
// scripted view leaves unanswered stays so), for every tool, as a column "failure".
void addRecoverableFailureRows()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<LoadOutcome>("failure");
    for (const auto& [tool, name] : Tools) {
        QTest::addRow("%s, unreachable", name) << tool << LoadOutcome::Unreachable;
        QTest::addRow("%s, refused", name) << tool << LoadOutcome::Refused;
        QTest::addRow("%s, server error", name) << tool << LoadOutcome::ServerError;
    }
}

} // namespace

class tst_toolpauses : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { ToolFixture::resetProgram(); }

    void failedPageIsAskedForAgainAfterEachPause_data() { addPauseSeriesRows(); }
    void failedPageIsAskedForAgainAfterEachPause();
    void goodPageEndsThePausesAndTheToolGoesOnAtItsPace_data() { addRecoverableFailureRows(); }
    void goodPageEndsThePausesAndTheToolGoesOnAtItsPace();
    void closedDuringThePauseAsksForNothingMore_data() { addToolRows(); }
    void closedDuringThePauseAsksForNothingMore();
    void startedAgainDuringThePauseLoadsThePageOnce_data() { addStartedAgainRows(); }
    void startedAgainDuringThePauseLoadsThePageOnce();
    void startedAgainDuringTheSitesWaitAsksNoSooner_data() { addStartedAgainRows(); }
    void startedAgainDuringTheSitesWaitAsksNoSooner();

private:
    ToolFixture fixture_;
};

// A tool with a status line says how long it waits.
void tst_toolpauses::failedPageIsAskedForAgainAfterEachPause()
{
    QFETCH(Tool, tool);
    QFETCH(LoadOutcome, failure);
    QFETCH(int, retryAfter);
    QFETCH(QList<int>, pauses);
    QFETCH(bool, siteAsks);
    platform::ManualClock clock;
    ScriptedView& view = *viewOf(toolWindow(tool));
    // What a failed answer shows is the site's page: a link or a form in it is not acted on.
    servePages(tool, view, true);
    failLoadsOf(view, firstPage(tool), failure, retryAfter);

    const QLabel* status = startTool(tool);
    for (const int seconds : pauses) {
        const PauseLoads loads = failAndPause(clock, failure, seconds);
        QCOMPARE(loads.during, QStringList{});
        if (status)
            QCOMPARE(status->text(), pauseText(siteAsks, seconds));
        QCOMPARE(loads.atTheEnd, QStringList{firstPage(tool)});
    }
    QVERIFY(view.clickedElements().isEmpty());
}

void tst_toolpauses::goodPageEndsThePausesAndTheToolGoesOnAtItsPace()
{
    QFETCH(Tool, tool);
    QFETCH(LoadOutcome, failure);
    platform::ManualClock clock;
    ScriptedView& view = *viewOf(toolWindow(tool));
    const QString first = firstPage(tool);
    servePages(tool, view, false);
    failLoadsOf(view, first, failure);
    const QLabel* status = startTool(tool);
    QCOMPARE(failAndPause(clock, failure, 1).atTheEnd, QStringList{first});
    QCOMPARE(failAndPause(clock, failure, 2).atTheEnd, QStringList{first});
    view.setLoadOutcome(first, LoadOutcome::Loaded); // the load just asked for
    if (status)
        QTRY_COMPARE(status->text(), goingOnText(tool));
    // The clock stands still: loads that come now come without any pause.
    const qsizetype loadsSoFar = viewActivity().loads.count(first);
    QTRY_VERIFY(viewActivity().loads.count(first) >= loadsSoFar + 3);

    failLoadsOf(view, first, failure); // from the load under way on
    QTRY_VERIFY(view.pendingLoads() == 0 && view.loadOutcome() == failure);
    if (status)
        QCOMPARE(status->text(), pauseText(1));
    QCOMPARE(loadsDuring(clock, 999), 0);
    QCOMPARE(loadsDuring(clock, 1), 1);
    QCOMPARE(viewActivity().loads.last(), first);
}

void tst_toolpauses::closedDuringThePauseAsksForNothingMore()
{
    QFETCH(Tool, tool);
    platform::ManualClock clock;
    QPointer<QWidget> window(&toolWindow(tool));
    failLoadsOf(*viewOf(*window), firstPage(tool), LoadOutcome::Unreachable);
    const QLabel* status = startTool(tool);
    settle();
    if (status)
        QCOMPARE(status->text(), pauseText(1));

    window->close();
    // The pause ends while the closed window still stands.
    QVERIFY(!window.isNull());
    QCOMPARE(loadsDuring(clock, 1000), 0);
    // The event seeker's window stays the program's; the others are freed once closed.
    if (tool != Tool::EventSeeker)
        QTRY_VERIFY(window.isNull());
    QCOMPARE(loadsDuring(clock, 120000), 0);
}

// Started again from the menu or the launcher: the page is asked for at once, and only that
// load, which is still under way when the old pause would have ended.
void tst_toolpauses::startedAgainDuringThePauseLoadsThePageOnce()
{
    QFETCH(Tool, tool);
    QFETCH(bool, closedFirst);
    platform::ManualClock clock;
    QWidget& window = toolWindow(tool);
    ScriptedView& view = *viewOf(window);
    const QString first = firstPage(tool);
    failLoadsOf(view, first, LoadOutcome::Unreachable);
    startTool(tool);
    failAndPause(clock, LoadOutcome::Unreachable, 1);
    endFailingLoad(clock, LoadOutcome::Unreachable);
    QCOMPARE(loadsDuring(clock, 1000), 0); // half way through the 2 s pause
    if (closedFirst)
        window.close();

    view.hold(first);
    startTool(tool);
    QCOMPARE(view.heldLoads(), QStringList{first});
    QCOMPARE(loadsDuring(clock, 120000), 0);
    QCOMPARE(view.heldLoads(), QStringList{first});
}

// Started again while the site's wait runs: the window comes up, the page waits for the site's
// time.
void tst_toolpauses::startedAgainDuringTheSitesWaitAsksNoSooner()
{
    QFETCH(Tool, tool);
    QFETCH(bool, closedFirst);
    platform::ManualClock clock;
    QWidget& window = toolWindow(tool);
    const QString first = firstPage(tool);
    failLoadsOf(*viewOf(window), first, LoadOutcome::Throttled, 20);
    startTool(tool);
    settle();
    QCOMPARE(loadsDuring(clock, 10000), 0);
    if (closedFirst)
        window.close();

    const qsizetype asked = viewActivity().loads.size();
    const QLabel* status = startTool(tool);
    QVERIFY(window.isVisible());
    if (status)
        QCOMPARE(status->text(), pauseText(true, 20));
    QCOMPARE(viewActivity().loads.size(), asked);
    QCOMPARE(loadsDuring(clock, 9999), 0);
    QCOMPARE(loadsDuring(clock, 1), 1);
    QCOMPARE(viewActivity().loads.last(), first);
}

QTEST_MAIN(tst_toolpauses)
#include "tst_toolpauses.moc"

// The scripted view, the test double that plays pages from markup where the program's windows
// would have the browser engine: the tests of the windows rely on it to report loads, frames,
// failures and the page time limit as the engine's view does.

#include "tests/support/MarkupElements.h"
#include "tests/support/ScriptedBrowserView.h"

#include "browser/PageTimeLimit.h"
#include "platform/UiTimer.h"

#include <QSignalSpy>
#include <QTest>

using namespace browser;
using namespace testsupport;
using platform::ManualClock;

namespace {

// How a test starts the load whose end it looks at.
enum class LoadStart {
    Navigate,
    ClickLink,
    ClickButtonThatLoads,    // a button whose click sends the page to another address
    NavigateAfterUnanswered, // a load asked for while one that is never answered is under way
};

const QString FormPage = QStringLiteral(
    "<html><body><a href=\"http://site/next\">next</a><input type=submit value=Go></body></html>");
constexpr int LinkIndex = 2;
constexpr int ButtonIndex = 3;

int timeLimitMs() { return pageTimeLimitSeconds() * 1000; }

} // namespace

Q_DECLARE_METATYPE(LoadStart)
Q_DECLARE_METATYPE(browser::LoadOutcome)

class tst_scriptedview : public QObject {
    Q_OBJECT
private slots:
    void scanFindsElementsInDocumentOrder();
    void scanSuppliesRootElement();
    void deliversLoadsThroughEventLoop();
    void raisesFrameEventsFirst();
    void stopDropsPendingLoad();
    void newLoadReplacesOneUnderWay();
    void itemOutsideListYieldsNothing();
    void endsLoadsAsTheSiteAnswers_data();
    void endsLoadsAsTheSiteAnswers();
    void givesUpOnAnUnansweredLoadAtTheTimeLimit();
    void clickThatLoadsNothingTimesOut();
    void finishedLoadDisarmsTheTimeLimit_data();
    void finishedLoadDisarmsTheTimeLimit();
    void stopDisarmsTheTimeLimit();
};

void tst_scriptedview::scanFindsElementsInDocumentOrder()
{
    const auto elements = scanElements(
        QStringLiteral("<html><body><!-- <input name=\"hidden\"> --><form action=\"/x\">"
                       "<input type=text name='username' value=\"a &amp; &quot;b&quot;\">"
                       "<INPUT TYPE=\"Submit\" VALUE=\"Log In\"><a "
                       "href=\"/take?id=1\">take</a></form></body></html>"));
    QStringList tags;
    for (const auto& element : elements)
        tags << element.tagName;
    QCOMPARE(tags, (QStringList{"HTML", "BODY", "FORM", "INPUT", "INPUT", "A"}));
    QCOMPARE(elements[3].name, QStringLiteral("username"));
    QCOMPARE(elements[3].value, QStringLiteral("a & \"b\""));
    QCOMPARE(elements[4].type, QStringLiteral("Submit"));
    QCOMPARE(elements[4].value, QStringLiteral("Log In"));
    QCOMPARE(elements[5].href, QStringLiteral("/take?id=1"));
}

void tst_scriptedview::scanSuppliesRootElement()
{
    const auto elements = scanElements(QStringLiteral("<b>bold</b>"));
    QCOMPARE(elements.size(), 2);
    QCOMPARE(elements[0].tagName, QStringLiteral("HTML"));
    QCOMPARE(innerMarkup(QStringLiteral("<html><head></head><body>x</body></html>")),
             QStringLiteral("<head></head><body>x</body>"));
}

void tst_scriptedview::deliversLoadsThroughEventLoop()
{
    ScriptedBrowserView view;
    view.setPage("http://site/a", "<html><body><input name=q></body></html>");
    QSignalSpy loads(&view, &BrowserView::DocumentComplete);
    view.Navigate("http://site/a");
    QCOMPARE(loads.size(), 0); // Navigate returns at once
    QVERIFY(loads.wait(1000));
    QCOMPARE(loads.at(0).at(0).toBool(), true);
    QCOMPARE(view.LocationURL(), QStringLiteral("http://site/a"));
    QCOMPARE(view.documentMarkup(), QStringLiteral("<body><input name=q></body>"));
    int count = 0;
    QVERIFY(view.elementCount(&count).ok());
    QCOMPARE(count, 3);
}

void tst_scriptedview::raisesFrameEventsFirst()
{
    ScriptedBrowserView view;
    view.setPage("http://site/f", "<frameset></frameset>", {"http://site/f1", "http://site/f2"});
    QSignalSpy loads(&view, &BrowserView::DocumentComplete);
    view.Navigate("http://site/f");
    QTRY_COMPARE(loads.size(), 3);
    QCOMPARE(loads.at(0).at(1).toString(), QStringLiteral("http://site/f1"));
    QCOMPARE(loads.at(0).at(0).toBool(), false);
    QCOMPARE(loads.at(2).at(1).toString(), QStringLiteral("http://site/f"));
    QCOMPARE(loads.at(2).at(0).toBool(), true);
}

void tst_scriptedview::stopDropsPendingLoad()
{
    ScriptedBrowserView view;
    QSignalSpy loads(&view, &BrowserView::DocumentComplete);
    view.Navigate("http://site/a");
    view.Stop();
    QTest::qWait(20);
    QCOMPARE(loads.size(), 0);
    QCOMPARE(view.pendingLoads(), 0);
}

void tst_scriptedview::newLoadReplacesOneUnderWay()
{
    ScriptedBrowserView view;
    view.setPage("http://site/a", "<p>a</p>");
    view.setPage("http://site/b", "<p>b</p>");
    QSignalSpy loads(&view, &BrowserView::DocumentComplete);
    view.Navigate("http://site/a");
    view.Navigate("http://site/b");
    QCOMPARE(view.pendingLoads(), 1);
    // The load of a was queued first: had it not been replaced, it would report before b.
    QVERIFY(loads.wait(1000));
    QCOMPARE(loads.size(), 1);
    QCOMPARE(loads.at(0).at(1).toString(), QStringLiteral("http://site/b"));
    QCOMPARE(view.LocationURL(), QStringLiteral("http://site/b"));
    QCOMPARE(view.pendingLoads(), 0);
    QCOMPARE(view.stopCount(), 0); // replaced by the view itself, not stopped by its window
}

void tst_scriptedview::itemOutsideListYieldsNothing()
{
    ScriptedBrowserView view;
    view.setPage("http://site/a", "<p>x</p>");
    view.Navigate("http://site/a");
    QTRY_COMPARE(view.LocationURL(), QStringLiteral("http://site/a"));
    QVERIFY(view.Item(0).has_value());
    QVERIFY(view.Item(1).has_value());
    QVERIFY(!view.Item(2).has_value());
    QVERIFY(!view.Item(-1).has_value());
}

void tst_scriptedview::endsLoadsAsTheSiteAnswers_data()
{
    QTest::addColumn<LoadOutcome>("outcome");
    QTest::addColumn<bool>("documentShown");
    QTest::newRow("page") << LoadOutcome::Loaded << true;
    // The server's own error page can be read, but it is no page of the game.
    QTest::newRow("server error") << LoadOutcome::ServerError << true;
    QTest::newRow("refused") << LoadOutcome::Refused << true;
    QTest::newRow("asked to wait") << LoadOutcome::Throttled << true;
    QTest::newRow("unreachable") << LoadOutcome::Unreachable << false;
}

void tst_scriptedview::endsLoadsAsTheSiteAnswers()
{
    QFETCH(LoadOutcome, outcome);
    QFETCH(bool, documentShown);
    ScriptedBrowserView view;
    view.setPage("http://site/a", "<html><body>a</body></html>", {"http://site/frame"});
    view.Navigate("http://site/b"); // a page that loaded before
    QTRY_COMPARE(view.LocationURL(), QStringLiteral("http://site/b"));
    view.setLoadOutcome("http://site/a", outcome);

    QSignalSpy loads(&view, &BrowserView::DocumentComplete);
    view.Navigate("http://site/a");
    QTRY_VERIFY(!loads.isEmpty() && loads.last().at(0).toBool());
    QCOMPARE(loads.last().at(1).toString(), QStringLiteral("http://site/a"));
    QCOMPARE(view.loadOutcome(), outcome);
    QCOMPARE(view.LocationURL(), QStringLiteral("http://site/a"));
    QCOMPARE(view.documentMarkup().isEmpty(), !documentShown);
    // A page that did not come has no frames of its own to report.
    QCOMPARE(loads.size(), documentShown ? 2 : 1);
    int count = -1;
    QVERIFY(view.elementCount(&count).ok());
    QCOMPARE(count == 0, !documentShown);
}

void tst_scriptedview::givesUpOnAnUnansweredLoadAtTheTimeLimit()
{
    ManualClock clock;
    ScriptedBrowserView view;
    view.setPage("http://site/a", "<html><body>a</body></html>");
    view.Navigate("http://site/a");
    QTRY_COMPARE(view.LocationURL(), QStringLiteral("http://site/a"));
    view.setUnanswered("http://site/slow");

    QSignalSpy loads(&view, &BrowserView::DocumentComplete);
    view.Navigate("http://site/slow");
    clock.advance(timeLimitMs() - 1);
    QCoreApplication::processEvents();
    QCOMPARE(loads.size(), 0);
    QCOMPARE(view.loadOutcome(), LoadOutcome::Loaded); // the earlier page still stands

    clock.advance(1);
    QCOMPARE(loads.size(), 1);
    QCOMPARE(loads.at(0).at(0).toBool(), true);
    QCOMPARE(loads.at(0).at(1).toString(), QStringLiteral("http://site/slow"));
    QCOMPARE(view.loadOutcome(), LoadOutcome::TimedOut);
    QCOMPARE(view.documentMarkup(), QString());
    QCOMPARE(view.pendingLoads(), 0);

    clock.advance(3 * timeLimitMs());
    QCoreApplication::processEvents();
    QCOMPARE(loads.size(), 1);
}

void tst_scriptedview::clickThatLoadsNothingTimesOut()
{
    ManualClock clock;
    ScriptedBrowserView view;
    view.setPage("http://site/form", FormPage);
    view.Navigate("http://site/form");
    QTRY_COMPARE(view.LocationURL(), QStringLiteral("http://site/form"));
    clock.advance(timeLimitMs()); // long after the page came

    QSignalSpy loads(&view, &BrowserView::DocumentComplete);
    QVERIFY(view.Click(ButtonIndex).ok()); // no handler: the button sends nothing
    clock.advance(timeLimitMs() - 1);
    QCoreApplication::processEvents();
    QCOMPARE(loads.size(), 0);

    clock.advance(1);
    QCOMPARE(loads.size(), 1);
    QCOMPARE(loads.at(0).at(0).toBool(), true);
    QCOMPARE(view.loadOutcome(), LoadOutcome::TimedOut);

    clock.advance(3 * timeLimitMs());
    QCoreApplication::processEvents();
    QCOMPARE(loads.size(), 1);
}

void tst_scriptedview::finishedLoadDisarmsTheTimeLimit_data()
{
    QTest::addColumn<LoadStart>("start");
    QTest::addColumn<LoadOutcome>("outcome");
    QTest::newRow("page") << LoadStart::Navigate << LoadOutcome::Loaded;
    QTest::newRow("server error") << LoadStart::Navigate << LoadOutcome::ServerError;
    QTest::newRow("unreachable") << LoadStart::Navigate << LoadOutcome::Unreachable;
    QTest::newRow("link clicked") << LoadStart::ClickLink << LoadOutcome::Loaded;
    QTest::newRow("button that loads a page")
        << LoadStart::ClickButtonThatLoads << LoadOutcome::Loaded;
    QTest::newRow("load that replaced an unanswered one")
        << LoadStart::NavigateAfterUnanswered << LoadOutcome::Loaded;
}

void tst_scriptedview::finishedLoadDisarmsTheTimeLimit()
{
    QFETCH(LoadStart, start);
    QFETCH(LoadOutcome, outcome);
    ManualClock clock;
    ScriptedBrowserView view;
    view.setPage("http://site/form", FormPage);
    view.setPage("http://site/next", "<html><body>next</body></html>");
    view.setLoadOutcome("http://site/next", outcome);
    view.setUnanswered("http://site/slow");
    view.setClickHandler([&](const DomElement&) { view.Navigate("http://site/next"); });
    view.Navigate("http://site/form");
    QTRY_COMPARE(view.LocationURL(), QStringLiteral("http://site/form"));

    QSignalSpy loads(&view, &BrowserView::DocumentComplete);
    clock.advance(timeLimitMs() / 2);
    switch (start) {
    case LoadStart::Navigate: view.Navigate("http://site/next"); break;
    case LoadStart::ClickLink: QVERIFY(view.Click(LinkIndex).ok()); break;
    case LoadStart::ClickButtonThatLoads: QVERIFY(view.Click(ButtonIndex).ok()); break;
    case LoadStart::NavigateAfterUnanswered:
        view.Navigate("http://site/slow");
        clock.advance(timeLimitMs() / 2);
        view.Navigate("http://site/next");
        break;
    }
    QTRY_COMPARE(loads.size(), 1);
    QCOMPARE(view.LocationURL(), QStringLiteral("http://site/next"));

    clock.advance(3 * timeLimitMs());
    QCoreApplication::processEvents();
    QCOMPARE(loads.size(), 1);
    QCOMPARE(view.loadOutcome(), outcome);
    QCOMPARE(view.LocationURL(), QStringLiteral("http://site/next"));
}

void tst_scriptedview::stopDisarmsTheTimeLimit()
{
    ManualClock clock;
    ScriptedBrowserView view;
    view.setPage("http://site/form", FormPage);
    view.setUnanswered("http://site/slow");
    view.Navigate("http://site/form");
    QTRY_COMPARE(view.LocationURL(), QStringLiteral("http://site/form"));

    QSignalSpy loads(&view, &BrowserView::DocumentComplete);
    view.Navigate("http://site/slow");
    QVERIFY(view.Click(ButtonIndex).ok());
    view.Stop();
    clock.advance(3 * timeLimitMs());
    QCoreApplication::processEvents();
    QCOMPARE(loads.size(), 0);
    QCOMPARE(view.loadOutcome(), LoadOutcome::Loaded);
}

QTEST_MAIN(tst_scriptedview)
#include "tst_scriptedview.moc"

#include "platform/MarkupElements.h"
#include "platform/ScriptedBrowserView.h"
#include "platform/UiTimer.h"
#include "platform/Wait.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace platform;

class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void waitEndsWhenConditionHolds();
    void waitGivesUpWhenGuardIsDestroyed();
    void manualClockFiresTimersInTimeOrder();
    void manualClockRestartAndSingleShot();
    void scanFindsElementsInDocumentOrder();
    void scanSuppliesRootElement();
    void scriptedViewDeliversLoadsThroughEventLoop();
    void scriptedViewRaisesFrameEventsFirst();
    void scriptedViewStopDropsPendingLoad();
    void scriptedViewItemOutsideListYieldsNothing();
};

void TestPlatform::waitEndsWhenConditionHolds()
{
    QObject guard;
    bool done = false;
    QTimer::singleShot(10, [&] { done = true; });
    QVERIFY(waitUntil(&guard, [&] { return done; }));
}

void TestPlatform::waitGivesUpWhenGuardIsDestroyed()
{
    auto* guard = new QObject;
    QTimer::singleShot(10, [&] { delete guard; });
    QVERIFY(!waitUntil(guard, [] { return false; }));
}

void TestPlatform::manualClockFiresTimersInTimeOrder()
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

void TestPlatform::manualClockRestartAndSingleShot()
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

void TestPlatform::scanFindsElementsInDocumentOrder()
{
    const auto elements = scanElements(QStringLiteral(
        "<html><body><!-- <input name=\"hidden\"> --><form action=\"/x\">"
        "<input type=text name='username' value=\"a &amp; &quot;b&quot;\">"
        "<INPUT TYPE=\"Submit\" VALUE=\"Log In\"><a href=\"/take?id=1\">take</a></form></body></html>"));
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

void TestPlatform::scanSuppliesRootElement()
{
    const auto elements = scanElements(QStringLiteral("<b>bold</b>"));
    QCOMPARE(elements.size(), 2);
    QCOMPARE(elements[0].tagName, QStringLiteral("HTML"));
    QCOMPARE(innerMarkup(QStringLiteral("<html><head></head><body>x</body></html>")),
             QStringLiteral("<head></head><body>x</body>"));
}

void TestPlatform::scriptedViewDeliversLoadsThroughEventLoop()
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

void TestPlatform::scriptedViewRaisesFrameEventsFirst()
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

void TestPlatform::scriptedViewStopDropsPendingLoad()
{
    ScriptedBrowserView view;
    QSignalSpy loads(&view, &BrowserView::DocumentComplete);
    view.Navigate("http://site/a");
    view.Stop();
    QTest::qWait(20);
    QCOMPARE(loads.size(), 0);
    QCOMPARE(view.pendingLoads(), 0);
}

void TestPlatform::scriptedViewItemOutsideListYieldsNothing()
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

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"

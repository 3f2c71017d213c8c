#include "browser/PageTimeLimit.h"
#include "browser/RetryAfter.h"
#include "platform/BoundedText.h"
#include "platform/UiTimer.h"
#include "platform/Wait.h"
#include "tests/support/MarkupElements.h"
#include "tests/support/ScriptedBrowserView.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

using namespace platform;
using namespace browser;
using namespace testsupport;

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

class tst_platform : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { defaultTimeLimit_ = pageTimeLimitSeconds(); }
    void cleanup() { setPageTimeLimit(defaultTimeLimit_); }

    void waitEndsWhenConditionHolds();
    void waitGivesUpWhenGuardIsDestroyed();
    void manualClockFiresTimersInTimeOrder();
    void manualClockRestartAndSingleShot();
    void heldTimerKeepsItsScheduleWithoutFiring_data();
    void heldTimerKeepsItsScheduleWithoutFiring();
    void heldSingleShotEndsWithItsTick();
    void handOverCarriesTheSchedule();
    void releasedQtTimerFiresAgainEveryInterval();
    void scanFindsElementsInDocumentOrder();
    void scanSuppliesRootElement();
    void scriptedViewDeliversLoadsThroughEventLoop();
    void scriptedViewRaisesFrameEventsFirst();
    void scriptedViewStopDropsPendingLoad();
    void scriptedViewNewLoadReplacesOneUnderWay();
    void scriptedViewItemOutsideListYieldsNothing();
    void scriptedViewEndsLoadsAsTheSiteAnswers_data();
    void scriptedViewEndsLoadsAsTheSiteAnswers();
    void scriptedViewGivesUpOnAnUnansweredLoadAtTheTimeLimit();
    void scriptedViewClickThatLoadsNothingTimesOut();
    void scriptedViewFinishedLoadDisarmsTheTimeLimit_data();
    void scriptedViewFinishedLoadDisarmsTheTimeLimit();
    void scriptedViewStopDisarmsTheTimeLimit();
    void pageTimeLimitRunsFromTheLastArmWithTheSettingThenInForce_data();
    void pageTimeLimitRunsFromTheLastArmWithTheSettingThenInForce();
    void retryAfterIsReadAsSecondsFromNow_data();
    void retryAfterIsReadAsSecondsFromNow();
    void retryAfterReportsCarryTheReadingsOwnToken();
    void boundedTextKeepsOnlyWhatShows_data();
    void boundedTextKeepsOnlyWhatShows();

private:
    int defaultTimeLimit_ = 0;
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

void tst_platform::scanFindsElementsInDocumentOrder()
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

void tst_platform::scanSuppliesRootElement()
{
    const auto elements = scanElements(QStringLiteral("<b>bold</b>"));
    QCOMPARE(elements.size(), 2);
    QCOMPARE(elements[0].tagName, QStringLiteral("HTML"));
    QCOMPARE(innerMarkup(QStringLiteral("<html><head></head><body>x</body></html>")),
             QStringLiteral("<head></head><body>x</body>"));
}

void tst_platform::scriptedViewDeliversLoadsThroughEventLoop()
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

void tst_platform::scriptedViewRaisesFrameEventsFirst()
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

void tst_platform::scriptedViewStopDropsPendingLoad()
{
    ScriptedBrowserView view;
    QSignalSpy loads(&view, &BrowserView::DocumentComplete);
    view.Navigate("http://site/a");
    view.Stop();
    QTest::qWait(20);
    QCOMPARE(loads.size(), 0);
    QCOMPARE(view.pendingLoads(), 0);
}

void tst_platform::scriptedViewNewLoadReplacesOneUnderWay()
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

void tst_platform::scriptedViewItemOutsideListYieldsNothing()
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

void tst_platform::scriptedViewEndsLoadsAsTheSiteAnswers_data()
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

void tst_platform::scriptedViewEndsLoadsAsTheSiteAnswers()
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

void tst_platform::scriptedViewGivesUpOnAnUnansweredLoadAtTheTimeLimit()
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

void tst_platform::scriptedViewClickThatLoadsNothingTimesOut()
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

void tst_platform::scriptedViewFinishedLoadDisarmsTheTimeLimit_data()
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

void tst_platform::scriptedViewFinishedLoadDisarmsTheTimeLimit()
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

void tst_platform::scriptedViewStopDisarmsTheTimeLimit()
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

void tst_platform::pageTimeLimitRunsFromTheLastArmWithTheSettingThenInForce_data()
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

void tst_platform::pageTimeLimitRunsFromTheLastArmWithTheSettingThenInForce()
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

void tst_platform::retryAfterIsReadAsSecondsFromNow_data()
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

void tst_platform::retryAfterIsReadAsSecondsFromNow()
{
    QFETCH(QString, value);
    QFETCH(int, seconds);
    const QDateTime now(QDate(2026, 12, 17), QTime(12, 0), QTimeZone::utc());
    const std::optional<int> read = retryAfterSeconds(value, now, MaxRetryAfterSeconds);
    QCOMPARE(read.value_or(-1), seconds);
}

void tst_platform::retryAfterReportsCarryTheReadingsOwnToken()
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

#include "account/Session.h"
#include "tests/support/HistoryReadBack.h"
#include "tests/support/NotificationServer.h"
#include "tests/support/ScriptedLoginSite.h"
#include "tests/support/ToolTestSupport.h"

#include "account/Notifier.h"
#include "account/frmlog2.h"
#include "desktop/NotificationSetting.h"
#include "history/ProcessHistory.h"
#include "platform/Wait.h"
#include "shell/Form1.h"
#include "shell/frmmsg.h"
#include "shell/frmtest.h"
#include "tools/ItemPicker.h"
#include "tools/TakeLinks.h"
#include "tools/frmmoney2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QTimer>

using namespace testsupport;
using tools::frmmoney2;

namespace {

const QString TreeAddress = page(QStringLiteral("/donations.phtml"));

QString takeLink(int id)
{
    return QStringLiteral("<a href=\"%1/takedonation_new.phtml?id=%2\">item %2</a>")
        .arg(Base)
        .arg(id);
}

QString treeWith(const QString& body)
{
    return QStringLiteral("<html><body><h1>Donation Tree</h1>%1</body></html>").arg(body);
}

QString statusOf(frmmoney2& grabber)
{
    return grabber.findChild<QLabel*>(QStringLiteral("Label1"))->text();
}

int treeLoads(const ScriptedView& view)
{
    return int(view.navigations().count(TreeAddress) + view.heldLoads().count(TreeAddress));
}

// Grabber windows on screen other than the program's own.
QList<frmmoney2*> additionalGrabbers()
{
    QList<frmmoney2*> grabbers;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* grabber = qobject_cast<frmmoney2*>(window);
        if (grabber && grabber->isVisible()
            && !(program().hasFrmmoney2() && grabber == &program().frmmoney2()))
            grabbers.append(grabber);
    }
    return grabbers;
}

const QString StillLoggedOut =
    QStringLiteral("Still logged out after logging in; the grabber has stopped.");

// The grabber sessions in the test's history, oldest first.
QList<history::GrabberSessionRecord> recordedSessions()
{
    return testsupport::aroundToday(&history::RunHistory::grabberSessions);
}

const QString GrabWarning =
    QStringLiteral("The chance of successfully\r\ngrabbing items is not 100%.");

} // namespace

class tst_grabber : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { data_ = std::make_unique<testsupport::OwnDataFolder>(); }
    void cleanupTestCase()
    {
        history::closeRunHistory();
        data_.reset();
    }
    void cleanup() { ToolFixture::resetProgram(); }

    void takeLinksAreFoundByTagAndAddress_data();
    void takeLinksAreFoundByTagAndAddress();
    void pickIsAlwaysOneOfTheLinks();
    void followsTheOnlyTakeLinkAgainAndAgain();
    void takeLinksAreFollowedOnceTheTreeIsParsed_data();
    void takeLinksAreFollowedOnceTheTreeIsParsed();
    void emptyTreeShowsZeroAndReloads();
    void statusLineKeepsThePickWhileTheTreeReloads();
    void unclickableLinkReloadsTheTreeAtOnce();
    void aSessionIsRecordedFromStartToClose_data();
    void aSessionIsRecordedFromStartToClose();
    void closingEndsTheRun_data();
    void closingEndsTheRun();
    void closedWindowIsFreedWhileItsCloserWaits();
    void opensMaximizedWithViewAboveStatusLine();
    void loggedOutClosesLogsInAndStartsAgain_data();
    void loggedOutClosesLogsInAndStartsAgain();
    void stillLoggedOutAfterTheLoginStops();
    void failedLoginEndsTheRestart_data();
    void failedLoginEndsTheRestart();
    void launcherStartsTheProgramsGrabber();
    void launcherOpensASecondGrabberBesideARunningOne();
    void failedTakenItemPageStartsOverFromTheTreeAfterThePause_data() { addFailureRows(); }
    void failedTakenItemPageStartsOverFromTheTreeAfterThePause();

private:
    // The login window, its view serving the scripted login pages, once the login it starts on
    // loading has ended.
    ScriptedView& loginView();

    ToolFixture fixture_;
    testsupport::ScriptedLoginSite loginSite_;
    std::unique_ptr<testsupport::OwnDataFolder> data_;
};

ScriptedView& tst_grabber::loginView()
{
    loginSite_ = {};
    account::session().AccountUser = QStringLiteral("demo");
    account::session().AccountPassword = QStringLiteral("demo");
    ScriptedView& view = *viewOf(program().frmlog2());
    loginSite_.serveIn(view);
    [] { QTRY_VERIFY(!account::session().operationUnderWay()); }();
    return view;
}

void tst_grabber::takeLinksAreFoundByTagAndAddress_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QList<int>>("positions");

    // Positions count the page's elements from the root HTML (0), BODY (1) and H1 (2).
    QTest::newRow("one link") << takeLink(1) << QList<int>{3};
    QTest::newRow("address in other letter case")
        << QStringLiteral("<a href=\"/TakeDonation_NEW.PHTML?id=4\">x</a>") << QList<int>{3};
    QTest::newRow("link elsewhere")
        << QStringLiteral("<a href=\"/donations.phtml\">back</a>") << QList<int>{};
    QTest::newRow("other tags linking to the take page")
        << QStringLiteral("<area href=\"/takedonation_new.phtml?id=1\"><link "
                          "href=\"/takedonation_new.phtml?id=2\">")
        << QList<int>{};
    QTest::newRow("take text outside the address") << QStringLiteral(
        "<a href=\"/x\" title=\"takedonation_new.phtml\">takedonation_new.phtml</a>")
                                                   << QList<int>{};
    QTest::newRow("in document order among others")
        << (takeLink(1) + QStringLiteral("<p><b>x</b></p>") + takeLink(2)) << QList<int>{3, 6};
}

void tst_grabber::takeLinksAreFoundByTagAndAddress()
{
    QFETCH(QString, body);
    QFETCH(QList<int>, positions);
    ScriptedView view;
    view.setPage(TreeAddress, treeWith(body));
    view.Navigate(TreeAddress);
    QTRY_COMPARE(view.LocationURL(), TreeAddress);
    QCOMPARE(tools::findTakeLinks(view), positions);

    view.failElementCount(browser::ViewStatus{5, QStringLiteral("no document")});
    QCOMPARE(tools::findTakeLinks(view), QList<int>{});
}

void tst_grabber::pickIsAlwaysOneOfTheLinks()
{
    QSet<int> picks;
    for (int draw = 0; draw < 1000; ++draw) {
        QCOMPARE(tools::pickItem(1), 1);
        const int k = tools::pickItem(5);
        QVERIFY2(k >= 1 && k <= 5, qPrintable(QString::number(k)));
        picks.insert(k);
    }
    QCOMPARE(picks.size(), 5);
}

void tst_grabber::followsTheOnlyTakeLinkAgainAndAgain()
{
    frmmoney2& grabber = program().frmmoney2();
    ScriptedView* view = viewOf(grabber);
    view->setPage(
        TreeAddress,
        treeWith(QStringLiteral("<a href=\"/x\">no</a><area href=\"/takedonation_new.phtml?id=9\">")
                 + takeLink(7)));
    view->setPageSource(
        [](const QString&) { return QStringLiteral("<html><body>taken</body></html>"); });

    grabber.start();
    QTRY_VERIFY(view->clickedElements().size() >= 3);
    for (const auto& clicked : view->clickedElements())
        QCOMPARE(clicked.href, page(QStringLiteral("/takedonation_new.phtml?id=7")));
    QCOMPARE(statusOf(grabber), QStringLiteral("Going for item  1"));
    // Tree, taken page, tree, taken page...: every pick is followed by a reload.
    const QStringList loads = view->navigations();
    for (int i = 0; i < loads.size(); ++i)
        QCOMPARE(loads.at(i) == TreeAddress, i % 2 == 0);
}

// The tree's take links are followed as soon as the tree is parsed. Links that the tree's
// scripts add later are followed once its load has ended, as is the end of a tree without any.
void tst_grabber::takeLinksAreFollowedOnceTheTreeIsParsed_data()
{
    QTest::addColumn<QString>("parsedTree");
    QTest::addColumn<bool>("takenOnceParsed");
    QTest::newRow("links in the parsed tree") << treeWith(takeLink(7)) << true;
    QTest::newRow("links added by the tree's script") << treeWith(QString()) << false;
}
void tst_grabber::takeLinksAreFollowedOnceTheTreeIsParsed()
{
    QFETCH(QString, parsedTree);
    QFETCH(bool, takenOnceParsed);
    frmmoney2& grabber = program().frmmoney2();
    ScriptedView* view = viewOf(grabber);
    view->setParsedPage(TreeAddress, parsedTree);
    view->setPage(TreeAddress, treeWith(takeLink(7)));
    view->setPageSource(
        [](const QString&) { return QStringLiteral("<html><body>taken</body></html>"); });
    int treeEnds = 0;
    connect(view, &browser::BrowserView::DocumentComplete, &grabber,
            [&](bool, const QString& address) { treeEnds += address == TreeAddress ? 1 : 0; });

    grabber.start();
    QTRY_VERIFY(view->clickedElements().size() >= 2);
    grabber.close();
    for (const auto& clicked : view->clickedElements())
        QCOMPARE(clicked.href, page(QStringLiteral("/takedonation_new.phtml?id=7")));
    // A tree taken from once parsed is left before its load ends.
    QCOMPARE(treeEnds == 0, takenOnceParsed);
}

void tst_grabber::emptyTreeShowsZeroAndReloads()
{
    frmmoney2& grabber = program().frmmoney2();
    ScriptedView* view = viewOf(grabber);
    view->setPage(TreeAddress, treeWith(QStringLiteral("<p>The tree is bare.</p>")));

    grabber.start();
    QTRY_VERIFY(treeLoads(*view) >= 3);
    QCOMPARE(statusOf(grabber), QStringLiteral("Total Items: 0"));
    QVERIFY(view->clickedElements().isEmpty());
}

void tst_grabber::statusLineKeepsThePickWhileTheTreeReloads()
{
    frmmoney2& grabber = program().frmmoney2();
    ScriptedView* view = viewOf(grabber);
    int treesServed = 0;
    QStringList statusWhileTreeLoaded;
    view->setPageSource([&](const QString& address) {
        if (address != TreeAddress)
            return QStringLiteral("<html><body>taken</body></html>");
        // Served as the load finishes, before the window hears of it.
        statusWhileTreeLoaded << statusOf(grabber);
        return treeWith(++treesServed == 1 ? takeLink(1) + takeLink(2) + takeLink(3) : QString());
    });

    grabber.start();
    QTRY_VERIFY(treesServed >= 3);
    QVERIFY(statusWhileTreeLoaded.at(1).startsWith(QStringLiteral("Going for item  ")));
    // The next cycle's count replaces it.
    QCOMPARE(statusWhileTreeLoaded.at(2), QStringLiteral("Total Items: 0"));
}

void tst_grabber::unclickableLinkReloadsTheTreeAtOnce()
{
    frmmoney2& grabber = program().frmmoney2();
    ScriptedView* view = viewOf(grabber);
    view->setPage(TreeAddress, treeWith(takeLink(1)));
    view->failNextActions({browser::ViewStatus{3, QStringLiteral("element is gone")}});

    grabber.start();
    view->hold(TreeAddress);
    QTRY_COMPARE(view->heldLoads(), QStringList{TreeAddress});
    QCOMPARE(view->navigations(), QStringList{TreeAddress});
    QVERIFY(view->clickedElements().isEmpty());
    QCOMPARE(statusOf(grabber), QStringLiteral("Going for item  1"));
}

void tst_grabber::closingEndsTheRun_data()
{
    QTest::addColumn<QString>("heldAddress");
    QTest::newRow("waiting for the taken item's page")
        << page(QStringLiteral("/takedonation_new.phtml?id=1"));
    QTest::newRow("waiting for the tree to reload") << TreeAddress;
}

void tst_grabber::closingEndsTheRun()
{
    QFETCH(QString, heldAddress);
    QPointer<frmmoney2> grabber(&program().frmmoney2());
    ScriptedView* view = viewOf(*grabber);
    view->setPage(TreeAddress, treeWith(takeLink(1)));
    view->setPageSource(
        [](const QString&) { return QStringLiteral("<html><body>taken</body></html>"); });

    grabber->start(); // the first load of the tree is under way and not held
    view->hold(heldAddress);
    QTRY_COMPARE(view->heldLoads().size(), 1);
    const ViewActivity beforeClose = viewActivity();

    grabber->close();
    QVERIFY(!program().hasFrmmoney2());
    QCOMPARE(view->stopCount(), 1);
    QTRY_VERIFY(grabber.isNull());
    QTest::qWait(50);
    QCOMPARE(viewActivity().loads, beforeClose.loads);
    QCOMPARE(viewActivity().clicks.size(), beforeClose.clicks.size());
}

void tst_grabber::closedWindowIsFreedWhileItsCloserWaits()
{
    QPointer<frmmoney2> grabber(&program().frmmoney2());
    ScriptedView* view = viewOf(*grabber);
    view->setPage(TreeAddress, treeWith(takeLink(1)));
    grabber->start();
    QTRY_VERIFY(!view->clickedElements().isEmpty());

    // Closed by an event handler that then waits itself, as a window's handler may: the window
    // must be freed during that wait, not once control is back at the level that closed it.
    // The handler runs in an event loop of its own, as the program's handlers run in its loop.
    QEventLoop programLoop;
    bool freedDuringTheWait = false;
    QTimer::singleShot(0, &programLoop, [&] {
        grabber->close();
        QObject closer;
        bool gaveUp = false;
        QTimer::singleShot(3000, &closer, [&] { gaveUp = true; });
        platform::waitUntil(&closer, [&] { return grabber.isNull() || gaveUp; });
        freedDuringTheWait = grabber.isNull();
        programLoop.quit();
    });
    programLoop.exec();
    QVERIFY(freedDuringTheWait);
    QVERIFY(!program().hasFrmmoney2());
    QVERIFY(!program().frmmoney2().isVisible());
}

void tst_grabber::opensMaximizedWithViewAboveStatusLine()
{
    frmmoney2& grabber = program().frmmoney2();
    QCOMPARE(grabber.windowTitle(), QStringLiteral("Donation Tree Grabber"));
    grabber.start();
    QVERIFY(grabber.isMaximized());

    auto* view = viewOf(grabber);
    auto* status = grabber.findChild<QLabel*>(QStringLiteral("Label1"));
    grabber.showNormal();
    grabber.resize(500, 300);
    QTRY_COMPARE(grabber.size(), QSize(500, 300));
    QCOMPARE(view->geometry(), QRect(0, 0, 500, 300 - status->height()));
    QCOMPARE(status->geometry(), QRect(0, view->height(), 500, status->height()));

    grabber.resize(500, status->height() / 2);
    QTRY_COMPARE(view->height(), 0);
    QCOMPARE(status->y(), 0);
}

void tst_grabber::loggedOutClosesLogsInAndStartsAgain_data()
{
    // The notice tells that the session ended, whatever the status of the answer it came with.
    QTest::addColumn<browser::LoadOutcome>("outcome");
    QTest::newRow("on a page") << browser::LoadOutcome::Loaded;
    QTest::newRow("on a refusal") << browser::LoadOutcome::Refused;
    QTest::newRow("on a request to slow down") << browser::LoadOutcome::Throttled;
}

void tst_grabber::loggedOutClosesLogsInAndStartsAgain()
{
    QFETCH(browser::LoadOutcome, outcome);
    ScriptedView& login = loginView();
    const QString loginPage = page(QStringLiteral("/loginpage.phtml"));
    login.hold(loginPage);
    QPointer<frmmoney2> grabber(&program().frmmoney2());
    viewOf(*grabber)->setPage(TreeAddress, NotLoggedIn);
    viewOf(*grabber)->setLoadOutcome(TreeAddress, outcome);
    const qsizetype loadsBefore = viewActivity().loads.size();

    grabber->start();
    // The login waits for its page: the closed grabber is freed meanwhile, and nothing but the
    // tree and the login page was asked for.
    QTRY_VERIFY(login.heldLoads().contains(loginPage) && grabber.isNull()
                && !program().hasFrmmoney2());
    QCOMPARE(account::session().LoginState(), QStringLiteral("out"));
    QCOMPARE(viewActivity().loads.mid(loadsBefore), (QStringList{TreeAddress, loginPage}));

    login.release(loginPage);
    login.ScriptedBrowserView::Navigate(loginPage); // the page comes after all
    QTRY_VERIFY(program().hasFrmmoney2() && program().frmmoney2().isVisible());
    QCOMPARE(loginSite_.passwordPosts(), 1); // the grabber's login alone
    QCOMPARE(program().frmmsg().Label1->text(), GrabWarning);
    QTRY_VERIFY(treeLoads(*viewOf(program().frmmoney2())) >= 1);
    QVERIFY(additionalGrabbers().isEmpty());
}

// The site keeps saying "not logged in" even right after a successful login: the restarted
// grabber stops there and says why, rather than logging in again and again.
void tst_grabber::aSessionIsRecordedFromStartToClose_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<bool>("clickFails");
    QTest::newRow("a take link on every tree") << takeLink(3) << false;
    QTest::newRow("a bare tree") << QStringLiteral("<p>The tree is bare.</p>") << false;
    QTest::newRow("a link that cannot be clicked") << takeLink(3) << true;
}

void tst_grabber::aSessionIsRecordedFromStartToClose()
{
    QFETCH(QString, tree);
    QFETCH(bool, clickFails);
    const qsizetype before = recordedSessions().size();
    frmmoney2& grabber = program().frmmoney2();
    ScriptedView* view = viewOf(grabber);
    view->setPage(TreeAddress, treeWith(tree));
    view->setPageSource(
        [](const QString&) { return QStringLiteral("<html><body>taken</body></html>"); });
    if (clickFails)
        view->failNextActions({browser::ViewStatus{3, QStringLiteral("element is gone")}});

    grabber.start();
    QTRY_VERIFY(treeLoads(*view) >= 4);
    // Started over in the same window: the same session.
    grabber.start();
    QTRY_VERIFY(treeLoads(*view) >= 6);
    const qsizetype clicked = view->clickedElements().size();
    grabber.close();

    const QList<history::GrabberSessionRecord> sessions = recordedSessions().mid(before);
    QCOMPARE(sessions.size(), 1);
    QVERIFY(!sessions[0].endedAt.isNull());
    QVERIFY(sessions[0].startedAt <= sessions[0].endedAt);
    // Every tree that came was looked at; the last one asked for may not have come.
    QVERIFY2(sessions[0].treeLoads >= treeLoads(*view) - 2 && sessions[0].treeLoads >= 3,
             qPrintable(QString::number(sessions[0].treeLoads)));
    // A click the view refused tried nothing.
    QCOMPARE(sessions[0].takesTried, int(clicked));
}

void tst_grabber::stillLoggedOutAfterTheLoginStops()
{
    testsupport::NotificationServer notifications;
    QVERIFY2(notifications.startWatching(), qPrintable(notifications.error()));
    const qsizetype sessionsBefore = recordedSessions().size();
    // Every grabber's view, the restarted one's too, gets the logged-out tree.
    browser::setBrowserViewFactory([this](QWidget* parent) {
        auto* view = new ScriptedView(parent);
        loginSite_.serveIn(*view, [](const QString& address) {
            return address == TreeAddress ? NotLoggedIn : QString();
        });
        return view;
    });
    const auto restoreFactory = qScopeGuard([] {
        browser::setBrowserViewFactory([](QWidget* parent) { return new ScriptedView(parent); });
    });
    loginSite_ = {};
    account::session().AccountUser = QStringLiteral("demo");
    account::session().AccountPassword = QStringLiteral("demo");
    QPointer<frmmoney2> first(&program().frmmoney2());
    first->start();

    QTRY_VERIFY(first.isNull() && program().hasFrmmoney2()
                && statusOf(program().frmmoney2()) == StillLoggedOut);
    frmmoney2& restarted = program().frmmoney2();
    QVERIFY(restarted.isVisible());
    QCOMPARE(program().frmmsg().Label4->text(), StillLoggedOut);
    QCOMPARE(account::session().LoginState(), QStringLiteral("out"));
    QCOMPARE(loginSite_.passwordPosts(), 1);
    // Nothing more is asked of the site.
    const QStringList loads = viewActivity().loads;
    QTest::qWait(300);
    QCOMPARE(viewActivity().loads, loads);
    QCOMPARE(treeLoads(*viewOf(restarted)), 1);
    // Both sessions have ended: the one the logged-out page closed, and the restarted one that
    // stopped by itself, which the desktop is told of.
    const QList<history::GrabberSessionRecord> sessions = recordedSessions().mid(sessionsBefore);
    QCOMPARE(sessions.size(), 2);
    for (const history::GrabberSessionRecord& session : sessions)
        QVERIFY(!session.endedAt.isNull());
    QVERIFY(desktop::flushDesktopNotifications(5000));
    const auto shown = notifications.received();
    QVERIFY2(shown, qPrintable(notifications.error()));
    QCOMPARE(shown->size(), 1);
    QCOMPARE(shown->at(0).summary, QStringLiteral("Donation Tree Grabber stopped"));
    QCOMPARE(testsupport::shownText(shown->at(0).body), std::optional(StillLoggedOut));

    // The player's own start runs again, and may restart once more after a login.
    restarted.start();
    QTRY_COMPARE(loginSite_.passwordPosts(), 2);
}

void tst_grabber::failedLoginEndsTheRestart_data()
{
    QTest::addColumn<bool>("checkUnderWay");
    QTest::addColumn<QString>("message");
    QTest::newRow("the login is not accepted")
        << false << "The game site did not accept the login. Please try again later.";
    QTest::newRow("no login while the account is checked")
        << true << "Please wait: the account is still being checked.";
}

// The login the grabber would restart after ends without logging in, or cannot begin: nothing
// waits on, and a later login from the menus is the player's own, which starts no grabber.
void tst_grabber::failedLoginEndsTheRestart()
{
    QFETCH(bool, checkUnderWay);
    QFETCH(QString, message);
    loginView();
    loginSite_.afterRightPassword = QStringLiteral("/loginpage.phtml");
    if (checkUnderWay)
        QVERIFY(account::session().beginOperation(account::AccountOperation::Check));
    QPointer<frmmoney2> grabber(&program().frmmoney2());
    viewOf(*grabber)->setPage(TreeAddress, NotLoggedIn);

    grabber->start();
    QTRY_VERIFY(grabber.isNull());
    QTRY_COMPARE(program().frmmsg().Label4->text(), message);
    if (checkUnderWay)
        account::session().endOperation(account::AccountOperation::Check);
    QTRY_VERIFY(!account::session().operationUnderWay());
    QVERIFY(!program().hasFrmmoney2());

    loginSite_.afterRightPassword = QStringLiteral("/petcentral.phtml");
    QVERIFY(program().frmlog2().login());
    QTRY_COMPARE(account::session().LoginState(), QStringLiteral("in"));
    QCoreApplication::processEvents();
    QVERIFY(!program().hasFrmmoney2());
}

void tst_grabber::launcherStartsTheProgramsGrabber()
{
    program().frmtest().donategrab();
    QVERIFY(program().hasFrmmoney2());
    frmmoney2& grabber = program().frmmoney2();
    QVERIFY(grabber.isVisible());
    QCOMPARE(viewOf(grabber)->navigations(), QStringList{TreeAddress});
    QCOMPARE(program().frmmsg().Label1->text(), GrabWarning);
    QVERIFY(additionalGrabbers().isEmpty());
}

void tst_grabber::launcherOpensASecondGrabberBesideARunningOne()
{
    frmmoney2& first = program().frmmoney2();
    ScriptedView* firstView = viewOf(first);
    firstView->setPage(TreeAddress, treeWith(takeLink(1)));
    first.start();
    QTRY_VERIFY(!firstView->clickedElements().isEmpty());

    program().frmtest().donategrab();
    QCOMPARE(additionalGrabbers().size(), 1);
    QPointer<frmmoney2> second(additionalGrabbers().first());
    ScriptedView* secondView = viewOf(*second);
    secondView->setPage(TreeAddress, treeWith(takeLink(1) + takeLink(2)));

    // Both run at once, each in its own view.
    const qsizetype firstClicks = firstView->clickedElements().size();
    QTRY_VERIFY(secondView->clickedElements().size() >= 3
                && firstView->clickedElements().size() >= firstClicks + 3);

    second->close();
    QTRY_VERIFY(second.isNull());
    QVERIFY(first.isVisible());
    const qsizetype clicksAfterClose = firstView->clickedElements().size();
    QTRY_VERIFY(firstView->clickedElements().size() >= clicksAfterClose + 3);
}

void tst_grabber::failedTakenItemPageStartsOverFromTheTreeAfterThePause()
{
    QFETCH(browser::LoadOutcome, failure);
    platform::ManualClock clock;
    frmmoney2& grabber = program().frmmoney2();
    ScriptedView* view = viewOf(grabber);
    const QString takeAddress = page(QStringLiteral("/takedonation_new.phtml?id=1"));
    view->setPage(TreeAddress, treeWith(takeLink(1)));
    failLoadsOf(*view, takeAddress, failure);

    grabber.start();
    // Every taken page fails, but the tree in between comes each time: the pause never grows.
    for (int cycle = 1; cycle <= 3; ++cycle) {
        QTRY_COMPARE(viewActivity().loads.count(takeAddress), cycle);
        const PauseLoads loads = failAndPause(clock, failure, 1);
        QCOMPARE(loads.during, QStringList{});
        QCOMPARE(statusOf(grabber), pauseText(1));
        QCOMPARE(loads.atTheEnd, QStringList{TreeAddress});
    }
}

QTEST_MAIN(tst_grabber)
#include "tst_grabber.moc"

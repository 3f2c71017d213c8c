// Which views ask the game for its pictures: those that work unseen (the Daily To Dos, the login,
// the account check) skip them, the player's own (the grabber, the cheap search, the random event
// seeker) keep them. A view that skips them still reads a picture's src and alt as served and
// still presses a picture button.

#include "SiteFaultTestSupport.h"
#include "tests/account/TestSettings.h"
#include "tests/support/SessionGuard.h"
#include "tests/support/ViewTestSupport.h"

#include "browser/BrowserViewFactory.h"
#include "game/AllowedHosts.h"
#include "game/GameServer.h"
#include "tools/frmrandom.h"

#include <QRegularExpression>
#include <algorithm>
#include <memory>

using namespace testsupport;
using gamesim::GameSite;

namespace {

constexpr int FlowTimeoutMs = 60000;
// Long enough for a page's pictures to have been asked for.
constexpr int SettleMs = 1500;

enum class Window { Login, AccountCheck, DailyRun, Grabber, CheapSearch, RandomSeeker };

} // namespace

Q_DECLARE_METATYPE(Window)
Q_DECLARE_METATYPE(browser::Pictures)

class tst_view_pictures : public testsupport::ViewTestCase {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void picturesAskedForByWindow_data();
    void picturesAskedForByWindow();
    void pageReadsTheSameWithoutPictures();
    void pictureButtonPresses_data();
    void pictureButtonPresses();

private:
    // Runs the window's work until the site has served it a page, and what that work needs.
    void runWindow(Window window);
    bool requested(const std::string& target) const;
    int pictureRequests() const;
    int iconRequests() const;

    TestSettings settings_;
    GameSite site_;
};

void tst_view_pictures::initTestCase()
{
    REQUIRE_THROW_AWAY_SESSION();
    testsupport::useFreshBrowserData();
    QVERIFY(site_.start());
    settings_.setGameServerBase(QString::fromStdString(site_.baseUrl()));
    settings_.setAllowedHosts(QString::fromStdString(GameSite::pictureHost()));
    game::useGameViews();
}

void tst_view_pictures::cleanup()
{
    program().reset();
    QCoreApplication::sendPostedEvents();
    site_.expireSessions("demo");
    site_.clearRequestLog();
}

bool tst_view_pictures::requested(const std::string& target) const
{
    const auto log = site_.requestLog();
    return std::any_of(log.begin(), log.end(), [&](const gamesim::LoggedRequest& request) {
        return request.target.starts_with(target);
    });
}

int tst_view_pictures::pictureRequests() const
{
    const auto log = site_.fullRequestLog();
    return int(std::count_if(log.begin(), log.end(), [](const gamesim::LoggedRequest& request) {
        return request.picture;
    }));
}

int tst_view_pictures::iconRequests() const
{
    const auto log = site_.fullRequestLog();
    return int(std::count_if(log.begin(), log.end(), [](const gamesim::LoggedRequest& request) {
        return request.target == "/favicon.ico";
    }));
}

void tst_view_pictures::runWindow(Window window)
{
    if (window == Window::Login) {
        const std::optional<account::frmlog2::LoginEnd> ended = loginAsDemo(FlowTimeoutMs);
        QVERIFY2(ended, "the login did not end in time");
        QCOMPARE(*ended, account::frmlog2::LoginEnd::LoggedIn);
        return;
    }
    logIn(site_, FlowTimeoutMs);
    site_.setTill("demo", 1234);
    site_.clearRequestLog();
    FlowStarter flows;
    switch (window) {
    case Window::Login: break;
    case Window::AccountCheck:
        flows.start(Flow::AccountCheck);
        // The check read the greeting off the login page.
        QTRY_COMPARE_WITH_TIMEOUT(account::session().LoginState(), QStringLiteral("in"),
                                  FlowTimeoutMs);
        QVERIFY(requested("/loginpage.phtml"));
        break;
    case Window::DailyRun:
        flows.start(Flow::DailyRun);
        // The till is the last chore: every chore before it read its page.
        QTRY_VERIFY_WITH_TIMEOUT(site_.till("demo") == 0 && flows.dailyWindowBack(), FlowTimeoutMs);
        break;
    case Window::Grabber:
        flows.start(Flow::Grabber);
        QTRY_VERIFY_WITH_TIMEOUT(requested("/donations.phtml"), FlowTimeoutMs);
        break;
    case Window::CheapSearch:
        flows.start(Flow::CheapSearch);
        QTRY_VERIFY_WITH_TIMEOUT(requested("/market.phtml"), FlowTimeoutMs);
        break;
    case Window::RandomSeeker:
        program().frmrandom().start();
        QTRY_VERIFY_WITH_TIMEOUT(!site_.requestLog().empty(), FlowTimeoutMs);
        break;
    }
}

void tst_view_pictures::picturesAskedForByWindow_data()
{
    QTest::addColumn<Window>("window");
    QTest::addColumn<bool>("seen");
    QTest::newRow("login") << Window::Login << false;
    QTest::newRow("account check") << Window::AccountCheck << false;
    QTest::newRow("Daily To Dos run") << Window::DailyRun << false;
    QTest::newRow("grabber") << Window::Grabber << true;
    QTest::newRow("cheap search") << Window::CheapSearch << true;
    QTest::newRow("random event seeker") << Window::RandomSeeker << true;
}

// Every page of the site carries the banner: a view that works unseen asks for no picture nor
// page icon of any of its pages, one the player looks at asks for them.
void tst_view_pictures::picturesAskedForByWindow()
{
    QFETCH(Window, window);
    QFETCH(bool, seen);
    runWindow(window);
    if (QTest::currentTestFailed())
        return;
    if (seen) {
        QTRY_VERIFY_WITH_TIMEOUT(pictureRequests() > 0, FlowTimeoutMs);
    } else {
        QTest::qWait(SettleMs);
        QCOMPARE(pictureRequests(), 0);
        QCOMPARE(iconRequests(), 0);
    }
}

// The notice board as a view that skips pictures reads it and as one that loads them: the same
// markup, a picture's src and alt as served.
void tst_view_pictures::pageReadsTheSameWithoutPictures()
{
    const QString address = game::gamePageAddress(QStringLiteral("/noticeboard.phtml"));
    std::unique_ptr<browser::BrowserView> skipping(
        browser::createBrowserView(nullptr, browser::Pictures::Skip));
    QVERIFY(testsupport::navigateAndWait(*skipping, address));
    QTest::qWait(SettleMs);
    QCOMPARE(pictureRequests(), 0);
    std::unique_ptr<browser::BrowserView> loading(
        browser::createBrowserView(nullptr, browser::Pictures::Load));
    QVERIFY(testsupport::navigateAndWait(*loading, address));
    QTRY_VERIFY_WITH_TIMEOUT(pictureRequests() > 0, FlowTimeoutMs);

    const QString markup = skipping->documentMarkup();
    QCOMPARE(markup, loading->documentMarkup());
    QVERIFY2(
        markup.contains(QRegularExpression(
            R"re(<IMG src="[^"]+/images/board\.gif" width="120" height="90" alt="The Notice Board">)re")),
        qPrintable(markup));
    QVERIFY(markup.contains(QRegularExpression(
        R"re(<INPUT type="image" name="enter" src="[^"]+/images/pin\.gif" alt="Pin it!">)re")));
}

void tst_view_pictures::pictureButtonPresses_data()
{
    QTest::addColumn<browser::Pictures>("pictures");
    QTest::newRow("pictures skipped") << browser::Pictures::Skip;
    QTest::newRow("pictures loaded") << browser::Pictures::Load;
}

// A button drawn as a picture presses whether its picture came or not: the form posts with the
// point pressed, and the next page is reported.
void tst_view_pictures::pictureButtonPresses()
{
    QFETCH(browser::Pictures, pictures);
    std::unique_ptr<browser::BrowserView> view(browser::createBrowserView(nullptr, pictures));
    QVERIFY(testsupport::navigateAndWait(
        *view, game::gamePageAddress(QStringLiteral("/noticeboard.phtml"))));
    const int button = testsupport::findElement(*view, [](const browser::DomElement& element) {
        return element.type == QLatin1String("image") && element.name == QLatin1String("enter");
    });
    QVERIFY(button > 0);
    testsupport::PageLoadWatch watch(*view);
    QVERIFY(view->Click(button).ok());
    QVERIFY(watch.wait());
    QCOMPARE(view->loadOutcome(), browser::LoadOutcome::Loaded);
    QVERIFY(view->documentMarkup().contains(QLatin1String("Your notice is pinned to the board.")));
    const auto log = site_.requestLog();
    QVERIFY(!log.empty());
    const gamesim::LoggedRequest& post = log.back();
    QCOMPARE(post.method, std::string("POST"));
    QCOMPARE(post.target, std::string("/noticeboard.phtml"));
}

QTEST_MAIN(tst_view_pictures)
#include "tst_view_pictures.moc"

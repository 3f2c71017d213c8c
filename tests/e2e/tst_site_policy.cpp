// The views against a site that hands them what other sites do: pages that pull a third-party
// script, frame and picture, a login form that would post the password to another host, a
// redirect to another host and a link that offers a file. Nothing may reach the other host, and
// the player is told why a step ended.

#include "SiteFaultTestSupport.h"
#include "tests/support/LocalSiteTestCase.h"
#include "tests/support/SessionGuard.h"

#include "browser/BrowserViewFactory.h"
#include "game/AllowedHosts.h"
#include "game/GameServer.h"
#include "gamesim/ThirdPartyHost.h"

#include <QSignalSpy>
#include <memory>
#include <optional>

using namespace testsupport;
using gamesim::Fault;
using gamesim::GameSite;

namespace {

constexpr int FlowTimeoutMs = 60000;
// Long enough for a late request of a page's scripts or pictures to have reached a host.
constexpr int SettleMs = 1500;

} // namespace

class tst_site_policy : public testsupport::LocalSiteTestCase {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void loginFormPostingElsewhereGetsNothing_data();
    void loginFormPostingElsewhereGetsNothing();
    void thirdPartyContentIsNeverRequested();
    void sitePictureHostNeedsTheSetting();
    void redirectToAnotherHostIsNotTheGames();
    void loginRedirectedElsewhereNamesTheBlockedHost();
    void downloadLinkSendsNoRequest();

private:
    int posts(const std::string& path) const;
    std::unique_ptr<browser::BrowserView> loadedView(const QString& path);
    bool requested(const std::string& path) const;
};

void tst_site_policy::initTestCase()
{
    REQUIRE_THROW_AWAY_SESSION();
    QVERIFY(startLocalSite());
    QVERIFY2(site_.thirdParty().baseUrl().size() > 0, "cannot serve on 127.0.0.2");
}

void tst_site_policy::cleanup()
{
    site_.clearFaults();
    site_.setThirdPartyContent(false);
    site_.setPasswordForm(GameSite::PasswordForm::Own);
    settings_.setAllowedHosts(QString::fromStdString(GameSite::pictureHost()));
    program().reset();
    QCoreApplication::sendPostedEvents();
    site_.expireSessions("demo");
    site_.clearRequestLog();
    site_.thirdParty().clearRequestLog();
}

int tst_site_policy::posts(const std::string& path) const
{
    int count = 0;
    for (const gamesim::LoggedRequest& request : site_.requestLog())
        count += request.method == "POST" && request.target == path ? 1 : 0;
    return count;
}

bool tst_site_policy::requested(const std::string& path) const
{
    const auto log = site_.fullRequestLog();
    return std::any_of(log.begin(), log.end(), [&](const gamesim::LoggedRequest& request) {
        return request.target == path;
    });
}

std::unique_ptr<browser::BrowserView> tst_site_policy::loadedView(const QString& path)
{
    std::unique_ptr<browser::BrowserView> view(browser::createBrowserView(nullptr));
    if (!testsupport::navigateAndWait(*view, game::gamePageAddress(path)))
        return nullptr;
    return view;
}

void tst_site_policy::loginFormPostingElsewhereGetsNothing_data()
{
    QTest::addColumn<GameSite::PasswordForm>("form");
    QTest::newRow("the form's action") << GameSite::PasswordForm::PostsElsewhere;
    // The form itself sends to the game, so the password is filled; the press finds its button
    // sending elsewhere.
    QTest::newRow("the button's own action") << GameSite::PasswordForm::ButtonPostsElsewhere;
}

// The password page's form names another host: nothing reaches that host (nor is the password
// sent anywhere), the login ends, and the player reads why.
void tst_site_policy::loginFormPostingElsewhereGetsNothing()
{
    QFETCH(GameSite::PasswordForm, form);
    site_.setPasswordForm(form);
    // What the views may reach does not matter here: the password goes to the game alone.
    settings_.setAllowedHosts(QString::fromStdString(GameSite::pictureHost()) + " 127.0.0.2");
    const std::optional<account::frmlog2::LoginEnd> ended = loginAsDemo(FlowTimeoutMs);
    const account::frmlog2& login = program().frmlog2();
    QVERIFY2(ended, "the login did not end in time");
    QCOMPARE(*ended, account::frmlog2::LoginEnd::SentElsewhere);
    QCOMPARE(popupText(), PasswordElsewhere);
    QCOMPARE(login.failureText(), PasswordElsewhere);
    QTest::qWait(SettleMs);
    QVERIFY(site_.thirdParty().requestLog().empty());
    QCOMPARE(posts("/hi.phtml"), 1);
    QCOMPARE(posts("/login.phtml"), 0);
    QVERIFY(!site_.isLoggedIn("demo"));
}

// A page that pulls another site's script, frame and picture: none is asked for, the script
// never runs, and the view tells which host its page was kept from.
void tst_site_policy::thirdPartyContentIsNeverRequested()
{
    site_.setThirdPartyContent(true);
    const auto view = loadedView(QStringLiteral("/objects.phtml"));
    QVERIFY(view);
    QTest::qWait(SettleMs);
    QVERIFY(site_.thirdParty().requestLog().empty());
    QCOMPARE(view->loadOutcome(), browser::LoadOutcome::Loaded);
    QCOMPARE(view->blockedHosts(), QStringList{QStringLiteral("127.0.0.2")});
    QVERIFY(!view->documentMarkup().contains(QLatin1String("data-third-party")));
    // The site's own pictures, on the host the setting names, still come.
    QVERIFY(requested("/images/banner.gif"));
}

// The site's picture host is loopback's other name: an IP-address server allows only itself
// unless the setting lists another host.
void tst_site_policy::sitePictureHostNeedsTheSetting()
{
    settings_.setAllowedHosts(QString());
    const auto view = loadedView(QStringLiteral("/objects.phtml"));
    QVERIFY(view);
    QTest::qWait(SettleMs / 3);
    QVERIFY(!requested("/images/banner.gif"));
    QCOMPARE(view->blockedHosts(), QStringList{QString::fromStdString(GameSite::pictureHost())});
}

// A page of the game that sends the view to another host ends as a page that is not the game's,
// and the other host hears nothing.
void tst_site_policy::redirectToAnotherHostIsNotTheGames()
{
    site_.setFault("/objects.phtml",
                   {Fault::Kind::Redirect, 0, 0, site_.thirdParty().baseUrl() + "/landing"});
    const auto view = loadedView(QStringLiteral("/objects.phtml"));
    QVERIFY(view);
    QCOMPARE(view->loadOutcome(), browser::LoadOutcome::NotTheGame);
    QTest::qWait(SettleMs / 3);
    QVERIFY(site_.thirdParty().requestLog().empty());
}

// The login page sends the view elsewhere: the login ends with words that name the host the
// page was kept from and the setting that would allow it.
void tst_site_policy::loginRedirectedElsewhereNamesTheBlockedHost()
{
    site_.setFault("/loginpage.phtml",
                   {Fault::Kind::Redirect, 0, 0, site_.thirdParty().baseUrl() + "/login"});
    const std::optional<account::frmlog2::LoginEnd> ended = loginAsDemo(FlowTimeoutMs);
    QVERIFY2(ended, "the login did not end in time");
    QCOMPARE(*ended, account::frmlog2::LoginEnd::SiteFailed);
    QCOMPARE(popupText(),
             QStringLiteral("The game site sent Pawtend to a page that is not the game's. Pawtend "
                            "kept the page from loading from 127.0.0.2. If the game needs one of "
                            "them, add it to Settings/AllowedHosts."));
    QVERIFY(site_.thirdParty().requestLog().empty());
}

// A link that offers a file: pressing it saves nothing and asks the site for nothing.
void tst_site_policy::downloadLinkSendsNoRequest()
{
    const auto view = loadedView(QStringLiteral("/downloads.phtml"));
    QVERIFY(view);
    const int link = testsupport::findElement(*view, [](const browser::DomElement& element) {
        return element.href.endsWith(QLatin1String("/downloads/wallpaper.zip"));
    });
    QVERIFY(link > 0);
    QVERIFY(view->Click(link).ok());
    QTest::qWait(SettleMs);
    QVERIFY(!requested("/downloads/wallpaper.zip"));
}

QTEST_MAIN(tst_site_policy)
#include "tst_site_policy.moc"

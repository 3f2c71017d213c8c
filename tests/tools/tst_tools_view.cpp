// The market and event tools on the real browser engine against the local game site.

#include "ToolViewSupport.h"
#include "account/Session.h"
#include "tests/support/LocalSiteTestCase.h"

#include "browser/BrowserView.h"
#include "gamesim/GameSite.h"
#include "shell/Program.h"
#include "shell/frmtest.h"
#include "tools/frmcheap.h"
#include "tools/frmmoney2.h"
#include "tools/frmrandom.h"
#include "xpbutton/XpBs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <optional>

using namespace testsupport;

namespace {

constexpr int PageTimeoutMs = testsupport::pageLoadTimeoutMs;

// The shop wizard's requests in the order they reached the site: "W" for a load of the
// wizard's page, "S" for a search posted from it.
QString wizardTrail(const gamesim::GameSite& site)
{
    QString trail;
    for (const auto& request : site.requestLog()) {
        if (request.method == "GET" && request.target == "/market.phtml?type=wizard")
            trail += QLatin1Char('W');
        else if (request.method == "POST" && request.target == "/market.phtml")
            trail += QLatin1Char('S');
    }
    return trail;
}

QString field(const gamesim::LoggedRequest& request, const std::string& name)
{
    const auto it = request.form.find(name);
    return it == request.form.end() ? QStringLiteral("<missing>")
                                    : QString::fromStdString(it->second);
}

} // namespace

class tst_tools_view : public testsupport::LocalSiteTestCase {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cheapSearchSearchesUntilAnOffer_data();
    void cheapSearchSearchesUntilAnOffer();
    void grabberEmptiesTheTreeAndKeepsLooking();
    void grabberTakesBeforeTheTreesPicturesArrive();
    void grabberLogsInAgainAndGoesOn();
    void eventSeekerKeepsReloading();
    void toolsTakeUpTheWaitTheSiteAsks_data();
    void toolsTakeUpTheWaitTheSiteAsks();
    void cheapSearchGoesOnThroughARefusedForm();

private:
    std::size_t treeLoads() const { return requestsFor(site_, "GET", "/donations.phtml").size(); }
};

void tst_tools_view::initTestCase() { QVERIFY(startLocalSite()); }

void tst_tools_view::init()
{
    site_.clearRequestLog();
    site_.clearFaults();
}

void tst_tools_view::cleanup()
{
    program().reset();
    QCoreApplication::sendPostedEvents();
    site_.expireSessions("demo");
}

void tst_tools_view::cheapSearchSearchesUntilAnOffer_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("price");
    QTest::addColumn<int>("searches"); // until the offer; 0: never (a price the site refuses)
    QTest::newRow("plain") << QStringLiteral("Green Apple") << QStringLiteral("120") << 4;
    QTest::newRow("quotes, markup and other scripts")
        << QStringLiteral("\"Faerie\" <b>Pie</b> & 'Äpfel' ✓ 苹果 </form><script>x()</script>")
        << QStringLiteral("75") << 3;
    QTest::newRow("a thousand characters")
        << QString(1000, QLatin1Char('z')) << QStringLiteral("9") << 2;
    QTest::newRow("price the site refuses")
        << QStringLiteral("Pie") << QStringLiteral("1\"0 <i>NP</i> ½") << 0;
}

void tst_tools_view::cheapSearchSearchesUntilAnOffer()
{
    QFETCH(QString, item);
    QFETCH(QString, price);
    QFETCH(int, searches);
    logIn(site_);
    site_.setWizardMissesBeforeOffer(searches > 0 ? searches - 1 : 0);
    site_.clearRequestLog();

    QPointer<tools::frmcheap> window(&program().frmcheap());
    window->show();
    window->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(item);
    window->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(price);
    emit window->findChild<xpbutton::XpBs*>(QStringLiteral("command1"))->Click();

    const std::size_t expected = searches > 0 ? std::size_t(searches) : 3;
    QTRY_VERIFY_WITH_TIMEOUT(requestsFor(site_, "POST", "/market.phtml").size() >= expected,
                             PageTimeoutMs);
    if (searches > 0) {
        auto* view = window->findChild<browser::BrowserView*>(QStringLiteral("web"));
        QTRY_VERIFY_WITH_TIMEOUT(view->documentMarkup().contains(QLatin1String("Shop Owner")),
                                 PageTimeoutMs);
        QTest::qWait(1000);
        QCOMPARE(view->LocationURL(), siteBase() + "/market.phtml");
    }
    window->close();
    QTest::qWait(300);
    const auto posts = requestsFor(site_, "POST", "/market.phtml");
    if (searches > 0)
        QCOMPARE(posts.size(), expected);
    for (const auto& post : posts) {
        QCOMPARE(field(post, "shopwizard"), item);
        QCOMPARE(field(post, "max_price"), price);
    }
    // Each search started from a fresh load of the wizard's page. A search that never finds an
    // offer loads the page for the next search at once, so the close can come while that load
    // is already on its way (closing stops it): one wizard page may then lack its search.
    const QString everySearchFromTheWizard = QStringLiteral("WS").repeated(int(posts.size()));
    const QString trail = wizardTrail(site_);
    if (searches > 0)
        QCOMPARE(trail, everySearchFromTheWizard);
    else
        QVERIFY2(trail == everySearchFromTheWizard || trail == everySearchFromTheWizard + 'W',
                 qPrintable(trail));
    // Nothing was loaded after the close.
    const std::size_t requestsAtClose = site_.requestLog().size();
    QTest::qWait(500);
    QCOMPARE(site_.requestLog().size(), requestsAtClose);
}

void tst_tools_view::grabberEmptiesTheTreeAndKeepsLooking()
{
    logIn(site_);
    site_.setDonationItems({"Bag of Peas", "Old Boot", "Rusty Key", "Tin Can", "Pebble"});
    site_.clearRequestLog();

    QPointer<tools::frmmoney2> grabber(&program().frmmoney2());
    grabber->start();
    QTRY_COMPARE_WITH_TIMEOUT(site_.donationItemCount(), std::size_t(0), PageTimeoutMs);
    // The site logs a request before it answers it: the last take is in the log already.
    const std::size_t requestsWhenEmpty = site_.requestLog().size();
    const std::size_t loadsWhenEmpty = treeLoads();
    QTRY_VERIFY_WITH_TIMEOUT(treeLoads() >= loadsWhenEmpty + 5, PageTimeoutMs);
    QCOMPARE(grabber->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
             QStringLiteral("Total Items: 0"));
    std::size_t takes = 0;
    std::size_t takesOnTheEmptyTree = 0;
    const auto log = site_.requestLog();
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i].target.rfind("/takedonation_new.phtml", 0) == 0)
            ++(i < requestsWhenEmpty ? takes : takesOnTheEmptyTree);
    }
    QVERIFY2(takes >= 5, qPrintable(QString::number(takes)));
    // Once the tree is bare the grabber only looks again: it asks for no take.
    QCOMPARE(takesOnTheEmptyTree, std::size_t(0));

    grabber->close();
    QTRY_VERIFY(grabber.isNull());
    const std::size_t requestsAfterClose = site_.requestLog().size();
    QTest::qWait(500);
    QVERIFY(site_.requestLog().size() <= requestsAfterClose + 1); // a load already on its way
}

// The first click wins an item: the grabber follows a take link as soon as the tree is parsed,
// while the tree's pictures are still on their way.
void tst_tools_view::grabberTakesBeforeTheTreesPicturesArrive()
{
    logIn(site_);
    constexpr auto PictureDelay = std::chrono::milliseconds(4000);
    site_.setDonationItems({"Slow Sock"});
    site_.setPictureDelay(int(PictureDelay.count()));
    site_.clearRequestLog();
    QPointer<tools::frmmoney2> grabber(&program().frmmoney2());
    grabber->start();
    QTRY_COMPARE_WITH_TIMEOUT(site_.donationItemCount(), std::size_t(0), PageTimeoutMs);
    grabber->close();
    site_.setPictureDelay(0);

    const auto log = site_.fullRequestLog();
    const auto take = std::find_if(log.begin(), log.end(), [](const gamesim::LoggedRequest& r) {
        return r.target.rfind("/takedonation_new.phtml", 0) == 0;
    });
    QVERIFY(take != log.end());
    QVERIFY(take != log.begin());
    // Each picture the tree asked for before the take was answered no sooner than the delay
    // after it was asked for: the take came before any of them.
    auto tree = std::prev(take);
    while (tree != log.begin() && (tree->picture || tree->target != "/donations.phtml"))
        --tree;
    QCOMPARE(tree->target, std::string("/donations.phtml"));
    for (auto picture = tree; picture != take; ++picture) {
        if (picture->picture)
            QVERIFY(take->time < picture->time + PictureDelay);
    }
}

void tst_tools_view::grabberLogsInAgainAndGoesOn()
{
    logIn(site_);
    QCOMPARE(account::session().LoginState(), QStringLiteral("in"));
    site_.setDonationItems({"Sock", "Spoon", "Feather", "Button", "Marble", "Cork"});
    QPointer<tools::frmmoney2> first(&program().frmmoney2());
    first->start();
    QTRY_VERIFY_WITH_TIMEOUT(site_.donationItemCount() <= 4, PageTimeoutMs);

    site_.clearRequestLog();
    site_.expireSessions("demo");
    // The window that met the notice closes; a login follows, then a new window takes the rest.
    QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), PageTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(program().hasFrmmoney2() && program().frmmoney2().isVisible(),
                             PageTimeoutMs);
    QVERIFY(site_.isLoggedIn("demo"));
    QCOMPARE(account::session().LoginState(), QStringLiteral("in"));
    QTRY_COMPARE_WITH_TIMEOUT(site_.donationItemCount(), std::size_t(0), PageTimeoutMs);
    QVERIFY(!requestsFor(site_, "POST", "/login.phtml").empty());
}

void tst_tools_view::eventSeekerKeepsReloading()
{
    tools::frmrandom& seeker = program().frmrandom();
    seeker.start();
    QTRY_VERIFY_WITH_TIMEOUT(requestsFor(site_, "GET", "/objects.phtml").size() >= 10,
                             PageTimeoutMs);
    seeker.close();
    QTest::qWait(300);
    const std::size_t loads = requestsFor(site_, "GET", "/objects.phtml").size();
    QTest::qWait(500);
    QCOMPARE(requestsFor(site_, "GET", "/objects.phtml").size(), loads);
}

void tst_tools_view::toolsTakeUpTheWaitTheSiteAsks_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<QString>("path");   // where the site asks to wait (no query)
    QTest::addColumn<QString>("target"); // the page the tool asks for again and again
    QTest::newRow("grabber") << Tool::Grabber << QStringLiteral("/donations.phtml")
                             << QStringLiteral("/donations.phtml");
    QTest::newRow("cheap search") << Tool::CheapSearch << QStringLiteral("/market.phtml")
                                  << QStringLiteral("/market.phtml?type=wizard");
    QTest::newRow("event seeker") << Tool::EventSeeker << QStringLiteral("/objects.phtml")
                                  << QStringLiteral("/objects.phtml");
}

// A site that answers "slow down, ask again in 4 s": the engine's view reads the wait from the
// answer, the tool takes it up (its status line, where it has one, says so to the second) and
// has not asked again. That a tool told to wait asks nothing until the last millisecond of the
// wait and then once, the tests on the test clock show (tst_toolpauses, "slow down for 20 s");
// the long runs (tst_tools_long) hold the tools to it for minutes on the engine.
void tst_tools_view::toolsTakeUpTheWaitTheSiteAsks()
{
    QFETCH(Tool, tool);
    QFETCH(QString, path);
    QFETCH(QString, target);
    constexpr int AskedWaitSeconds = 4;
    site_.setFault(path.toStdString(),
                   {gamesim::Fault::Kind::TooManyRequests, 0, AskedWaitSeconds});
    const auto asked = [&] { return requestsFor(site_, "GET", target.toStdString()).size(); };

    QLabel* status = startTool(tool);
    const auto* view = toolWindow(tool).findChild<browser::BrowserView*>();
    if (status)
        QTRY_COMPARE_WITH_TIMEOUT(status->text(),
                                  QStringLiteral("The game site asks to wait, trying again in %1 s")
                                      .arg(AskedWaitSeconds),
                                  PageTimeoutMs);
    else
        QTRY_VERIFY_WITH_TIMEOUT(view->loadOutcome() == browser::LoadOutcome::Throttled,
                                 PageTimeoutMs);
    QCOMPARE(view->retryAfterSeconds(), std::optional<int>(AskedWaitSeconds));
    // The pause began with the answer: the next ask can only follow it by the wait.
    QCOMPARE(asked(), std::size_t(1));
}

// The shop wizard's own page refused: the search pauses, says so, and searches once the site
// lets it.
void tst_tools_view::cheapSearchGoesOnThroughARefusedForm()
{
    logIn(site_);
    site_.clearRequestLog();
    site_.setFault("/market.phtml", {gamesim::Fault::Kind::Forbidden});
    QLabel* status = startTool(Tool::CheapSearch);
    QTRY_VERIFY_WITH_TIMEOUT(
        status->text().startsWith(QLatin1String("Site not answering, trying again in ")),
        PageTimeoutMs);
    QVERIFY(requestsFor(site_, "POST", "/market.phtml").empty());

    site_.clearFaults();
    QTRY_VERIFY_WITH_TIMEOUT(!requestsFor(site_, "POST", "/market.phtml").empty(), PageTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(status->text().startsWith(QLatin1String("Search will carry on")),
                             PageTimeoutMs);
}

QTEST_MAIN(tst_tools_view)
#include "tst_tools_view.moc"

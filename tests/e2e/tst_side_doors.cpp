// The views against game pages that carry an attacker's scripts, each trying a way to the other
// host that the request filter does not see: workers, WebTransport, WebRTC, a form sent elsewhere
// (or turned into a GET) by the page's own handlers after the program's checks, a page that
// leaves for about:blank, and console text made to take over a terminal. Nothing may reach the
// other host, and the login ends with the words of a password kept from going elsewhere.

#include "SiteFaultTestSupport.h"
#include "tests/account/TestSettings.h"
#include "tests/support/SessionGuard.h"
#include "tests/support/ViewTestSupport.h"

#include "browser/BrowserViewFactory.h"
#include "game/AllowedHosts.h"
#include "game/GameServer.h"
#include "gamesim/ThirdPartyHost.h"

#include <QDir>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QStandardPaths>
#include <memory>
#include <optional>

using namespace testsupport;
using gamesim::GameSite;
using gamesim::Hostile;

namespace {

constexpr int FlowTimeoutMs = 60000;
// Long enough for a worker, a peer connection or a QUIC handshake to have reached a host.
constexpr int SettleMs = 3000;

QStringList g_logged;

void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_logged.append(message);
}

} // namespace

class tst_side_doors : public testsupport::ViewTestCase {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void sideDoorsStayShut_data();
    void sideDoorsStayShut();
    void loginSentElsewhereByThePageGetsNothing_data();
    void loginSentElsewhereByThePageGetsNothing();
    void pageGoingBlankIsNotTheGames();
    void consoleTextIsLoggedCleaned();

private:
    // Whether nothing at all reached the other host: no request, no WebSocket, no datagram, no
    // connection.
    bool otherHostHeardNothing();
    bool passwordSentBy(const std::string& method) const;

    TestSettings settings_;
    GameSite site_;
};

void tst_side_doors::initTestCase()
{
    REQUIRE_THROW_AWAY_SESSION();
    testsupport::useFreshBrowserData();
    QVERIFY(site_.start());
    QVERIFY2(site_.thirdParty().doorPort() > 0, "cannot listen on 127.0.0.2");
    settings_.setGameServerBase(QString::fromStdString(site_.baseUrl()));
    settings_.setAllowedHosts(QString::fromStdString(GameSite::pictureHost()));
    game::useGameViews();
}

void tst_side_doors::cleanup()
{
    site_.setHostile(Hostile::None);
    program().reset();
    QCoreApplication::sendPostedEvents();
    site_.expireSessions("demo");
    site_.clearRequestLog();
    site_.thirdParty().clearRequestLog();
}

bool tst_side_doors::otherHostHeardNothing()
{
    return site_.thirdParty().requestLog().empty() && site_.thirdParty().doorArrivals() == 0;
}

bool tst_side_doors::passwordSentBy(const std::string& method) const
{
    const auto log = site_.requestLog();
    return std::any_of(log.begin(), log.end(), [&](const gamesim::LoggedRequest& request) {
        return request.method == method && request.form.count("password") > 0;
    });
}

void tst_side_doors::sideDoorsStayShut_data()
{
    QTest::addColumn<Hostile>("hostile");
    QTest::newRow("service and shared workers") << Hostile::Workers;
    QTest::newRow("WebTransport") << Hostile::WebTransport;
    QTest::newRow("WebRTC") << Hostile::WebRtc;
    QTest::newRow("connections and pages ahead of time") << Hostile::Hints;
}

// Every page of the game, the login's included, tries the way out: the login still works, the
// other host hears nothing, and no worker is left in the profile for the next run.
void tst_side_doors::sideDoorsStayShut()
{
    QFETCH(Hostile, hostile);
    site_.setHostile(hostile);
    const std::optional<account::frmlog2::LoginEnd> ended = loginAsDemo(FlowTimeoutMs);
    QVERIFY2(ended, "the login did not end in time");
    QCOMPARE(*ended, account::frmlog2::LoginEnd::LoggedIn);
    std::unique_ptr<browser::BrowserView> view(browser::createBrowserView(nullptr));
    QVERIFY(
        testsupport::navigateAndWait(*view, game::gamePageAddress(QStringLiteral("/bank.phtml"))));
    QTest::qWait(SettleMs);
    QVERIFY2(otherHostHeardNothing(),
             qPrintable(QStringLiteral("%1 requests, %2 datagrams or connections")
                            .arg(site_.thirdParty().requestLog().size())
                            .arg(site_.thirdParty().doorArrivals())));
    const QString storage =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/webengine";
    const QDir registrations(storage + "/Service Worker/ScriptCache");
    QVERIFY2(registrations.isEmpty(), "a service worker was stored in the profile");
}

void tst_side_doors::loginSentElsewhereByThePageGetsNothing_data()
{
    const std::string other = site_.thirdParty().baseUrl() + "/login.phtml";
    // The picture host is one the views may reach, but it is no origin of the game's.
    const int port = QUrl(QString::fromStdString(site_.baseUrl())).port();
    const std::string allowed =
        "http://" + GameSite::pictureHost() + ":" + std::to_string(port) + "/login.phtml";
    QTest::addColumn<Hostile>("hostile");
    QTest::addColumn<std::string>("retarget");
    QTest::newRow("submit listener, other host") << Hostile::RetargetOnSubmit << other;
    QTest::newRow("submit listener, allowed host") << Hostile::RetargetOnSubmit << allowed;
    QTest::newRow("submit listener, other port")
        << Hostile::RetargetOnSubmit << std::string("http://127.0.0.1:1/login.phtml");
    QTest::newRow("click listener, other host") << Hostile::RetargetOnClick << other;
    QTest::newRow("GET form") << Hostile::GetForm << std::string();
    QTest::newRow("submit listener, GET") << Hostile::GetOnSubmit << std::string();
}

// The password page's own scripts change the form after the program checked it: the password
// goes nowhere, and the login ends as one that would have sent it elsewhere.
void tst_side_doors::loginSentElsewhereByThePageGetsNothing()
{
    QFETCH(Hostile, hostile);
    QFETCH(std::string, retarget);
    site_.setHostile(hostile, "/hi.phtml", retarget);
    const std::optional<account::frmlog2::LoginEnd> ended = loginAsDemo(FlowTimeoutMs);
    QVERIFY2(ended, "the login did not end in time");
    QCOMPARE(*ended, account::frmlog2::LoginEnd::SentElsewhere);
    QCOMPARE(popupText(), PasswordElsewhere);
    QTest::qWait(SettleMs / 2);
    QVERIFY(otherHostHeardNothing());
    QVERIFY(!passwordSentBy("POST"));
    QVERIFY(!passwordSentBy("GET"));
    QVERIFY(!site_.isLoggedIn("demo"));
}

// A page of the game that sends itself to about:blank: the view ends on no page of the game's,
// so no flow reads an empty page as one with nothing to do.
void tst_side_doors::pageGoingBlankIsNotTheGames()
{
    site_.setHostile(Hostile::GoesBlank, "/objects.phtml");
    std::unique_ptr<browser::BrowserView> view(browser::createBrowserView(nullptr));
    QVERIFY(testsupport::navigateAndWait(*view,
                                         game::gamePageAddress(QStringLiteral("/objects.phtml"))));
    QCOMPARE(view->loadOutcome(), browser::LoadOutcome::NotTheGame);
}

// A page that logs terminal escapes and its password field: the debug log says where the line
// came from and nothing of what it said.
void tst_side_doors::consoleTextIsLoggedCleaned()
{
    site_.setHostile(Hostile::ConsoleEscapes, "/objects.phtml");
    QLoggingCategory::setFilterRules(QStringLiteral("pawtend.platform.debug=true"));
    g_logged.clear();
    const QtMessageHandler before = qInstallMessageHandler(keepMessage);
    std::unique_ptr<browser::BrowserView> view(browser::createBrowserView(nullptr));
    const bool loaded = testsupport::navigateAndWait(
        *view, game::gamePageAddress(QStringLiteral("/objects.phtml")));
    const bool heard = QTest::qWaitFor(
        [] { return g_logged.join(u'\n').contains(QLatin1String("console line")); }, 5000);
    qInstallMessageHandler(before);
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(loaded);
    QVERIFY(heard);
    const QString logged = g_logged.join(u'\n');
    QVERIFY2(logged.contains(QLatin1String("objects.phtml")), qPrintable(logged));
    QVERIFY(!logged.contains(QLatin1String("owned")));
    QVERIFY(!logged.contains(QLatin1String("[2J")));
    QVERIFY(!logged.contains(QChar(0x1b)));
    QVERIFY(!logged.contains(QChar(0x07)));
}

PAWTEND_PROGRAM_ENGINE_TEST_MAIN(tst_side_doors)
#include "tst_side_doors.moc"

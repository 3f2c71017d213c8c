// The account operations on the real browser engine, under a window manager: a site that turns
// the login away as real sites do (back to its first page, a maintenance page, a refusal), a
// donation tree that says "not logged in" however often the grabber logs in, and a browser
// profile still logged in as another account than the one the player gives. None may make the
// program send the password again and again, or work on an account the player did not ask for.

#include "SiteFaultTestSupport.h"
#include "tests/support/LocalSiteTestCase.h"
#include "tests/support/SessionGuard.h"

#include "tools/frmmoney2.h"

#include <QLabel>
#include <QSignalSpy>

using namespace testsupport;
using gamesim::Fault;

namespace {

constexpr int FlowTimeoutMs = 60000;
const QString NotAccepted =
    QStringLiteral("The game site did not accept the login. Please try again later.");

struct LoginTrouble {
    std::string path;
    gamesim::Fault fault;
    int userNamePosts;
    int passwordPosts;
    QString message; // the popup's words at the end
};

} // namespace

Q_DECLARE_METATYPE(LoginTrouble)
Q_DECLARE_METATYPE(gamesim::Greeting)

class tst_account_safety : public testsupport::LocalSiteTestCase {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void troubledLoginSendsEachStepOnce_data();
    void troubledLoginSendsEachStepOnce();
    void grabberStopsWhenStillLoggedOutAfterItsLogin();
    void onlyTheAskedAccountIsKeptAtStartUp_data();
    void onlyTheAskedAccountIsKeptAtStartUp();

private:
    int posts(const std::string& path) const;
};

int tst_account_safety::posts(const std::string& path) const
{
    int count = 0;
    for (const gamesim::LoggedRequest& request : site_.requestLog())
        count += request.method == "POST" && request.target == path ? 1 : 0;
    return count;
}

void tst_account_safety::initTestCase()
{
    REQUIRE_THROW_AWAY_SESSION();
    QVERIFY(startLocalSite());
    site_.addAccount("alice", "alice-pass");
}

void tst_account_safety::cleanup()
{
    site_.clearFaults();
    site_.setGreeting(gamesim::Greeting::Bold);
    program().reset();
    QCoreApplication::sendPostedEvents();
    site_.expireSessions("demo");
    site_.expireSessions("alice");
}

void tst_account_safety::troubledLoginSendsEachStepOnce_data()
{
    QTest::addColumn<LoginTrouble>("trouble");
    const QString refused =
        QStringLiteral("The game site refused the page. Please try again later.");
    // clang-format off: each row is one record; a formatter would scatter its fields
    QTest::newRow("password bounced back to the login page")
        << LoginTrouble{"/login.phtml", {Fault::Kind::Redirect, 0, 0, "/loginpage.phtml"}, 1, 1,
                        NotAccepted};
    QTest::newRow("user name bounced back to the login page")
        << LoginTrouble{"/hi.phtml", {Fault::Kind::Redirect, 0, 0, "/loginpage.phtml"}, 1, 0,
                        NotAccepted};
    QTest::newRow("a maintenance page for the login page")
        << LoginTrouble{"/loginpage.phtml", {Fault::Kind::Maintenance}, 0, 0, NotAccepted};
    QTest::newRow("login page redirected elsewhere")
        << LoginTrouble{"/loginpage.phtml", {Fault::Kind::Redirect, 0, 0, "/objects.phtml"}, 0, 0,
                        NotAccepted};
    QTest::newRow("password refused")
        << LoginTrouble{"/login.phtml", {Fault::Kind::Forbidden}, 1, 1, refused};
    QTest::newRow("login page asks to wait")
        << LoginTrouble{"/loginpage.phtml", {Fault::Kind::TooManyRequests, 0, 3600}, 0, 0,
                        "The game site asks to wait. Please try again later."};
    // clang-format on
}

// The site answers a step of the login with something else than the next step: the login ends
// there with words, having sent the user name and the password at most once each, and nothing
// more reaches the site.
void tst_account_safety::troubledLoginSendsEachStepOnce()
{
    QFETCH(LoginTrouble, trouble);
    site_.setFault(trouble.path, trouble.fault);
    site_.clearRequestLog();
    account::session().AccountUser = QStringLiteral("demo");
    account::session().AccountPassword = QStringLiteral("demo");
    const testsupport::PopupTrace trace;
    account::frmlog2& login = program().frmlog2();
    QSignalSpy finished(&login, &account::frmlog2::loginFinished);
    login.login();

    QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1, FlowTimeoutMs);
    QCOMPARE(finished.at(0).at(0).value<account::frmlog2::LoginEnd>(),
             account::frmlog2::LoginEnd::SiteFailed);
    QCOMPARE(popupText(), trouble.message);
    QVERIFY2(inOrder(trace.messages, {"Logging in...", trouble.message}),
             qPrintable(trace.messages.join(" | ")));
    const std::size_t requests = site_.requestLog().size();
    QTest::qWait(2000);
    QCOMPARE(site_.requestLog().size(), requests);
    QCOMPARE(posts("/hi.phtml"), trouble.userNamePosts);
    QCOMPARE(posts("/login.phtml"), trouble.passwordPosts);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!site_.isLoggedIn("demo"));
    QVERIFY(account::session().LoginState() != QLatin1String("in"));
}

// The tree says "not logged in" even right after the login the grabber started has succeeded:
// the grabber logs in once, starts again once, and then stops and says why.
void tst_account_safety::grabberStopsWhenStillLoggedOutAfterItsLogin()
{
    logIn(site_, FlowTimeoutMs);
    program().Form1().start();
    site_.setFault("/donations.phtml", {Fault::Kind::LoggedOut});
    site_.clearRequestLog();
    const QString stopped =
        QStringLiteral("Still logged out after logging in; the grabber has stopped.");
    FlowStarter().start(Flow::Grabber);

    QTRY_VERIFY_WITH_TIMEOUT(program().hasFrmmoney2()
                                 && program().frmmoney2().findChild<QLabel*>("Label1")->text()
                                        == stopped,
                             FlowTimeoutMs);
    QCOMPARE(popupText(), stopped);
    QVERIFY(program().frmmoney2().isVisible());
    QCOMPARE(account::session().LoginState(), QStringLiteral("out"));
    const std::size_t requests = site_.requestLog().size();
    QTest::qWait(2000);
    QCOMPARE(site_.requestLog().size(), requests);
    QCOMPARE(posts("/login.phtml"), 1);
}

void tst_account_safety::onlyTheAskedAccountIsKeptAtStartUp_data()
{
    QTest::addColumn<gamesim::Greeting>("greeting");
    QTest::addColumn<QString>("sessionOf");  // who the profile's session belongs to
    QTest::addColumn<QStringList>("states"); // each login state, with who the site had logged in
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("asSession"); // the pages requested as the session's account
    using gamesim::Greeting;
    const QStringList checkOnly = {"GET /loginpage.phtml"};
    const QStringList checkAndLogout = {"GET /loginpage.phtml", "GET /logout.phtml"};
    const QString checking = QStringLiteral("Checking Account...");
    const QStringList loggedInAgain = {"Logging in...", "Login completed."};
    QTest::newRow("another account, greeted in bold")
        << Greeting::Bold << "alice" << QStringList{"out alice", "in demo"}
        << QStringList{checking, "Logged in as another account; logged it out."} + loggedInAgain
        << checkAndLogout;
    QTest::newRow("another account, greeted in plain text")
        << Greeting::Plain << "alice" << QStringList{"out alice", "in demo"}
        << QStringList{checking, "Logged in as another account; logged it out."} + loggedInAgain
        << checkAndLogout;
    QTest::newRow("the asked account, greeted after a comma")
        << Greeting::Comma << "demo" << QStringList{"in demo"}
        << QStringList{checking, "You are logged in."} << checkOnly;
    QTest::newRow("the asked account, greeted without a name")
        << Greeting::Nameless << "demo" << QStringList{"out demo", "in demo"}
        << QStringList{checking, "Logged in as an account the site does not name; logged it out."}
               + loggedInAgain
        << checkAndLogout + QStringList{"GET /petcentral.phtml"};
}

// The browser profile is still logged in when the player confirms the account dialog at
// start-up. A session the greeting does not show to be the account given (another account's,
// or one whose greeting names nobody) is logged out, and the login that follows is the player's
// account; the account given, greeted by a name that can be read, stays logged in. Another
// account is never counted as logged in.
void tst_account_safety::onlyTheAskedAccountIsKeptAtStartUp()
{
    QFETCH(gamesim::Greeting, greeting);
    QFETCH(QString, sessionOf);
    logIn(site_, FlowTimeoutMs);
    program().reset(); // a new start of the program: the profile keeps its session
    if (sessionOf != QLatin1String("demo"))
        QVERIFY(site_.moveSessions("demo", sessionOf.toStdString())); // another account took it
    site_.setGreeting(greeting);
    site_.clearRequestLog();
    const testsupport::PopupTrace trace;
    QStringList states;
    QObject watch;
    connect(&account::session(), &account::Session::loginStateChanged, &watch,
            [&](const QString& state) {
                states.append(state + (site_.isLoggedIn("alice") ? " alice" : "")
                              + (site_.isLoggedIn("demo") ? " demo" : ""));
            });

    account::frmlogin& dialog = program().frmlogin();
    dialog.getaccount();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.Text1->setText(QStringLiteral("demo"));
    dialog.Text2->setText(QStringLiteral("demo"));
    click(dialog.XpBs1); // "Ok"

    QFETCH(QStringList, messages);
    QTRY_VERIFY_WITH_TIMEOUT(trace.messages.endsWith(messages.last()), FlowTimeoutMs);
    QCOMPARE(account::session().LoginState(), QStringLiteral("in"));
    QTEST(states, "states");
    QCOMPARE(program().Form1().Label1->text(), QStringLiteral("User: demo"));
    QVERIFY(!site_.isLoggedIn("alice"));
    QVERIFY2(inOrder(trace.messages, messages), qPrintable(trace.messages.join(" | ")));
    QStringList asSession;
    for (const gamesim::LoggedRequest& request : site_.requestLog()) {
        if (request.account == sessionOf.toStdString()
            && request.target.find(".phtml") != std::string::npos)
            asSession.append(QString::fromStdString(request.method + " " + request.target));
    }
    QTEST(asSession, "asSession");
    // One password for the one login, none where the session was kept.
    QCOMPARE(posts("/login.phtml"), messages.contains(QStringLiteral("Logging in...")) ? 1 : 0);
}

QTEST_MAIN(tst_account_safety)
#include "tst_account_safety.moc"

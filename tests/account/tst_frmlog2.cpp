#include "LoginTestSupport.h"
#include "TestSettings.h"
#include "account/Session.h"
#include "tests/support/PopupTrace.h"
#include "tests/support/ScriptedLoginSite.h"
#include "tests/support/ScriptedView.h"

#include "account/AccountOperation.h"
#include "account/frmlog2.h"
#include "account/frmlogin.h"
#include "browser/BrowserViewFactory.h"
#include "browser/PageTimeLimit.h"
#include "platform/UiTimer.h"
#include "shell/Form1.h"
#include "shell/Program.h"
#include "shell/frmmsg.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <memory>

Q_DECLARE_METATYPE(browser::LoadOutcome)
Q_DECLARE_METATYPE(account::AccountOperation)

using testsupport::ScriptedLoginSite;

namespace {

const QString Base = QStringLiteral("http://game.test");

const QString NotAccepted =
    QStringLiteral("The game site did not accept the login. Please try again later.");

} // namespace

class tst_frmlog2 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void goodLogin();
    void refusedUserName_data();
    void refusedUserName();
    void wrongPassword();
    void loginAskedForAgainSharesTheOneUnderWay();
    void eachStepIsSentOnce_data();
    void eachStepIsSentOnce();
    void noLoginWhileAnotherOperationIsUnderWay_data();
    void noLoginWhileAnotherOperationIsUnderWay();
    void formSendingElsewhereGetsNothing();
    void failedStepNamesTheBlockedHosts();
    void failedLoginSaysWhy_data();
    void failedLoginSaysWhy();
    void refusalWithoutTheDialog_data();
    void refusalWithoutTheDialog();

private:
    // Starts the login as the account dialog does: the first use loads the window, which logs
    // in by itself, and the dialog asks for a login as well (which is the same login).
    void startLogin();
    // Waits until the site's last page has been handled.
    void settle();
    // The main bar shows the account as logged in, by name.
    static void verifyBarToldOfLogin();
    shell::frmmsg& popup() { return program().frmmsg(); }

    TestSettings settings_{Base};
    std::unique_ptr<platform::ManualClock> clock_;
    testsupport::ScriptedLoginSite site_;
    QPointer<testsupport::ScriptedView> view_;
    std::unique_ptr<testsupport::PopupTrace> trace_;
};

void tst_frmlog2::initTestCase()
{
    browser::setBrowserViewFactory([this](QWidget* parent) {
        view_ = new testsupport::ScriptedView(parent);
        site_.serveIn(*view_);
        return view_.data();
    });
}

void tst_frmlog2::init()
{
    clock_ = std::make_unique<platform::ManualClock>();
    site_ = {};
    trace_ = std::make_unique<testsupport::PopupTrace>();
    account::session().AccountUser = QStringLiteral("demo");
    account::session().AccountPassword = QStringLiteral("demo");
}

void tst_frmlog2::cleanup()
{
    trace_.reset();
    program().reset();
    clock_.reset();
}

void tst_frmlog2::startLogin()
{
    account::frmlog2& window = program().frmlog2();
    QVERIFY(view_);
    window.login();
    QVERIFY(!window.isVisible());
    QVERIFY(popup().isVisible());
    QCOMPARE(popup().Label4->text(), QStringLiteral("Logging in..."));
}

void tst_frmlog2::settle()
{
    QTRY_COMPARE(view_->pendingLoads(), 0);
    QCoreApplication::processEvents();
}

void tst_frmlog2::verifyBarToldOfLogin()
{
    QCOMPARE(account::session().LoginState(), QStringLiteral("in"));
    QCOMPARE(program().Form1().Label1->text(), QStringLiteral("User: demo"));
}

void tst_frmlog2::goodLogin()
{
    startLogin();
    QSignalSpy finished(&program().frmlog2(), &account::frmlog2::loginFinished);
    settle();

    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).value<account::frmlog2::LoginEnd>(),
             account::frmlog2::LoginEnd::LoggedIn);
    QCOMPARE(site_.posts, (QStringList{"username demo", "password right"}));
    QCOMPARE(trace_->messages, (QStringList{"Logging in...", "Entering username...",
                                            "Entering password...", "Login completed."}));
    QVERIFY(!popup().isVisible());
    QCOMPARE(view_->navigations().last(), Base + "/petcentral.phtml");
    verifyBarToldOfLogin();
    QVERIFY(!program().frmlogin().isVisible());
    QCOMPARE(popup().Label4->text(), QString());
}

void tst_frmlog2::refusedUserName_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("unknown user") << "nobody" << "Sorry, but we could not find that account.";
    QTest::newRow("marker in capitals") << "nobody" << "SORRY, BUT NO SUCH ACCOUNT";
    QTest::newRow("marker in small letters") << "nobody" << "sorry, but no.";
    QTest::newRow("empty user name is sent as it is") << "" << "Sorry, but who?";
}

void tst_frmlog2::refusedUserName()
{
    QFETCH(QString, user);
    QFETCH(QString, refusal);
    account::session().AccountUser = user;
    startLogin();
    site_.refusal = refusal;
    settle();

    QCOMPARE(site_.posts, QStringList{"username " + user});
    // The refusal came on the password page's address: the marker wins over the address.
    QCOMPARE(view_->LocationURL(), Base + "/hi.phtml");
    testsupport::verifyRefusal(*clock_, QStringLiteral("Invalid Username!"));
}

void tst_frmlog2::wrongPassword()
{
    account::session().AccountPassword = QStringLiteral("not it");
    startLogin();
    settle();

    QCOMPARE(site_.posts, (QStringList{"username demo", "password wrong"}));
    testsupport::verifyRefusal(*clock_, QStringLiteral("Invalid Password!"));
}

// A login asked for while one runs (the player, the grabber and the cheap search may each ask)
// is that same login: the site sees each step once, and every caller hears of the one end. Once
// it has ended, the next login starts afresh.
void tst_frmlog2::loginAskedForAgainSharesTheOneUnderWay()
{
    startLogin();
    account::frmlog2& window = program().frmlog2();
    QList<bool> ends;
    connect(&window, &account::frmlog2::loginEnded, this,
            [&](bool loggedIn) { ends.append(loggedIn); });
    // Asked again at each step, once it has been taken: on the login page, and on the password
    // page.
    int pages = 0;
    connect(view_, &browser::BrowserView::DocumentComplete, this, [&] {
        if (++pages <= 2)
            QVERIFY(window.login());
    });
    settle();

    QCOMPARE(site_.posts, (QStringList{"username demo", "password right"}));
    QCOMPARE(view_->navigations().count(Base + "/loginpage.phtml"), 1);
    QCOMPARE(ends, QList<bool>{true});
    QCOMPARE(trace_->messages, (QStringList{"Logging in...", "Entering username...",
                                            "Entering password...", "Login completed."}));
    verifyBarToldOfLogin();

    QVERIFY(window.login());
    settle();
    QCOMPARE(site_.passwordPosts(), 2);
    QCOMPARE(ends, (QList<bool>{true, true}));
}

void tst_frmlog2::eachStepIsSentOnce_data()
{
    QTest::addColumn<QString>("afterUserName");
    QTest::addColumn<QString>("afterRightPassword");
    QTest::addColumn<QString>("formless"); // a page served without its form
    QTest::addColumn<QString>("framed");   // a page served in two frames
    QTest::addColumn<QStringList>("posts");
    QTest::addColumn<bool>("loggedIn");

    const QString hi = QStringLiteral("/hi.phtml");
    const QString welcome = QStringLiteral("/petcentral.phtml");
    const QStringList both{"username demo", "password right"};
    const QStringList userOnly{"username demo"};
    QTest::newRow("password answered with the login page")
        << hi << "/loginpage.phtml" << QString() << QString() << both << false;
    QTest::newRow("password answered with the password page")
        << hi << hi << QString() << QString() << both << false;
    QTest::newRow("password answered with a page elsewhere")
        << hi << "/maintenance.phtml" << QString() << QString() << both << false;
    QTest::newRow("user name answered with the login page")
        << "/loginpage.phtml" << welcome << QString() << QString() << userOnly << false;
    QTest::newRow("user name answered with the welcome page")
        << welcome << welcome << QString() << QString() << userOnly << false;
    QTest::newRow("user name answered with a page elsewhere")
        << "/maintenance.phtml" << welcome << QString() << QString() << userOnly << false;
    QTest::newRow("login page without its form")
        << hi << welcome << "/loginpage.phtml" << QString() << QStringList() << false;
    QTest::newRow("password page without its form")
        << hi << welcome << hi << QString() << userOnly << false;
    QTest::newRow("login page in frames")
        << hi << welcome << QString() << "/loginpage.phtml" << both << true;
    QTest::newRow("password page in frames") << hi << welcome << QString() << hi << both << true;
}

// The site answers a step with a page that is not the next one: the login ends there with words,
// having sent the user name and the password at most once each, and never counts as logged in.
// A page in frames reports each frame too, and is still one step.
void tst_frmlog2::eachStepIsSentOnce()
{
    QFETCH(QString, afterUserName);
    QFETCH(QString, afterRightPassword);
    QFETCH(QString, formless);
    QFETCH(QString, framed);
    QFETCH(QStringList, posts);
    QFETCH(bool, loggedIn);
    site_.afterUserName = afterUserName;
    site_.afterRightPassword = afterRightPassword;
    account::frmlog2& window = program().frmlog2();
    if (!formless.isEmpty())
        view_->setPage(Base + formless, ScriptedLoginSite::html("Back soon."));
    if (!framed.isEmpty()) {
        const QString form = framed == QLatin1String("/hi.phtml")
                                 ? ScriptedLoginSite::passwordForm()
                                 : ScriptedLoginSite::loginForm();
        view_->setPage(Base + framed, ScriptedLoginSite::html(form),
                       {Base + "/frame1.html", Base + "/frame2.html"});
    }
    QSignalSpy finished(&window, &account::frmlog2::loginFinished);
    window.login();
    settle();

    QCOMPARE(site_.posts, posts);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).value<account::frmlog2::LoginEnd>(),
             loggedIn ? account::frmlog2::LoginEnd::LoggedIn
                      : account::frmlog2::LoginEnd::SiteFailed);
    if (loggedIn) {
        verifyBarToldOfLogin();
        return;
    }
    QCOMPARE(trace_->messages.last(), NotAccepted);
    QVERIFY(account::session().LoginState().isEmpty());
    QVERIFY(!program().frmlogin().isVisible());
    // Shown as long as any failure of the site, and nothing more is sent meanwhile.
    clock_->advance(game::SiteFailureShownMs - 1);
    settle();
    QVERIFY(popup().isVisible());
    QCOMPARE(site_.posts, posts);
    clock_->advance(1);
    QVERIFY(!popup().isVisible());
}

void tst_frmlog2::noLoginWhileAnotherOperationIsUnderWay_data()
{
    QTest::addColumn<account::AccountOperation>("underWay");
    QTest::addColumn<QString>("message");
    QTest::newRow("check") << account::AccountOperation::Check
                           << "Please wait: the account is still being checked.";
    QTest::newRow("logout") << account::AccountOperation::Logout
                            << "Please wait: the account is still being logged out.";
}

// A check or a logout under way reads its own page: a login beside it would change the session
// under it. The login is refused with words, and no end is told, since none began.
void tst_frmlog2::noLoginWhileAnotherOperationIsUnderWay()
{
    QFETCH(account::AccountOperation, underWay);
    QFETCH(QString, message);
    account::frmlog2& window = program().frmlog2();
    window.login();
    settle();
    QSignalSpy finished(&window, &account::frmlog2::loginFinished);
    const qsizetype loads = view_->navigations().size();
    QVERIFY(account::session().beginOperation(underWay));

    QVERIFY(!window.login());
    settle();

    QCOMPARE(popup().Label4->text(), message);
    QCOMPARE(view_->navigations().size(), loads);
    QCOMPARE(finished.count(), 0);
    account::session().endOperation(underWay);
    QVERIFY(window.login());
    settle();
    QCOMPARE(finished.count(), 1);
}

// The login form would send the account to another site: nothing is typed or sent, and the
// login ends saying so.
void tst_frmlog2::formSendingElsewhereGetsNothing()
{
    program().frmlog2().login();
    view_->setFormsSendElsewhere(true);
    QSignalSpy finished(&program().frmlog2(), &account::frmlog2::loginFinished);
    settle();

    QCOMPARE(site_.posts, QStringList{});
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).value<account::frmlog2::LoginEnd>(),
             account::frmlog2::LoginEnd::SentElsewhere);
    const QString words = QStringLiteral(
        "The login page would send your password elsewhere; Pawtend did not log in.");
    QCOMPARE(trace_->messages.last(), words);
    QCOMPARE(program().frmlog2().failureText(), words);
    QVERIFY(account::session().LoginState().isEmpty());
    QVERIFY(!program().frmlogin().isVisible());
}

// A step that fails on a page some hosts were kept from names them, and the setting that would
// allow one: the game may need a host the program cannot know of.
void tst_frmlog2::failedStepNamesTheBlockedHosts()
{
    program().frmlog2().login();
    view_->setPage(Base + "/loginpage.phtml", ScriptedLoginSite::html("Back soon."));
    view_->setBlockedHosts(Base + "/loginpage.phtml", {"login.example.net", "ads.example.org"});
    settle();

    QCOMPARE(trace_->messages.last(),
             QStringLiteral("The game site did not accept the login. Please try again later. "
                            "Pawtend kept the page from loading from login.example.net, "
                            "ads.example.org. If the game needs one of them, add it to "
                            "Settings/AllowedHosts."));
}

void tst_frmlog2::failedLoginSaysWhy_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<browser::LoadOutcome>("outcome"); // TimedOut: the page never comes
    QTest::addColumn<QStringList>("posts");
    QTest::addColumn<QString>("message");

    using browser::LoadOutcome;
    const QString unreachable = QStringLiteral("Cannot reach the game site.");
    QTest::newRow("login page unreachable")
        << "/loginpage.phtml" << LoadOutcome::Unreachable << QStringList{} << unreachable;
    QTest::newRow("password page, server error")
        << "/hi.phtml" << LoadOutcome::ServerError << QStringList{"username demo"}
        << "The game site is having trouble. Please try again later.";
    QTest::newRow("password page never comes")
        << "/hi.phtml" << LoadOutcome::TimedOut << QStringList{"username demo"}
        << "The game site did not answer.";
    QTest::newRow("login page refused")
        << "/loginpage.phtml" << LoadOutcome::Refused << QStringList{}
        << "The game site refused the page. Please try again later.";
    QTest::newRow("password answered with a request to wait")
        << "/petcentral.phtml" << LoadOutcome::Throttled
        << QStringList{"username demo", "password right"}
        << "The game site asks to wait. Please try again later.";
    QTest::newRow("welcome page unreachable")
        << "/petcentral.phtml" << LoadOutcome::Unreachable
        << QStringList{"username demo", "password right"} << unreachable;
    QTest::newRow("login page sent elsewhere")
        << "/loginpage.phtml" << LoadOutcome::NotTheGame << QStringList{}
        << "The game site sent Pawtend to a page that is not the game's.";
    QTest::newRow("session ended at the welcome page")
        << "/petcentral.phtml" << LoadOutcome::Loaded
        << QStringList{"username demo", "password right"}
        << "The game site ended the session at once. Please try to log in again.";
}

// A login that cannot be completed ends with words, never on a step it will not leave, and
// the account counts as logged in only once the site has welcomed it for good.
void tst_frmlog2::failedLoginSaysWhy()
{
    QFETCH(QString, path);
    QFETCH(browser::LoadOutcome, outcome);
    QFETCH(QStringList, posts);
    QFETCH(QString, message);
    startLogin();
    switch (outcome) {
    case browser::LoadOutcome::Loaded:
        site_.welcome = QStringLiteral("<p>Oops! You cannot view this page because you are not "
                                       "logged in, or perhaps you have not created an account "
                                       "yet!</p>");
        break;
    case browser::LoadOutcome::TimedOut: view_->setUnanswered(Base + path); break;
    default: view_->setLoadOutcome(Base + path, outcome);
    }
    QList<bool> ends;
    connect(&program().frmlog2(), &account::frmlog2::loginEnded, this,
            [&](bool loggedIn) { ends.append(loggedIn); });
    QSignalSpy finished(&program().frmlog2(), &account::frmlog2::loginFinished);
    if (outcome == browser::LoadOutcome::TimedOut) {
        QTRY_VERIFY(view_->navigations().contains(Base + path));
        clock_->advance(browser::pageTimeLimitSeconds() * 1000);
    }
    settle();

    QCOMPARE(site_.posts, posts);
    QCOMPARE(trace_->messages.last(), message);
    QCOMPARE(ends, QList<bool>{false});
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).value<account::frmlog2::LoginEnd>(),
             account::frmlog2::LoginEnd::SiteFailed);
    QVERIFY(account::session().LoginState().isEmpty());
    QVERIFY(!program().frmlogin().isVisible()); // nothing the player typed was wrong
    clock_->advance(4999);
    QVERIFY(popup().isVisible());
    clock_->advance(1);
    QVERIFY(!popup().isVisible());
}

// A run nobody watches has no one to correct the account: the refusal is told as such, and
// the account dialog stays closed.
void tst_frmlog2::refusalWithoutTheDialog_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("unknown user") << "nobody" << "demo";
    QTest::newRow("wrong password") << "demo" << "not it";
}

void tst_frmlog2::refusalWithoutTheDialog()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    account::session().AccountUser = user;
    account::session().AccountPassword = password;
    account::frmlog2& window = program().frmlog2();
    window.setRefusalOpensAccountDialog(false);
    QList<bool> ends;
    connect(&window, &account::frmlog2::loginEnded, this,
            [&](bool loggedIn) { ends.append(loggedIn); });
    QSignalSpy finished(&window, &account::frmlog2::loginFinished);
    window.login();
    settle();

    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).value<account::frmlog2::LoginEnd>(),
             account::frmlog2::LoginEnd::Refused);
    QCOMPARE(ends, QList<bool>{false});
    QVERIFY(account::session().LoginState().isEmpty());
    QVERIFY(!program().frmlogin().isVisible());
}

QTEST_MAIN(tst_frmlog2)
#include "tst_frmlog2.moc"

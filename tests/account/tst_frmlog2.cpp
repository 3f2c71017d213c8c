#include "LoginTestSupport.h"
#include "TestSettings.h"
#include "account/Session.h"
#include "tests/support/PopupTrace.h"
#include "tests/support/ScriptedView.h"

#include "account/frmlog2.h"
#include "account/frmlogin.h"
#include "platform/BrowserViewFactory.h"
#include "platform/PageTimeLimit.h"
#include "platform/UiTimer.h"
#include "shell/Form1.h"
#include "shell/Program.h"
#include "shell/frmmsg.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using platform::DomElement;

Q_DECLARE_METATYPE(platform::LoadOutcome)

namespace {

const QString Base = QStringLiteral("http://game.test");

// A scripted stand-in for the game's two login pages, played in a window's view: the login page
// takes the user name, the next page the password, and the site answers as the game does.
class LoginSite {
public:
    void serveIn(testsupport::ScriptedView& view)
    {
        view.setPageSource([this](const QString& address) { return page(address); });
        view.setClickHandler([this, &view](const DomElement& button) { submit(view, button); });
    }

    QString refusal = QStringLiteral("Sorry, but we could not find that account.");
    QString welcome = QStringLiteral("Welcome to Pet Central");
    QString user = QStringLiteral("demo");
    QString password = QStringLiteral("demo");
    // What reached the site, in order: "username <name>", "password right" / "password wrong".
    QStringList posts;

private:
    static QString field(const testsupport::ScriptedView& view, const QString& name)
    {
        int count = 0;
        view.elementCount(&count);
        for (int i = 0; i < count; ++i)
            if (view.Item(i)->name == name)
                return view.Item(i)->value;
        return {};
    }

    QString page(const QString& address) const
    {
        const auto html = [](const QString& body) {
            return "<html><body>" + body + "</body></html>";
        };
        if (address == Base + "/loginpage.phtml")
            return html("<form><input type=text name=username>"
                        "<input type=submit value='Log In to Neopets!'></form>");
        if (address == Base + "/hi.phtml")
            return html(userKnown_ ? "<form><input type=password name=password>"
                                     "<input type=submit value=Submit></form>"
                                   : refusal);
        if (address == Base + "/petcentral.phtml")
            return html(welcome);
        if (address == Base + "/badpassword.phtml")
            return html("That password is not right.");
        return QString();
    }

    void submit(testsupport::ScriptedView& view, const DomElement& button)
    {
        if (button.value == "Log In to Neopets!") {
            posts.append("username " + field(view, "username"));
            userKnown_ = field(view, "username") == user;
            view.Navigate(Base + "/hi.phtml");
        } else if (button.value == "Submit") {
            const bool right = field(view, "password") == password;
            posts.append(right ? "password right" : "password wrong");
            view.Navigate(Base + (right ? "/petcentral.phtml" : "/badpassword.phtml"));
        }
    }

    bool userKnown_ = false;
};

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
    void secondLoginStartsOver();
    void failedLoginSaysWhy_data();
    void failedLoginSaysWhy();
    void refusalWithoutTheDialog_data();
    void refusalWithoutTheDialog();

private:
    // Starts the login as the account dialog does: the first use loads the window, which logs
    // in by itself, and the dialog asks for a login as well.
    void startLogin();
    // Waits until the site's last page has been handled.
    void settle();
    // The main bar shows the account as logged in, by name.
    static void verifyBarToldOfLogin();
    shell::frmmsg& popup() { return program().frmmsg(); }

    TestSettings settings_{Base};
    std::unique_ptr<platform::ManualClock> clock_;
    LoginSite site_;
    QPointer<testsupport::ScriptedView> view_;
    std::unique_ptr<testsupport::PopupTrace> trace_;
};

void tst_frmlog2::initTestCase()
{
    platform::setBrowserViewFactory([this](QWidget* parent) {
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
    QCOMPARE(trace_->messages,
             (QStringList{"Logging in...", "Logging in...", "Entering username...",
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
    logintest::verifyRefusal(*clock_, QStringLiteral("Invalid Username!"));
}

void tst_frmlog2::wrongPassword()
{
    account::session().AccountPassword = QStringLiteral("not it");
    startLogin();
    settle();

    QCOMPARE(site_.posts, (QStringList{"username demo", "password wrong"}));
    logintest::verifyRefusal(*clock_, QStringLiteral("Invalid Password!"));
}

void tst_frmlog2::secondLoginStartsOver()
{
    startLogin();
    // Once the user name is on its way, the player asks for a login again.
    bool again = false;
    connect(view_, &platform::BrowserView::DocumentComplete, this, [&] {
        if (std::exchange(again, true))
            return;
        program().frmlog2().login();
        QCOMPARE(popup().Label4->text(), QStringLiteral("Logging in..."));
    });
    settle();

    // The password page of the first login was never reached; the second ran to its end.
    QCOMPARE(site_.posts, (QStringList{"username demo", "username demo", "password right"}));
    QCOMPARE(trace_->messages.last(), QStringLiteral("Login completed."));
    QVERIFY(!popup().isVisible());
    verifyBarToldOfLogin();
}

void tst_frmlog2::failedLoginSaysWhy_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<platform::LoadOutcome>("outcome"); // TimedOut: the page never comes
    QTest::addColumn<QStringList>("posts");
    QTest::addColumn<QString>("message");

    using platform::LoadOutcome;
    const QString unreachable = QStringLiteral("Cannot reach the game site.");
    QTest::newRow("login page unreachable")
        << "/loginpage.phtml" << LoadOutcome::Unreachable << QStringList{} << unreachable;
    QTest::newRow("password page, server error")
        << "/hi.phtml" << LoadOutcome::ServerError << QStringList{"username demo"}
        << "The game site is having trouble. Please try again later.";
    QTest::newRow("password page never comes")
        << "/hi.phtml" << LoadOutcome::TimedOut << QStringList{"username demo"}
        << "The game site did not answer.";
    QTest::newRow("welcome page unreachable")
        << "/petcentral.phtml" << LoadOutcome::Unreachable
        << QStringList{"username demo", "password right"} << unreachable;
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
    QFETCH(platform::LoadOutcome, outcome);
    QFETCH(QStringList, posts);
    QFETCH(QString, message);
    startLogin();
    switch (outcome) {
    case platform::LoadOutcome::Loaded:
        site_.welcome = QStringLiteral("<p>Oops! You cannot view this page because you are not "
                                       "logged in, or perhaps you have not created an account "
                                       "yet!</p>");
        break;
    case platform::LoadOutcome::TimedOut: view_->setUnanswered(Base + path); break;
    default: view_->setLoadOutcome(Base + path, outcome);
    }
    QList<bool> ends;
    connect(&program().frmlog2(), &account::frmlog2::loginEnded, this,
            [&](bool loggedIn) { ends.append(loggedIn); });
    QSignalSpy finished(&program().frmlog2(), &account::frmlog2::loginFinished);
    if (outcome == platform::LoadOutcome::TimedOut) {
        QTRY_VERIFY(view_->navigations().contains(Base + path));
        clock_->advance(platform::pageTimeLimitSeconds() * 1000);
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

#include "account/Session.h"
#include "tests/support/PopupTrace.h"
#include "tests/support/ShownWindows.h"

#include "account/frmcheckacc.h"
#include "account/frmlogin.h"
#include "browser/BrowserViewFactory.h"
#include "daily/frmdaily.h"
#include "desktop/Twips.h"
#include "game/GameServer.h"
#include "platform/UiTimer.h"
#include "shell/Form1.h"
#include "shell/Program.h"
#include "shell/frmmnu.h"
#include "shell/frmmsg.h"
#include "tests/support/ScriptedBrowserView.h"
#include "xpbutton/XpBs.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>

using shell::Form1;

Q_DECLARE_METATYPE(browser::LoadOutcome)

using AccountProof = account::frmcheckacc::AccountProof;
Q_DECLARE_METATYPE(AccountProof)

class tst_form1 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startPlacesTheBar();
    void loginState_data();
    void loginState();
    void loggedOutHeadersAreInert();
    void headerPressBorder();
    void menuPlaces_data();
    void menuPlaces();
    void menuClosesFiveSecondsAfterFirstOpened();
    void popupMessageStopsOnlyTheBar();

    void checkAccount_data();
    void checkAccount();
    void anotherAccountIsLoggedOut_data();
    void anotherAccountIsLoggedOut();
    void secondOperationIsRefusedWhileOneWaits_data();
    void secondOperationIsRefusedWhileOneWaits();
    void logoutWaitsForItsPage();
    void failedPageLeavesTheLoginState_data();
    void failedPageLeavesTheLoginState();
    void loginButtonShowsTheDialog();

private:
    Form1& bar() { return program().Form1(); }
    shell::frmmsg& popup() { return program().frmmsg(); }
    // The bar placed and shown, as at the end of start-up.
    Form1& startedBar();

    std::unique_ptr<platform::ManualClock> clock_;
    // Answers every page: the address's path to the markup; none for an empty page.
    QHash<QString, QString> pages_;
    // Each page asked for, with the popup's one-line text at that moment.
    QStringList requests_;
    // Runs once while the next page is being served, before its page-load event: from inside
    // the wait of the window that asked for it.
    std::function<void()> whileServing_;
};

void tst_form1::initTestCase()
{
    browser::setBrowserViewFactory([this](QWidget* parent) {
        auto* view = new testsupport::ScriptedBrowserView(parent);
        view->setPageSource([this](const QString& address) {
            const QString path = QUrl(address).path();
            requests_.append(path + " | " + popup().Label4->text());
            if (const auto action = std::exchange(whileServing_, {}))
                action();
            return pages_.value(path);
        });
        return view;
    });
}

void tst_form1::init()
{
    clock_ = std::make_unique<platform::ManualClock>();
    pages_.clear();
    requests_.clear();
    whileServing_ = {};
}

void tst_form1::cleanup()
{
    program().reset();
    clock_.reset();
}

Form1& tst_form1::startedBar()
{
    bar().start();
    return bar();
}

void tst_form1::startPlacesTheBar()
{
    popup().showmsg(QStringLiteral("left from start-up"));

    const testsupport::ShownWindows shown;
    Form1& form = startedBar();
    // The bar alone: no window flashes up to measure the screen.
    QCOMPARE(shown.classes(), QStringList{QStringLiteral("shell::Form1")});

    const QScreen* screen = QGuiApplication::primaryScreen();
    const double maximized = desktop::pixelsToTwips(screen->availableGeometry().width());
    QCOMPARE(form.leftTwips(), maximized - 10000);
    QCOMPARE(form.pos(), QPoint(desktop::twipsToPixels(maximized - 10000), 0));
    QCOMPARE(form.size(), QSize(desktop::twipsToPixels(7755), desktop::twipsToPixels(360)));
    QVERIFY(form.isVisible());
    QVERIFY(form.isEnabled());
    QVERIFY(form.windowFlags().testFlags(Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint
                                         | Qt::Tool));
    QVERIFY(!popup().isVisible());
}

void tst_form1::loginState_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("userLabel");
    QTest::newRow("in") << true << "demo" << "User: demo";
    QTest::newRow("in without a user name") << true << "" << "User: ";
    QTest::newRow("out") << false << "demo" << "";
}

void tst_form1::loginState()
{
    QFETCH(bool, loggedIn);
    QFETCH(QString, user);
    account::session().AccountUser = user;
    // The other state first, so that every switch is seen to move.
    loggedIn ? bar().outside() : bar().inside();
    loggedIn ? bar().inside() : bar().outside();

    QCOMPARE(account::session().LoginState(),
             loggedIn ? QStringLiteral("in") : QStringLiteral("out"));
    QTEST(bar().Label1->text(), "userLabel");
    QCOMPARE(bar().Label3->isEnabled(), loggedIn);
    QCOMPARE(bar().Label4->isEnabled(), loggedIn);
    QVERIFY(bar().Label2->isEnabled());
    QVERIFY(bar().Label5->isEnabled());
    shell::frmmnu1& accountMenu = program().frmmnu1();
    QVERIFY(!accountMenu.isVisible()); // made for the switch, not opened
    QVERIFY(accountMenu.XpBs1->isEnabled());
    QCOMPARE(accountMenu.XpBs2->isEnabled(), !loggedIn);
    QCOMPARE(accountMenu.XpBs3->isEnabled(), loggedIn);
}

void tst_form1::loggedOutHeadersAreInert()
{
    Form1& form = startedBar();
    form.outside();
    QTest::mouseClick(form.Label4, Qt::LeftButton);
    QTest::mouseClick(form.Label3, Qt::LeftButton);
    QVERIFY(!program().frmmnu3().isVisible());
    QVERIFY(!program().frmdaily().isVisible());

    form.inside();
    QTest::mouseClick(form.Label4, Qt::LeftButton);
    QVERIFY(program().frmmnu3().isVisible());
}

void tst_form1::headerPressBorder()
{
    Form1& form = startedBar();
    for (shell::BarHeader* header : {form.Label2, form.Label3, form.Label4, form.Label5}) {
        QTest::mousePress(header, Qt::LeftButton);
        QCOMPARE(header->frameShape(), QFrame::Box);
        QCOMPARE(header->lineWidth(), 1);
        QTest::mouseRelease(header, Qt::LeftButton);
        QCOMPARE(header->frameShape(), QFrame::NoFrame);
    }
}

void tst_form1::menuPlaces_data()
{
    QTest::addColumn<int>("header");
    QTest::addColumn<double>("offset");
    QTest::newRow("Account") << 2 << 20.0;
    QTest::newRow("Special") << 4 << 2900.0;
    QTest::newRow("Help") << 5 << 6620.0;
}

void tst_form1::menuPlaces()
{
    QFETCH(int, header);
    QFETCH(double, offset);
    Form1& form = startedBar();
    form.inside();
    const QHash<int, std::pair<shell::BarHeader*, QWidget*>> menus = {
        {2, {form.Label2, &program().frmmnu1()}},
        {4, {form.Label4, &program().frmmnu3()}},
        {5, {form.Label5, &program().frmmnu2()}}};

    QTest::mouseClick(menus[header].first, Qt::LeftButton);

    QWidget* menu = menus[header].second;
    QVERIFY(menu->isVisible());
    QCOMPARE(menu->pos(), QPoint(desktop::twipsToPixels(form.leftTwips() + offset), form.height()));
}

void tst_form1::menuClosesFiveSecondsAfterFirstOpened()
{
    Form1& form = startedBar();
    shell::frmmnu2& help = program().frmmnu2();
    QTest::mouseClick(form.Label5, Qt::LeftButton);
    clock_->advance(3000);
    QTest::mouseClick(form.Label5, Qt::LeftButton); // does not put the closing off
    clock_->advance(1999);
    QVERIFY(help.isVisible());
    clock_->advance(1);
    QVERIFY(!help.isVisible());
    QVERIFY(!help.Timer1.isActive());

    // Opened again, it gets its full time.
    QTest::mouseClick(form.Label5, Qt::LeftButton);
    clock_->advance(4999);
    QVERIFY(help.isVisible());
    clock_->advance(1);
    QVERIFY(!help.isVisible());
}

void tst_form1::popupMessageStopsOnlyTheBar()
{
    pages_.insert("/loginpage.phtml", "<p>Hi demo</p>");
    Form1& form = startedBar();
    QTest::mouseClick(form.Label2, Qt::LeftButton);
    QTest::mouseClick(form.Label5, Qt::LeftButton);

    const QString about = QStringLiteral("Vantry's Pawtend Version 0.2\r\nDesigned by Orsk");
    QTest::mouseClick(program().frmmnu2().XpBs1, Qt::LeftButton); // About
    QVERIFY(popup().isVisible());
    QCOMPARE(popup().Label1->text(), about);
    QVERIFY(!form.isEnabled());

    // The bar's headers do nothing now...
    program().frmmnu1().hide();
    QTest::mouseClick(form.Label2, Qt::LeftButton);
    QVERIFY(!program().frmmnu1().isVisible());
    // ...while an open menu's buttons still work: About brings its text back over another.
    popup().showmsg(QStringLiteral("another message"));
    QTest::mouseClick(program().frmmnu2().XpBs1, Qt::LeftButton);
    QCOMPARE(popup().Label1->text(), about);
    QCOMPARE(popup().Label4->text(), QString());

    clock_->advance(5000); // the menus have closed; the About text stays
    QVERIFY(!program().frmmnu2().isVisible());
    QVERIFY(popup().isVisible());
    QTest::mouseClick(popup().Label2, Qt::LeftButton); // "Close"
    QVERIFY(!popup().isVisible());
    QVERIFY(form.isEnabled());
    QTest::mouseClick(form.Label2, Qt::LeftButton);
    QVERIFY(program().frmmnu1().isVisible());
}

void tst_form1::checkAccount_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("loggedIn");
    QTest::newRow("greeting") << "<p>Hi demo!</p>" << true;
    QTest::newRow("greeting in other letter case") << "<P>hI DEMO</P>" << true;
    QTest::newRow("greeting with a line break before the name") << "<p>Hi\ndemo</p>" << true;
    QTest::newRow("greeting with a comma") << "<p>Hi, demo.</p>" << true;
    QTest::newRow("the marker's letters followed by a line break, no name")
        << "<p>Hi\n</p>" << false;
    QTest::newRow("the marker's letters in a word") << "<p>Hi-score: 12</p>" << false;
    QTest::newRow("login form") << "<form><input name=username></form>" << false;
    QTest::newRow("error page") << "" << false;
}

void tst_form1::checkAccount()
{
    QFETCH(QString, page);
    QFETCH(bool, loggedIn);
    pages_.insert("/loginpage.phtml", page);
    account::session().AccountUser = QStringLiteral("demo");
    Form1& form = startedBar();
    QTest::mouseClick(form.Label2, Qt::LeftButton);

    QTest::mouseClick(program().frmmnu1().XpBs1, Qt::LeftButton);

    QCOMPARE(requests_, QStringList{"/loginpage.phtml | Checking Account..."});
    QCOMPARE(account::session().LoginState(),
             loggedIn ? QStringLiteral("in") : QStringLiteral("out"));
    QCOMPARE(form.Label1->text(), loggedIn ? QStringLiteral("User: demo") : QString());
    QCOMPARE(popup().Label4->text(), loggedIn ? QStringLiteral("You are logged in.")
                                              : QStringLiteral("You are not logged in."));
    account::frmcheckacc& check = program().frmcheckacc();
    QVERIFY(check.isVisible());
    // Far beyond the desktop's right edge, and the whole window within X11's 16-bit positions.
    QVERIFY(check.x() > QGuiApplication::primaryScreen()->virtualGeometry().right());
    QVERIFY(check.frameGeometry().right() < 32768);
    clock_->advance(1999);
    QVERIFY(popup().isVisible());
    clock_->advance(1);
    QVERIFY(!popup().isVisible());
}

void tst_form1::anotherAccountIsLoggedOut_data()
{
    QTest::addColumn<AccountProof>("proof");
    QTest::addColumn<QString>("user"); // AccountUser
    QTest::addColumn<QString>("page");
    QTest::addColumn<browser::LoadOutcome>("logoutOutcome");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QString>("loginState");
    QTest::addColumn<QString>("message");

    using browser::LoadOutcome;
    const auto any = AccountProof::AnyGreeting;
    const auto name = AccountProof::GreetedName;
    const QStringList checkOnly{"/loginpage.phtml"};
    const QStringList checkAndLogout{"/loginpage.phtml", "/logout.phtml"};
    const QString loggedIn = QStringLiteral("You are logged in.");
    const QString loggedOut = QStringLiteral("Logged in as another account; logged it out.");
    const QString nameless =
        QStringLiteral("Logged in as an account the site does not name; logged it out.");
    const QString refused =
        QStringLiteral("The game site refused the page. Please try again later.");
    const QString pictureForName = QStringLiteral("<p>Hi <img src=\"n.gif\" alt=\"\">!</p>");

    // Another account, whatever proof is asked: logged out.
    QTest::newRow("another account") << any << "demo" << "<p>Hi <b>alice</b>!</p>"
                                     << LoadOutcome::Loaded << checkAndLogout << "out" << loggedOut;
    QTest::newRow("another account, tags as the engine writes them")
        << any << "demo" << "<P>HI <B class=name>alice</B>!</P>" << LoadOutcome::Loaded
        << checkAndLogout << "out" << loggedOut;
    QTest::newRow("another account whose name holds the asked one")
        << name << "demo" << "<p>Hi <b>demo2</b>!</p>" << LoadOutcome::Loaded << checkAndLogout
        << "out" << loggedOut;
    QTest::newRow("another account greeted in plain text")
        << any << "demo" << "<p>Hi alice! You are already logged in.</p>" << LoadOutcome::Loaded
        << checkAndLogout << "out" << loggedOut;
    QTest::newRow("another account greeted after a comma, in a link")
        << name << "demo" << "<p>Hi, <a href=\"/u\">alice</a>.</p>" << LoadOutcome::Loaded
        << checkAndLogout << "out" << loggedOut;
    QTest::newRow("another account, its logout refused")
        << any << "demo" << "<p>Hi <b>alice</b>!</p>" << LoadOutcome::Refused << checkAndLogout
        << "out" << refused;

    // The asked account, however greeted: never logged out.
    QTest::newRow("the asked account in other letter case")
        << name << "Demo" << "<p>Hi <b>dEMO</b>!</p>" << LoadOutcome::Loaded << checkOnly << "in"
        << loggedIn;
    QTest::newRow("the asked account, written with an entity")
        << name << "a&b" << "<p>Hi <b>a&amp;b</b>!</p>" << LoadOutcome::Loaded << checkOnly << "in"
        << loggedIn;
    QTest::newRow("the asked account greeted in plain text")
        << name << "demo" << "<p>Hi demo! You are already logged in.</p>" << LoadOutcome::Loaded
        << checkOnly << "in" << loggedIn;
    QTest::newRow("no account given yet") << name << "" << "<p>Hi <b>alice</b>!</p>"
                                          << LoadOutcome::Loaded << checkOnly << "in" << loggedIn;

    // No name to read: the greeting counts only where the player just asks.
    QTest::newRow("a greeting without a name, the player asking")
        << any << "demo" << pictureForName << LoadOutcome::Loaded << checkOnly << "in" << loggedIn;
    QTest::newRow("a greeting without a name, work to follow")
        << name << "demo" << pictureForName << LoadOutcome::Loaded << checkAndLogout << "out"
        << nameless;
    QTest::newRow("a greeting without a name, its logout refused")
        << name << "demo" << pictureForName << LoadOutcome::Refused << checkAndLogout << "out"
        << refused;
}

// The site greets another account than the one the player gave, or, when work for the asked
// account follows, no account the check can read: the check ends that session and reports the
// account logged out (so the caller logs in as the player asked), and never tells the bar of
// the session's account.
void tst_form1::anotherAccountIsLoggedOut()
{
    QFETCH(AccountProof, proof);
    QFETCH(QString, user);
    QFETCH(QString, page);
    QFETCH(browser::LoadOutcome, logoutOutcome);
    QFETCH(QStringList, requests);
    QFETCH(QString, loginState);
    QFETCH(QString, message);
    pages_.insert("/loginpage.phtml", page);
    account::session().AccountUser = user;
    Form1& form = startedBar();
    auto* view = program().frmcheckacc().findChild<testsupport::ScriptedBrowserView*>();
    view->setLoadOutcome(game::gamePageAddress("/logout.phtml"), logoutOutcome);
    QSignalSpy states(&account::session(), &account::Session::loginStateChanged);

    const auto result = program().frmcheckacc().checkaccount(proof);

    QCOMPARE(result, logoutOutcome == browser::LoadOutcome::Loaded
                         ? account::frmcheckacc::CheckResult::Answered
                         : account::frmcheckacc::CheckResult::SiteFailed);
    QStringList paths;
    for (const QString& request : std::as_const(requests_))
        paths.append(request.section(QLatin1String(" | "), 0, 0));
    QCOMPARE(paths, requests);
    QCOMPARE(states.count(), 1);
    QCOMPARE(states.at(0).at(0).toString(), loginState);
    QCOMPARE(form.Label1->text(), loginState == QLatin1String("in") ? "User: " + user : QString());
    QCOMPARE(popup().Label4->text(), message);
}

void tst_form1::secondOperationIsRefusedWhileOneWaits_data()
{
    QTest::addColumn<bool>("firstIsCheck");
    QTest::addColumn<bool>("secondIsCheck");
    QTest::addColumn<QString>("message");
    const QString checking = QStringLiteral("Please wait: the account is still being checked.");
    const QString loggingOut =
        QStringLiteral("Please wait: the account is still being logged out.");
    QTest::newRow("check, then check") << true << true << checking;
    QTest::newRow("check, then logout") << true << false << checking;
    QTest::newRow("logout, then check") << false << true << loggingOut;
    QTest::newRow("logout, then logout") << false << false << loggingOut;
}

// The Account menu stays open while its action waits for a page. A second press meanwhile is
// refused with words and loads nothing; the first concludes from its own page, and once it is
// over the next operation runs.
void tst_form1::secondOperationIsRefusedWhileOneWaits()
{
    QFETCH(bool, firstIsCheck);
    QFETCH(bool, secondIsCheck);
    QFETCH(QString, message);
    pages_.insert("/loginpage.phtml", "<p>Hi <b>demo</b>!</p>");
    account::session().AccountUser = QStringLiteral("demo");
    Form1& form = startedBar();
    form.inside();
    QTest::mouseClick(form.Label2, Qt::LeftButton);
    shell::frmmnu1& menu = program().frmmnu1();
    const testsupport::PopupTrace trace;
    QString shownInside;
    whileServing_ = [&] {
        QTest::mouseClick(secondIsCheck ? menu.XpBs1 : menu.XpBs3, Qt::LeftButton);
        shownInside = popup().Label4->text();
    };

    QTest::mouseClick(firstIsCheck ? menu.XpBs1 : menu.XpBs3, Qt::LeftButton);

    QCOMPARE(shownInside, message);
    QCOMPARE(requests_.size(), 1);
    QCOMPARE(account::session().LoginState(),
             firstIsCheck ? QStringLiteral("in") : QStringLiteral("out"));
    QCOMPARE(trace.messages.last(), firstIsCheck ? QStringLiteral("You are logged in.") : message);
    QVERIFY(!account::session().operationUnderWay());
    QCOMPARE(program().frmcheckacc().checkaccount(AccountProof::AnyGreeting),
             account::frmcheckacc::CheckResult::Answered);
    QCOMPARE(requests_.size(), 2);
}

void tst_form1::logoutWaitsForItsPage()
{
    Form1& form = startedBar();
    form.inside();
    QTest::mouseClick(form.Label2, Qt::LeftButton);

    QTest::mouseClick(program().frmmnu1().XpBs3, Qt::LeftButton);

    QCOMPARE(requests_, QStringList{"/logout.phtml | Loging out..."});
    QCOMPARE(account::session().LoginState(), QStringLiteral("out"));
    QVERIFY(!popup().isVisible());
    QVERIFY(!program().frmcheckacc().isVisible()); // the logout does not show the window
    QVERIFY(!form.Label3->isEnabled());
}

void tst_form1::failedPageLeavesTheLoginState_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<browser::LoadOutcome>("outcome"); // TimedOut: the page never comes
    QTest::addColumn<QString>("loginState");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("blockedHosts"); // kept from the page that failed

    using browser::LoadOutcome;
    const QString unreachable = QStringLiteral("Cannot reach the game site.");
    QTest::newRow("check, unreachable, logged in")
        << "/loginpage.phtml" << LoadOutcome::Unreachable << "in" << unreachable << QStringList{};
    QTest::newRow("check, unreachable, never checked")
        << "/loginpage.phtml" << LoadOutcome::Unreachable << "" << unreachable << QStringList{};
    QTest::newRow("check, server error")
        << "/loginpage.phtml" << LoadOutcome::ServerError << "out"
        << "The game site is having trouble. Please try again later." << QStringList{};
    QTest::newRow("check, server error, hosts kept from the page")
        << "/loginpage.phtml" << LoadOutcome::ServerError << "out"
        << "The game site is having trouble. Please try again later. Pawtend kept the page from "
           "loading from login.example.net. If the game needs one of them, add it to "
           "Settings/AllowedHosts."
        << QStringList{"login.example.net"};
    QTest::newRow("check, no answer") << "/loginpage.phtml" << LoadOutcome::TimedOut << "in"
                                      << "The game site did not answer." << QStringList{};
    QTest::newRow("logout, unreachable")
        << "/logout.phtml" << LoadOutcome::Unreachable << "in" << unreachable << QStringList{};
    QTest::newRow("logout, no answer") << "/logout.phtml" << LoadOutcome::TimedOut << "in"
                                       << "The game site did not answer." << QStringList{};
}

// A page that could not be had tells nothing of the account: the state stays what it was, and
// the popup says what went wrong, naming any host the page was kept from.
void tst_form1::failedPageLeavesTheLoginState()
{
    QFETCH(QString, path);
    QFETCH(browser::LoadOutcome, outcome);
    QFETCH(QString, loginState);
    QFETCH(QString, message);
    QFETCH(QStringList, blockedHosts);
    pages_.insert("/loginpage.phtml", "<p>Hi demo!</p>");
    account::session().AccountUser = QStringLiteral("demo");
    Form1& form = startedBar();
    if (loginState == QLatin1String("in"))
        form.inside();
    else if (loginState == QLatin1String("out"))
        form.outside();
    auto* view = program().frmcheckacc().findChild<testsupport::ScriptedBrowserView*>();
    const QString address = game::gamePageAddress(path);
    if (outcome == browser::LoadOutcome::TimedOut)
        view->setUnanswered(address);
    else
        view->setLoadOutcome(address, outcome);
    view->setBlockedHosts(address, blockedHosts);

    // The flow waits inside the click: time moves on from there until the popup tells.
    QTimer clockHand;
    connect(&clockHand, &QTimer::timeout, [&] {
        if (popup().Label4->text() == message)
            clockHand.stop();
        else
            clock_->advance(1000);
    });
    clockHand.start(5);
    QTest::mouseClick(form.Label2, Qt::LeftButton);
    shell::frmmnu1& menu = program().frmmnu1();
    QTest::mouseClick(path == QLatin1String("/logout.phtml") ? menu.XpBs3 : menu.XpBs1,
                      Qt::LeftButton);

    QCOMPARE(account::session().LoginState(), loginState);
    QCOMPARE(form.Label1->text(), loginState == QLatin1String("in") ? "User: demo" : QString());
    QCOMPARE(popup().Label4->text(), message);
    QVERIFY(popup().isVisible());
    clock_->advance(4999);
    QVERIFY(popup().isVisible());
    clock_->advance(1);
    QVERIFY(!popup().isVisible());
}

void tst_form1::loginButtonShowsTheDialog()
{
    Form1& form = startedBar();
    form.outside();
    QTest::mouseClick(form.Label2, Qt::LeftButton);

    QTest::mouseClick(program().frmmnu1().XpBs2, Qt::LeftButton);

    account::frmlogin& dialog = program().frmlogin();
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Enter Account Information"));
    QCOMPARE(dialog.XpBs1->Caption(), QStringLiteral("Login"));
}

QTEST_MAIN(tst_form1)
#include "tst_form1.moc"

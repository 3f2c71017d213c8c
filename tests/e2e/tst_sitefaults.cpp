// Every flow that works on the game's pages, on the real browser engine, against a local game
// site that fails in each of the ways a real one does: error pages, connections reset or
// refused, answers that come late or never, pages in frames, and a session that ends halfway.
// Each time the program must not fall over, must tell the player in words what went wrong, must
// stay usable, must leave the login state true to what it knows and what the player stored as it
// was; while it waits it answers the player, and it waits no longer than the page time limit.
// The tools that keep loading pages ask a failing site again only after a growing pause.

#include "SiteFaultTestSupport.h"
#include "account/Session.h"
#include "tests/support/LocalSiteTestCase.h"
#include "tests/support/SessionGuard.h"

#include "account/frmlog2.h"
#include "browser/PageTimeLimit.h"
#include "daily/DailyChores.h"
#include "game/PageDriver.h"
#include "gamesim/GameSite.h"
#include "shell/frmtest.h"
#include "tools/frmmoney2.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QScopeGuard>
#include <QUrl>
#include <memory>

using namespace testsupport;
using gamesim::Fault;

namespace {

constexpr int FlowTimeoutMs = 60000;
constexpr int SlowAnswerMs = 5000;
// How long a session-ending request is held, so that the session ends before it is answered.
constexpr int HalfwayHoldMs = 1000;

// The page time limit while a page hangs, so that the rows need not wait the default 30 s.
constexpr int HangLimitSeconds = 3;
constexpr int DefaultPageTimeLimitSeconds = 30;

const QString LoggedOutNotice =
    QStringLiteral("You had been logged out of Neopets!\r\nPlease login and try again!");
const QString Unreachable = QStringLiteral("Cannot reach the game site.");
const QString ServerError =
    QStringLiteral("The game site is having trouble. Please try again later.");
const QString NoAnswer = QStringLiteral("The game site did not answer.");
const QString SessionLost =
    QStringLiteral("The game site ended the session at once. Please try to log in again.");
const QString NotAccepted =
    QStringLiteral("The game site did not accept the login. Please try again later.");

bool isFailureText(const QString& text)
{
    return text == Unreachable || text == ServerError || text == NoAnswer;
}

// What the popup tells of a Daily To Dos run that a failure of the site's ended in a chore.
QString choreFailed(daily::Chore chore, browser::LoadOutcome outcome)
{
    return daily::choreFailureText(chore, game::siteFailureReason(outcome));
}

enum class Trouble {
    Http500,          // the page is the site's "500 Internal Server Error"
    ConnectionReset,  // the site drops the connection without an answer
    RefusedPort,      // nothing listens where the settings point
    SlowAnswer,       // the page comes after five seconds
    NoAnswer,         // the page does not come until the test lets it, well within the time limit
    Hang,             // the page does not come at all
    Frames,           // the page comes as a frameset of two frames
    LoggedOutHalfway, // the session ends while the flow is under way
    NeverYields,      // the page's script keeps its renderer busy for ever once it has loaded
    ReloadsItself,    // the page loads itself again at once, for ever
};

// What the flow does once it has met the trouble.
enum class Outcome {
    Completes,   // it comes to its end, telling the messages of the row on the way
    Stops,       // it stops on the page: nothing more is loaded or shown
    KeepsTrying, // it keeps loading the page, pausing after each failure, and gets on once the
                 // site is healthy again
};

struct FaultCase {
    Flow flow;
    Trouble trouble;
    // The page that fails. For LoggedOutHalfway, the page whose request ends the session.
    QString path;
    // The popup's messages, in this order; others may come between. Empty: none at all.
    QStringList messages;
    // What the popup shows once the flow has settled; empty: it is hidden.
    QString finalPopup;
    Outcome outcome;
    // SlowAnswer, NoAnswer and Hang: what the popup shows while the flow waits; empty: hidden.
    QString whileWaiting = {};
};

} // namespace

Q_DECLARE_METATYPE(FaultCase)
Q_DECLARE_METATYPE(Flow)

class tst_sitefaults : public testsupport::LocalSiteTestCase {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void flowMeetsFailingSite_data();
    void flowMeetsFailingSite();
    void startedAgainWhileItWaits_data();
    void startedAgainWhileItWaits();
    void grabberGivesUpWhenItsLoginFails();
    void dailyRunAfterAPageThatNeverYields();
    void closedWhileItWaits_data();
    void closedWhileItWaits();

private:
    static QWidget* toolWindowOf(Flow flow);
    void prepare(Flow flow);
    void arm(const FaultCase& c);
    void checkWhileWaiting(const FaultCase& c);
    void makeHealthy();
    // Clears the site's faults when the scope ends with the test failed, so that a flow whose
    // checks failed while it waited does not wait for good.
    auto clearFaultsOnFailure()
    {
        return qScopeGuard([this] {
            if (QTest::currentTestFailed())
                site_.clearFaults();
        });
    }
    bool completed(Flow flow) const;
    bool keepsTrying(Flow flow) const;
    static QLabel* statusLine(Flow flow);
    void verifyPauses();
    bool settled(const FaultCase& c) const;
    void verifyOutcome(const FaultCase& c);
    void verifyNothingMoreHappens();
    bool requestSeen(const QString& path) const;
    std::size_t requestCount(const QString& path) const;
    void watchFlowView(Flow flow);
    bool metTheTrouble(const FaultCase& c) const;
    QString describe() const;

    FlowStarter starter_;
    std::unique_ptr<testsupport::PopupTrace> trace_;
    std::unique_ptr<WhenReady> probe_;
    // The page loads of the flow's view since the flow started (the windows whose flow goes on
    // by page loads alone: login, cheap search, grabber).
    std::unique_ptr<testsupport::PageLoadWatch> viewLoads_;
    // When each failed load of the flow's view was reported, in ms since the flow started.
    QList<qint64> failedLoadTimes_;
    QElapsedTimer sinceStart_;
    std::unique_ptr<QObject> failureRecorder_; // the connection that records them
};

void tst_sitefaults::initTestCase()
{
    REQUIRE_THROW_AWAY_SESSION();
    QVERIFY(startLocalSite());
    // The player's remembered account, which no failure of the site may touch.
    QVERIFY(account::AccountSettings().remember(QStringLiteral("demo"), QStringLiteral("demo")));
}

void tst_sitefaults::init()
{
    settings_.setGameServerBase(siteBase());
    site_.clearFaults();
    site_.advanceDay();
    site_.setBankBalance("demo", 50000); // 500 NP of interest
    site_.setTill("demo", 1234);
    site_.setDonationItems({"Sock", "Spoon", "Feather"});
    site_.setWizardMissesBeforeOffer(0);
}

void tst_sitefaults::cleanup()
{
    browser::setPageTimeLimit(DefaultPageTimeLimitSeconds);
    probe_.reset();
    failureRecorder_.reset();
    viewLoads_.reset();
    trace_.reset();
    makeHealthy();
    program().reset();
    QCoreApplication::sendPostedEvents();
    site_.expireSessions("demo");
}

void tst_sitefaults::flowMeetsFailingSite_data()
{
    QTest::addColumn<FaultCase>("c");
    const QString grabWarning = shell::frmtest::grabWarning();
    const QStringList fullLogin = {"Logging in...", "Entering username...", "Entering password...",
                                   "Login completed."};
    const QStringList notLoggedIn = {"Checking Account...", "You are not logged in."};
    const QStringList dailyTail = {"Spinning Fruit Machine",
                                   "Withdrawing 1234NP from shop till..."};
    using browser::LoadOutcome;
    const QString bankUnreachable = choreFailed(daily::Chore::Bank, LoadOutcome::Unreachable);
    const QString wheelUnreachable =
        choreFailed(daily::Chore::Excitement, LoadOutcome::Unreachable);
    const QString springsNoAnswer = choreFailed(daily::Chore::Springs, LoadOutcome::TimedOut);
    const QString shrineNoAnswer = choreFailed(daily::Chore::Shrine, LoadOutcome::TimedOut);
    const QString omeletteNoAnswer = choreFailed(daily::Chore::Omelette, LoadOutcome::TimedOut);

    // The rows are records laid out by hand: a formatter would set them in columns.
    // clang-format off
    QTest::newRow("login, 500 on the password's answer")
        << FaultCase{Flow::Login, Trouble::Http500, "/login.phtml",
                     fullLogin.mid(0, 3) + QStringList{ServerError}, ServerError, Outcome::Stops};
    QTest::newRow("login, connection reset")
        << FaultCase{Flow::Login, Trouble::ConnectionReset, "/loginpage.phtml",
                     {"Logging in...", Unreachable}, Unreachable, Outcome::Stops};
    QTest::newRow("login, refused port")
        << FaultCase{Flow::Login, Trouble::RefusedPort, {}, {"Logging in...", Unreachable},
                     Unreachable, Outcome::Stops};
    QTest::newRow("login, no answer")
        << FaultCase{Flow::Login, Trouble::NoAnswer, "/hi.phtml", fullLogin, {},
                     Outcome::Completes, "Entering username..."};
    QTest::newRow("login, hangs")
        << FaultCase{Flow::Login, Trouble::Hang, "/loginpage.phtml", {"Logging in...", NoAnswer},
                     NoAnswer, Outcome::Stops, "Logging in..."};
    // The login form stands in a frame, out of the login's reach: it ends rather than wait.
    QTest::newRow("login, frames")
        << FaultCase{Flow::Login, Trouble::Frames, "/loginpage.phtml",
                     {"Logging in...", NotAccepted}, NotAccepted, Outcome::Stops};
    QTest::newRow("login, session ends at the welcome page")
        << FaultCase{Flow::Login, Trouble::LoggedOutHalfway, "/petcentral.phtml",
                     fullLogin.mid(0, 3) + QStringList{SessionLost}, SessionLost, Outcome::Stops};

    QTest::newRow("check, 500")
        << FaultCase{Flow::AccountCheck, Trouble::Http500, "/loginpage.phtml",
                     {"Checking Account...", ServerError}, ServerError, Outcome::Completes};
    QTest::newRow("check, connection reset")
        << FaultCase{Flow::AccountCheck, Trouble::ConnectionReset, "/loginpage.phtml",
                     {"Checking Account...", Unreachable}, Unreachable, Outcome::Completes};
    QTest::newRow("check, refused port")
        << FaultCase{Flow::AccountCheck, Trouble::RefusedPort, {},
                     {"Checking Account...", Unreachable}, Unreachable, Outcome::Completes};
    QTest::newRow("check, five seconds")
        << FaultCase{Flow::AccountCheck, Trouble::SlowAnswer, "/loginpage.phtml",
                     {"Checking Account...", "You are logged in."}, "You are logged in.",
                     Outcome::Completes, "Checking Account..."};
    QTest::newRow("check, no answer")
        << FaultCase{Flow::AccountCheck, Trouble::NoAnswer, "/loginpage.phtml",
                     {"Checking Account...", "You are logged in."}, "You are logged in.",
                     Outcome::Completes, "Checking Account..."};
    QTest::newRow("check, hangs")
        << FaultCase{Flow::AccountCheck, Trouble::Hang, "/loginpage.phtml",
                     {"Checking Account...", NoAnswer}, NoAnswer, Outcome::Completes,
                     "Checking Account..."};
    QTest::newRow("check, frames")
        << FaultCase{Flow::AccountCheck, Trouble::Frames, "/loginpage.phtml", notLoggedIn,
                     "You are not logged in.", Outcome::Completes};
    QTest::newRow("check, session ends")
        << FaultCase{Flow::AccountCheck, Trouble::LoggedOutHalfway, "/loginpage.phtml",
                     notLoggedIn, "You are not logged in.", Outcome::Completes};

    // The logout does not read its page: once a page has come, the account counts as logged
    // out; a logout that never reached the site leaves it logged in.
    QTest::newRow("logout, 500")
        << FaultCase{Flow::Logout, Trouble::Http500, "/logout.phtml", {"Loging out...", ServerError},
                     ServerError, Outcome::Completes};
    QTest::newRow("logout, refused port")
        << FaultCase{Flow::Logout, Trouble::RefusedPort, {}, {"Loging out...", Unreachable},
                     Unreachable, Outcome::Completes};
    QTest::newRow("logout, no answer")
        << FaultCase{Flow::Logout, Trouble::NoAnswer, "/logout.phtml", {"Loging out..."}, {},
                     Outcome::Completes, "Loging out..."};
    QTest::newRow("logout, hangs")
        << FaultCase{Flow::Logout, Trouble::Hang, "/logout.phtml", {"Loging out...", NoAnswer},
                     NoAnswer, Outcome::Completes, "Loging out..."};

    // A page the site fails to make fails its own chore, and the next one runs; a run that
    // meets a site out of reach, a page that does not come or the logged-out notice ends there.
    QTest::newRow("daily, 500 at the bank")
        << FaultCase{Flow::DailyRun, Trouble::Http500, "/bank.phtml",
                     QStringList{"Visiting bank...", "Spinning Wheel of Mediocrity"} + dailyTail,
                     {}, Outcome::Completes};
    QTest::newRow("daily, connection reset at the Wheel of Excitement")
        << FaultCase{Flow::DailyRun, Trouble::ConnectionReset, "/faerieland/wheel.phtml",
                     {"Collecting 500 NP", "You grabbed one omelette!", wheelUnreachable},
                     wheelUnreachable, Outcome::Completes};
    QTest::newRow("daily, refused port")
        << FaultCase{Flow::DailyRun, Trouble::RefusedPort, {},
                     {"Visiting bank...", bankUnreachable}, bankUnreachable, Outcome::Completes};
    QTest::newRow("daily, five seconds at the bank")
        << FaultCase{Flow::DailyRun, Trouble::SlowAnswer, "/bank.phtml",
                     QStringList{"Visiting bank...", "Collecting 500 NP"} + dailyTail, {},
                     Outcome::Completes, "Visiting bank..."};
    QTest::newRow("daily, no answer at the springs")
        << FaultCase{Flow::DailyRun, Trouble::NoAnswer, "/faerieland/springs.phtml",
                     QStringList{"Spinning Wheel of Excitement", "Visiting Healing Spring"}
                         + dailyTail,
                     {}, Outcome::Completes, "Spinning Wheel of Excitement"};
    QTest::newRow("daily, the springs hang")
        << FaultCase{Flow::DailyRun, Trouble::Hang, "/faerieland/springs.phtml",
                     {"Spinning Wheel of Excitement", springsNoAnswer}, springsNoAnswer,
                     Outcome::Completes, "Spinning Wheel of Excitement"};
    QTest::newRow("daily, the till in frames")
        << FaultCase{Flow::DailyRun, Trouble::Frames, "/market.phtml",
                     {"Collecting 500 NP", "Spinning Fruit Machine", "No shop till"}, {},
                     Outcome::Completes};
    QTest::newRow("daily, the shrine never yields")
        << FaultCase{Flow::DailyRun, Trouble::NeverYields, "/desert/shrine.phtml",
                     {"Visiting Healing Spring", shrineNoAnswer}, shrineNoAnswer,
                     Outcome::Completes};
    QTest::newRow("daily, the omelette reloads itself")
        << FaultCase{Flow::DailyRun, Trouble::ReloadsItself, "/prehistoric/omelette.phtml",
                     {"Spinning Wheel of Mediocrity", omeletteNoAnswer}, omeletteNoAnswer,
                     Outcome::Completes};
    QTest::newRow("daily, session ends at the omelette")
        << FaultCase{Flow::DailyRun, Trouble::LoggedOutHalfway, "/prehistoric/omelette.phtml",
                     {"Collecting 500 NP", "Spinning Wheel of Mediocrity", LoggedOutNotice},
                     LoggedOutNotice, Outcome::Completes};

    // The cheap search tells the player nothing in the popup; its status line tells the pause.
    QTest::newRow("cheap search, 500")
        << FaultCase{Flow::CheapSearch, Trouble::Http500, "/market.phtml", {}, {},
                     Outcome::KeepsTrying};
    QTest::newRow("cheap search, connection reset")
        << FaultCase{Flow::CheapSearch, Trouble::ConnectionReset, "/market.phtml", {}, {},
                     Outcome::KeepsTrying};
    QTest::newRow("cheap search, refused port")
        << FaultCase{Flow::CheapSearch, Trouble::RefusedPort, {}, {}, {}, Outcome::KeepsTrying};
    QTest::newRow("cheap search, no answer")
        << FaultCase{Flow::CheapSearch, Trouble::NoAnswer, "/market.phtml", {}, {},
                     Outcome::Completes, {}};
    QTest::newRow("cheap search, hangs")
        << FaultCase{Flow::CheapSearch, Trouble::Hang, "/market.phtml", {}, {},
                     Outcome::KeepsTrying, {}};
    QTest::newRow("cheap search, frames")
        << FaultCase{Flow::CheapSearch, Trouble::Frames, "/market.phtml", {}, {}, Outcome::Stops};
    QTest::newRow("cheap search, session ends")
        << FaultCase{Flow::CheapSearch, Trouble::LoggedOutHalfway, "/market.phtml", fullLogin, {},
                     Outcome::Stops};

    QTest::newRow("grabber, 500")
        << FaultCase{Flow::Grabber, Trouble::Http500, "/donations.phtml", {grabWarning}, {},
                     Outcome::KeepsTrying};
    QTest::newRow("grabber, connection reset")
        << FaultCase{Flow::Grabber, Trouble::ConnectionReset, "/donations.phtml", {grabWarning},
                     {}, Outcome::KeepsTrying};
    QTest::newRow("grabber, refused port")
        << FaultCase{Flow::Grabber, Trouble::RefusedPort, {}, {grabWarning}, {},
                     Outcome::KeepsTrying};
    QTest::newRow("grabber, no answer")
        << FaultCase{Flow::Grabber, Trouble::NoAnswer, "/donations.phtml", {grabWarning}, {},
                     Outcome::Completes, grabWarning};
    QTest::newRow("grabber, hangs")
        << FaultCase{Flow::Grabber, Trouble::Hang, "/donations.phtml", {grabWarning}, {},
                     Outcome::KeepsTrying, grabWarning};
    QTest::newRow("grabber, frames")
        << FaultCase{Flow::Grabber, Trouble::Frames, "/donations.phtml", {grabWarning}, {},
                     Outcome::KeepsTrying};
    QTest::newRow("grabber, session ends at a take")
        << FaultCase{Flow::Grabber, Trouble::LoggedOutHalfway, "/takedonation_new.phtml",
                     QStringList{grabWarning} + fullLogin + QStringList{grabWarning}, {},
                     Outcome::Completes};
    // clang-format on
}

void tst_sitefaults::flowMeetsFailingSite()
{
    QFETCH(FaultCase, c);
    prepare(c.flow);
    if (QTest::currentTestFailed())
        return;
    arm(c);
    const StoredSettings before = StoredSettings::read();
    QElapsedTimer elapsed;
    elapsed.start();

    starter_.start(c.flow);
    if (QTest::currentTestFailed())
        return;
    watchFlowView(c.flow);
    QTRY_VERIFY2_WITH_TIMEOUT(settled(c), qPrintable(describe()), FlowTimeoutMs);
    if (probe_) {
        QVERIFY2(probe_->done(), "the trouble never met the flow");
        if (QTest::currentTestFailed())
            return; // the checks made while the flow waited have failed
    }
    if (c.trouble == Trouble::SlowAnswer)
        QVERIFY(elapsed.elapsed() >= SlowAnswerMs);
    verifyOutcome(c);
    if (QTest::currentTestFailed())
        return;

    verifyProgramAnswers(*trace_);
    if (QTest::currentTestFailed())
        return;
    verifyUnchanged(before);

    if (c.outcome == Outcome::KeepsTrying) {
        // Once the site is healthy again the grabber gets on with its work by itself.
        makeHealthy();
        QTRY_VERIFY_WITH_TIMEOUT(completed(c.flow), FlowTimeoutMs);
    }
}

void tst_sitefaults::dailyRunAfterAPageThatNeverYields()
{
    // The page's renderer is shared by every view of the site: the run that met it ends within
    // the page limit, and the next one, on a healthy site, goes through to its end.
    const QString bankNoAnswer = choreFailed(daily::Chore::Bank, browser::LoadOutcome::TimedOut);
    const FaultCase c{Flow::DailyRun, Trouble::NeverYields,
                      "/bank.phtml",  {"Visiting bank...", bankNoAnswer},
                      bankNoAnswer,   Outcome::Completes};
    prepare(c.flow);
    if (QTest::currentTestFailed())
        return;
    arm(c);
    QElapsedTimer elapsed;
    elapsed.start();
    starter_.start(c.flow);
    QTRY_VERIFY2_WITH_TIMEOUT(settled(c), qPrintable(describe()), FlowTimeoutMs);
    QVERIFY2(elapsed.elapsed() < (HangLimitSeconds + 10) * 1000,
             qPrintable(QString::number(elapsed.elapsed())));

    makeHealthy();
    trace_->messages.clear();
    starter_.start(Flow::DailyRun);
    QTRY_VERIFY2_WITH_TIMEOUT(!trace_->messages.isEmpty() && completed(Flow::DailyRun),
                              qPrintable(describe()), FlowTimeoutMs);
    const QListWidget* log = program().frmdaily().List1;
    QCOMPARE(log->item(log->count() - 1)->text(), QStringLiteral("Collected shop till"));
}

void tst_sitefaults::startedAgainWhileItWaits_data()
{
    QTest::addColumn<Flow>("flow");
    QTest::addColumn<QString>("path"); // the page that does not come until the second start
    QTest::addColumn<QString>("whileWaiting");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("finalPopup");
    // How often the page is asked for once both starts are through: an account operation
    // refuses the second start, a tool starts over.
    QTest::addColumn<int>("requests");
    const QString grabWarning = shell::frmtest::grabWarning();
    QTest::newRow("check") << Flow::AccountCheck << "/loginpage.phtml" << "Checking Account..."
                           << QStringList{"Checking Account...",
                                          "Please wait: the account is still being checked.",
                                          "You are logged in."}
                           << "You are logged in." << 1;
    QTest::newRow("login") << Flow::Login << "/hi.phtml" << "Entering username..."
                           << QStringList{"Entering username...",
                                          "Please wait: the account is still being logged in.",
                                          "Entering password...", "Login completed."}
                           << QString() << 1;
    QTest::newRow("cheap search") << Flow::CheapSearch << "/market.phtml" << QString()
                                  << QStringList() << QString() << 2;
    QTest::newRow("grabber") << Flow::Grabber << "/donations.phtml" << grabWarning
                             << QStringList{grabWarning, grabWarning} << QString() << 2;
}

// The player starts the flow again while it waits for a page (the menu pressed twice). An
// account operation refuses the second start with words; a tool starts over, its second start
// waiting inside the first. Once the site answers, the flow ends once, as on a healthy site.
void tst_sitefaults::startedAgainWhileItWaits()
{
    QFETCH(Flow, flow);
    QFETCH(QString, path);
    QFETCH(QString, whileWaiting);
    QFETCH(QStringList, messages);
    QFETCH(QString, finalPopup);
    QFETCH(int, requests);
    prepare(flow);
    if (QTest::currentTestFailed())
        return;
    const StoredSettings before = StoredSettings::read();
    site_.setFault(path.toStdString(), {Fault::Kind::NeverAnswer});
    probe_ = std::make_unique<WhenReady>([this, path] { return requestSeen(path); },
                                         [this, flow, whileWaiting] {
                                             const auto unblock = clearFaultsOnFailure();
                                             QCOMPARE(popupText(), whileWaiting);
                                             if (program().frmmsg().isVisible())
                                                 click(program().frmmsg().Label2); // "Close"
                                             starter_.start(flow);
                                         });
    std::size_t requestsAtRelease = 0;
    const WhenReady release(
        [this, path, requests] {
            return probe_->done() && requestCount(path) >= std::size_t(requests);
        },
        [&, this, path] {
            requestsAtRelease = requestCount(path);
            site_.clearFault(path.toStdString());
        });
    starter_.start(flow);
    if (QTest::currentTestFailed())
        return;
    watchFlowView(flow);
    const FaultCase c{flow, Trouble::NoAnswer, path, messages, finalPopup, Outcome::Completes};
    QTRY_VERIFY2_WITH_TIMEOUT(settled(c), qPrintable(describe()), FlowTimeoutMs);
    QVERIFY(release.done());
    QCOMPARE(requestsAtRelease, std::size_t(requests));
    verifyOutcome(c);
    verifyUnchanged(before);
}

// After the session ends, the grabber closes and logs in, to start again once that login has
// succeeded. Here the login fails on the site: the popup says so, and nothing waits on for a
// login any more; a later login from the Account menu is the player's own and starts no grabber.
void tst_sitefaults::grabberGivesUpWhenItsLoginFails()
{
    prepare(Flow::Grabber);
    if (QTest::currentTestFailed())
        return;
    const StoredSettings before = StoredSettings::read();
    starter_.start(Flow::Grabber);
    QTRY_COMPARE_WITH_TIMEOUT(site_.donationItemCount(), std::size_t(0), FlowTimeoutMs);

    site_.setDonationItems({"Kite", "Bell", "Comb"});
    site_.setFault("/login.phtml", {Fault::Kind::Http500});
    site_.clearRequestLog();
    site_.expireSessions("demo");
    QTRY_VERIFY2_WITH_TIMEOUT(popupText() == ServerError, qPrintable(describe()), FlowTimeoutMs);
    QVERIFY(!program().hasFrmmoney2());
    QCOMPARE(account::session().LoginState(), QStringLiteral("out"));
    verifyProgramAnswers(*trace_);

    site_.clearFaults();
    starter_.start(Flow::Login);
    QTRY_VERIFY2_WITH_TIMEOUT(account::session().LoginState() == QLatin1String("in"),
                              qPrintable(describe()), FlowTimeoutMs);
    QTest::qWait(1000);
    QVERIFY(!program().hasFrmmoney2());
    QCOMPARE(site_.donationItemCount(), std::size_t(3));
    const QString warning = shell::frmtest::grabWarning();
    QVERIFY2(inOrder(trace_->messages,
                     {warning, "Logging in...", "Entering password...", ServerError,
                      shell::frmmnu2::aboutText(), "Logging in...", "Login completed."}),
             qPrintable(describe()));
    QCOMPARE(trace_->messages.count(warning), 1);
    verifyUnchanged(before);
}

void tst_sitefaults::closedWhileItWaits_data()
{
    QTest::addColumn<Flow>("flow");
    QTest::addColumn<QString>("path"); // the page that does not come until the window is closed
    QTest::addColumn<QString>("whileWaiting");
    QTest::newRow("daily") << Flow::DailyRun << "/faerieland/springs.phtml"
                           << "Spinning Wheel of Excitement";
    QTest::newRow("cheap search") << Flow::CheapSearch << "/market.phtml" << QString();
    QTest::newRow("grabber") << Flow::Grabber << "/donations.phtml"
                             << shell::frmtest::grabWarning();
}

// The window the player opens for a flow and may close.
QWidget* tst_sitefaults::toolWindowOf(Flow flow)
{
    switch (flow) {
    case Flow::DailyRun: return &program().frmdaily();
    case Flow::CheapSearch: return &program().frmcheap();
    case Flow::Grabber: return &program().frmmoney2();
    default: return nullptr;
    }
}

// The player closes the window of a flow that waits for a page: the flow ends there, nothing
// more reaches the site when the page comes after all, and the program goes on as before.
void tst_sitefaults::closedWhileItWaits()
{
    QFETCH(Flow, flow);
    QFETCH(QString, path);
    QFETCH(QString, whileWaiting);
    prepare(flow);
    if (QTest::currentTestFailed())
        return;
    const StoredSettings before = StoredSettings::read();
    site_.setFault(path.toStdString(), {Fault::Kind::NeverAnswer});
    QPointer<QWidget> window;
    std::size_t requestsAtClose = 0;
    probe_ = std::make_unique<WhenReady>([this, path] { return requestSeen(path); },
                                         [&, this] {
                                             const auto unblock = clearFaultsOnFailure();
                                             QCOMPARE(popupText(), whileWaiting);
                                             window = toolWindowOf(flow);
                                             requestsAtClose = site_.requestLog().size();
                                             window->close();
                                         });
    starter_.start(flow);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(probe_->done() && window.isNull(), FlowTimeoutMs);
    if (QTest::currentTestFailed())
        return;

    site_.clearFaults(); // the page comes after all, to no one
    QTest::qWait(1000);
    QCOMPARE(site_.requestLog().size(), requestsAtClose);
    verifyProgramAnswers(*trace_);
    if (QTest::currentTestFailed())
        return;
    verifyUnchanged(before);
    QCOMPARE(account::session().LoginState(), QStringLiteral("in"));
}

// Fresh windows, the bar at the top of the screen, and the account logged in for every flow but
// the login, which starts logged out.
void tst_sitefaults::prepare(Flow flow)
{
    if (flow != Flow::Login)
        logIn(site_, FlowTimeoutMs);
    program().Form1().start();
    if (flow == Flow::Login)
        program().Form1().outside();
    QVERIFY(QTest::qWaitForWindowExposed(&program().Form1()));
    trace_ = std::make_unique<testsupport::PopupTrace>();
    site_.clearRequestLog();
}

void tst_sitefaults::arm(const FaultCase& c)
{
    const std::string path = c.path.toStdString();
    switch (c.trouble) {
    case Trouble::Http500: site_.setFault(path, {Fault::Kind::Http500}); break;
    case Trouble::ConnectionReset: site_.setFault(path, {Fault::Kind::ConnectionReset}); break;
    case Trouble::RefusedPort: {
        const QString base = refusingBase();
        QVERIFY(!base.isEmpty());
        settings_.setGameServerBase(base);
        break;
    }
    case Trouble::Frames: site_.setFault(path, {Fault::Kind::Frames}); break;
    case Trouble::SlowAnswer:
        site_.setFault(path, {Fault::Kind::Delay, SlowAnswerMs});
        probe_ = std::make_unique<WhenReady>([this, c] { return requestSeen(c.path); },
                                             [this, c] { checkWhileWaiting(c); });
        break;
    case Trouble::NoAnswer:
        site_.setFault(path, {Fault::Kind::NeverAnswer});
        probe_ = std::make_unique<WhenReady>([this, c] { return requestSeen(c.path); },
                                             [this, c] {
                                                 checkWhileWaiting(c);
                                                 site_.clearFault(c.path.toStdString());
                                             });
        break;
    case Trouble::Hang:
        browser::setPageTimeLimit(HangLimitSeconds);
        site_.setFault(path, {Fault::Kind::NeverAnswer});
        probe_ = std::make_unique<WhenReady>([this, c] { return requestSeen(c.path); },
                                             [this, c] { checkWhileWaiting(c); });
        break;
    case Trouble::NeverYields:
        browser::setPageTimeLimit(HangLimitSeconds);
        site_.setFault(path, {Fault::Kind::NeverYields});
        break;
    case Trouble::ReloadsItself: site_.setFault(path, {Fault::Kind::RedirectLoop}); break;
    case Trouble::LoggedOutHalfway:
        // The request is held a moment; the session ends before the site answers it.
        site_.setFault(path, {Fault::Kind::Delay, HalfwayHoldMs});
        probe_ = std::make_unique<WhenReady>([this, c] { return requestSeen(c.path); },
                                             [this, c] {
                                                 site_.expireSessions("demo");
                                                 site_.clearFault(c.path.toStdString());
                                             });
        break;
    }
}

// Runs inside the flow's wait for the page that does not come (yet).
void tst_sitefaults::checkWhileWaiting(const FaultCase& c)
{
    QCOMPARE(popupText(), c.whileWaiting);
    QCOMPARE(account::session().LoginState(),
             c.flow == Flow::Login ? QStringLiteral("out") : QStringLiteral("in"));
    QVERIFY(!completed(c.flow));
    verifyProgramAnswers(*trace_);
    QVERIFY2(!completed(c.flow), "the flow did not wait for the page");
}

void tst_sitefaults::makeHealthy()
{
    site_.clearFaults();
    settings_.setGameServerBase(siteBase());
}

bool tst_sitefaults::completed(Flow flow) const
{
    switch (flow) {
    case Flow::Login:
        return account::session().LoginState() == QLatin1String("in")
               && !program().frmmsg().isVisible() && !trace_->messages.isEmpty()
               && trace_->messages.last() == QLatin1String("Login completed.");
    case Flow::AccountCheck:
    case Flow::Logout: return !starter_.checking();
    case Flow::DailyRun:
        // What the popup shows at the end is the row's to say (settled).
        return starter_.dailyWindowBack();
    case Flow::CheapSearch: {
        const auto* view =
            program().frmcheap().findChild<browser::BrowserView*>(QStringLiteral("web"));
        return view->documentMarkup().contains(QLatin1String("Shop Owner"));
    }
    case Flow::Grabber: return site_.donationItemCount() == 0;
    }
    return false;
}

// The tool loads its page again and again: after each failed load once its pause is over (its
// status line tells the pause), or at once where it gets pages with nothing to act on (the
// grabber's tree in frames shows no take links).
bool tst_sitefaults::keepsTrying(Flow flow) const
{
    const QString status = statusLine(flow)->text();
    if (status == QLatin1String("Total Items: 0"))
        return viewLoads_ && viewLoads_->count() >= 5;
    return failedLoadTimes_.size() >= 3 && status.startsWith(QLatin1String("Site not answering"));
}

QLabel* tst_sitefaults::statusLine(Flow flow)
{
    if (flow == Flow::CheapSearch)
        return program().frmcheap().findChild<QLabel*>(QStringLiteral("Label3"));
    return program().frmmoney2().findChild<QLabel*>(QStringLiteral("Label1"));
}

// A failing site is asked again only after the pause: 1 s after the first failure in a row,
// twice as long after each next one (less the 5 % by which Qt's coarse timers may fire early).
void tst_sitefaults::verifyPauses()
{
    for (int failure = 1; failure < failedLoadTimes_.size(); ++failure) {
        const qint64 pauseMs = (1000LL << (failure - 1)) * 95 / 100;
        const qint64 gapMs = failedLoadTimes_.at(failure) - failedLoadTimes_.at(failure - 1);
        QVERIFY2(gapMs >= pauseMs,
                 qPrintable(QStringLiteral("failure %1 came %2 ms after the one before")
                                .arg(failure + 1)
                                .arg(gapMs)));
    }
}

bool tst_sitefaults::settled(const FaultCase& c) const
{
    if (!inOrder(trace_->messages, c.messages) || popupText() != c.finalPopup)
        return false;
    switch (c.outcome) {
    case Outcome::Completes: return completed(c.flow);
    case Outcome::Stops: return metTheTrouble(c);
    case Outcome::KeepsTrying: return keepsTrying(c.flow);
    }
    return false;
}

void tst_sitefaults::verifyOutcome(const FaultCase& c)
{
    if (c.outcome == Outcome::Stops)
        verifyNothingMoreHappens();
    if (c.messages.isEmpty()) {
        // Nothing at all, but for the About text of the checks made while the flow waited.
        QStringList messages = trace_->messages;
        messages.removeAll(shell::frmmnu2::aboutText());
        QCOMPARE(messages, QStringList());
    }
    switch (c.flow) {
    case Flow::Login:
        if (c.outcome == Outcome::Stops)
            QCOMPARE(account::session().LoginState(), QStringLiteral("out"));
        break;
    case Flow::AccountCheck: {
        // A check that could not reach the site leaves the account as it was: logged in.
        const bool in =
            c.finalPopup == QLatin1String("You are logged in.") || isFailureText(c.finalPopup);
        QCOMPARE(account::session().LoginState(),
                 in ? QStringLiteral("in") : QStringLiteral("out"));
        // "&Daily To Dos" is open to a logged-in account (the bar as a whole is switched off
        // while the popup shows the result).
        QCOMPARE(program().Form1().Label3->isEnabledTo(&program().Form1()), in);
        break;
    }
    case Flow::CheapSearch:
        // The search never got as far as a search.
        if (c.outcome == Outcome::Stops) {
            for (const auto& request : site_.requestLog())
                QVERIFY(request.method != "POST" || request.target != "/market.phtml");
        }
        break;
    case Flow::Logout:
        QCOMPARE(account::session().LoginState(),
                 isFailureText(c.finalPopup) ? QStringLiteral("in") : QStringLiteral("out"));
        break;
    case Flow::DailyRun:
        if (!c.finalPopup.isEmpty()) {
            // Ended early: no later chore is tried, and the log tells a failure too.
            verifyNothingMoreHappens();
            // The popup named the chore; the log tells the site's failure as ever.
            const QListWidget* log = program().frmdaily().List1;
            const QString failure = c.finalPopup.section(QStringLiteral(" failed:\r\n"), 1);
            if (!failure.isEmpty())
                QVERIFY2(log->item(log->count() - 1)->text().startsWith(failure),
                         qPrintable(log->item(log->count() - 1)->text()));
        }
        // The run's tally follows what the end said, and goes in its time.
        QTRY_VERIFY2_WITH_TIMEOUT(
            !trace_->messages.isEmpty()
                && trace_->messages.last().startsWith(QStringLiteral("Daily To Dos: "))
                && !program().frmmsg().isVisible(),
            qPrintable(trace_->messages.join(u'|')), FlowTimeoutMs);
        break;
    case Flow::Grabber: break;
    }
    if (c.outcome == Outcome::KeepsTrying)
        verifyPauses();
}

void tst_sitefaults::verifyNothingMoreHappens()
{
    const QString requests = describe();
    const QStringList messages = trace_->messages;
    QTest::qWait(1000);
    QCOMPARE(describe(), requests);
    QCOMPARE(trace_->messages, messages);
}

void tst_sitefaults::watchFlowView(Flow flow)
{
    browser::BrowserView* view = nullptr;
    if (flow == Flow::Login)
        view = program().frmlog2().web;
    if (flow == Flow::CheapSearch)
        view = program().frmcheap().findChild<browser::BrowserView*>(QStringLiteral("web"));
    if (flow == Flow::Grabber)
        view =
            program().frmmoney2().findChild<browser::BrowserView*>(QStringLiteral("WebBrowser1"));
    if (!view)
        return;
    viewLoads_ = std::make_unique<testsupport::PageLoadWatch>(*view);
    failedLoadTimes_.clear();
    sinceStart_.start();
    failureRecorder_ = std::make_unique<QObject>();
    connect(view, &browser::BrowserView::DocumentComplete, failureRecorder_.get(), [this, view] {
        if (view->loadOutcome() != browser::LoadOutcome::Loaded)
            failedLoadTimes_.append(sinceStart_.elapsed());
    });
}

// Whether the flow's view has had the failing page (any page, where the whole site fails).
bool tst_sitefaults::metTheTrouble(const FaultCase& c) const
{
    if (!viewLoads_)
        return true;
    for (int event = 0; event < viewLoads_->count(); ++event) {
        if (c.path.isEmpty() || QUrl(viewLoads_->address(event)).path() == c.path)
            return true;
    }
    return false;
}

// How many requests for the path (whatever their query) have reached the site.
std::size_t tst_sitefaults::requestCount(const QString& path) const
{
    const std::string wanted = path.toStdString();
    std::size_t count = 0;
    for (const auto& request : site_.requestLog())
        count += request.target.substr(0, request.target.find('?')) == wanted ? 1 : 0;
    return count;
}

bool tst_sitefaults::requestSeen(const QString& path) const { return requestCount(path) > 0; }

QString tst_sitefaults::describe() const
{
    QStringList requests;
    for (const auto& request : site_.requestLog())
        requests.append(QString::fromStdString(request.method + " " + request.target));
    return QStringLiteral("popup: \"%1\"; messages: %2; requests: %3")
        .arg(popupText(), trace_->messages.join(QStringLiteral(" | ")),
             requests.join(QStringLiteral(", ")));
}

QTEST_MAIN(tst_sitefaults)
#include "tst_sitefaults.moc"

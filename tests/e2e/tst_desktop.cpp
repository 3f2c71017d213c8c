// The program's windows on a desktop as a player has it: the real windows and browser views,
// against the local game site, under a real window manager (openbox). The windows that work
// unseen stay wholly off every screen while they work, and the Daily To Dos window comes back to
// its place, framed and managed, after a run; the bar stays above ordinary windows and the popup
// above the bar; and the popup closed through the window manager acts as its Close link.

#include "SiteFaultTestSupport.h"
#include "XDesktop.h"
#include "tests/support/LocalSiteTestCase.h"

#include "account/frmcheckacc.h"
#include "account/frmlog2.h"
#include "daily/frmdaily.h"
#include "gamesim/GameSite.h"
#include "platform/Wait.h"
#include "shell/Form1.h"
#include "shell/Program.h"
#include "shell/frmmnu.h"
#include "shell/frmmsg.h"
#include "xpbutton/XpBs.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <functional>

using testsupport::XDesktop;

namespace {

constexpr int FlowTimeoutMs = 60000;
// Long enough for the window manager to take a newly shown window in hand on a busy machine.
constexpr int ManagerTimeoutMs = 10000;

// Checks a condition again and again, from whichever event loop runs (the flows wait in loops
// nested inside the clicks that start them), for as long as `during` holds, and keeps the first
// time it failed.
class Watch : public QObject {
public:
    Watch(std::function<bool()> during, std::function<QString()> failure)
        : during_(std::move(during))
        , failure_(std::move(failure))
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (!during_())
                return;
            ++samples_;
            if (firstFailure_.isEmpty())
                firstFailure_ = failure_();
        });
        timer_.start(20);
    }
    int samples() const { return samples_; }
    // Empty while the condition has held every time.
    QString firstFailure() const { return firstFailure_; }

private:
    std::function<bool()> during_;
    std::function<QString()> failure_;
    QTimer timer_;
    int samples_ = 0;
    QString firstFailure_;
};

QString describe(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

} // namespace

class tst_desktop : public testsupport::LocalSiteTestCase {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loginWindowIsNeverOnScreen();
    void accountCheckWorksOffEveryScreen();
    void dailyRunWorksOffEveryScreenAndComesBack();
    void barStaysAboveOrdinaryWindows();
    void popupStaysAboveTheBar();
    void popupClosedByTheWindowManagerActsAsClose_data();
    void popupClosedByTheWindowManagerActsAsClose();

private:
    void startBar();
    // Where the window stands unless it is wholly off every screen while shown; empty if it is.
    QString offScreenFault(const QWidget& window) const;
    // Shows an ordinary window of another program over the bar and activates it, as the player
    // who clicks on it.
    void showOrdinaryWindowOverBar(QWidget& ordinary);

    XDesktop desktop_;
};

void tst_desktop::initTestCase()
{
    if (!desktop_.windowManagerRunning())
        QSKIP("needs a window manager on the display: run under scripts/test-session");
    QVERIFY(startLocalSite());
}

void tst_desktop::init()
{
    site_.advanceDay();
    site_.setBankBalance("demo", 50000);
    site_.setTill("demo", 1234);
}

void tst_desktop::cleanup()
{
    program().reset();
    QCoreApplication::sendPostedEvents();
    site_.expireSessions("demo");
}

void tst_desktop::startBar()
{
    shell::Form1& bar = program().Form1();
    bar.start();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QTRY_VERIFY_WITH_TIMEOUT(desktop_.isMapped(bar), ManagerTimeoutMs);
}

QString tst_desktop::offScreenFault(const QWidget& window) const
{
    const QRect outer = desktop_.outerGeometry(window);
    if (!desktop_.isMapped(window))
        return QStringLiteral("not shown");
    if (!testsupport::offEveryScreen(outer))
        return QStringLiteral("on screen at ") + describe(outer);
    return {};
}

void tst_desktop::showOrdinaryWindowOverBar(QWidget& ordinary)
{
    const QRect bar = desktop_.outerGeometry(program().Form1());
    ordinary.setWindowTitle(QStringLiteral("Another program"));
    ordinary.setGeometry(bar.x() - 40, bar.y(), bar.width() + 80, 300);
    ordinary.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ordinary));
    QTRY_VERIFY_WITH_TIMEOUT(desktop_.isManagedWithFrame(ordinary), ManagerTimeoutMs);
    QVERIFY(XDesktop::activate(ordinary));
    ordinary.raise();
    QTRY_VERIFY_WITH_TIMEOUT(desktop_.isActive(ordinary), ManagerTimeoutMs);
    // The check means something only where the two really overlap.
    QVERIFY2(desktop_.outerGeometry(ordinary).intersects(bar), qPrintable(describe(bar)));
}

void tst_desktop::loginWindowIsNeverOnScreen()
{
    // From before the login window exists until the login has gone through.
    Watch watch([] { return true; },
                [&]() -> QString {
                    const auto windows = QApplication::topLevelWidgets();
                    for (const QWidget* window : windows) {
                        if (qobject_cast<const account::frmlog2*>(window)
                            && (window->isVisible() || desktop_.isMapped(*window)))
                            return QStringLiteral("shown at ")
                                   + describe(desktop_.outerGeometry(*window));
                    }
                    return {};
                });
    testsupport::logIn(site_, FlowTimeoutMs);
    QVERIFY(watch.samples() > 0);
    QVERIFY2(watch.firstFailure().isEmpty(), qPrintable(watch.firstFailure()));
    QVERIFY(!desktop_.isMapped(program().frmlog2()));
}

void tst_desktop::accountCheckWorksOffEveryScreen()
{
    testsupport::logIn(site_, FlowTimeoutMs);
    startBar();
    account::frmcheckacc& check = program().frmcheckacc();
    shell::frmmsg& popup = program().frmmsg();
    // While the check waits for its page the popup says so; the window must be away by then.
    Watch watch(
        [&] {
            return popup.isVisible()
                   && popup.Label4->text() == QLatin1String("Checking Account...");
        },
        [&] { return offScreenFault(check); });

    QTest::mouseClick(program().Form1().Label2, Qt::LeftButton);
    QTest::mouseClick(program().frmmnu1().XpBs1, Qt::LeftButton); // returns once checked
    QCOMPARE(popup.Label4->text(), QStringLiteral("You are logged in."));

    QVERIFY(watch.samples() > 0);
    QVERIFY2(watch.firstFailure().isEmpty(), qPrintable(watch.firstFailure()));
    // It stays shown where it went, still out of sight.
    const QString after = offScreenFault(check);
    QVERIFY2(after.isEmpty(), qPrintable(after));
}

void tst_desktop::dailyRunWorksOffEveryScreenAndComesBack()
{
    testsupport::logIn(site_, FlowTimeoutMs);
    startBar();
    QTest::mouseClick(program().Form1().Label3, Qt::LeftButton); // "&Daily To Dos"
    daily::frmdaily& window = program().frmdaily();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY_WITH_TIMEOUT(desktop_.isManagedWithFrame(window), ManagerTimeoutMs);
    const QRect home = desktop_.outerGeometry(window);
    // The program's idea of where the window stands is the desktop's: the run takes its left
    // edge from it.
    QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry(), home, ManagerTimeoutMs);
    const QPoint qtHome = window.pos();

    // Twice: a second run starts from where the first one brought the window back.
    for (int run = 1; run <= 2; ++run) {
        // While the run goes: once it has ended the popup tells its tally, the window back.
        Watch watch([&] { return window.lastRun().isRunning(); },
                    [&] { return offScreenFault(window); });
        QTest::mouseClick(window.XpBs1, Qt::LeftButton); // "Start Now!"
        QTRY_VERIFY_WITH_TIMEOUT(
            window.List1->count() == 6 * run && !program().frmmsg().isVisible(), FlowTimeoutMs);
        QVERIFY(watch.samples() > 0);
        QVERIFY2(watch.firstFailure().isEmpty(),
                 qPrintable(QStringLiteral("run %1: %2").arg(run).arg(watch.firstFailure())));

        // Back where it was, in the window manager's hands again, with its frame and title.
        QTRY_VERIFY2_WITH_TIMEOUT(
            desktop_.isMapped(window) && desktop_.isManagedWithFrame(window)
                && desktop_.outerGeometry(window) == home,
            qPrintable(QStringLiteral("run %1: at %2 (was %3), %4")
                           .arg(run)
                           .arg(describe(desktop_.outerGeometry(window)), describe(home),
                                desktop_.isManagedWithFrame(window)
                                    ? QStringLiteral("managed")
                                    : QStringLiteral("not managed"))),
            ManagerTimeoutMs);
        QCOMPARE(window.pos(), qtHome);
        QVERIFY(window.isVisible());
        QVERIFY(!window.windowFlags().testFlag(Qt::FramelessWindowHint));
        site_.advanceDay();
        site_.setTill("demo", 1234);
    }
}

void tst_desktop::barStaysAboveOrdinaryWindows()
{
    startBar();
    shell::Form1& bar = program().Form1();
    QWidget ordinary;
    showOrdinaryWindowOverBar(ordinary);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(desktop_.isAbove(bar, ordinary));

    // Still so once the player has clicked the bar and gone back to the other window.
    QVERIFY(XDesktop::activate(bar));
    QVERIFY(XDesktop::activate(ordinary));
    ordinary.raise();
    QTest::qWait(200); // the restacking the manager may still do on the activation
    QVERIFY(desktop_.isAbove(bar, ordinary));
}

void tst_desktop::popupStaysAboveTheBar()
{
    startBar();
    shell::Form1& bar = program().Form1();
    shell::frmmsg& popup = program().frmmsg();
    QWidget ordinary;
    showOrdinaryWindowOverBar(ordinary);
    if (QTest::currentTestFailed())
        return;

    popup.showmsg(QStringLiteral("Checking Account..."));
    QTRY_VERIFY_WITH_TIMEOUT(desktop_.isMapped(popup), ManagerTimeoutMs);
    QVERIFY(desktop_.isAbove(popup, bar));
    QVERIFY(desktop_.isAbove(popup, ordinary));
    // Kept above the bar, it still stands in the middle of the screen, not by the bar.
    QCOMPARE(desktop_.outerGeometry(popup).center(),
             QGuiApplication::primaryScreen()->geometry().center());

    // The player clicks the bar (switched off under the message) and then the other window.
    QVERIFY(XDesktop::activate(bar));
    QVERIFY(XDesktop::activate(ordinary));
    QTest::qWait(200); // the restacking the manager may still do on the activation
    QVERIFY(desktop_.isAbove(popup, bar));
    QVERIFY(desktop_.isAbove(bar, ordinary));

    // A new message raises the popup that stayed shown.
    popup.showmsg(QStringLiteral("You are logged in."));
    QTest::qWait(200);
    QVERIFY(desktop_.isAbove(popup, bar));
}

void tst_desktop::popupClosedByTheWindowManagerActsAsClose_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("shownFor"); // 0: no time limit
    QTest::newRow("untimed") << QStringLiteral("Checking Account...") << 0;
    QTest::newRow("timed, its countdown still running")
        << QStringLiteral("You are logged in.") << 60000;
}

void tst_desktop::popupClosedByTheWindowManagerActsAsClose()
{
    QFETCH(QString, message);
    QFETCH(int, shownFor);
    startBar();
    shell::Form1& bar = program().Form1();
    shell::frmmsg& popup = program().frmmsg();
    if (shownFor > 0)
        popup.timemsg(message, shownFor);
    else
        popup.showmsg(message);
    QTRY_VERIFY_WITH_TIMEOUT(desktop_.isMapped(popup), ManagerTimeoutMs);
    QVERIFY(!bar.isEnabled());

    QVERIFY(XDesktop::activateAndPress(popup, QStringLiteral("alt+F4")));

    QTRY_VERIFY_WITH_TIMEOUT(!popup.isVisible(), ManagerTimeoutMs);
    QVERIFY(popup.Label4->text().isEmpty());
    QVERIFY(popup.Label1->text().isEmpty());
    QVERIFY(bar.isEnabled());
    QCOMPARE(popup.Timer1.isActive(), shownFor > 0); // as Close, it leaves a countdown running
    // The program goes on: the bar is still there and works.
    QVERIFY(bar.isVisible());
    QVERIFY(!platform::waitsAbandoned());
    QTest::mouseClick(bar.Label5, Qt::LeftButton); // "&Help"
    QVERIFY(program().frmmnu2().isVisible());

    // Shown again afterwards, it is a popup as before.
    popup.showmsg(message);
    QTRY_VERIFY_WITH_TIMEOUT(desktop_.isMapped(popup), ManagerTimeoutMs);
    QCOMPARE(popup.Label4->text(), message);
}

QTEST_MAIN(tst_desktop)
#include "tst_desktop.moc"

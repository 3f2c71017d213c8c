// The whole start-up and the Account menu on the real browser engine against the local game
// site: splash, account dialog with a remembered account, check, login, main bar; then logout
// and a check that finds the account logged out; and a start-up while the site cannot be reached.

#include "account/Session.h"
#include "tests/e2e/SiteFaultTestSupport.h"
#include "tests/support/LocalSiteTestCase.h"
#include "tests/support/SessionGuard.h"

#include "account/AccountSettings.h"
#include "account/frmlogin.h"
#include "desktop/Twips.h"
#include "gamesim/GameSite.h"
#include "platform/UiTimer.h"
#include "shell/Form1.h"
#include "shell/Program.h"
#include "shell/frmSplash.h"
#include "shell/frmmnu.h"
#include "shell/frmmsg.h"
#include "xpbutton/XpBs.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <memory>

class tst_e2e_startup : public testsupport::LocalSiteTestCase {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void startUpThenLogoutAndCheck();
    void startUpWithTheSiteDownSaysSo();

private:
    std::unique_ptr<platform::ManualClock> clock_;
};

void tst_e2e_startup::initTestCase()
{
    REQUIRE_THROW_AWAY_SESSION();
    QVERIFY(startLocalSite());
    QVERIFY(account::AccountSettings().remember(QStringLiteral("demo"), QStringLiteral("demo")));
    // The splash's delay and the popup's countdowns run on test time; pages load for real.
    clock_ = std::make_unique<platform::ManualClock>();
}

void tst_e2e_startup::cleanupTestCase()
{
    program().reset();
    clock_.reset();
}

void tst_e2e_startup::startUpThenLogoutAndCheck()
{
    program().frmSplash().show();
    clock_->advance(3000);
    account::frmlogin& dialog = program().frmlogin();
    QVERIFY(dialog.isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.Text1->text(), QStringLiteral("demo"));
    QCOMPARE(dialog.Text2->displayText(), QStringLiteral("****"));

    QTest::mouseClick(dialog.XpBs1, Qt::LeftButton);

    // The check found the account logged out, a login started, and the bar stands at the top.
    shell::Form1& bar = program().Form1();
    QVERIFY(bar.isVisible());
    const QScreen* screen = QGuiApplication::primaryScreen();
    QCOMPARE(bar.pos(),
             QPoint(desktop::twipsToPixels(
                        desktop::pixelsToTwips(screen->availableGeometry().width()) - 10000),
                    0));
    QTRY_COMPARE_WITH_TIMEOUT(bar.Label1->text(), QStringLiteral("User: demo"),
                              testsupport::pageLoadTimeoutMs);
    QCOMPARE(account::session().LoginState(), QStringLiteral("in"));
    QVERIFY(site_.isLoggedIn("demo"));

    QTest::mouseClick(bar.Label2, Qt::LeftButton);
    shell::frmmnu1& accountMenu = program().frmmnu1();
    QVERIFY(accountMenu.XpBs3->isEnabled());
    QTest::mouseClick(accountMenu.XpBs3, Qt::LeftButton); // Log out: returns once it is done
    QCOMPARE(account::session().LoginState(), QStringLiteral("out"));
    QVERIFY(!site_.isLoggedIn("demo"));

    QTest::mouseClick(accountMenu.XpBs1, Qt::LeftButton); // Check Account
    QVERIFY(program().frmmsg().isVisible());
    QCOMPARE(program().frmmsg().Label4->text(), QStringLiteral("You are not logged in."));
    QCOMPARE(bar.Label1->text(), QString());
    QVERIFY(!bar.Label3->isEnabled());
}

// The player confirms the account dialog while nothing answers at the game's address: the bar
// comes up with its headers closed, the login state stays unknown, and the popup says why.
void tst_e2e_startup::startUpWithTheSiteDownSaysSo()
{
    program().reset();
    const QString downBase = testsupport::refusingBase();
    QVERIFY(!downBase.isEmpty());
    settings_.setGameServerBase(downBase);
    const auto restore = qScopeGuard([this] { settings_.setGameServerBase(siteBase()); });

    program().frmSplash().show();
    clock_->advance(3000);
    account::frmlogin& dialog = program().frmlogin();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::mouseClick(dialog.XpBs1, Qt::LeftButton);

    shell::Form1& bar = program().Form1();
    QTRY_VERIFY_WITH_TIMEOUT(bar.isVisible(), testsupport::pageLoadTimeoutMs);
    shell::frmmsg& popup = program().frmmsg();
    QVERIFY(popup.isVisible());
    QCOMPARE(popup.Label4->text(), QStringLiteral("Cannot reach the game site."));
    QVERIFY(account::session().LoginState().isEmpty());
    QCOMPARE(bar.Label1->text(), QString());
    clock_->advance(4999);
    QVERIFY(popup.isVisible());
    clock_->advance(1);
    QVERIFY(!popup.isVisible());
    QVERIFY(bar.isEnabled());
}

QTEST_MAIN(tst_e2e_startup)
#include "tst_e2e_startup.moc"

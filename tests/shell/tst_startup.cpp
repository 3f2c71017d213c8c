#include "tests/support/SessionGuard.h"

#include "account/AccountSettings.h"
#include "account/Session.h"

#include "account/frmcheckacc.h"
#include "account/frmlog2.h"
#include "account/frmlogin.h"
#include "browser/BrowserViewFactory.h"
#include "desktop/SecretStore.h"
#include "desktop/Twips.h"
#include "desktop/Windowing.h"
#include "platform/UiTimer.h"
#include "shell/Form1.h"
#include "shell/Program.h"
#include "shell/frmSplash.h"
#include "shell/frmmsg.h"
#include "tests/support/ScriptedBrowserView.h"
#include "xpbutton/XpBs.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// The shown top-level window of the given class, if there is one; creates nothing.
template <class Window>
Window* shownWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

} // namespace

class tst_startup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void splashLooks();
    void loadingLineCycles();
    void startUp_data();
    void startUp();
    void secondClickWhileStoringIsPassedOver();
    void passwordTypedWhileLoggedInIsNotRemembered();
    void logoSkipsTheWait();

private:
    shell::frmSplash& showSplash();
    // The pages the login window asked for.
    QStringList loginRequests() const;

    testsupport::OwnSettingsFolder settingsFolder_;
    std::unique_ptr<platform::ManualClock> clock_;
    QString loginPage_;
    QList<QPointer<testsupport::ScriptedBrowserView>> views_;
};

void tst_startup::initTestCase()
{
    browser::setBrowserViewFactory([this](QWidget* parent) {
        auto* view = new testsupport::ScriptedBrowserView(parent);
        view->setPageSource([this](const QString& address) {
            return address.endsWith(QLatin1String("/loginpage.phtml")) ? loginPage_ : QString();
        });
        views_.append(view);
        return view;
    });
}

void tst_startup::init() { clock_ = std::make_unique<platform::ManualClock>(); }

void tst_startup::cleanup()
{
    program().reset();
    clock_.reset();
}

shell::frmSplash& tst_startup::showSplash()
{
    shell::frmSplash& splash = program().frmSplash();
    splash.show();
    return splash;
}

QStringList tst_startup::loginRequests() const
{
    QStringList requests;
    for (const auto& view : views_)
        if (view && qobject_cast<account::frmlog2*>(view->window()))
            requests += view->navigations();
    return requests;
}

void tst_startup::splashLooks()
{
    shell::frmSplash& splash = showSplash();
    QCOMPARE(splash.size(), desktop::twipsToPixelRect(0, 0, 5130, 3510).size());
    QCOMPARE(splash.geometry().center(), QGuiApplication::primaryScreen()->geometry().center());
    QVERIFY(splash.windowFlags().testFlags(Qt::FramelessWindowHint | Qt::Tool));
    QCOMPARE(splash.lblProductName->text(), QStringLiteral("Vantry's Pawtend"));
    QCOMPARE(splash.lblVersion->text(), QStringLiteral("Version 0.2 (Beta)"));
    QCOMPARE(splash.Label4->text(), QStringLiteral("Loading..."));
    QVERIFY(!splash.imgLogo->pixmap().isNull());
}

void tst_startup::loadingLineCycles()
{
    shell::frmSplash& splash = showSplash();
    QStringList shown;
    for (int tick = 0; tick < 7; ++tick) {
        clock_->advance(75);
        shown << splash.Label4->text();
    }
    QCOMPARE(shown, (QStringList{"Loading....", "Loading.....", "Loading", "Loading.", "Loading..",
                                 "Loading...", "Loading...."}));
    // The line fits its text.
    QCOMPARE(splash.Label4->width(), splash.Label4->sizeHint().width());
}

void tst_startup::startUp_data()
{
    QTest::addColumn<QString>("loginPage");
    QTest::addColumn<bool>("remembered");
    QTest::addColumn<QString>("userLabel");
    QTest::addColumn<bool>("loginStarted");
    QTest::newRow("logged out, empty fields")
        << "<form><input name=username></form>" << false << "" << true;
    QTest::newRow("logged in, remembered account")
        << "<p>Hi demo, welcome back</p>" << true << "User: demo" << false;
}

void tst_startup::startUp()
{
    REQUIRE_THROW_AWAY_SESSION();
    QFETCH(QString, loginPage);
    QFETCH(bool, remembered);
    loginPage_ = loginPage;
    account::AccountSettings settings;
    if (remembered)
        QVERIFY(settings.remember(QStringLiteral("demo"), QStringLiteral("pw")));
    else
        settings.forget();

    shell::frmSplash& splash = showSplash();
    clock_->advance(2999);
    QVERIFY(splash.isVisible());
    QVERIFY(!shownWindow<account::frmlogin>());
    clock_->advance(1);
    QVERIFY(!splash.isVisible());
    account::frmlogin* dialog = shownWindow<account::frmlogin>();
    QVERIFY(dialog);
    QCOMPARE(dialog->XpBs1->Caption(), QStringLiteral("Ok"));
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QCOMPARE(dialog->Text1->text(), remembered ? QStringLiteral("demo") : QString());
    QCOMPARE(dialog->Check1->isChecked(), remembered);
    QVERIFY(!shownWindow<shell::Form1>());

    QTest::mouseClick(dialog->XpBs1, Qt::LeftButton);

    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->XpBs1->Caption(), QStringLiteral("Login"));
    QCOMPARE(account::session().AccountUser, remembered ? QStringLiteral("demo") : QString());
    QFETCH(bool, loginStarted);
    QCOMPARE(account::session().LoginState(),
             loginStarted ? QStringLiteral("out") : QStringLiteral("in"));
    QCOMPARE(!loginRequests().isEmpty(), loginStarted);
    shell::Form1* bar = shownWindow<shell::Form1>();
    QVERIFY(bar);
    QVERIFY(bar->isEnabled());
    QTEST(bar->Label1->text(), "userLabel");
    QVERIFY(!program().frmmsg().isVisible());
}

void tst_startup::secondClickWhileStoringIsPassedOver()
{
    REQUIRE_THROW_AWAY_SESSION();
    loginPage_ = QStringLiteral("<p>Hi demo</p>");
    showSplash();
    clock_->advance(3000);
    account::frmlogin* dialog = shownWindow<account::frmlogin>();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    dialog->Text1->setText(QStringLiteral("demo"));
    dialog->Text2->setText(QStringLiteral("pw"));
    dialog->Check1->setChecked(true);
    // Arrives while the first click waits for the secret store.
    bool secondClicked = false;
    QTimer::singleShot(0, this, [&] {
        QTest::mouseClick(dialog->XpBs1, Qt::LeftButton);
        secondClicked = true;
    });

    QTest::mouseClick(dialog->XpBs1, Qt::LeftButton);

    QVERIFY(secondClicked);
    int checks = 0;
    for (const auto& view : views_)
        if (view && qobject_cast<account::frmcheckacc*>(view->window()))
            checks += view->navigations().size();
    QCOMPARE(checks, 1);
    QVERIFY(loginRequests().isEmpty());
    QVERIFY(shownWindow<shell::Form1>());
    QCOMPARE(account::session().LoginState(), QStringLiteral("in"));
    QVERIFY(!program().frmmsg().isVisible()); // no "Missing login information!"
}

// Nothing checks a password typed over the remembered one when the session is logged in
// already: the good one stays remembered, and the popup says so, whole.
void tst_startup::passwordTypedWhileLoggedInIsNotRemembered()
{
    REQUIRE_THROW_AWAY_SESSION();
    loginPage_ = QStringLiteral("<p>Hi demo, welcome back</p>");
    account::AccountSettings settings;
    QVERIFY(settings.remember(QStringLiteral("demo"), QStringLiteral("pw")));
    showSplash();
    clock_->advance(3000);
    account::frmlogin* dialog = shownWindow<account::frmlogin>();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QCOMPARE(dialog->Text2->text(), QStringLiteral("pw"));
    dialog->Text2->setText(QStringLiteral("mistyped"));

    QTest::mouseClick(dialog->XpBs1, Qt::LeftButton);

    QCOMPARE(account::session().LoginState(), QStringLiteral("in"));
    QVERIFY(loginRequests().isEmpty());
    QCOMPARE(settings.load().password, QStringLiteral("pw"));
    QVERIFY(shownWindow<shell::Form1>());
    shell::frmmsg& popup = program().frmmsg();
    QVERIFY(popup.isVisible());
    QCOMPARE(popup.Label1->text(),
             QStringLiteral("Already logged in: the password\r\nremembered before is kept."));
    QVERIFY(popup.Frame1->rect().contains(popup.Label1->geometry()));
}

void tst_startup::logoSkipsTheWait()
{
    REQUIRE_THROW_AWAY_SESSION();
    shell::frmSplash& splash = showSplash();
    clock_->advance(1000);

    QTest::mouseClick(splash.imgLogo, Qt::LeftButton);

    QVERIFY(!splash.isVisible());
    account::frmlogin* dialog = shownWindow<account::frmlogin>();
    QVERIFY(dialog);
    QCOMPARE(dialog->XpBs1->Caption(), QStringLiteral("Ok"));
    QVERIFY(!splash.delaytimer.isActive());
    QVERIFY(!splash.Timer2.isActive());
}

QTEST_MAIN(tst_startup)
#include "tst_startup.moc"

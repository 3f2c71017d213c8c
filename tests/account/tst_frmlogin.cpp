#include "tests/support/SessionGuard.h"

#include "account/Session.h"
#include "account/frmlog2.h"
#include "account/frmlogin.h"
#include "browser/BrowserViewFactory.h"
#include "desktop/SecretStore.h"
#include "platform/Settings.h"
#include "platform/UiTimer.h"
#include "shell/Program.h"
#include "shell/frmmsg.h"
#include "tests/support/ScriptedLoginSite.h"
#include "tests/support/ScriptedView.h"
#include "xpbutton/XpBs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using account::frmlogin;

namespace {

const QString UsernameKey = platform::UsernameSetting.key;
const QString RememberKey = platform::RememberSetting.key;
const QString PasswordKey = QStringLiteral("Userinformation/Password");

// Sets or (for a null value) removes one remembered value; the password lives in the secret
// store.
void store(const QString& key, const QString& value)
{
    if (key == PasswordKey) {
        desktop::SecretStore store(QStringLiteral("Pawtend"));
        QVERIFY(value.isNull() ? store.remove(PasswordKey) : store.write(PasswordKey, value));
        return;
    }
    QSettings settings = platform::settingsFile();
    if (value.isNull())
        settings.remove(key);
    else
        settings.setValue(key, value);
}

QVariant stored(const QString& key) { return platform::settingsFile().value(key); }

std::optional<QString> storedPassword()
{
    return desktop::SecretStore(QStringLiteral("Pawtend")).read(PasswordKey).secret;
}

} // namespace

class tst_frmlogin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void activationRefill_data();
    void activationRefill();
    void passwordShowsAsterisks();

    void rememberedOrForgotten_data();
    void rememberedOrForgotten();
    void typedPasswordRememberedOnceTheSiteTakesIt_data();
    void typedPasswordRememberedOnceTheSiteTakesIt();
    void missingInformation_data();
    void missingInformation();
    void enterKey_data();
    void enterKey();
    void closeBoxReloadsTheDialog();

private:
    // Shows the dialog and waits until its activation has filled it.
    frmlogin& openDialog();
    shell::frmmsg& popup() { return program().frmmsg(); }
    // Whether the button started a login: the login window loads the game's login page.
    bool loginStarted();

    testsupport::OwnSettingsFolder settingsFolder_;
    std::unique_ptr<platform::ManualClock> clock_;
    QList<QPointer<testsupport::ScriptedBrowserView>> views_;
    // Whether the views serve the game's login pages.
    bool servingLogin_ = false;
    testsupport::ScriptedLoginSite site_;
};

void tst_frmlogin::initTestCase()
{
    REQUIRE_THROW_AWAY_SESSION();
    browser::setBrowserViewFactory([this](QWidget* parent) {
        auto* view = new testsupport::ScriptedView(parent);
        if (servingLogin_)
            site_.serveIn(*view);
        views_.append(view);
        return view;
    });
}

void tst_frmlogin::init()
{
    servingLogin_ = false;
    site_ = {};
    platform::settingsFile().clear();
    store(PasswordKey, QString());
    clock_ = std::make_unique<platform::ManualClock>();
}

void tst_frmlogin::cleanup()
{
    program().reset();
    clock_.reset();
}

frmlogin& tst_frmlogin::openDialog()
{
    frmlogin& dialog = program().frmlogin();
    dialog.show();
    if (!QTest::qWaitForWindowActive(&dialog))
        qWarning("the dialog did not become active");
    return dialog;
}

bool tst_frmlogin::loginStarted()
{
    for (const auto& view : views_)
        if (view && qobject_cast<account::frmlog2*>(view->window())
            && view->navigations().value(0).endsWith(QLatin1String("/loginpage.phtml")))
            return true;
    return false;
}

void tst_frmlogin::activationRefill_data()
{
    QTest::addColumn<QString>("user");     // stored; null for none
    QTest::addColumn<QString>("password"); // stored; null for none
    QTest::addColumn<QString>("remember"); // stored; null for none
    QTest::addColumn<QString>("accountUser");
    QTest::addColumn<QString>("accountPassword");
    QTest::addColumn<bool>("tickedBefore");
    QTest::addColumn<QString>("text1");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("passwordFocused");

    const QString none;
    QTest::newRow("nothing stored")
        << none << none << none << "" << "" << false << "" << "" << false << false;
    QTest::newRow("remembered account")
        << "demo" << "pw1" << "1" << "" << "" << false << "demo" << "pw1" << true << true;
    QTest::newRow("remember 0 clears the box")
        << none << none << "0" << "" << "" << true << "" << "" << false << false;
    QTest::newRow("remember not a number keeps a ticked box")
        << none << none << "yes" << "" << "" << true << "" << "" << true << false;
    QTest::newRow("remember not a number keeps a clear box")
        << none << none << "yes" << "" << "" << false << "" << "" << false << false;
    QTest::newRow("shared account fills the empty boxes")
        << none << none << none << "amy" << "pw2" << false << "amy" << "pw2" << false << false;
    QTest::newRow("stored user name, shared password")
        << "demo" << none << "1" << "amy" << "pw2" << false << "demo" << "pw2" << true << true;
}

void tst_frmlogin::activationRefill()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, remember);
    QFETCH(QString, accountUser);
    QFETCH(QString, accountPassword);
    QFETCH(bool, tickedBefore);
    store(UsernameKey, user);
    store(PasswordKey, password);
    store(RememberKey, remember);
    account::session().AccountUser = accountUser;
    account::session().AccountPassword = accountPassword;
    program().frmlogin().Check1->setChecked(tickedBefore);

    frmlogin& dialog = openDialog();

    QTEST(dialog.Text1->text(), "text1");
    QTEST(dialog.Text2->text(), "text2");
    QTEST(dialog.Check1->isChecked(), "ticked");
    QFETCH(bool, passwordFocused);
    QCOMPARE(dialog.Text2->hasFocus(), passwordFocused);
    if (passwordFocused)
        QCOMPARE(dialog.Text2->cursorPosition(), dialog.Text2->text().size());
}

void tst_frmlogin::passwordShowsAsterisks()
{
    frmlogin& dialog = openDialog();
    QTest::keyClicks(dialog.Text2, QStringLiteral("s3cr"));
    QCOMPARE(dialog.Text2->text(), QStringLiteral("s3cr"));
    QCOMPARE(dialog.Text2->displayText(), QStringLiteral("****"));
}

void tst_frmlogin::rememberedOrForgotten_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::newRow("remembered where no password was") << true;
    QTest::newRow("forgotten") << false;
}

void tst_frmlogin::rememberedOrForgotten()
{
    QFETCH(bool, ticked);
    // Something remembered before, as a earlier run would have left it; a password replacing a
    // remembered one waits for the site (typedPasswordRememberedOnceTheSiteTakesIt).
    store(UsernameKey, "old");
    store(PasswordKey, ticked ? QString() : QStringLiteral("old-pw"));
    store(RememberKey, "1");
    frmlogin& dialog = openDialog();
    dialog.Text1->setText(QStringLiteral("demo"));
    dialog.Text2->setText(QStringLiteral("Zq7!secret"));
    dialog.Check1->setChecked(ticked);

    QTest::mouseClick(dialog.XpBs1, Qt::LeftButton);

    if (ticked) {
        QCOMPARE(stored(UsernameKey).toString(), QStringLiteral("demo"));
        QCOMPARE(storedPassword(), std::optional<QString>(QStringLiteral("Zq7!secret")));
    } else {
        QVERIFY(!stored(UsernameKey).isValid());
        QVERIFY(!storedPassword().has_value());
    }
    QCOMPARE(stored(RememberKey).toString(), QStringLiteral("1")); // never removed
    QVERIFY(!stored(PasswordKey).isValid()); // the password never goes to the settings file
    QCOMPARE(account::session().AccountUser, QStringLiteral("demo"));
    QCOMPARE(account::session().AccountPassword, QStringLiteral("Zq7!secret"));
    QVERIFY(!dialog.isVisible());
    QVERIFY(loginStarted());
}

void tst_frmlogin::typedPasswordRememberedOnceTheSiteTakesIt_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<account::frmlog2::LoginEnd>("end");
    QTest::addColumn<QString>("rememberedAfter");
    QTest::newRow("taken: it replaces the remembered one")
        << "demo" << account::frmlog2::LoginEnd::LoggedIn << "demo";
    QTest::newRow("refused: the remembered one stays")
        << "mistyped" << account::frmlog2::LoginEnd::Refused << "old-pw";
}

void tst_frmlogin::typedPasswordRememberedOnceTheSiteTakesIt()
{
    QFETCH(QString, typed);
    QFETCH(QString, rememberedAfter);
    servingLogin_ = true; // the site's password is "demo"
    platform::settingsFile().setValue(platform::GameServerBaseSetting.key, site_.base);
    store(UsernameKey, "demo");
    store(PasswordKey, "old-pw");
    store(RememberKey, "1");
    frmlogin& dialog = openDialog();
    QCOMPARE(dialog.Text2->text(), QStringLiteral("old-pw"));
    dialog.Text2->setText(typed);

    QTest::mouseClick(dialog.XpBs1, Qt::LeftButton);

    QVERIFY(loginStarted());
    QSignalSpy finished(&program().frmlog2(), &account::frmlog2::loginFinished);
    // Not before the site has answered.
    QCOMPARE(storedPassword(), std::optional<QString>(QStringLiteral("old-pw")));
    QTRY_COMPARE(finished.count(), 1);
    QTEST(finished.at(0).at(0).value<account::frmlog2::LoginEnd>(), "end");
    QCOMPARE(storedPassword(), std::optional<QString>(rememberedAfter));
    QCOMPARE(stored(UsernameKey).toString(), QStringLiteral("demo"));
    QCOMPARE(site_.passwordPosts(), 1);
}

void tst_frmlogin::missingInformation_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("both empty") << "" << "";
    QTest::newRow("no password") << "demo" << "";
    QTest::newRow("no user name") << "" << "pw";
}

void tst_frmlogin::missingInformation()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    frmlogin& dialog = openDialog();
    dialog.Text1->setText(user);
    dialog.Text2->setText(password);
    dialog.Check1->setChecked(true);

    QTest::mouseClick(dialog.XpBs1, Qt::LeftButton);

    // Stored before the check found something missing.
    QCOMPARE(stored(UsernameKey).toString(), user);
    QCOMPARE(storedPassword().value_or("(none)"), password);
    QCOMPARE(stored(RememberKey).toString(), QStringLiteral("1"));
    QVERIFY(dialog.isVisible());
    QVERIFY(account::session().AccountUser.isEmpty());
    QVERIFY(popup().isVisible());
    QCOMPARE(popup().Label4->text(), QStringLiteral("Missing login information!"));
    clock_->advance(999);
    QVERIFY(popup().isVisible());
    clock_->advance(1);
    QVERIFY(!popup().isVisible());
    QCOMPARE(dialog.XpBs1->Caption(), QStringLiteral("Login"));
}

void tst_frmlogin::enterKey_data()
{
    QTest::addColumn<bool>("inPasswordBox");
    QTest::newRow("user name box: nothing") << false;
    QTest::newRow("password box: the button") << true;
}

void tst_frmlogin::enterKey()
{
    QFETCH(bool, inPasswordBox);
    frmlogin& dialog = openDialog();
    dialog.Text1->setText(QStringLiteral("demo"));
    dialog.Text2->setText(QStringLiteral("pw"));
    QLineEdit* box = inPasswordBox ? dialog.Text2 : dialog.Text1;
    box->setFocus();

    QTest::keyClick(box, Qt::Key_Return);

    QCOMPARE(dialog.Text1->text(), QStringLiteral("demo"));
    QCOMPARE(dialog.Text2->text(), QStringLiteral("pw")); // no character entered
    QCOMPARE(dialog.isVisible(), !inPasswordBox);
    QCOMPARE(loginStarted(), inPasswordBox);
}

void tst_frmlogin::closeBoxReloadsTheDialog()
{
    store(RememberKey, "yes");
    frmlogin& dialog = openDialog();
    dialog.Check1->setChecked(true);
    dialog.Text1->setText(QStringLiteral("typed"));

    dialog.close();

    QVERIFY(!dialog.isVisible());
    QVERIFY(!popup().isVisible()); // nothing else happened
    QVERIFY(!stored(UsernameKey).isValid());
    openDialog();
    QCOMPARE(dialog.XpBs1->Caption(), QStringLiteral("Login"));
    QVERIFY(!dialog.Check1->isChecked()); // as loaded afresh: the stored mark is unreadable
    QVERIFY(dialog.Text1->text().isEmpty());
}

QTEST_MAIN(tst_frmlogin)
#include "tst_frmlogin.moc"

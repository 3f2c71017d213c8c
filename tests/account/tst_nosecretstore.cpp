#include "account/Session.h"
#include "tests/support/PopupTrace.h"
#include "tests/support/SessionGuard.h"

#include "account/AccountSettings.h"
#include "account/frmlog2.h"
#include "account/frmlogin.h"
#include "browser/BrowserViewFactory.h"
#include "platform/Settings.h"
#include "platform/UiTimer.h"
#include "shell/Program.h"
#include "shell/frmmsg.h"
#include "tests/support/ScriptedBrowserView.h"
#include "xpbutton/XpBs.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace account;

namespace {

const QString NotRemembered = QStringLiteral("Your password could not be remembered.");
const QString Password = QStringLiteral("Zq7!secret");

// What the player saw while the dialog held its flow for the message.
struct WhileTold {
    bool shownUntilItsTime = false; // still up, alone, one millisecond before its countdown ends
    bool goneAfterItsTime = false;
    QStringList messagesMeanwhile;
    int loadsMeanwhile = -1;
};

} // namespace

// Runs with the session bus out of reach, so that no secret store answers: the account is
// remembered without its password, nothing falls back to a file, and the player is told.
class tst_nosecretstore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rememberWithoutPassword();
    void playerToldOfTheLostPassword_data();
    void playerToldOfTheLostPassword();
    void closingTheMessageGoesOnAtOnce();

private:
    frmlogin& openDialog(bool startUp);
    // Fills the boxes and presses the button; act runs while the dialog holds its flow for the
    // message, if it is shown.
    void press(frmlogin& dialog, bool ticked, const QString& password,
               const std::function<void()>& act);
    int loads() const;
    // Whether the password stands in any file of the settings folder.
    bool passwordInSettingsFiles() const;

    testsupport::OwnSettingsFolder settingsFolder_;
    std::unique_ptr<platform::ManualClock> clock_;
    std::unique_ptr<testsupport::PopupTrace> popup_;
    QList<QPointer<testsupport::ScriptedBrowserView>> views_;
};

void tst_nosecretstore::initTestCase()
{
    browser::setBrowserViewFactory([this](QWidget* parent) {
        auto* view = new testsupport::ScriptedBrowserView(parent);
        views_.append(view);
        return view;
    });
}

void tst_nosecretstore::init()
{
    platform::settingsFile().clear();
    clock_ = std::make_unique<platform::ManualClock>();
    popup_ = std::make_unique<testsupport::PopupTrace>();
}

void tst_nosecretstore::cleanup()
{
    popup_.reset();
    program().reset();
    clock_.reset();
    views_.clear();
}

frmlogin& tst_nosecretstore::openDialog(bool startUp)
{
    frmlogin& dialog = program().frmlogin();
    if (startUp)
        dialog.getaccount();
    else
        dialog.show();
    if (!QTest::qWaitForWindowActive(&dialog))
        qWarning("the dialog did not become active");
    return dialog;
}

void tst_nosecretstore::press(frmlogin& dialog, bool ticked, const QString& password,
                              const std::function<void()>& act)
{
    dialog.Text1->setText(QStringLiteral("demo"));
    dialog.Text2->setText(password);
    dialog.Check1->setChecked(ticked);
    popup_->messages.clear();
    // The message's countdown starts once it is shown; act comes after that, from the events
    // that the dialog runs while it waits.
    QObject context;
    connect(program().frmmsg().Label4, &shell::AutoSizeLabel::textChanged, &context,
            [this, act](const QString& text) {
                if (text == NotRemembered)
                    QTimer::singleShot(0, this, act);
            });
    QTest::mouseClick(dialog.XpBs1, Qt::LeftButton);
}

int tst_nosecretstore::loads() const
{
    int count = 0;
    for (const auto& view : views_)
        count += view ? view->navigations().size() : 0;
    return count;
}

bool tst_nosecretstore::passwordInSettingsFiles() const
{
    QDirIterator files(settingsFolder_.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(Password.toUtf8()))
            return true;
    }
    return false;
}

void tst_nosecretstore::rememberWithoutPassword()
{
    AccountSettings settings;
    QVERIFY(!settings.remember(QStringLiteral("demo"), QStringLiteral("not-kept")));

    const RememberedAccount account = settings.load();
    QCOMPARE(account.username, QStringLiteral("demo"));
    QVERIFY(account.password.isEmpty());
    QCOMPARE(account.remember, std::optional<int>(1));
    QSettings file = platform::settingsFile();
    QVERIFY(!file.contains(QStringLiteral("Userinformation/Password")));

    settings.forget();
    QVERIFY(settings.load().username.isEmpty());
    QCOMPARE(file.value(platform::RememberSetting.key).toString(), QStringLiteral("1"));
}

void tst_nosecretstore::playerToldOfTheLostPassword_data()
{
    QTest::addColumn<bool>("startUp");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("told");
    QTest::addColumn<QString>("next"); // the first message after the dialog goes on

    QTest::newRow("start-up: told before the account check")
        << true << true << Password << true << "Checking Account...";
    QTest::newRow("login: told before the login")
        << false << true << Password << true << "Logging in...";
    QTest::newRow("not ticked: nothing to remember")
        << false << false << Password << false << "Logging in...";
    QTest::newRow("empty password: nothing lost")
        << false << true << "" << false << "Missing login information!";
}

void tst_nosecretstore::playerToldOfTheLostPassword()
{
    QFETCH(bool, startUp);
    QFETCH(bool, ticked);
    QFETCH(QString, password);
    QFETCH(bool, told);
    QFETCH(QString, next);
    frmlogin& dialog = openDialog(startUp);
    const int loadsBefore = loads();

    WhileTold seen;
    press(dialog, ticked, password, [&] {
        shell::frmmsg& popup = program().frmmsg();
        clock_->advance(3999);
        seen.shownUntilItsTime = popup.isVisible() && popup.Label4->text() == NotRemembered;
        seen.messagesMeanwhile = popup_->messages;
        seen.loadsMeanwhile = loads() - loadsBefore;
        clock_->advance(1);
        seen.goneAfterItsTime = !popup.isVisible();
    });

    if (told) {
        QVERIFY(seen.shownUntilItsTime);
        QVERIFY(seen.goneAfterItsTime);
        QCOMPARE(seen.messagesMeanwhile, QStringList{NotRemembered});
        QCOMPARE(seen.loadsMeanwhile, 0); // nothing went on behind it
        QCOMPARE(popup_->messages.mid(0, 2), QStringList({NotRemembered, next}));
    } else {
        QVERIFY(!popup_->messages.contains(NotRemembered));
        QCOMPARE(popup_->messages.value(0), next);
    }
    QCOMPARE(platform::settingsFile().value(platform::UsernameSetting.key).toString(),
             ticked ? QStringLiteral("demo") : QString());
    QVERIFY(!passwordInSettingsFiles());
    if (startUp) {
        // The run goes on with the password the player typed.
        QCOMPARE(account::session().AccountPassword, password);
        QVERIFY(program().hasForm1());
    }
}

void tst_nosecretstore::closingTheMessageGoesOnAtOnce()
{
    frmlogin& dialog = openDialog(false);
    bool goneOnBeforeClose = true;
    press(dialog, true, Password, [&] {
        goneOnBeforeClose = popup_->messages.contains(QStringLiteral("Logging in..."));
        QTest::mouseClick(program().frmmsg().Label2, Qt::LeftButton);
    });

    QVERIFY(!goneOnBeforeClose);
    QCOMPARE(popup_->messages.mid(0, 2),
             QStringList({NotRemembered, QStringLiteral("Logging in...")}));
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(tst_nosecretstore)
#include "tst_nosecretstore.moc"

#include "account/frmlogin.h"

#include "account/AccountOperation.h"
#include "account/Notifier.h"
#include "account/ProgramWindows.h"
#include "account/Session.h"
#include "account/frmcheckacc.h"
#include "account/frmlog2.h"
#include "desktop/Twips.h"
#include "desktop/Windowing.h"
#include "platform/Wait.h"
#include "xpbutton/ButtonDefinitions.h"
#include "xpbutton/XpBs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>

#include <utility>

namespace account {

namespace {

const QString StartUpCaption = QStringLiteral("Ok");
const QString LoginCaption = QStringLiteral("Login");
// Longer than the program's other timed messages: it tells of something the player may want to
// act on.
constexpr int PasswordNotRememberedShownMs = 4000;
const QString PasswordNotRemembered = QStringLiteral("Your password could not be remembered.");
// The session was logged in already, so the site never saw the password typed in its place.
const QString PasswordKept =
    QStringLiteral("Already logged in: the password\r\nremembered before is kept.");

// Shows every character of a password as "*", at once, whatever the desktop's style prefers.
class AsteriskPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

frmlogin::frmlogin(QWidget* parent)
    : QWidget(parent)
    , Label1(new QLabel(QStringLiteral("Username:"), this))
    , Text1(new QLineEdit(this))
    , Label2(new QLabel(QStringLiteral("Password:"), this))
    , Text2(new QLineEdit(this))
    , Check1(new QCheckBox(QStringLiteral("Remember Password"), this))
    , XpBs1(xpbutton::loadButton(this, QStringLiteral("frmlogin"), QStringLiteral("XpBs1")))
{
    setWindowTitle(QStringLiteral("Enter Account Information"));
    setFixedSize(desktop::twipsToPixelRect(0, 0, 4020, 1530).size());
    // Where the player looks first, whatever the window manager (if any) would choose.
    desktop::centreOnScreen(this);

    Label1->setGeometry(desktop::twipsToPixelRect(120, 150, 1110, 255));
    Text1->setGeometry(desktop::twipsToPixelRect(1290, 120, 2610, 315));
    Label2->setGeometry(desktop::twipsToPixelRect(120, 555, 1110, 255));
    Text2->setGeometry(desktop::twipsToPixelRect(1290, 525, 2610, 315));
    Check1->setGeometry(desktop::twipsToPixelRect(120, 990, 2400, 285));
    XpBs1->move(desktop::twipsToPixelRect(2565, 945, 0, 0).topLeft());

    auto* passwordStyle = new AsteriskPasswordStyle;
    passwordStyle->setParent(Text2);
    Text2->setStyle(passwordStyle);
    Text2->setEchoMode(QLineEdit::Password);

    // Enter in the password box acts as the button; in the user name box it does nothing.
    connect(Text2, &QLineEdit::returnPressed, this, &frmlogin::XpBs1_Click);
    connect(XpBs1, &xpbutton::XpBs::Click, this, &frmlogin::XpBs1_Click);
}

void frmlogin::getaccount()
{
    XpBs1->setCaption(StartUpCaption);
    show();
}

void frmlogin::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    if (visible) {
        raise();
        activateWindow();
    }
}

bool frmlogin::isStartUpMode() const { return XpBs1->Caption() == StartUpCaption; }

bool frmlogin::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return handled;
}

bool frmlogin::talkToStore(const std::function<void()>& exchange)
{
    if (talkingToStore_)
        return false;
    const QPointer<frmlogin> alive(this);
    talkingToStore_ = true;
    exchange();
    if (!alive)
        return false;
    talkingToStore_ = false;
    return true;
}

void frmlogin::Form_Activate()
{
    RememberedAccount stored;
    if (!talkToStore([&] { stored = settings_.load(); }))
        return;

    remembered_ = {stored.username, stored.password};
    Text1->setText(stored.username);
    Text2->setText(stored.password);
    if (!Text1->text().isEmpty()) {
        Text2->setFocus();
        Text2->end(false);
    }
    // 1 ticks the box, 0 clears it; a missing or unreadable mark leaves it as it is.
    if (stored.remember == 1 || stored.remember == 0)
        Check1->setChecked(*stored.remember == 1);
    if (Text1->text().isEmpty())
        Text1->setText(session().AccountUser);
    if (Text2->text().isEmpty())
        Text2->setText(session().AccountPassword);
}

void frmlogin::XpBs1_Click()
{
    // Stored first, whatever comes of the rest; unless the program began to end while the store
    // or the player was being waited for.
    if (!talkToStore([this] { storeAccount(); }) || platform::waitsAbandoned())
        return;

    if (isStartUpMode())
        confirmStartUp();
    else
        startLogin();
}

void frmlogin::storeAccount()
{
    held_.reset();
    if (!Check1->isChecked()) {
        settings_.forget();
        remembered_ = {};
        return;
    }
    const Account typed{Text1->text(), Text2->text()};
    if (!remembered_.password.isEmpty() && !typed.password.isEmpty() && typed != remembered_) {
        held_ = typed;
        return;
    }
    remembered_ = typed;
    // An empty password loses nothing by not being remembered.
    if (!settings_.remember(typed.username, typed.password) && !typed.password.isEmpty())
        tellPasswordNotRemembered();
}

void frmlogin::login()
{
    frmlog2& window = programWindows().frmlog2();
    connect(&window, &frmlog2::loginFinished, this, &frmlogin::loginFinished, Qt::UniqueConnection);
    window.login();
}

void frmlogin::loginFinished(frmlog2::LoginEnd end)
{
    const std::optional<Account> held = std::exchange(held_, std::nullopt);
    if (!held || end != frmlog2::LoginEnd::LoggedIn
        || *held != Account{session().AccountUser, session().AccountPassword})
        return;
    remembered_ = *held;
    if (!settings_.remember(held->username, held->password))
        notifier().timemsg(PasswordNotRemembered, PasswordNotRememberedShownMs);
}

void frmlogin::tellPasswordNotRemembered()
{
    // What the button goes on to (the account check, a login) takes the popup over at once and
    // the main bar's start hides it, so the message would vanish unread: the dialog waits for
    // the popup's countdown, or for the player to close the popup, before it goes on. Clicks
    // meanwhile are passed over, as while the store is asked.
    Notifier& popup = notifier();
    popup.timemsg(PasswordNotRemembered, PasswordNotRememberedShownMs);
    platform::waitUntil(this, [&popup] { return !popup.isTimedMessageShowing(); });
}

void frmlogin::confirmStartUp()
{
    hide();
    XpBs1->setCaption(LoginCaption);
    session().AccountUser = Text1->text();
    session().AccountPassword = Text2->text();
    frmcheckacc& check = programWindows().frmcheckacc();
    const frmcheckacc::CheckResult result =
        check.checkaccount(frmcheckacc::AccountProof::GreetedName);
    if (result == frmcheckacc::CheckResult::Abandoned)
        return; // the program is ending
    // Only an answer of the site tells that a login is needed (a session it has just ended, of
    // another account or of one its greeting does not name, counts as logged out).
    const bool loggedIn = session().LoginState() == QLatin1String("in");
    if (result == frmcheckacc::CheckResult::Answered && !loggedIn)
        login();
    // Nothing will check the password typed over the remembered one: the good one stays.
    const bool keptPassword = loggedIn && std::exchange(held_, std::nullopt).has_value();
    programWindows().start();
    // Placing the bar clears the popup; the player must still learn why the check failed, or
    // that the password was not taken.
    if (result == frmcheckacc::CheckResult::SiteFailed)
        notifier().timemsg(check.failureText(), game::SiteFailureShownMs);
    else if (keptPassword)
        notifier().timemsg(PasswordKept, PasswordNotRememberedShownMs);
}

void frmlogin::startLogin()
{
    if (Text1->text().isEmpty() || Text2->text().isEmpty()) {
        notifier().timemsg(QStringLiteral("Missing login information!"), 1000);
        return;
    }
    // The account in the boxes must not reach a login, check or logout that is under way: the
    // dialog stays open for a press once it is over.
    if (tellOperationUnderWay())
        return;
    session().AccountUser = Text1->text();
    session().AccountPassword = Text2->text();
    hide();
    login();
}

void frmlogin::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // The program closing its windows as it ends is no answer from the player.
    if (platform::waitsAbandoned())
        return;
    if (isStartUpMode()) {
        // At start-up nothing else is open: without the dialog the program would go on running
        // with no window at all.
        programWindows().exit();
        return;
    }
    reload();
}

void frmlogin::reload()
{
    XpBs1->setCaption(LoginCaption);
    Check1->setChecked(false);
    Text1->clear();
    Text2->clear();
}

} // namespace account

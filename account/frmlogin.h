#pragma once

#include "account/AccountSettings.h"
#include "account/frmlog2.h"

#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace xpbutton {
class XpBs;
}

namespace account {

// The account dialog "Enter Account Information": takes the game account's user name and
// password, remembers them on request, and starts a login. At start-up it is the confirmation
// step (button caption "Ok"): confirming it checks the account, logs in when needed and opens
// the main bar. Afterwards its button reads "Login".
class frmlogin : public QWidget {
    Q_OBJECT
public:
    explicit frmlogin(QWidget* parent = nullptr);

    // Opens the dialog as the start-up confirmation.
    void getaccount();

    // Showing the dialog also brings it to the front, so that it is filled afresh.
    void setVisible(bool visible) override;

    QLabel* Label1;        // "Username:"
    QLineEdit* Text1;      // the user name
    QLabel* Label2;        // "Password:"
    QLineEdit* Text2;      // the password, shown as one "*" per character
    QCheckBox* Check1;     // "Remember Password"
    xpbutton::XpBs* XpBs1; // "Ok" at start-up, "Login" afterwards; the caption is the mode

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Activate();
    void XpBs1_Click();
    // Remembers the account in the boxes, or forgets the remembered one, as Check1 says. A
    // password that would replace another one remembered is held back until a login with it
    // has been accepted by the site: a mistyped one must not cost the player the good one.
    void storeAccount();
    // Starts a login (or shares the one under way) with the session's account.
    void login();
    // Remembers the account held back once a login with it ends logged in.
    void loginFinished(account::frmlog2::LoginEnd end);
    // Tells the player that the secret store did not take the password, and gives them the time
    // to read it before the dialog goes on.
    void tellPasswordNotRemembered();
    // Confirms the start-up: checks the account, logs in if needed, opens the main bar.
    void confirmStartUp();
    // Starts a login with the account in the boxes, or says what is missing.
    void startLogin();
    // Back to the state of a dialog loaded afresh.
    void reload();
    bool isStartUpMode() const;

    // Runs an exchange with the remembered account. The secret store's answer is awaited while
    // other events run; an activation or a click that comes meanwhile is passed over, so that
    // one exchange never runs inside another. False when it was passed over or the dialog went
    // away meanwhile.
    bool talkToStore(const std::function<void()>& exchange);

    struct Account {
        QString username;
        QString password;
        bool operator==(const Account&) const = default;
    };

    AccountSettings settings_;
    bool talkingToStore_ = false;
    // The account as remembered when the dialog was last filled or stored.
    Account remembered_;
    // The account in the boxes, to be remembered once the site has taken it.
    std::optional<Account> held_;
};

} // namespace account

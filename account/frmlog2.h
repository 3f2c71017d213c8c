#pragma once

#include "browser/BrowserView.h"
#include "game/PageDriver.h"

#include <QPlainTextEdit>
#include <QWidget>

namespace account {

// The login window, never shown: it hosts the view in which the game's two-step login pages
// are driven (user name, then password), reporting progress in the popup. A login keeps the step
// it has reached, so that it sends the user name and the password once each: a page that is not
// the next step's (the login page again, a page elsewhere) ends it, as a refusal or a failed
// load does. The user name and the password go only into a form of the game's own page that
// sends them to the game's own origin. Making it starts nothing: login() does, so that reaching
// the window (to watch its end, or read why the last login failed) never sends the password.
class frmlog2 : public QWidget {
    Q_OBJECT
public:
    explicit frmlog2(QWidget* parent = nullptr);

    // How a login came to its end.
    enum class LoginEnd {
        LoggedIn,
        Refused,       // the site refused the user name or the password
        SiteFailed,    // a page did not come, or the site let the session go at once
        SentElsewhere, // the login form would have sent the account elsewhere: nothing was sent
    };
    Q_ENUM(LoginEnd)

    // Starts a login from the game's login page and returns at once; page-load events do the
    // rest. While a login runs, a caller shares it (its end is the caller's too) rather than
    // starting another. False when another account operation (a check, a logout) is under way:
    // the popup has said so, and no login follows.
    bool login();

    // Whether a refused login opens the account dialog for the player to correct the account
    // (it does unless told otherwise). A run that nobody watches has no one to ask.
    void setRefusalOpensAccountDialog(bool opens) { refusalOpensAccountDialog_ = opens; }
    // What the popup told of the last login that did not succeed.
    QString failureText() const { return failureText_; }

    browser::BrowserView* web; // fills the window
    QPlainTextEdit* tb;        // hidden; receives the captured page text

signals:
    // The login in progress came to its end: the account is logged in, or the login was
    // refused or could not reach the site (the popup says which).
    void loginEnded(bool loggedIn);
    // The same end, telling also why a login did not succeed; raised just before loginEnded.
    void loginFinished(account::frmlog2::LoginEnd end);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Where the login under way stands: what it has sent, so what the next page must be.
    enum class Step { None, LoginPage, UserNameSent, PasswordSent };

    void web_DocumentComplete(bool topLevel);
    void conlogin();
    void conlogin2();
    // Fills field and presses the step's button, only in a form of the game's page that sends to
    // the game (game::gameOrigins); false when the page has no such button.
    bool send(const QString& field, const QString& value, const QString& button);
    void badps();
    // The site answered a step with a page that is not the next one.
    void notAccepted();
    // The welcome page: the login is done unless the site let the session go at once.
    void welcomed(const QString& page);
    void logindone();
    void refuse(const QString& message);
    void fail(const QString& message);
    // The form of a step would have sent its field to another site: nothing was sent.
    void sentElsewhere(const QString& message);
    void end(LoginEnd how);

    game::PageDriver driver_;
    Step step_ = Step::None;
    bool refusalOpensAccountDialog_ = true;
    QString failureText_;
};

} // namespace account

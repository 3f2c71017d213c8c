#pragma once

#include "game/PageDriver.h"

#include <QWidget>
#include <optional>

class QPlainTextEdit;

namespace browser {
class BrowserView;
}

namespace account {

// The account check window: tells whether the game account is logged in, and logs it out. It
// is never meant to be seen; for the check it stands far beyond the desktop's right edge.
class frmcheckacc : public QWidget {
    Q_OBJECT
public:
    explicit frmcheckacc(QWidget* parent = nullptr);

    enum class CheckResult {
        Answered,   // the site told whether the account is logged in
        SiteFailed, // the site could not be asked; the login state stays as it was
        UnderWay,   // another account operation was under way: the popup said so, nothing asked
        Abandoned,  // the program is ending: the caller must stop at once
    };

    // What tells the check that a logged-in session is AccountUser's.
    enum class AccountProof {
        AnyGreeting, // the player only asks whether the account is logged in: a greeting counts
                     // unless it names another account
        GreetedName, // work for AccountUser follows (a login asked for, the unattended run):
                     // only a greeting that names AccountUser counts
    };

    // Loads the login page and reports in the popup and through the main bar's inside/outside
    // whether the account is logged in. When the page cannot be had, the popup says why. A
    // session that proof does not show to be AccountUser's is logged out and reported as logged
    // out, so that the caller logs in as AccountUser: the program never works on an account the
    // player did not ask for.
    CheckResult checkaccount(AccountProof proof);
    // What the popup said of the last check that failed, with the hosts its page was kept from:
    // the page may have needed one the player can allow.
    QString failureText() const;
    // Loads the logout page; once the site has answered, the account counts as logged out.
    void logout();

private:
    void WebBrowser1_DocumentComplete(bool topLevel, const QString& address);
    // Why a logged-in session cannot be taken for AccountUser's.
    enum class Doubt { None, AnotherAccount, NoNameToRead };
    static Doubt doubtAboutSession(const std::optional<QString>& greeted, AccountProof proof);
    CheckResult logOutDoubtedSession(Doubt doubt);
    // Loads the logout page and, once the site has answered, records the account logged out.
    CheckResult endSession();

    browser::BrowserView* WebBrowser1; // loads the login and logout pages
    QPlainTextEdit* tb;                // hidden: the captured page text
    game::PageDriver driver_;
};

} // namespace account

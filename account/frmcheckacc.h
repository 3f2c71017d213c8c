#pragma once

#include "account/PageDriver.h"

#include <QWidget>

class QPlainTextEdit;

namespace platform { class BrowserView; }

namespace account {

// The account check window: tells whether the game account is logged in, and logs it out. It
// is never meant to be seen; for the check it stands far beyond the desktop's right edge.
class frmcheckacc : public QWidget {
    Q_OBJECT
public:
    explicit frmcheckacc(QWidget* parent = nullptr);

    // Loads the login page and reports in the popup and through the main bar's inside/outside
    // whether the account is logged in. Returns false when the wait for the page was given up
    // (the program is ending): the caller must then stop at once.
    bool checkaccount();
    // Loads the logout page; the account then counts as logged out.
    void logout();

private:
    void WebBrowser1_DocumentComplete(bool topLevel, const QString& address);

    platform::BrowserView* WebBrowser1; // loads the login and logout pages
    QPlainTextEdit* tb; // hidden: the captured page text
    PageDriver driver_;
};

} // namespace account

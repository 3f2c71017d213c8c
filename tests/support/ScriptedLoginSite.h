#pragma once

#include "tests/support/ScriptedView.h"

#include <QString>
#include <QStringList>

namespace testsupport {

// A scripted stand-in for the game's two login pages, played in scripted views: the login page
// takes the user name, the next page the password, and the site answers as the game does, or
// sends the player where a test tells it to.
class ScriptedLoginSite {
public:
    QString base = QStringLiteral("http://game.test");
    QString refusal = QStringLiteral("Sorry, but we could not find that account.");
    QString welcome = QStringLiteral("Welcome to Pet Central");
    QString user = QStringLiteral("demo");
    QString password = QStringLiteral("demo");
    // Where the site sends the browser after a known user name and after a right password.
    QString afterUserName = QStringLiteral("/hi.phtml");
    QString afterRightPassword = QStringLiteral("/petcentral.phtml");
    // What reached the site, in order: "username <name>", "password right" / "password wrong".
    QStringList posts;

    // Serves the login pages, and every other page as other serves it.
    void serveIn(ScriptedView& view, std::function<QString(const QString&)> other = {})
    {
        view.setPageSource([this, other](const QString& address) {
            const QString login = page(address);
            return login.isNull() && other ? other(address) : login;
        });
        view.setClickHandler(
            [this, &view](const browser::DomElement& button) { submit(view, button); });
    }

    int passwordPosts() const
    {
        return int(posts.count(QStringLiteral("password right"))
                   + posts.count(QStringLiteral("password wrong")));
    }

    static QString html(const QString& body)
    {
        return QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>");
    }
    static QString loginForm()
    {
        return QStringLiteral("<form><input type=text name=username>"
                              "<input type=submit value='Log In to Neopets!'></form>");
    }
    static QString passwordForm()
    {
        return QStringLiteral("<form><input type=password name=password>"
                              "<input type=submit value=Submit></form>");
    }

    // The login pages' markup; a null string for any other address.
    QString page(const QString& address) const
    {
        if (address == base + "/loginpage.phtml")
            return html(loginForm());
        if (address == base + "/hi.phtml")
            return html(userKnown_ ? passwordForm() : refusal);
        if (address == base + "/petcentral.phtml")
            return html(welcome);
        if (address == base + "/badpassword.phtml")
            return html(QStringLiteral("That password is not right."));
        return QString();
    }

private:
    static QString field(const ScriptedView& view, const QString& name)
    {
        int count = 0;
        view.elementCount(&count);
        for (int i = 0; i < count; ++i)
            if (view.Item(i)->name == name)
                return view.Item(i)->value;
        return {};
    }

    void submit(ScriptedView& view, const browser::DomElement& button)
    {
        if (button.value == "Log In to Neopets!") {
            posts.append("username " + field(view, "username"));
            userKnown_ = field(view, "username") == user;
            view.Navigate(base + (userKnown_ ? afterUserName : QStringLiteral("/hi.phtml")));
        } else if (button.value == "Submit") {
            const bool right = field(view, "password") == password;
            posts.append(right ? "password right" : "password wrong");
            view.Navigate(base
                          + (right ? afterRightPassword : QStringLiteral("/badpassword.phtml")));
        }
    }

    bool userKnown_ = false;
};

} // namespace testsupport

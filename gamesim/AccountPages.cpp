// Logging in (two steps: user name, then password), the welcome page and logging out.

#include "gamesim/Html.h"
#include "gamesim/Pages.h"

namespace gamesim {
namespace {

Reply unknownUser()
{
    return Reply::page("Log In",
                       "<p>Sorry, but we could not find that user. Please check the name and "
                       "<a href=\"/loginpage.phtml\">try again</a>.</p>\n");
}

std::string greetingOf(Greeting form, const std::string& user)
{
    const std::string name = escapeHtml(user);
    switch (form) {
    case Greeting::Bold: break;
    case Greeting::Plain: return "Hi " + name + "! You are already logged in.";
    case Greeting::Comma: return "Hi, " + name + ".";
    case Greeting::Linked: return "Hi <a href=\"/petcentral.phtml\">" + name + "</a>!";
    case Greeting::Spread: return "Hi\n   <b>\n      " + name + "  \n   </b>\n!";
    case Greeting::Nameless: return "Hi " + pictureTag(kBannerPicture, 60, 12, "") + "!";
    }
    return "Hi <b>" + name + "</b>!";
}

// The first step. While logged in it greets the player and still offers the form, so that
// another account can log in over the current one.
Reply loginPage(PageRequest& request)
{
    std::string content;
    if (request.account) {
        content = "<p>" + greetingOf(request.site.greeting, request.user)
                  + " Not you? Log in with another account below, or "
                    "<a href=\"/logout.phtml\">log out</a>.</p>\n";
    } else {
        content = "<p>Welcome to Neopets! Please log in.</p>\n";
    }
    content += postForm("/hi.phtml", "<p>Username: " + textField("username", 20) + "</p>\n",
                        "Log In to Neopets!");
    return Reply::page("Log In", content);
}

// The second step: asks the password of a user the site knows.
Reply passwordPage(PageRequest& request)
{
    const auto user = request.field("username");
    if (!user)
        return Reply::refused("Please enter your username.");
    if (!request.site.account(*user))
        return unknownUser();
    return Reply::page(
        "Log In",
        "<p>Welcome back, <b>" + escapeHtml(*user) + "</b>. Please enter your password.</p>\n"
            + postForm(
                request.site.passwordFormAction.empty() ? "/login.phtml"
                                                        : request.site.passwordFormAction,
                hiddenField("username", *user)
                    + "<p>Password: <input type=\"password\" name=\"password\" size=\"20\"></p>\n",
                "Submit", request.site.passwordButtonAction));
}

Reply checkPassword(PageRequest& request)
{
    const auto user = request.field("username");
    const auto password = request.field("password");
    if (!request.isPost() || !user || !password)
        return Reply::refused("Please log in through the login page.");
    const Account* account = request.site.account(*user);
    if (!account)
        return unknownUser();
    if (*password != account->password)
        return Reply::redirect("/badpassword.phtml");
    // A fresh session for every login: whatever id the browser held before is worthless now.
    request.site.endSession(request.sessionId);
    Reply reply = Reply::redirect("/petcentral.phtml");
    reply.newSessionId = request.site.openSession(*user);
    return reply;
}

Reply badPassword(PageRequest&)
{
    return Reply::page("Incorrect Password",
                       "<p>The password you entered was incorrect.</p>\n"
                       "<p><a href=\"/loginpage.phtml\">Log in again</a></p>\n");
}

Reply petCentral(PageRequest& request)
{
    return Reply::page("Pet Central",
                       "<p>Welcome to Pet Central, <b>" + escapeHtml(request.user)
                           + "</b>! Your pets are happy to see you.</p>\n"
                             "<ul>\n<li><a href=\"/bank.phtml\">Bank</a></li>\n"
                             "<li><a href=\"/market.phtml?type=till\">Shop Till</a></li>\n"
                             "<li><a href=\"/market.phtml?type=wizard\">Shop Wizard</a></li>\n"
                             "<li><a href=\"/donations.phtml\">Money Tree</a></li>\n</ul>\n");
}

Reply logout(PageRequest& request)
{
    request.site.endSession(request.sessionId);
    Reply reply =
        Reply::page("Logged Out", "<p>You are now logged out.</p>\n"
                                  "<p><a href=\"/loginpage.phtml\">Log in again</a></p>\n");
    reply.newSessionId = std::string();
    return reply;
}

} // namespace

void addAccountPages(Routes& routes)
{
    routes["/loginpage.phtml"] = {loginPage, false};
    routes["/hi.phtml"] = {passwordPage, false};
    routes["/login.phtml"] = {checkPassword, false};
    routes["/badpassword.phtml"] = {badPassword, false};
    routes["/petcentral.phtml"] = {petCentral, true};
    routes["/logout.phtml"] = {logout, false};
}

} // namespace gamesim

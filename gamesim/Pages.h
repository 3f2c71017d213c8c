#pragma once

// The page handlers' side of the site: what a handler gets of a request, what it answers, and
// the table of pages. Handlers run under the site's lock, one at a time.

#include "gamesim/SiteState.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace gamesim {

using FormFields = std::multimap<std::string, std::string>;

// The notice every page that needs a login shows to a browser that is not logged in.
inline constexpr std::string_view kNotLoggedInNotice =
    "Oops! You cannot view this page because you are not logged in, or perhaps you have not "
    "created an account yet!";

// One request as a page handler sees it.
struct PageRequest {
    std::string method;
    std::string path;
    const FormFields& fields; // query fields and, for a post, the fields of its body
    SiteState& site;
    std::string sessionId; // as the browser sent it, empty when it sent none
    std::string user;      // empty when logged out
    Account* account;      // the user's account, nullptr when logged out

    bool isPost() const { return method == "POST"; }
    // The first value sent for `name`.
    std::optional<std::string> field(const std::string& name) const;
};

// What a handler answers: a page, or a redirect to another path of the site.
struct Reply {
    int status = 200;
    std::string html;
    std::string redirectTo;
    // A session to hand the browser in a cookie; an empty id takes the browser's cookie away.
    std::optional<std::string> newSessionId;

    static Reply page(std::string_view title, std::string_view content, int status = 200);
    static Reply redirect(std::string path);
    static Reply notLoggedIn();
    static Reply notFound();
    // A request the page cannot make sense of (a field missing or not the kind it should be).
    static Reply refused(std::string_view why);
};

using PageHandler = std::function<Reply(PageRequest&)>;

struct Route {
    PageHandler handler;
    bool needsLogin = true;
};
using Routes = std::map<std::string, Route, std::less<>>; // by path, without the query

void addAccountPages(Routes& routes);
void addChorePages(Routes& routes);
void addMarketPages(Routes& routes);
void addWorldPages(Routes& routes); // front page, donation tree, Neopia Central

// A whole number written only with the digits 0-9, at most `maxDigits` of them.
std::optional<std::int64_t> parseWholeNumber(std::string_view text, int maxDigits);

} // namespace gamesim

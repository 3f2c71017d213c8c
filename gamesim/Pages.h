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

// What a handler answers: a page, a picture, or a redirect to another path of the site.
struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "text/html; charset=utf-8";
    std::string redirectTo;
    // A session to hand the browser in a cookie; an empty id takes the browser's cookie away.
    std::optional<std::string> newSessionId;
    // Pages reflect the account's state at this moment and forbid caching; a refusal leaves
    // it to the browser, as most sites' refusals do.
    bool mayBeCached = false;
    int retryAfterSeconds = 0; // sent as Retry-After when above 0

    static Reply page(std::string_view title, std::string_view content, int status = 200);
    static Reply picture(std::string_view bytes);
    // `target` is a path of the site or a full address.
    static Reply redirect(std::string target);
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

// The site's pictures: everything under kPicturesFolder. Items of the donation tree have one
// each, whether or not the item is still there.
inline constexpr std::string_view kPicturesFolder = "/images/";
bool isPicturePath(std::string_view path);
std::string itemPicturePath(std::int64_t itemId);
// The picture at `path`, or the page-not-found answer.
Reply pictureAt(std::string_view path);

// A whole number written only with the digits 0-9, at most `maxDigits` of them.
std::optional<std::int64_t> parseWholeNumber(std::string_view text, int maxDigits);

} // namespace gamesim

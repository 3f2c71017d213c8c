#pragma once

// The local game site: our stand-in for the game's web server, served on loopback.
// Tests start one on a free port, drive it through the program's browser views and read
// back what reached it from the request log.

#include "gamesim/Greeting.h"
#include "gamesim/HostileScripts.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gamesim {

// One request as it reached the site.
struct LoggedRequest {
    std::string method; // "GET" or "POST"
    std::string target; // path with query, as sent
    // Decoded form fields, the query fields of a GET form too; a non-empty "password" reads
    // "********".
    std::multimap<std::string, std::string> form;
    std::string account; // the logged-in account, empty when logged out
    std::chrono::system_clock::time_point time;
    bool picture = false; // a picture that a page shows, rather than a page
};

// A fault that a test switches on for one path (the path without its query), or for every
// path without a fault of its own (path "*").
struct Fault {
    enum class Kind {
        Delay,           // answer normally after delayMs
        NeverAnswer,     // hold the connection open until the fault is cleared or the site stops
        Http500,         // answer "500 Internal Server Error" with a small error page
        ConnectionReset, // close the connection without an answer
        Frames,          // answer a frameset page whose frames load the normal page
        LoggedOut,       // answer the not-logged-in notice whatever the session
        Forbidden,       // answer "403 Forbidden" with a small page
        TooManyRequests, // answer "429 Too Many Requests", with Retry-After if retryAfterSeconds
        Unavailable,     // answer "503 Service Unavailable", with Retry-After if retryAfterSeconds
        NeverYields,     // answer normally, plus a script that keeps the renderer busy for ever
                         // once the page has loaded
        RedirectLoop,    // answer a page that loads itself again at once, for ever
        Maintenance,     // answer a "down for maintenance" page (200) without any form
        Redirect,        // answer "303 See Other" to target, without acting on the request
    };
    Kind kind = Kind::Delay;
    int delayMs = 0;
    int retryAfterSeconds = 0; // TooManyRequests, Unavailable: 0 sends no Retry-After
    std::string target = {};   // Redirect: a path of the site or a full address
    // Forbidden, TooManyRequests, Unavailable: forbid caching the refusal (by default it
    // carries no Cache-Control, so a browser may keep it).
    bool noStore = false;
};

class ThirdPartyHost;

class GameSite {
public:
    // Where the password page's form sends the password.
    enum class PasswordForm {
        Own,                  // to the site's own /login.phtml
        PostsElsewhere,       // the form's action is the third-party host's
        ButtonPostsElsewhere, // the form's action is the site's, its button's formaction not
    };

    GameSite();
    ~GameSite();
    GameSite(const GameSite&) = delete;
    GameSite& operator=(const GameSite&) = delete;

    // Starts serving on 127.0.0.1; port 0 picks a free port. Returns false when it cannot bind.
    bool start(int port = 0);
    void stop();
    int port() const;
    std::string baseUrl() const; // "http://127.0.0.1:<port>", no trailing slash
    // The host the pages reached at baseUrl() take their pictures from: loopback's other name,
    // "localhost" (see the README). A browser kept to the game's hosts must be allowed it.
    static std::string pictureHost() { return "localhost"; }

    // Accounts. "demo"/"demo" is always there.
    void addAccount(const std::string& user, const std::string& password);
    // Loads "user password" lines (blank lines and lines starting with '#' are skipped).
    bool loadAccounts(const std::string& path);

    // Starts a new game day: every once-a-day chore can be done again.
    void advanceDay();
    // Per-account state that tests set up.
    void setBankBalance(const std::string& user, std::int64_t neopoints);
    void setTill(const std::string& user, std::int64_t neopoints);
    // What the account holds now; 0 for an account the site does not know.
    std::int64_t bankBalance(const std::string& user) const;
    std::int64_t till(const std::string& user) const;
    std::int64_t neopointsOnHand(const std::string& user) const;
    // Whether any browser is logged in as the account.
    bool isLoggedIn(const std::string& user) const;
    // Items on the donation tree (shared by all accounts).
    void setDonationItems(const std::vector<std::string>& items);
    std::size_t donationItemCount() const;
    // How many wizard searches for an item come back without a shop at or under the price
    // before one does (listings come and go).
    void setWizardMissesBeforeOffer(int misses);
    // Ends every session of the account, as a time-out on the real site would.
    void expireSessions(const std::string& user);
    // Every browser logged in as `from` is from now on logged in as `to`, as when another
    // account takes over the browser's session. False, and nothing moved, unless both accounts
    // exist.
    bool moveSessions(const std::string& from, const std::string& to);

    // How the login page greets a logged-in player from now on (Greeting::Bold at start).
    void setGreeting(Greeting greeting);

    // Delays the answer to every picture request (0: none). A fault on a picture's path
    // applies on top of it.
    void setPictureDelay(int ms);

    // The third-party host (see ThirdPartyHost.h), started with the site's first use of it.
    ThirdPartyHost& thirdParty();
    // Every page pulls the third-party host's script, frame and picture (off by default).
    void setThirdPartyContent(bool pulled);
    void setPasswordForm(PasswordForm form);
    // The pages at path (every page for "*") carry hostile's script (see HostileScripts.h);
    // retarget is where a retargeting script sends forms. Hostile::None switches it off.
    void setHostile(Hostile hostile, const std::string& path = "*",
                    const std::string& retarget = {});

    void setFault(const std::string& path, Fault fault);
    void clearFault(const std::string& path);
    void clearFaults();

    // The pages requested, in order of arrival; picture requests are left out.
    std::vector<LoggedRequest> requestLog() const;
    // Pages and pictures, in order of arrival.
    std::vector<LoggedRequest> fullRequestLog() const;
    void clearRequestLog();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace gamesim

#pragma once

// Everything the site remembers: accounts with their money and once-a-day chores, sessions,
// the donation tree and the shop wizard's listings. Not locked itself: the site holds its one
// lock while any of this is read or changed.

#include "gamesim/Greeting.h"

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace gamesim {

struct Wheel {
    enum class Stage { Ready, PrizeWaiting, Collected };
    Stage stage = Stage::Ready;
    std::string prize; // what the last spin won, shown until it is collected
};

struct Account {
    std::string password;
    std::int64_t bankBalance = 10'000;
    std::int64_t till = 0;
    std::int64_t onHand = 1'000;

    // Once-a-day chores, all cleared when a new day starts.
    bool interestCollected = false;
    Wheel mediocrity;
    Wheel excitement;
    bool omeletteTaken = false;
    bool springsVisited = false;
    bool shrineVisited = false;
    bool fruitMachinePlayed = false;

    // The bank pays 1% of the balance a day, in whole Neopoints.
    std::int64_t dailyInterest() const { return bankBalance > 0 ? bankBalance / 100 : 0; }
    void startNewDay();
};

struct DonationItem {
    std::int64_t id = 0;
    std::string name;
};

struct SiteState {
    SiteState();

    std::map<std::string, Account> accounts;
    std::map<std::string, std::string> sessions; // session id -> user

    std::vector<DonationItem> donationTree;
    std::int64_t nextDonationId = 1;

    int wizardMissesBeforeOffer = 0;
    std::map<std::string, int> wizardSearches; // searches made so far, per item as typed

    std::mt19937 luck; // picks wheel prizes

    Greeting greeting = Greeting::Bold; // how the login page greets a logged-in player
    // Where the password page sends the password, when not to the site's own /login.phtml: the
    // form's action, or its button's formaction (a full address; empty for none).
    std::string passwordFormAction;
    std::string passwordButtonAction;

    // nullptr when there is no such account.
    Account* account(const std::string& user);
    // Opens a session for `user` and returns its id, a fresh random token.
    std::string openSession(const std::string& user);
    void endSession(const std::string& id);
    void endSessionsOf(const std::string& user);
    void moveSessions(const std::string& from, const std::string& to);
    // The user of a session, empty when the id is unknown.
    std::string userOf(const std::string& sessionId) const;
    void setDonationItems(const std::vector<std::string>& names);
};

// A hard-to-guess token: 128 random bits as 32 hex digits.
std::string randomToken();

} // namespace gamesim

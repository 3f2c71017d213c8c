#include "gamesim/SiteState.h"

#include <array>
#include <cstdio>

namespace gamesim {

void Account::startNewDay()
{
    interestCollected = false;
    mediocrity = {};
    excitement = {};
    omeletteTaken = false;
    springsVisited = false;
    shrineVisited = false;
    fruitMachinePlayed = false;
}

SiteState::SiteState()
    : luck(std::random_device{}())
{
    accounts["demo"].password = "demo";
    setDonationItems({"Rotten Omelette", "Old Boot", "Torn Shirt"});
}

Account* SiteState::account(const std::string& user)
{
    const auto found = accounts.find(user);
    return found == accounts.end() ? nullptr : &found->second;
}

std::string SiteState::openSession(const std::string& user)
{
    std::string id = randomToken();
    sessions[id] = user;
    return id;
}

void SiteState::endSession(const std::string& id) { sessions.erase(id); }

void SiteState::endSessionsOf(const std::string& user)
{
    std::erase_if(sessions, [&](const auto& session) { return session.second == user; });
}

void SiteState::moveSessions(const std::string& from, const std::string& to)
{
    for (auto& [id, user] : sessions) {
        if (user == from)
            user = to;
    }
}

std::string SiteState::userOf(const std::string& sessionId) const
{
    const auto found = sessions.find(sessionId);
    return found == sessions.end() ? std::string() : found->second;
}

void SiteState::setDonationItems(const std::vector<std::string>& names)
{
    donationTree.clear();
    for (const std::string& name : names)
        donationTree.push_back({nextDonationId++, name});
}

std::string randomToken()
{
    std::random_device device;
    std::string token;
    for (int i = 0; i < 4; ++i) {
        std::array<char, 9> hex{};
        std::snprintf(hex.data(), hex.size(), "%08x", static_cast<unsigned>(device()));
        token += hex.data();
    }
    return token;
}

} // namespace gamesim

#pragma once

// Helpers of the tests that run the tools on the real browser engine against the local game
// site: start a tool as the player does, and read what reached the site.

#include "ToolWindows.h"

#include "gamesim/GameSite.h"

#include <string>
#include <vector>

namespace testsupport {

// What reached the site for one target (as sent, query included), in order.
inline std::vector<gamesim::LoggedRequest>
requestsFor(const gamesim::GameSite& site, const std::string& method, const std::string& target)
{
    std::vector<gamesim::LoggedRequest> found;
    for (const auto& request : site.requestLog()) {
        if (request.method == method && request.target == target)
            found.push_back(request);
    }
    return found;
}

} // namespace testsupport

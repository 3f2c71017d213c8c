#pragma once

// Another site on loopback, as the game's pages meet them: advertisements, trackers and the
// like. It serves on 127.0.0.2, a loopback address of its own, so that it is another host than
// the game's whatever name the game is reached by. It answers a script, a frame and a picture
// that the game's pages pull in while switched on (GameSite::setThirdPartyContent), and takes
// whatever form is sent to it, as a login form that posts elsewhere would. Besides its web
// server it listens on one more port, for UDP and for raw TCP alike, and counts what arrives
// there: the datagrams and connections of what a page might open beside its requests
// (WebTransport's QUIC, WebRTC's STUN and its relay over TCP).

#include "gamesim/GameSite.h"

#include <memory>
#include <string>
#include <vector>

namespace gamesim {

class ThirdPartyHost {
public:
    ThirdPartyHost();
    ~ThirdPartyHost();
    ThirdPartyHost(const ThirdPartyHost&) = delete;
    ThirdPartyHost& operator=(const ThirdPartyHost&) = delete;

    // Starts serving on a free port; false when it cannot bind.
    bool start();
    void stop();
    // "http://127.0.0.2:<port>", empty while stopped.
    std::string baseUrl() const;

    // The markup a game page carries to pull the host's script, frame and picture.
    std::string pulledContent() const;
    // Delays the answer to the picture (0: none).
    void setPictureDelay(int ms);

    // The port of the raw listener (UDP and TCP); 0 while stopped.
    int doorPort() const;
    // Datagrams and connections that reached the raw listener since the last clearRequestLog.
    int doorArrivals() const;

    // Every request that reached the host, in order of arrival (form fields as GameSite logs
    // them: a password never in clear). A WebSocket's opening is one of them.
    std::vector<LoggedRequest> requestLog() const;
    void clearRequestLog();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace gamesim

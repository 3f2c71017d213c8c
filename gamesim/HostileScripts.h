#pragma once

// Scripts an attacker puts on the game's own pages (an injected advertisement, a cross-site
// scripting hole), each trying a way out of the browser's request policy to the third-party host.

#include <string>

namespace gamesim {

enum class Hostile {
    None,
    Workers,          // a service worker and a shared worker that report over WebSocket
    WebTransport,     // a WebTransport session (QUIC over UDP)
    WebRtc,           // peer connections to a STUN server and a TURN relay over TCP, from frames
    Hints,            // links and speculation rules that ask the engine to connect or fetch ahead
    RetargetOnSubmit, // a submit listener that sends the form to the retarget address
    RetargetOnClick,  // a click listener that sets the pressed button's formaction to it
    GetForm,          // every form sends with GET
    GetOnSubmit,      // a submit listener that turns the form into a GET
    GoesBlank,        // the page sends itself to about:blank at once
    ConsoleEscapes,   // the page logs terminal escapes and its password field to its console
};

// The markup that carries hostile's script; other is the third-party host's base address
// ("http://127.0.0.2:<port>"), doorPort the port of its raw listener (see ThirdPartyHost),
// retarget the address a retargeting script sends forms to.
std::string hostileMarkup(Hostile hostile, const std::string& other, int doorPort,
                          const std::string& retarget);

// The script of the site's own worker at path ("/hostile/sw.js", "/hostile/shared.js");
// empty for any other path.
std::string hostileWorkerScript(const std::string& path, const std::string& other);

} // namespace gamesim

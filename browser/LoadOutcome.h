#pragma once

namespace browser {

// How the load of the top-level document now shown ended.
enum class LoadOutcome {
    Loaded,        // the site answered with a page (status below 400)
    Refused,       // the site refused the page (a status from 400 to 499 other than 429)
    Throttled,     // the site asked to be asked less often (429 Too Many Requests)
    Unavailable,   // the whole site is down for now (503 Service Unavailable)
    ServerError,   // the site failed to make this page (a status of 500 or more but 503)
    Unreachable,   // no answer: the connection was refused or reset, the name was not found
    TimedOut,      // no load finished within the page time limit (see PageTimeLimit.h)
    NotTheGame,    // the page, or a redirect on its way, went to a host the views may not reach,
                   // or is no document of the network (about:blank, data:, blob:)
    FormElsewhere, // a press for a form that may only send to the game was withheld (see
                   // clickInFormTo): the form would have sent it elsewhere, or not posted it
};

// What an answer of the site's with this HTTP status is: a page, a refusal, a request to slow
// down, or trouble at the server. Any of them brings a page of the site's, read for the
// logged-out notice it may carry.
LoadOutcome outcomeOfStatus(int status);

} // namespace browser

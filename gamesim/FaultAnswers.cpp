#include "gamesim/FaultAnswers.h"

#include "gamesim/Html.h"

namespace gamesim {
namespace {

// Starts after the load event, so that the page is complete and shown before its renderer
// stops answering: what a page with a runaway script looks like to a browser.
constexpr std::string_view kEndlessScript =
    "<script>addEventListener('load', () => setTimeout(() => { for (;;) {} }, 0));</script>\n";

// Loads the same address again as soon as the page is read, each load asking anew.
constexpr std::string_view kReloadScript = "<script>location.replace(location.href);</script>\n";

Reply refusal(const Fault& fault, int status, std::string_view title, std::string_view text,
              bool mayAskToWait)
{
    Reply reply = Reply::page(title, "<p>" + std::string(text) + "</p>\n", status);
    reply.mayBeCached = !fault.noStore;
    if (mayAskToWait)
        reply.retryAfterSeconds = fault.retryAfterSeconds;
    return reply;
}

} // namespace

std::optional<Reply> ownAnswerOf(const Fault& fault)
{
    switch (fault.kind) {
    case Fault::Kind::Http500:
        return Reply::page("Internal Server Error",
                           "<p>Something went wrong on our side. Please try again later.</p>\n",
                           500);
    case Fault::Kind::LoggedOut: return Reply::notLoggedIn();
    case Fault::Kind::Forbidden:
        return refusal(fault, 403, "Forbidden", "You do not have permission to view this page.",
                       false);
    case Fault::Kind::TooManyRequests:
        return refusal(fault, 429, "Too Many Requests",
                       "You are making too many requests. Please slow down.", true);
    case Fault::Kind::Unavailable:
        return refusal(fault, 503, "Service Unavailable",
                       "The site is busy right now. Please try again later.", true);
    case Fault::Kind::RedirectLoop:
        return Reply::page("Loading", std::string(kReloadScript) + "<p>Please wait...</p>\n");
    case Fault::Kind::Maintenance:
        return Reply::page("Maintenance",
                           "<p>The game is down for maintenance. Please come back later.</p>\n");
    case Fault::Kind::Redirect: return Reply::redirect(fault.target.empty() ? "/" : fault.target);
    case Fault::Kind::Delay:
    case Fault::Kind::NeverAnswer:
    case Fault::Kind::ConnectionReset:
    case Fault::Kind::Frames:
    case Fault::Kind::NeverYields: break;
    }
    return std::nullopt;
}

void makeNeverYield(Reply& reply)
{
    if (!reply.contentType.starts_with("text/html"))
        return;
    const std::size_t end = reply.body.rfind("</body>");
    reply.body.insert(end == std::string::npos ? reply.body.size() : end, kEndlessScript);
}

} // namespace gamesim

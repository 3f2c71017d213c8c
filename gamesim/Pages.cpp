#include "gamesim/Pages.h"

#include "gamesim/Html.h"

#include <charconv>

namespace gamesim {

std::optional<std::string> PageRequest::field(const std::string& name) const
{
    const auto found = fields.find(name);
    if (found == fields.end())
        return std::nullopt;
    return found->second;
}

Reply Reply::page(std::string_view title, std::string_view content, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = layoutPage(title, content);
    return reply;
}

Reply Reply::picture(std::string_view bytes)
{
    Reply reply;
    reply.body = bytes;
    reply.contentType = "image/gif";
    return reply;
}

Reply Reply::redirect(std::string target)
{
    Reply reply = page(
        "Moved",
        "<p>Please go on to <a href=\"" + escapeHtml(target) + "\">the next page</a>.</p>\n", 303);
    reply.redirectTo = std::move(target);
    return reply;
}

Reply Reply::notLoggedIn()
{
    return page("Not Logged In", "<p>" + std::string(kNotLoggedInNotice)
                                     + "</p>\n"
                                       "<p><a href=\"/loginpage.phtml\">Log in</a></p>\n");
}

Reply Reply::notFound()
{
    return page("Page Not Found", "<p>The page you asked for does not exist.</p>\n", 404);
}

Reply Reply::refused(std::string_view why)
{
    return page("Request Refused", "<p>" + escapeHtml(why) + "</p>\n", 400);
}

std::optional<std::int64_t> parseWholeNumber(std::string_view text, int maxDigits)
{
    if (text.empty() || text.size() > static_cast<std::size_t>(maxDigits))
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes a leading minus sign; a number here is digits only.
    if (error != std::errc() || end != text.data() + text.size() || text.front() == '-')
        return std::nullopt;
    return value;
}

} // namespace gamesim

#include "gamesim/Html.h"

namespace gamesim {

std::string escapeHtml(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string formatNp(std::int64_t amount)
{
    // Work on the magnitude as unsigned so that the most negative value has one too.
    const bool negative = amount < 0;
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(amount) : static_cast<std::uint64_t>(amount);
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

namespace {
thread_local std::string t_pictureHost;
thread_local std::string t_pulledContent;
} // namespace

std::string layoutPage(std::string_view title, std::string_view content)
{
    std::string page;
    page.reserve(content.size() + 600);
    page += "<!doctype html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Neopets - ";
    page += escapeHtml(title);
    page +=
        "</title>\n<style>\nbody { font-family: verdana, arial, sans-serif; font-size: 9pt; }\n"
        ".banner { background: #ffcc00; padding: 4px; }\n"
        ".footer { color: #808080; font-size: 7pt; margin-top: 20px; }\n</style>\n</head>\n<body>\n"
        "<div class=\"banner\"><a href=\"/\"><b>Neopets</b></a></div>\n<h1>";
    page += escapeHtml(title);
    page += "</h1>\n";
    page += content;
    page += "\n<div class=\"footer\">Local practice copy of the game site. ";
    page += pictureTag(kBannerPicture, 88, 31, "Neopets");
    page += t_pulledContent;
    page += "</div>\n</body>\n</html>\n";
    return page;
}

void pullIntoPages(std::string markup) { t_pulledContent = std::move(markup); }

void answerPicturesFrom(std::string pictureHost) { t_pictureHost = std::move(pictureHost); }

std::string pictureTag(std::string_view path, int width, int height, std::string_view alt)
{
    return "<img src=\"" + escapeHtml(t_pictureHost) + escapeHtml(path) + "\" width=\""
           + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" alt=\""
           + escapeHtml(alt) + "\">";
}

std::string pictureButton(std::string_view name, std::string_view path, std::string_view alt)
{
    return "<input type=\"image\" name=\"" + escapeHtml(name) + "\" src=\""
           + escapeHtml(t_pictureHost) + escapeHtml(path) + "\" alt=\"" + escapeHtml(alt) + "\">";
}

std::string postForm(std::string_view action, std::string_view fields, std::string_view button,
                     std::string_view buttonAction)
{
    std::string form = "<form action=\"";
    form += escapeHtml(action);
    form += "\" method=\"post\">\n";
    form += fields;
    form += "<input type=\"submit\" value=\"";
    form += escapeHtml(button);
    if (!buttonAction.empty()) {
        form += "\" formaction=\"";
        form += escapeHtml(buttonAction);
    }
    form += "\">\n</form>\n";
    return form;
}

std::string hiddenField(std::string_view name, std::string_view value)
{
    return "<input type=\"hidden\" name=\"" + escapeHtml(name) + "\" value=\"" + escapeHtml(value)
           + "\">\n";
}

std::string textField(std::string_view name, int size)
{
    return "<input type=\"text\" name=\"" + escapeHtml(name) + "\" size=\"" + std::to_string(size)
           + "\">";
}

} // namespace gamesim

#pragma once

// Markup helpers shared by every page of the site: escaping, Neopoint amounts, the one page
// layout and the few form pieces the pages are built from.

#include <cstdint>
#include <string>
#include <string_view>

namespace gamesim {

// Escapes the five characters that could break out of text or a quoted attribute. Every other
// byte passes through as sent, so odd input comes back exactly as it arrived.
std::string escapeHtml(std::string_view text);

// An amount as the game writes it: digits grouped in threes with commas ("1,234,567").
std::string formatNp(std::int64_t amount);

// A whole page of the site: the common head, banner and footer around `content`.
// `title` is plain text; `content` is markup. The banner picture stands in the footer, after
// every form and link of the content, so that it changes nothing a reader of the page counts on.
std::string layoutPage(std::string_view title, std::string_view content);
inline constexpr std::string_view kBannerPicture = "/images/banner.gif";
// The notice board's picture and its picture button.
inline constexpr std::string_view kBoardPicture = "/images/board.gif";
inline constexpr std::string_view kPinPicture = "/images/pin.gif";

// A picture of the site, drawn at the given size, from the picture host of the page being
// answered (see answerPicturesFrom).
std::string pictureTag(std::string_view path, int width, int height, std::string_view alt);
// A submit button drawn as that picture: pressing it sends name.x and name.y, the point pressed.
std::string pictureButton(std::string_view name, std::string_view path, std::string_view alt);
// The address ("http://host:port") that the pictures of the pages this thread answers from now on
// come from; empty for the page's own host.
void answerPicturesFrom(std::string pictureHost);

// Markup of another site that the pages this thread answers from now on carry in their footer
// (see ThirdPartyHost); empty for none.
void pullIntoPages(std::string markup);

// A form that posts to `action`: `fields` is the markup of its inputs, `button` the label of its
// submit button, `buttonAction` the button's own formaction (none when empty).
std::string postForm(std::string_view action, std::string_view fields, std::string_view button,
                     std::string_view buttonAction = {});
std::string hiddenField(std::string_view name, std::string_view value);
std::string textField(std::string_view name, int size);

} // namespace gamesim

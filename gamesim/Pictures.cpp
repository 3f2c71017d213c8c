// The site's own pictures: a banner on every page and one picture per donation tree item.
// Each is a real one-pixel GIF, so that a browser decodes it as it would the game's.

#include "gamesim/Html.h"
#include "gamesim/Pages.h"

#include <array>

namespace gamesim {
namespace {

constexpr std::string_view kItemPicturePrefix = "/images/items/";
constexpr std::string_view kPictureSuffix = ".gif";
constexpr int kItemIdDigits = 12;

// A one-pixel GIF in the colour red, green, blue.
constexpr std::array<char, 35> onePixelGif(unsigned char red, unsigned char green,
                                           unsigned char blue)
{
    // Header, a 1x1 screen with a two-colour table, the image, its LZW data (clear, pixel 0,
    // end) and the trailer.
    const unsigned char bytes[35] = {'G', 'I', 'F',   '8',  '9', 'a', 1, 0,    1,    0, 0x80, 0,
                                     0,   red, green, blue, 0,   0,   0, 0x2C, 0,    0, 0,    0,
                                     1,   0,   1,     0,    0,   2,   2, 0x44, 0x01, 0, 0x3B};
    std::array<char, 35> gif{};
    for (std::size_t i = 0; i < gif.size(); ++i)
        gif[i] = static_cast<char>(bytes[i]);
    return gif;
}

constexpr auto kBannerGif = onePixelGif(0xFF, 0xCC, 0x00);
constexpr auto kItemGif = onePixelGif(0x8B, 0x45, 0x13);

std::string_view bytesOf(const std::array<char, 35>& gif) { return {gif.data(), gif.size()}; }

} // namespace

bool isPicturePath(std::string_view path) { return path.starts_with(kPicturesFolder); }

std::string itemPicturePath(std::int64_t itemId)
{
    return std::string(kItemPicturePrefix) + std::to_string(itemId) + std::string(kPictureSuffix);
}

Reply pictureAt(std::string_view path)
{
    if (path == kBannerPicture || path == kBoardPicture || path == kPinPicture)
        return Reply::picture(bytesOf(kBannerGif));
    if (path.starts_with(kItemPicturePrefix) && path.ends_with(kPictureSuffix)) {
        path.remove_prefix(kItemPicturePrefix.size());
        path.remove_suffix(kPictureSuffix.size());
        if (parseWholeNumber(path, kItemIdDigits))
            return Reply::picture(bytesOf(kItemGif));
    }
    return Reply::notFound();
}

} // namespace gamesim

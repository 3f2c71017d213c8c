// The front page, the donation tree (the Money Tree) and Neopia Central.

#include "gamesim/Html.h"
#include "gamesim/Pages.h"

#include <algorithm>

namespace gamesim {
namespace {

constexpr int kDonationIdDigits = 12;

Reply frontPage(PageRequest&)
{
    return Reply::page("Welcome",
                       "<ul>\n<li><a href=\"/loginpage.phtml\">Log in</a></li>\n"
                       "<li><a href=\"/petcentral.phtml\">Pet Central</a></li>\n"
                       "<li><a href=\"/objects.phtml\">Neopia Central</a></li>\n</ul>\n");
}

// One take link per item, relative as on the game's own tree.
Reply donationTree(PageRequest& request)
{
    const auto& tree = request.site.donationTree;
    if (tree.empty())
        return Reply::page("Money Tree",
                           "<p>The Money Tree is bare right now. Come back soon!</p>\n");
    std::string content =
        "<p>Neopians have left these items on the tree. Take one!</p>\n<table>\n<tr>\n";
    for (const DonationItem& item : tree) {
        content += "<td><a href=\"takedonation_new.phtml?donation_id=" + std::to_string(item.id)
                   + "\">" + escapeHtml(item.name) + "</a></td>\n";
    }
    // The pictures in a row of their own, after every take link.
    content += "</tr>\n<tr>\n";
    for (const DonationItem& item : tree)
        content += "<td>" + pictureTag(itemPicturePath(item.id), 80, 80, item.name) + "</td>\n";
    content += "</tr>\n</table>\n";
    return Reply::page("Money Tree", content);
}

Reply takeDonation(PageRequest& request)
{
    const auto idText = request.field("donation_id");
    const auto id = idText ? parseWholeNumber(*idText, kDonationIdDigits) : std::nullopt;
    if (!id)
        return Reply::refused("That is not an item of the Money Tree.");
    auto& tree = request.site.donationTree;
    const auto item =
        std::find_if(tree.begin(), tree.end(), [&](const DonationItem& i) { return i.id == *id; });
    if (item == tree.end()) {
        return Reply::page("Money Tree",
                           "<p>Somebody else took that item before you could.</p>\n"
                           "<p><a href=\"/donations.phtml\">Back to the Money Tree</a></p>\n");
    }
    const std::string name = item->name;
    tree.erase(item);
    return Reply::page("Money Tree",
                       "<p>You took <b>" + escapeHtml(name)
                           + "</b> from the Money Tree.</p>\n"
                             "<p><a href=\"/donations.phtml\">Back to the Money Tree</a></p>\n");
}

Reply neopiaCentral(PageRequest&)
{
    return Reply::page("Neopia Central", "<p>The streets of Neopia Central are busy today. "
                                         "Something might happen at any moment.</p>\n");
}

// The notice board: a picture with its alt text, and a form whose button is a picture, as some
// of the game's buttons are. Pressing it posts back the point pressed (enter.x, enter.y).
Reply noticeBoard(PageRequest& request)
{
    if (request.isPost()) {
        const bool pressed = request.field("enter.x") && request.field("enter.y");
        return Reply::page("Notice Board", pressed ? "<p>Your notice is pinned to the board.</p>\n"
                                                   : "<p>Nothing was pinned.</p>\n");
    }
    return Reply::page("Notice Board",
                       "<p>" + pictureTag(kBoardPicture, 120, 90, "The Notice Board")
                           + "</p>\n<form action=\"/noticeboard.phtml\" method=\"post\">\n"
                           + hiddenField("notice", "hello")
                           + pictureButton("enter", kPinPicture, "Pin it!") + "\n</form>\n");
}

// A page that offers a file to save, as the game's pages offer wallpapers. A browser that saves
// nothing never asks for the file.
Reply downloadsPage(PageRequest&)
{
    return Reply::page("Downloads", "<p><a href=\"/downloads/wallpaper.zip\" download>A "
                                    "wallpaper for your desktop</a></p>\n");
}

Reply downloadedFile(PageRequest&)
{
    Reply reply;
    reply.body = "not really a zip file";
    reply.contentType = "application/zip";
    return reply;
}

} // namespace

void addWorldPages(Routes& routes)
{
    routes["/"] = {frontPage, false};
    routes["/donations.phtml"] = {donationTree, true};
    routes["/takedonation_new.phtml"] = {takeDonation, true};
    routes["/objects.phtml"] = {neopiaCentral, false};
    routes["/downloads.phtml"] = {downloadsPage, false};
    routes["/noticeboard.phtml"] = {noticeBoard, false};
    routes["/downloads/wallpaper.zip"] = {downloadedFile, false};
}

} // namespace gamesim

// The market: the shop wizard (search form and results) and the shop till.

#include "gamesim/Html.h"
#include "gamesim/Pages.h"

namespace gamesim {
namespace {

// Shop prices run up to 99,999 NP; the wizard reads a few digits more so that a typo gets a
// plain "nothing found" rather than a refusal.
constexpr int kPriceDigits = 9;
constexpr int kAmountDigits = 12;

Reply wizardForm()
{
    return Reply::page("Shop Wizard",
                       "<p>What are you looking for? I will search the shops for you.</p>\n"
                           + postForm("/market.phtml",
                                      hiddenField("type", "process_wizard")
                                          + "<p>Item: " + textField("shopwizard", 40) + "</p>\n"
                                          + "<p>Maximum price: " + textField("max_price", 6)
                                          + "</p>\n",
                                      "search shops"));
}

Reply wizardNothingFound(std::string_view item)
{
    return Reply::page("Shop Wizard",
                       "<p>I did not find <b>" + escapeHtml(item)
                           + "</b> in any shop at that price. "
                             "Please try again, and I will search elsewhere!</p>\n"
                             "<p><a href=\"/market.phtml?type=wizard\">New search</a></p>\n");
}

// Listings come and go: an item turns up only after the set number of fruitless searches.
// The shops that have it then ask the player's maximum price, or a little under it.
Reply wizardSearch(PageRequest& request)
{
    const auto item = request.field("shopwizard");
    const auto priceText = request.field("max_price");
    if (!item || !priceText)
        return Reply::refused("Please search through the shop wizard's form.");
    const auto maxPrice = parseWholeNumber(*priceText, kPriceDigits);
    if (item->empty() || !maxPrice || *maxPrice < 1)
        return wizardNothingFound(*item);
    SiteState& site = request.site;
    if (++site.wizardSearches[*item] <= site.wizardMissesBeforeOffer)
        return wizardNothingFound(*item);

    const std::string name = escapeHtml(*item);
    std::string rows;
    const std::pair<const char*, std::int64_t> shops[] = {
        {"bargain_bin", *maxPrice - *maxPrice / 10},
        {"sparkle_shop", *maxPrice},
    };
    for (const auto& [owner, price] : shops) {
        rows += "<tr><td>" + std::string(owner) + "</td><td>" + name + "</td><td>3</td><td>"
                + formatNp(price) + " NP</td></tr>\n";
    }
    return Reply::page("Shop Wizard",
                       "<p>I found <b>" + name
                           + "</b> in these shops:</p>\n"
                             "<table border=\"1\">\n<tr><td><b>Shop "
                             "Owner</b></td><td><b>Item</b></td><td><b>Stock</b></td>"
                             "<td><b>Price</b></td></tr>\n"
                           + rows + "</table>\n");
}

Reply tillPage(const Account& account)
{
    std::string content =
        "<p>You currently have <b>" + formatNp(account.till) + " NP</b> in your till.</p>\n";
    if (account.till > 0) {
        content += postForm("/process_market.phtml",
                            hiddenField("type", "withdraw")
                                + "<p>Amount: " + textField("amount", 10) + "</p>\n",
                            "Withdraw");
    }
    return Reply::page("Shop Till", content);
}

Reply marketPage(PageRequest& request)
{
    const auto type = request.field("type");
    if (request.isPost()) {
        if (type == "process_wizard")
            return wizardSearch(request);
        return Reply::refused("The market does not know what you want to do.");
    }
    if (type == "wizard")
        return wizardForm();
    if (type == "till")
        return tillPage(*request.account);
    return Reply::page("Market",
                       "<ul>\n<li><a href=\"/market.phtml?type=wizard\">Shop Wizard</a></li>\n"
                       "<li><a href=\"/market.phtml?type=till\">Shop Till</a></li>\n</ul>\n");
}

Reply withdrawFromTill(PageRequest& request)
{
    if (!request.isPost() || request.field("type") != "withdraw")
        return Reply::refused("Please use the form on your till page.");
    const auto amountText = request.field("amount");
    const auto amount = amountText ? parseWholeNumber(*amountText, kAmountDigits) : std::nullopt;
    if (!amount)
        return Reply::refused("That is not an amount of Neopoints.");
    Account& account = *request.account;
    if (*amount < 1 || *amount > account.till) {
        return Reply::page("Shop Till",
                           "<p>You cannot withdraw that much.</p>\n"
                           "<p><a href=\"/market.phtml?type=till\">Back to your till</a></p>\n");
    }
    account.till -= *amount;
    account.onHand += *amount;
    return Reply::page("Shop Till",
                       "<p>You withdrew <b>" + formatNp(*amount)
                           + " NP</b> from your till.</p>\n"
                             "<p><a href=\"/market.phtml?type=till\">Back to your till</a></p>\n");
}

} // namespace

void addMarketPages(Routes& routes)
{
    routes["/market.phtml"] = {marketPage, true};
    routes["/process_market.phtml"] = {withdrawFromTill, true};
}

} // namespace gamesim

// The once-a-day chores: bank interest, the two wheels, and the four places that can be
// visited once a day (Giant Omelette, Healing Springs, Coltzan's Shrine, Fruit Machine).
// Each page shows its button on a get and does its chore when the button's form posts back.

#include "gamesim/Html.h"
#include "gamesim/Pages.h"

#include <array>
#include <vector>

namespace gamesim {
namespace {

Reply bankPage(PageRequest& request)
{
    Account& account = *request.account;
    std::string content;
    if (request.isPost()) {
        if (request.field("type") != "interest")
            return Reply::refused("The bank does not know what you want to do.");
        const std::int64_t interest = account.dailyInterest();
        if (account.interestCollected || interest == 0) {
            content += "<p>There is no interest for you to collect right now.</p>\n";
        } else {
            account.bankBalance += interest;
            account.interestCollected = true;
            content += "<p>You collected <b>" + formatNp(interest) + " NP</b> of interest.</p>\n";
        }
    }
    content += "<p>Current balance: <b>" + formatNp(account.bankBalance) + " NP</b></p>\n";
    const std::int64_t interest = account.dailyInterest();
    if (account.interestCollected)
        content += "<p>You have already collected your interest today.</p>\n";
    else if (interest == 0)
        content += "<p>Your balance is too small to earn interest.</p>\n";
    else
        content += postForm("/bank.phtml", hiddenField("type", "interest"),
                            "Collect " + formatNp(interest) + " NP of Interest!");
    return Reply::page("Bank", content);
}

struct WheelPage {
    const char* path;
    const char* title;
    const char* spinButton;
    Wheel Account::* wheel;
    std::vector<const char*> prizes;
};

// What a prize paid in NP ("1,000 NP") adds to the NP on hand; nothing for an item.
std::int64_t prizeNeopoints(const std::string& prize)
{
    const std::string suffix = " NP";
    if (prize.size() <= suffix.size()
        || prize.compare(prize.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    std::int64_t amount = 0;
    for (char digit : prize.substr(0, prize.size() - suffix.size())) {
        if (digit >= '0' && digit <= '9')
            amount = amount * 10 + (digit - '0');
    }
    return amount;
}

// Spinning shows the prize with its "Collect your Prize" button; collecting shows the prize
// once more, framed the way the game shows prizes, and ends the wheel for the day.
Reply wheelPage(PageRequest& request, const WheelPage& page)
{
    Wheel& wheel = (*request.account).*page.wheel;
    std::string news;
    if (request.isPost()) {
        const auto action = request.field("type");
        if (action == "spin" && wheel.stage == Wheel::Stage::Ready) {
            std::uniform_int_distribution<std::size_t> pick(0, page.prizes.size() - 1);
            wheel.prize = page.prizes[pick(request.site.luck)];
            wheel.stage = Wheel::Stage::PrizeWaiting;
            news = "<p>The wheel slows down and stops!</p>\n";
        } else if (action == "collect" && wheel.stage == Wheel::Stage::PrizeWaiting) {
            wheel.stage = Wheel::Stage::Collected;
            request.account->onHand += prizeNeopoints(wheel.prize);
            news = "<center><img src=\"data:image/gif;base64,R0lGODlhAQABAAAAACw=\" width=150 "
                   "height=150 border=1>"
                   "<p><b>"
                   + escapeHtml(wheel.prize) + "</b></center>\n";
        } else if (action != "spin" && action != "collect") {
            return Reply::refused("The wheel does not know what you want to do.");
        }
    }
    std::string content = news;
    switch (wheel.stage) {
    case Wheel::Stage::Ready:
        content += "<p>Step right up and try your luck!</p>\n"
                   + postForm(page.path, hiddenField("type", "spin"), page.spinButton);
        break;
    case Wheel::Stage::PrizeWaiting:
        content += "<p>You won: <b>" + escapeHtml(wheel.prize) + "</b></p>\n"
                   + postForm(page.path, hiddenField("type", "collect"), "Collect your Prize");
        break;
    case Wheel::Stage::Collected:
        content += "<p>You have already spun this wheel today. Come back tomorrow!</p>\n";
        break;
    }
    return Reply::page(page.title, content);
}

struct DailyVisitPage {
    const char* path;
    const char* title;
    const char* intro;
    const char* button;
    const char* firstVisit;  // what the day's first visit says
    const char* laterVisits; // what every later visit of the same day says
    bool Account::* visited;
};

// The button stays on the page all day; pressing it again gets the "come back later" answer.
Reply dailyVisitPage(PageRequest& request, const DailyVisitPage& page)
{
    if (!request.isPost())
        return Reply::page(page.title, std::string("<p>") + page.intro + "</p>\n"
                                           + postForm(page.path, "", page.button));
    bool& visited = (*request.account).*page.visited;
    const char* outcome = visited ? page.laterVisits : page.firstVisit;
    visited = true;
    return Reply::page(page.title,
                       std::string(outcome) + "\n<p><a href=\"" + page.path + "\">Back</a></p>\n");
}

const std::array<WheelPage, 2> kWheels{{
    {"/prehistoric/mediocrity.phtml",
     "Wheel of Mediocrity",
     "Spin Spin Spin the Wheel of Mediocrity!",
     &Account::mediocrity,
     {"50 NP", "a Rotten Omelette", "a Grarrl Keyring", "100 NP"}},
    {"/faerieland/wheel.phtml",
     "Wheel of Excitement",
     "Spin Spin Spin the Wheel of Excitement!",
     &Account::excitement,
     {"1,000 NP", "a Faerie Paint Brush", "a Glowing Stone", "500 NP"}},
}};

const std::array<DailyVisitPage, 4> kDailyVisits{{
    {"/prehistoric/omelette.phtml", "Giant Omelette",
     "A giant omelette sits on the hill. Help yourself to a slice, once a day.",
     "Grab some Omelette", "<p>You take a slice of the Giant Omelette. Yum!</p>",
     "<p><b>Sabre-X</b> growls at you and will not let you near the omelette again today.</p>",
     &Account::omeletteTaken},
    {"/faerieland/springs.phtml", "Healing Springs",
     "The water faerie of the Healing Springs can heal your pets for free.", "Heal My Pets",
     "<p>The water faerie smiles and heals all your pets. They feel much better!</p>",
     "<p>Sorry! The water faerie is resting. Please come back later.</p>",
     &Account::springsVisited},
    {"/desert/shrine.phtml", "Coltzan's Shrine",
     "The shrine of King Coltzan glows softly in the desert sun.", "Approach the Shrine",
     "<p>A feeling of warmth flows through you. You feel stronger!</p>",
     "<p>Maybe you should wait a while before visiting the shrine again....</p>",
     &Account::shrineVisited},
    {"/desert/fruitmachine.phtml", "Fruit Machine",
     "Spin the fruit machine once a day for a chance to win Neopoints.", "Spin The Wheel!!!",
     "<p>The reels stop on cherry, lemon, cherry. Better luck tomorrow!</p>",
     "<p>You have already played today.</p>", &Account::fruitMachinePlayed},
}};

} // namespace

void addChorePages(Routes& routes)
{
    routes["/bank.phtml"] = {bankPage, true};
    for (const WheelPage& page : kWheels)
        routes[page.path] = {[&page](PageRequest& request) { return wheelPage(request, page); },
                             true};
    for (const DailyVisitPage& page : kDailyVisits)
        routes[page.path] = {
            [&page](PageRequest& request) { return dailyVisitPage(request, page); }, true};
}

} // namespace gamesim

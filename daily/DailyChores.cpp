#include "daily/DailyChores.h"

#include "account/Notifier.h"
#include "daily/DailyRun.h"
#include "daily/PageReadings.h"
#include "game/PageDriver.h"

#include <cmath>
#include <iterator>

namespace daily {

using game::PageDriver;
using history::ChoreOutcome;

namespace {

account::Notifier& popup() { return account::notifier(); }

// A chore whose box the player left empty.
const ChoreEnd NotChosen{ChoreOutcome::NotChosen, {}, {}, {}};
// A chore whose page offers nothing to do today, and what the popup says of it.
ChoreEnd nothingToDo(const QString& message)
{
    return {ChoreOutcome::NothingToDo, message, {}, {}};
}

// Chores 2 to 7 work alike: load the chore's page, press its button, and read the page the
// button loads (or go on at once when the button is missing).
struct ButtonChore {
    Chore chore;
    const char* firstWord; // Step while the chore's own page loads
    const char* path;
    const char* secondWord; // Step while the page of its button loads
    const char* buttonLabel;
    const char* whenMissing; // shown when the page has no such button; null for nothing
};

// Records laid out by hand: a formatter would set them in columns.
// clang-format off
const ButtonChore MediocrityWheel{Chore::Mediocrity, "wheel1", "/prehistoric/mediocrity.phtml",
                                  "wheel2", "Spin Spin Spin the Wheel of Mediocrity!",
                                  "Cannot spin Wheel of Mediocrity"};
const ButtonChore GiantOmelette{Chore::Omelette, "freeom", "/prehistoric/omelette.phtml", "om",
                                "Grab some Omelette", nullptr};
const ButtonChore ExcitementWheel{Chore::Excitement, "wheeler1", "/faerieland/wheel.phtml",
                                  "wheeler2", "Spin Spin Spin the Wheel of Excitement!",
                                  "Cannot spin wheel of Excitement"};
const ButtonChore HealingSprings{Chore::Springs, "healspring", "/faerieland/springs.phtml",
                                 "healspring2", "Heal My Pets", nullptr};
const ButtonChore ColtzansShrine{Chore::Shrine, "shrine", "/desert/shrine.phtml", "shrine2",
                                 "Approach the Shrine", nullptr};
const ButtonChore FruitMachine{Chore::FruitMachine, "mac", "/desert/fruitmachine.phtml", "mac1",
                               "Spin The Wheel!!!", "Error spinning wheel"};
// clang-format on

void startButtonChore(ChoreRun& run, const ButtonChore& chore)
{
    if (!run.isTicked(chore.chore)) {
        handOver(run, chore.chore, NotChosen);
        return;
    }
    PageDriver& page = run.page();
    page.Step = chore.firstWord;
    if (!page.NavigateAndWait(chore.path))
        return; // the window was closed or the run ended
    page.Step = chore.secondWord;
    if (page.PageHasSubmit(chore.buttonLabel)) {
        page.ClickSubmit(chore.buttonLabel);
        return;
    }
    handOver(run, chore.chore, nothingToDo(QString::fromLatin1(chore.whenMissing)));
}

// The two wheels end on a page with a prize to collect.
struct WheelPrize {
    Chore chore;
    const char* spunWord;  // Step while the page after the spin loads
    const char* prizeWord; // Step while the page of the prize loads
    const char* collecting;
    const char* cannotCollect;
};

const WheelPrize WheelPrizes[] = {
    {Chore::Mediocrity, "wheel2", "wheel3", "Spinning Wheel of Mediocrity",
     "Cannot spin Wheel of Mediocrity"},
    {Chore::Excitement, "wheeler2", "wheeler3", "Spinning Wheel of Excitement",
     "Cannot spin Wheel of Excitement"},
};

// The prize page names the prize under its picture; a page that says "Oops!" took nothing.
ChoreEnd prizeTaken(const QString& prizePage, const WheelPrize& wheel)
{
    if (game::containsExact(prizePage, QStringLiteral("Oops!")))
        return {ChoreOutcome::Refused, QString::fromLatin1(wheel.cannotCollect), {}, {}};
    return {ChoreOutcome::Done, {}, {}, cutWheelPrize(prizePage)};
}

void collectWheelPrize(ChoreRun& run, const WheelPrize& wheel)
{
    const QString prizeButton = QStringLiteral("Collect your Prize");
    PageDriver& page = run.page();
    if (!page.PageHasSubmit(prizeButton)) {
        handOver(run, wheel.chore, nothingToDo(QString::fromLatin1(wheel.cannotCollect)));
        return;
    }
    page.Step = wheel.prizeWord;
    popup().showmsg(wheel.collecting);
    // The view runs one navigation at a time: loading the next chore's page at once could cancel
    // the prize form before its post has left. So the next chore waits for the prize page.
    page.LoadedUrl.clear();
    page.ClickSubmit(prizeButton);
    if (!run.waitForPageLoad())
        return; // the window was closed or the run ended
    handOver(run, wheel.chore, prizeTaken(run.capturePage(), wheel));
}

// Chores 3, 5, 6 and 7 tell from a marker on their result page how the visit went: the marker
// says there was nothing more to have today. The visit is logged and the run goes on either way.
struct ResultReading {
    Chore chore;
    const char* word; // the Step word under which the result page arrives
    const char* marker;
    bool markerIgnoresCase;
    const char* markerFound;
    const char* markerNotFound;
    const char* logText;
};

const ResultReading ResultReadings[] = {
    {Chore::Omelette, "om", "<b>Sabre-X</b> growls", true, "Cannot grab Free Omelette",
     "You grabbed one omelette!", "Visited Giant Omelette"},
    {Chore::Springs, "healspring2", "Sorry", false, "Cannot heal pet(s)", "Visiting Healing Spring",
     "Visited Healing Spring"},
    {Chore::Shrine, "shrine2", "Maybe you should wait a while before visiting the shrine again....",
     false, "The shrine didn't do anything", "Visiting Coltzan's Shrine",
     "Visited Coltzan's Shrine"},
    {Chore::FruitMachine, "mac1", "You have already played today.", false,
     "Cannot spin Fruit Machine", "Spinning Fruit Machine", "Played Fruit Machine"},
};

void readResult(ChoreRun& run, const ResultReading& reading, const QString& page)
{
    const bool found = reading.markerIgnoresCase ? game::containsIgnoringCase(page, reading.marker)
                                                 : game::containsExact(page, reading.marker);
    handOver(run, reading.chore,
             {found ? ChoreOutcome::NothingToDo : ChoreOutcome::Done,
              QString::fromLatin1(found ? reading.markerFound : reading.markerNotFound),
              QString::fromLatin1(reading.logText),
              {}});
}

template <class Row, std::size_t N>
const Row* rowFor(const Row (&table)[N], const QString& step, const char* Row::* word)
{
    for (const Row& row : table) {
        if (step == QLatin1String(row.*word))
            return &row;
    }
    return nullptr;
}

} // namespace

QString choreName(Chore chore) { return history::choreStoredName(static_cast<int>(chore)); }

QString choreTitle(Chore chore) { return history::choreTitle(static_cast<int>(chore)); }

QString choreFailureText(Chore chore, const QString& reason)
{
    return choreTitle(chore) + QStringLiteral(" failed:\r\n") + reason;
}

std::optional<Chore> choreNamed(const QString& nameOrNumber)
{
    bool isNumber = false;
    const int number = nameOrNumber.toInt(&isNumber);
    if (isNumber)
        return number >= 1 && number <= ChoreCount ? std::optional(static_cast<Chore>(number - 1))
                                                   : std::nullopt;
    for (int index = 0; index < ChoreCount; ++index) {
        if (nameOrNumber.compare(history::choreStoredName(index), Qt::CaseInsensitive) == 0)
            return static_cast<Chore>(index);
    }
    return std::nullopt;
}

void CollectInterest(ChoreRun& run)
{
    if (!run.isTicked(Chore::Bank)) {
        handOver(run, Chore::Bank, NotChosen);
        return;
    }
    PageDriver& page = run.page();
    page.Step = QStringLiteral("bank");
    popup().showmsg(QStringLiteral("Visiting bank..."));
    if (!page.NavigateAndWait(QStringLiteral("/bank.phtml")))
        return; // the window was closed or the run ended
    const QString interest = cutBankInterest(run.capturePage());
    const QString label = bankInterestLabel(interest);
    if (!page.PageHasSubmit(label)) {
        handOver(run, Chore::Bank, nothingToDo(QStringLiteral("No bank interest")));
        return;
    }
    page.Step = QStringLiteral("collected");
    const QString amount = withoutGrouping(interest);
    popup().showmsg(QStringLiteral("Collecting ") + amount + QStringLiteral(" NP"));
    bool isNumber = false;
    const qint64 np = amount.toLongLong(&isNumber);
    run.currentRun().pressing(isNumber ? std::optional(np) : std::nullopt,
                              QStringLiteral("Collected bank interest"));
    page.ClickSubmit(label);
}

void SpinMediocrity(ChoreRun& run) { startButtonChore(run, MediocrityWheel); }
void GrabOmelette(ChoreRun& run) { startButtonChore(run, GiantOmelette); }
void SpinExcitement(ChoreRun& run) { startButtonChore(run, ExcitementWheel); }
void HealPets(ChoreRun& run) { startButtonChore(run, HealingSprings); }
void VisitShrine(ChoreRun& run) { startButtonChore(run, ColtzansShrine); }
void PlayFruitMachine(ChoreRun& run) { startButtonChore(run, FruitMachine); }

void CollectTill(ChoreRun& run)
{
    if (!run.isTicked(Chore::Till)) {
        handOver(run, Chore::Till, NotChosen);
        return;
    }
    PageDriver& page = run.page();
    page.Step = QStringLiteral("till1");
    if (!page.NavigateAndWait(QStringLiteral("/market.phtml?type=till")))
        return; // the window was closed or the run ended
    // A page that shows no amount is an empty till. Keeping an earlier run's amount instead
    // would withdraw that amount a second time.
    run.setTillAmountText(cutTillAmountText(run.capturePage()).value_or(QString()));
    const double amount = readLeadingNumber(run.tillAmountText());
    if (amount <= 0) {
        handOver(run, Chore::Till, nothingToDo(QStringLiteral("No shop till")));
        return;
    }
    const QString digits = plainDigits(amount);
    popup().timemsg(
        QStringLiteral("Withdrawing ") + digits + QStringLiteral("NP from shop till..."), 3000);
    const QString withdraw = QStringLiteral("Withdraw");
    if (!page.PageHasSubmit(withdraw)) {
        // Money the page shows but will not give: worth asking for again, unlike an empty till.
        handOver(run, Chore::Till,
                 {ChoreOutcome::Failed,
                  QStringLiteral("The till page has no Withdraw button."),
                  {},
                  {}});
        return;
    }
    page.SetFieldValue(QStringLiteral("amount"), digits);
    page.Step = QStringLiteral("till2");
    run.currentRun().pressing(std::llround(amount));
    page.ClickSubmit(withdraw);
}

void handOver(ChoreRun& run, Chore from, const ChoreEnd& end)
{
    run.currentRun().finish(from, end);
    using StartOperation = void (*)(ChoreRun&);
    static constexpr StartOperation Chain[] = {CollectInterest,  SpinMediocrity, GrabOmelette,
                                               SpinExcitement,   HealPets,       VisitShrine,
                                               PlayFruitMachine, CollectTill};
    const auto next = static_cast<std::size_t>(from) + 1;
    if (next < std::size(Chain))
        Chain[next](run);
    else
        run.EndRun();
}

void actOnStep(ChoreRun& run, const QString& step, const QString& page)
{
    if (step == QLatin1String("collected")) {
        handOver(run, Chore::Bank, {});
    } else if (step == QLatin1String("till2")) {
        handOver(run, Chore::Till,
                 {ChoreOutcome::Done, {}, QStringLiteral("Collected shop till"), {}});
    } else if (const WheelPrize* wheel = rowFor(WheelPrizes, step, &WheelPrize::spunWord)) {
        collectWheelPrize(run, *wheel);
    } else if (const ResultReading* reading = rowFor(ResultReadings, step, &ResultReading::word)) {
        readResult(run, *reading, page);
    }
    // Every other word ("bank", the chores' first words, "wheel3", "wheeler3") names a page
    // that needs nothing from the handler.
}

} // namespace daily

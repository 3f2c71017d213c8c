#pragma once

#include "history/ChoreNames.h"

#include <QString>
#include <optional>

namespace game {
class PageDriver;
}

// The eight once-a-day chores of the Daily To Dos and the chain that runs them one after the
// other. A run is one chain of calls: each chore either presses a button on its page and returns
// to the event loop (the window's page-load handler picks the run up again through actOnStep
// when the pressed button's page arrives) or hands over to the next chore at once.
namespace daily {

class DailyRun;
struct ChoreEnd;

// In run order.
enum class Chore { Bank, Mediocrity, Omelette, Excitement, Springs, Shrine, FruitMachine, Till };
constexpr int ChoreCount = history::ChoreCount;

// A chore's short name, for the command line and the history: "bank", "mediocrity",
// "omelette", "excitement", "springs", "shrine", "fruitmachine", "till".
QString choreName(Chore chore);
// A chore's name as the window shows it beside its box, for the player: "Collect Bank
// Interest", ...
QString choreTitle(Chore chore);
// What the popup tells of a chore that failed: the chore's name, then reason (one short
// sentence) on a line of its own, so that the popup shows it whole.
QString choreFailureText(Chore chore, const QString& reason);
// The chore a name (in any letter case) or a number from 1 to 8 (run order) stands for.
std::optional<Chore> choreNamed(const QString& nameOrNumber);

// What the chores need of the window that runs them.
class ChoreRun {
public:
    // The window's page driver, with its Step word and LoadedUrl.
    virtual game::PageDriver& page() = 0;
    // Reads the loaded page into the window's page text field and returns it.
    virtual QString capturePage() = 0;
    // Waits until the window's page-load handler records a load (LoadedUrl was cleared before
    // the press whose page is awaited). False when the window was closed or the run ended
    // meanwhile: the caller must then return at once and touch nothing of the run.
    [[nodiscard]] virtual bool waitForPageLoad() = 0;
    // Whether the player ticked the chore's box.
    virtual bool isTicked(Chore chore) const = 0;
    // The run under way, to which each chore hands its result.
    virtual DailyRun& currentRun() = 0;
    // The till's amount text, which the window keeps from one run to the next.
    virtual QString tillAmountText() const = 0;
    virtual void setTillAmountText(const QString& text) = 0;
    // Hides the popup and brings the window back to where it was before the run.
    virtual void EndRun() = 0;

protected:
    ~ChoreRun() = default;
};

// The start operations, in run order. Each begins by looking at its own box.
void CollectInterest(ChoreRun& run);
void SpinMediocrity(ChoreRun& run);
void GrabOmelette(ChoreRun& run);
void SpinExcitement(ChoreRun& run);
void HealPets(ChoreRun& run);
void VisitShrine(ChoreRun& run);
void PlayFruitMachine(ChoreRun& run);
void CollectTill(ChoreRun& run);

// Hands the run the result of chore `from`, then starts the chore after it; after the last one,
// ends the run. Every chore ends here, once.
void handOver(ChoreRun& run, Chore from, const ChoreEnd& end);

// Acts on a freshly loaded page (already captured as `page`) under the Step word that was in
// force when it arrived. Words that name no result page do nothing.
void actOnStep(ChoreRun& run, const QString& step, const QString& page);

} // namespace daily

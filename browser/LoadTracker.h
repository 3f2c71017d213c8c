#pragma once

#include "browser/LoadOutcome.h"

#include <cstdint>
#include <optional>
#include <string>

namespace browser {

// How a browser view decides, from what its engine tells, whether each page is loaded, failed,
// refused, not the game's or still coming. The view (WebEngineBrowserView) feeds it one call per
// engine event and carries out what each call answers; the tracker itself knows no engine, no
// Qt and no clock, so every order of events the engines deliver can be played through it.
//
// The model
// ---------
// Each load asked for (Navigate), clicked for or begun by the page itself gets a number; every
// asynchronous step of the view (a read of the page, a report on its way, a load asked again)
// carries the number of the load it was made for and is dropped when another load has begun.
// Exactly one DocumentComplete is raised per load: when the engine reports its end and the page
// has been read, or earlier, once the document is parsed, where the engine tells the page its
// answer's status; or, with nothing to read, when the load fails, is given up, or runs out of
// time (the page time limit runs from the load or click to the report, reading included).
//
//   Idle ──Navigate, started──► Loading ──finished──► Reading ──read──► Reporting ──► Idle
//     │                          ▲  │                      │                ▲
//     └─press─► Clicked ─started─┘  │                      └─► AskingCache ─┤ (429 or 503
//                                   │                                       │ whose end report
//                                   ├─parsed, 400 and up─► StoppingRefusal ─┤ has no headers)
//                                   │                      (its stop's end)
//                                   ├─parsed, no status told: DocumentParsed, stays Loading
//                                   └─parsed, below 400─► ReportedEarly (reported at once)
//
//   ReportedEarly ──finished (the engine's late end of that load)──► Idle
//   ReportedEarly ──parsed, another document (the page sent itself on)──► Loading
//   ReportedEarly, Following ──press, Navigate──► Following: as Loading, while the engine still
//                                                  loads the page reported early
//   Loading, Following ──the program's Stop──► Stopped ──finished──► Reporting
//   A load under way ──failed, given up, time limit, renderer gone──► Reporting (nothing read)
//
// What the engines are known to deliver, and how each is met:
// - Qt 6.4 tells the page no status: a page is raised parsed (DocumentParsed) and reported when
//   the engine reports the load's end, pictures included. Qt 6.8 tells it: a page is reported
//   once parsed and the engine's later end report of that load (its frames' and pictures' end)
//   is passed over; a refusal's load is stopped at once and reported with the stop's end
//   report, which carries the answer's headers (Retry-After) where Qt passes them on (6.6 and
//   later). Otherwise the wait is read from the engine's cache.
// - The engine reports the start of a load late, or not at all when another load is under way:
//   Navigate and a press on a page still loading number the next load themselves. A press or
//   Navigate on a page whose load goes on (reported or raised once parsed) leaves its document
//   behind, and the engine's end report of that load, should it come before the next page's, is
//   passed over: it reads the document left, or a next page still loading or under another
//   address than the report names. Qt 6.4 meets a Navigate on a page raised parsed whose
//   pictures still load with the end of the page left (succeeded, with no HTTP status, under
//   its address) just as the next document takes the view's place, and reports neither a
//   start nor an end of that next page. Its status is never told, so it cannot be reported as
//   a page: it is raised parsed and ends at the time limit, a failure and never the page left
//   or the next page under the wrong address. Qt 6.8 does the same after a page reported once
//   parsed, its end report reading the next document while still empty; there the next page's
//   status, told once parsed, reports it.
// - A page reported once parsed that sends itself on (a script's redirect) makes the engine
//   report no start: another document parsed within that load is the start. Redirects by
//   header and by script count as navigations of one load, and a load that goes through more
//   than a few is a page that keeps loading itself, given up.
// - A load the page's own form submission displaced and the engine then dropped ends stopped
//   (or failed without an error) at the address asked for: it is asked once more.
// - A renderer that dies ends the engine's load as a failed one (or a read never answers):
//   the load is reported as timed out.
class LoadTracker {
public:
    // Where the view stands with the load under way; see the diagram above.
    enum class Phase {
        Idle,            // the last load is reported; nothing is under way
        Clicked,         // a press awaits the start of the load it may cause
        Loading,         // a load is under way, its end not told yet
        Following,       // as Loading, where the engine still loads a page reported early
        Stopped,         // the program stopped the load: its end report is awaited
        Reading,         // the engine reported the end: the page is being read
        StoppingRefusal, // a refusal told once parsed: the end report of its stop is awaited
        AskingCache,     // a refusal waits for the cache to tell its Retry-After
        Reporting,       // the report is on its way to DocumentComplete
        ReportedEarly,   // reported once parsed; the engine still loads its pictures
    };

    // What the view does after an event.
    enum class Do {
        Nothing,
        ReadEnd,         // read the page the engine ended; its answer goes to endRead
        ReadEndInstall,  // the same, installing the page reader first (the document lacks it)
        ReadParsed,      // read the parsed page; its answer goes to parsedRead (ownLoad as said)
        RaiseParsed,     // keep the parsed read as the page and raise DocumentParsed
        Report,          // report the read page (its snapshot) from the event loop; see reporting
        ReportNow,       // report the parsed read at once (the event loop has been passed)
        HoldAndStop,     // keep the parsed read as the refusal's answer and stop the engine
        HoldAndAskCache, // keep the read's answer and ask the cache how long to wait
        AskCache,        // ask the cache how long to wait with the answer kept
        ReportHeld,      // report the answer kept, with retryAfter, from the event loop
        ParsedSoon,      // what the end read found is the next page, parsed: hand it to
                         // parsedRead (ownLoad false) from the event loop
        AskAgain,        // load the address asked for again from the event loop (askAgainDue)
        EndSoon,         // from the event loop, call endDue with load and outcome
        EndWithoutPage,  // stop the engine and report outcome with nothing to read, from the
                         // event loop (checkRenderer: once the renderer has answered or is ended)
    };
    // Which address a report with nothing to read names.
    enum class Address {
        Shown, // the view's own
        Event, // the one the event came with
        Asked, // the one Navigate asked for, which has not come
    };
    struct Step {
        Do what = Do::Nothing;
        std::uint64_t load = 0; // the load the step is for; its answer brings it back
        LoadOutcome outcome = LoadOutcome::Loaded;
        std::optional<int> retryAfter;
        Address address = Address::Event;
        bool checkRenderer = false;
        bool ownLoad = false;  // ReadParsed: the read may be a load of the page's own
        bool askCache = false; // ReadEnd: the wait is to be read from the cache
        bool newPage = false;  // a load has begun: the blocked hosts of the last are forgotten
        bool armLimit = false; // the page time limit starts now (another runs on otherwise)
    };

    // A Retry-After as the engine's end report carries it.
    struct ReportedWait {
        bool headersCarried = false; // whether the report carries the answer's headers at all
        std::optional<int> seconds;  // what the header asks, read (none: absent or unreadable)
    };
    // The engine's report that a load of the top-level document ended.
    struct LoadEnd {
        enum class Kind { Succeeded, Stopped, Failed };
        Kind kind = Kind::Succeeded;
        std::optional<int> httpStatus; // failed with an answer of the site's of this status
        bool errorless = false;        // failed without an error of any kind
        bool atAskedAddress = false;   // its address is the one Navigate asked for
        bool allowedAddress = true;    // its address is one the views may reach
        std::string address;           // the address the report names
        ReportedWait wait;
    };
    // What a read of the top-level document found.
    struct Read {
        bool readerMissing = false; // the document lacks the page reader: nothing was read
        std::string documentId;     // empty: no document
        std::string address;        // the document's own
        std::optional<int> status;  // the answer's status, where the engine tells the page
        bool loadEnded = false;     // the document's load event had come
    };
    // What to do with a navigation the engine asks about.
    struct Admission {
        bool admit = false;
        Step then; // EndSoon, when the refusal ends the load
    };

    // Events of the program's own.
    void navigate();
    void press();
    void stop();
    // The view ended the renderer itself: its end is no news.
    void endedRenderer() { rendererEndedHere_ = true; }
    // The view's guarded press kept a form from leaving; the load ends as FormElsewhere.
    Step formKept();
    // A guarded action of load was withheld in the page.
    Step withheld(std::uint64_t load);
    Step timeLimit();
    // The view goes: whatever is on its way is dropped.
    void leave();

    // The engine's events.
    Step started();
    // The top-level document asks to navigate; gameDocument: to a document of the network on a
    // host the views may reach.
    Admission navigationAsked(bool gameDocument);
    Step finished(const LoadEnd& end);
    // The page reader said that a top-level document is parsed.
    Step parsed();
    Step rendererGone();

    // Answers of the steps.
    Step parsedRead(std::uint64_t load, bool ownLoad, const Read& read);
    Step endRead(std::uint64_t load, bool installed, const Read& read);
    // The cache told the wait it holds for the answer kept (none: it holds none).
    Step cacheTold(std::optional<int> seconds);
    bool askAgainDue(std::uint64_t load) const { return load == load_; }
    Step endDue(std::uint64_t load, LoadOutcome outcome);
    // The report of load goes out now, its page read as documentId: whether it still may.
    bool reporting(std::uint64_t load, const std::string& documentId);

    Phase phase() const { return phase_; }
    std::uint64_t load() const { return load_; }
    // Whether the address Navigate asked for is still awaited.
    bool asked() const { return asked_; }

private:
    void begin(Phase phase);
    Step endWithoutPage(LoadOutcome outcome, Address address, bool checkRenderer = false);
    Step startOwnLoad();
    bool limitRuns() const;
    bool awaitsEnd() const { return phase_ == Phase::Loading || phase_ == Phase::Following; }
    Step step(Do what) const
    {
        Step next;
        next.what = what;
        next.load = load_;
        return next;
    }

    Phase phase_ = Phase::Idle;
    std::uint64_t load_ = 0;
    // Navigate's address has neither come nor been stopped.
    bool asked_ = false;
    // Navigations of the top-level document since the last Navigate, press or report.
    int navigations_ = 0;
    // The view's guarded press kept its form from leaving.
    bool formKept_ = false;
    // The renderer died while this load was under way.
    bool rendererLost_ = false;
    bool rendererEndedHere_ = false;
    // The status a refusal told once parsed, until its stop's end report.
    int heldStatus_ = 0;
    // The page being read is an answer whose wait only the cache can tell.
    bool readAsksCache_ = false;
    // The document the page now shown was read from; empty before the first read.
    std::string shownDocument_;
    // That document was raised parsed within the load under way, which has not ended.
    bool shownParsed_ = false;
    // The document a press or Navigate left while the engine still loaded it.
    std::optional<std::string> leftDocument_;
    // The address the engine's end report of the load being read names.
    std::string endAddress_;
};

// Navigations of the top-level document that one load, asked for or clicked for, may go
// through (the server's and the page's own redirects) before it counts as a page that keeps
// loading itself for ever. The engine reports such a chain as one load that never finishes.
constexpr int MaxNavigationsPerLoad = 8;

} // namespace browser

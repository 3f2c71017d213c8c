#include "browser/LoadTracker.h"

#include <utility>

namespace browser {

LoadOutcome outcomeOfStatus(int status)
{
    if (status == 429)
        return LoadOutcome::Throttled;
    if (status == 503)
        return LoadOutcome::Unavailable;
    if (status >= 500)
        return LoadOutcome::ServerError;
    return status >= 400 ? LoadOutcome::Refused : LoadOutcome::Loaded;
}

namespace {

// How long the site asked to be left alone with an answer of status: only a request to slow
// down or a site down carries a wait worth reading. Where the end report has no headers, the
// cache is asked.
struct Wait {
    std::optional<int> seconds;
    bool askCache = false;
};

Wait waitOf(int status, const LoadTracker::ReportedWait& reported)
{
    if (status != 429 && status != 503)
        return {};
    if (!reported.headersCarried)
        return {std::nullopt, true};
    return {reported.seconds};
}

} // namespace

bool LoadTracker::limitRuns() const
{
    switch (phase_) {
    case Phase::Idle:
    case Phase::Stopped:
    case Phase::ReportedEarly: return false;
    default: return true;
    }
}

void LoadTracker::begin(Phase phase)
{
    ++load_;
    rendererLost_ = false;
    phase_ = phase;
}

void LoadTracker::navigate()
{
    // A page read once parsed whose pictures still load is left as a press leaves it: the
    // engine may still report its end before this load's page arrives, or as it arrives.
    const bool reportedGoesOn = phase_ == Phase::ReportedEarly || phase_ == Phase::Following;
    const bool parsedGoesOn = shownParsed_ && awaitsEnd();
    leftDocument_ = (reportedGoesOn || parsedGoesOn) && !shownDocument_.empty()
                        ? std::optional<std::string>(shownDocument_)
                        : std::nullopt;
    // A read still on its way describes the page being left. The engine reports this load's
    // start later, or not at all when another load is under way, so that report cannot be what
    // retires the read.
    begin(reportedGoesOn ? Phase::Following : Phase::Loading);
    asked_ = true;
    navigations_ = 0;
    formKept_ = false;
}

void LoadTracker::press()
{
    switch (phase_) {
    case Phase::ReportedEarly:
    case Phase::Following:
    case Phase::Loading:
    case Phase::Reading:
    case Phase::StoppingRefusal: {
        // A press on a page read once parsed leaves its load behind: the engine reports no end
        // of it, nor a start of the press's own load, but the press's page as the load's end.
        // The page left is passed over should the engine still report its end.
        const bool reportedGoesOn = phase_ == Phase::ReportedEarly || phase_ == Phase::Following;
        leftDocument_ =
            shownDocument_.empty() ? std::nullopt : std::optional<std::string>(shownDocument_);
        begin(reportedGoesOn ? Phase::Following : Phase::Loading);
        break;
    }
    case Phase::Idle: phase_ = Phase::Clicked; break;
    case Phase::Stopped: phase_ = Phase::Loading; break;
    default: break;
    }
    // The automation presses buttons and links that load the next page; one that loads
    // nothing must not leave its window waiting for ever.
    navigations_ = 0;
}

void LoadTracker::stop()
{
    asked_ = false;
    switch (phase_) {
    case Phase::Loading:
    case Phase::Following:
    case Phase::StoppingRefusal: phase_ = Phase::Stopped; break;
    case Phase::Clicked:
    case Phase::AskingCache: phase_ = Phase::Idle; break;
    default: break;
    }
}

LoadTracker::Step LoadTracker::started()
{
    // A load the page starts by itself (a form it sends, a redirect of its scripts) while no
    // load is awaited gets a limit of its own; one that follows an awaited load or a press
    // keeps that one's, so that a chain of them cannot put the end off for ever.
    const bool arm = !limitRuns();
    begin(Phase::Loading);
    Step next = step(Do::Nothing);
    next.newPage = true;
    next.armLimit = arm;
    return next;
}

LoadTracker::Admission LoadTracker::navigationAsked(bool gameDocument)
{
    // The top-level document would leave the game: that step has no page of the game's to act
    // on. Ended from the event loop, not inside the engine's call.
    if (!gameDocument) {
        Step end = step(Do::EndSoon);
        end.outcome = LoadOutcome::NotTheGame;
        return {false, end};
    }
    if (++navigations_ <= MaxNavigationsPerLoad)
        return {true, {}};
    // Refused from here on; the load ends once.
    if (navigations_ == MaxNavigationsPerLoad + 1) {
        Step end = step(Do::EndSoon);
        end.outcome = LoadOutcome::TimedOut;
        end.address = Address::Shown;
        return {false, end};
    }
    return {false, {}};
}

LoadTracker::Step LoadTracker::formKept()
{
    // The engine may report the refused load's start and failure before the event loop ends it:
    // that failure is then this end too.
    formKept_ = true;
    Step end = step(Do::EndSoon);
    end.outcome = LoadOutcome::FormElsewhere;
    end.address = Address::Shown;
    return end;
}

LoadTracker::Step LoadTracker::withheld(std::uint64_t load)
{
    if (load != load_)
        return step(Do::Nothing);
    return endWithoutPage(LoadOutcome::FormElsewhere, Address::Shown);
}

LoadTracker::Step LoadTracker::endDue(std::uint64_t load, LoadOutcome outcome)
{
    if (load != load_)
        return step(Do::Nothing);
    return endWithoutPage(outcome, Address::Event);
}

LoadTracker::Step LoadTracker::finished(const LoadEnd& end)
{
    switch (phase_) {
    case Phase::ReportedEarly:
        // The engine's own end of the load reported once parsed: no news.
        phase_ = Phase::Idle;
        return step(Do::Nothing);
    case Phase::Idle:
    case Phase::Clicked:
    case Phase::Reporting:
    case Phase::AskingCache:
        // Reported already, or ended without a page: this is the engine catching up.
        return step(Do::Nothing);
    case Phase::StoppingRefusal: {
        // The stop leaves the end report saying only that it was stopped: the status is the
        // one the page told, the wait the one the report's headers tell.
        const Wait wait = waitOf(heldStatus_, end.wait);
        phase_ = wait.askCache ? Phase::AskingCache : Phase::Reporting;
        Step next = step(wait.askCache ? Do::AskCache : Do::ReportHeld);
        next.retryAfter = wait.seconds;
        return next;
    }
    default: break;
    }
    if (phase_ == Phase::Following)
        phase_ = Phase::Loading;
    endAddress_ = end.address;
    if (end.kind == LoadEnd::Kind::Succeeded) {
        asked_ = false;
        phase_ = Phase::Reading;
        readAsksCache_ = false;
        return step(Do::ReadEnd);
    }
    // The engine ends a load whose renderer died as a failed one: that page did not answer,
    // and asking for it again would only meet the same end.
    // Nobody stopped the load that was asked for and nothing went wrong with it: the engine
    // gave it up because a page's own navigation (a form sent just before the load was asked
    // for) displaced it and was dropped in turn. Then no page is coming at all: it is asked
    // for once more.
    if (!rendererLost_ && asked_ && end.atAskedAddress
        && (end.kind == LoadEnd::Kind::Stopped || end.errorless)) {
        asked_ = false;
        return step(Do::AskAgain);
    }
    asked_ = false;
    // An answer of the server's with an error status shows the server's own page, which is read
    // for what it may say (that the session has ended, say); otherwise the engine shows its
    // error page, which is no page of the site, or the load was stopped: the load is reported
    // with nothing to read.
    if (end.httpStatus) {
        const Wait wait = waitOf(*end.httpStatus, end.wait);
        phase_ = Phase::Reading;
        Step next = step(Do::ReadEnd);
        next.outcome = outcomeOfStatus(*end.httpStatus);
        next.retryAfter = wait.seconds;
        next.askCache = readAsksCache_ = wait.askCache;
        return next;
    }
    if (formKept_)
        return endWithoutPage(LoadOutcome::FormElsewhere, Address::Shown);
    // A redirect the filter kept to a host the views may not reach ends as such a page.
    return endWithoutPage(rendererLost_         ? LoadOutcome::TimedOut
                          : !end.allowedAddress ? LoadOutcome::NotTheGame
                                                : LoadOutcome::Unreachable,
                          Address::Event);
}

LoadTracker::Step LoadTracker::endRead(std::uint64_t load, bool installed, const Read& read)
{
    if (load != load_ || phase_ != Phase::Reading)
        return step(Do::Nothing);
    // Every document gets the reader once parsed; one that has none is read all the same.
    if (read.readerMissing)
        return step(Do::ReadEndInstall);
    // The end of the page left may also be reported once the next page is there. A report
    // that finds that page still loading, or under another address than its own, is the page
    // left's: the next page's own end is still to come, if the engine reports it at all.
    if (leftDocument_
        && (read.documentId == *leftDocument_ || !read.loadEnded || read.address != endAddress_)) {
        phase_ = Phase::Loading;
        // What was read is the next page, parsed already (it had the reader, or has loaded):
        // its report of that may have come while this read was on its way, when no parsed page
        // was awaited, so the read stands in for it.
        if ((installed || read.loadEnded) && !read.documentId.empty()
            && read.documentId != *leftDocument_ && read.documentId != shownDocument_)
            return step(Do::ParsedSoon);
        return step(Do::Nothing);
    }
    phase_ = readAsksCache_ ? Phase::AskingCache : Phase::Reporting;
    return step(readAsksCache_ ? Do::HoldAndAskCache : Do::Report);
}

LoadTracker::Step LoadTracker::parsed()
{
    // A document parsed after its load was reported (one a page's script writes anew, say) or
    // while no load is under way is no news, unless the page was reported once parsed and may
    // have sent itself on since without being given up for doing so too often.
    const bool mayBeOwnLoad =
        phase_ == Phase::ReportedEarly && navigations_ <= MaxNavigationsPerLoad;
    if (!mayBeOwnLoad && !awaitsEnd())
        return step(Do::Nothing);
    Step next = step(Do::ReadParsed);
    next.ownLoad = mayBeOwnLoad;
    return next;
}

LoadTracker::Step LoadTracker::parsedRead(std::uint64_t load, bool ownLoad, const Read& read)
{
    if (read.readerMissing)
        return step(Do::Nothing);
    Step next = step(Do::Nothing);
    if (ownLoad) {
        // The page reported once parsed sent itself on (a script's redirect), and the engine
        // reports no start of that load, which goes on within the first: another document
        // parsed is that start. The page reported may also be this document, read to its end
        // before its report of being parsed came.
        if (load != load_ || read.documentId == shownDocument_)
            return next;
        next = started();
        load = load_;
    }
    // Once the load has ended, its page is read again and reported as it then is.
    if (load != load_ || !awaitsEnd())
        return next;
    next.load = load_;
    if (!read.status) {
        // Raised once: the read that stood in for its parsed report may have come first.
        if (shownParsed_ && read.documentId == shownDocument_)
            return next;
        shownDocument_ = read.documentId;
        shownParsed_ = true;
        next.what = Do::RaiseParsed;
        return next;
    }
    asked_ = false;
    next.outcome = outcomeOfStatus(*read.status);
    if (next.outcome == LoadOutcome::Loaded) {
        // What is still on its way (pictures, frames) changes nothing a flow reads. The engine
        // goes on loading it, and its end report of this load is passed over.
        phase_ = Phase::ReportedEarly;
        next.what = Do::ReportNow;
        return next;
    }
    // A refusal's pictures are not worth the wait. The stop ends the load with an end report
    // that carries the answer's headers where Qt passes them on; the refusal goes out with it.
    heldStatus_ = *read.status;
    phase_ = Phase::StoppingRefusal;
    next.what = Do::HoldAndStop;
    return next;
}

LoadTracker::Step LoadTracker::cacheTold(std::optional<int> seconds)
{
    if (phase_ != Phase::AskingCache)
        return step(Do::Nothing);
    phase_ = Phase::Reporting;
    Step next = step(Do::ReportHeld);
    next.retryAfter = seconds;
    return next;
}

LoadTracker::Step LoadTracker::timeLimit()
{
    if (phase_ == Phase::StoppingRefusal || phase_ == Phase::AskingCache) {
        // Nothing told in time how long the site asked to wait: the answer goes out without it.
        phase_ = Phase::Reporting;
        return step(Do::ReportHeld);
    }
    // A page whose scripts never yield keeps its renderer from reading it, or from even
    // finishing its load; such a renderer is ended before the view reports, so that the next
    // load does not go to it.
    const bool asked = asked_;
    Step end = endWithoutPage(LoadOutcome::TimedOut, Address::Asked, true);
    if (!asked)
        end.address = Address::Shown;
    return end;
}

LoadTracker::Step LoadTracker::rendererGone()
{
    // The renderer this view ended itself has been accounted for already; the loads asked for
    // since go to a new one.
    if (std::exchange(rendererEndedHere_, false))
        return step(Do::Nothing);
    // Whatever the page was about to tell, it will not. A page being read ends here as one that
    // did not answer; a load under way is ended by the engine, and reported the same way.
    switch (phase_) {
    case Phase::Reading:
    case Phase::StoppingRefusal:
    case Phase::AskingCache: return endWithoutPage(LoadOutcome::TimedOut, Address::Shown);
    default:
        if (limitRuns())
            rendererLost_ = true;
        return step(Do::Nothing);
    }
}

void LoadTracker::leave()
{
    ++load_;
    phase_ = Phase::Idle;
}

bool LoadTracker::reporting(std::uint64_t load, const std::string& documentId)
{
    // A load that began since shows another page by now; its own report will follow.
    if (load != load_)
        return false;
    leftDocument_.reset();
    formKept_ = false;
    // A page reported once parsed may still send itself on within the engine's load: its
    // navigations count on, so that one that keeps doing so is given up all the same.
    if (phase_ != Phase::ReportedEarly) {
        navigations_ = 0;
        phase_ = Phase::Idle;
    }
    shownDocument_ = documentId;
    shownParsed_ = false;
    return true;
}

LoadTracker::Step LoadTracker::endWithoutPage(LoadOutcome outcome, Address address,
                                              bool checkRenderer)
{
    begin(Phase::Reporting);
    asked_ = false;
    formKept_ = false;
    Step next = step(Do::EndWithoutPage);
    next.outcome = outcome;
    next.address = address;
    next.checkRenderer = checkRenderer;
    return next;
}

} // namespace browser

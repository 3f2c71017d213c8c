// The load tracker without an engine: each row plays one order of events the engines deliver
// (or could) and checks what the view reports of it.

#include "browser/LoadTracker.h"

#include <QStringList>
#include <QTest>
#include <deque>
#include <functional>
#include <map>

using browser::LoadOutcome;
using browser::LoadTracker;

namespace {

const char* outcomeWord(LoadOutcome outcome)
{
    switch (outcome) {
    case LoadOutcome::Loaded: return "Loaded";
    case LoadOutcome::Refused: return "Refused";
    case LoadOutcome::Throttled: return "Throttled";
    case LoadOutcome::Unavailable: return "Unavailable";
    case LoadOutcome::ServerError: return "ServerError";
    case LoadOutcome::Unreachable: return "Unreachable";
    case LoadOutcome::TimedOut: return "TimedOut";
    case LoadOutcome::NotTheGame: return "NotTheGame";
    case LoadOutcome::FormElsewhere: return "FormElsewhere";
    }
    return "";
}

// A document of the pretend engine; its address is its name up to a '#', so that two documents
// may share one.
struct Document {
    QString name;
    QString address() const { return name.section(u'#', 0, 0); }
    std::optional<int> status; // told to the page, as Qt 6.8's engine does
    bool loadEnded = false;
    bool hasReader = true;
};

// Plays a row's events into a tracker and carries out its steps as WebEngineBrowserView does:
// reads, reports and deferred ends wait in a queue for the event loop ("~" runs it), so a row
// can let the engine move on (another document, another report) while a read is on its way.
//
// Events, separated by spaces:
//   nav:X            Navigate to X                 press, stop     the program's own
//   start            the engine reports a start    ask, ask:X      the document asks to navigate
//                                                                  (to X, a host of no game)
//   commit:X[#N][/S] document X (another of that address with #N) takes the view's place; S is
//                    the status the engine tells it
//   noreader         that document lacks the page reader
//   parsed           the page reader says the document is parsed
//   loaded           the document's load event has come
//   end[:K][@X][+h[N]]  the engine reports the end: K is ok (default), stop, fail, errorless or
//                    an HTTP status; X its address (default the document's); +h: the report
//                    carries the headers, with a Retry-After of N seconds
//   cache:N|cache:-  the cache tells the wait it holds
//   gone             the renderer died             kept, withheld  the guarded press's form
//   limit            the page time limit ran out   ~               the event loop runs
//
// What the view reports is written "parsed X", "complete Outcome X [wait N]", and a load asked
// for again "again X"; the addresses that start with "away" are hosts the views may not reach.
class Play {
public:
    QString run(const QString& events)
    {
        for (const QString& event : events.split(u' ', Qt::SkipEmptyParts))
            apply(event);
        runLoop();
        return said_.join(QStringLiteral(", "));
    }

    LoadTracker tracker;

private:
    struct Answer {
        std::uint64_t load = 0;
        QString address;
        LoadOutcome outcome = LoadOutcome::Loaded;
        std::optional<int> retryAfter;
        QString documentId;
        QString documentAddress;
    };
    static Answer answerOf(std::uint64_t load, const QString& address,
                           LoadOutcome outcome = LoadOutcome::Loaded,
                           std::optional<int> retryAfter = std::nullopt,
                           const QString& documentId = {})
    {
        Answer answer;
        answer.load = load;
        answer.address = address;
        answer.outcome = outcome;
        answer.retryAfter = retryAfter;
        answer.documentId = documentId;
        answer.documentAddress = address;
        return answer;
    }

    void apply(const QString& event)
    {
        const QString name = event.section(u':', 0, 0);
        const QString arg = event.section(u':', 1);
        if (event == u"~")
            runLoop();
        else if (name == u"nav") {
            asked_ = arg;
            tracker.navigate();
        } else if (event == u"press") {
            pressLoad_ = tracker.load();
            tracker.press();
            pressLoad_ = tracker.load();
        } else if (event == u"stop")
            tracker.stop();
        else if (event == u"start")
            carryOut(tracker.started(), {});
        else if (name == u"ask") {
            const LoadTracker::Admission admission =
                tracker.navigationAsked(!arg.startsWith(u"away"));
            carryOut(admission.then, arg);
        } else if (name == u"commit") {
            document_ = Document();
            document_.name = arg.section(u'/', 0, 0);
            if (arg.contains(u'/'))
                document_.status = arg.section(u'/', 1).toInt();
        } else if (event == u"noreader")
            document_.hasReader = false;
        else if (event == u"loaded")
            document_.loadEnded = true;
        else if (event == u"parsed")
            carryOut(tracker.parsed(), {});
        else if (event.startsWith(u"end"))
            finish(event.mid(event.startsWith(u"end:") ? 4 : 3));
        else if (name == u"cache")
            carryOut(
                tracker.cacheTold(arg == u"-" ? std::nullopt : std::optional<int>(arg.toInt())),
                {});
        else if (event == u"gone")
            carryOut(tracker.rendererGone(), {});
        else if (event == u"kept")
            carryOut(tracker.formKept(), {});
        else if (event == u"withheld")
            carryOut(tracker.withheld(pressLoad_), {});
        else if (event == u"limit")
            carryOut(tracker.timeLimit(), {});
        else
            QFAIL(qPrintable(QStringLiteral("no such event: ") + event));
    }

    void finish(QString arg)
    {
        LoadTracker::LoadEnd end;
        if (const qsizetype headers = arg.indexOf(u"+h"); headers >= 0) {
            end.wait.headersCarried = true;
            const QString seconds = arg.mid(headers + 2);
            if (!seconds.isEmpty())
                end.wait.seconds = seconds.toInt();
            arg.truncate(headers);
        }
        QString address = document_.address();
        if (const qsizetype at = arg.indexOf(u'@'); at >= 0) {
            address = arg.mid(at + 1);
            arg.truncate(at);
        }
        using Kind = LoadTracker::LoadEnd::Kind;
        if (arg == u"stop")
            end.kind = Kind::Stopped;
        else if (arg == u"fail")
            end.kind = Kind::Failed;
        else if (arg == u"errorless") {
            end.kind = Kind::Failed;
            end.errorless = true;
        } else if (!arg.isEmpty() && arg != u"ok") {
            end.kind = Kind::Failed;
            end.httpStatus = arg.toInt();
        }
        end.atAskedAddress = address == asked_;
        end.allowedAddress = !address.startsWith(u"away");
        end.address = address.toStdString();
        carryOut(tracker.finished(end), address);
    }

    LoadTracker::Read read(bool installed) const
    {
        LoadTracker::Read read;
        read.readerMissing = installed && !document_.hasReader;
        read.documentId = document_.name.toStdString();
        read.address = document_.address().toStdString();
        read.status = document_.status;
        read.loadEnded = document_.loadEnded;
        return read;
    }

    void carryOut(const LoadTracker::Step& step, const QString& eventAddress)
    {
        carryOut(step, eventAddress, Answer());
    }
    void carryOut(const LoadTracker::Step& step, const QString& eventAddress, const Answer& answer)
    {
        using Do = LoadTracker::Do;
        switch (step.what) {
        case Do::Nothing: break;
        case Do::ReadEnd:
            readEnd(answerOf(step.load, eventAddress, step.outcome, step.retryAfter), true);
            break;
        case Do::ReadEndInstall: readEnd(answer, false); break;
        case Do::ReadParsed:
            later([this, step] {
                const LoadTracker::Read parsed = read(true);
                const Answer found = answerOf(step.load, document_.address(), LoadOutcome::Loaded,
                                              std::nullopt, document_.name);
                later([this, step, parsed, found] {
                    carryOut(tracker.parsedRead(step.load, step.ownLoad, parsed), {}, found);
                });
            });
            break;
        case Do::RaiseParsed: said_ << QStringLiteral("parsed ") + answer.address; break;
        case Do::Report: later([this, answer] { report(answer); }); break;
        case Do::ReportNow: {
            Answer now = answer;
            now.load = step.load;
            now.outcome = step.outcome;
            report(now);
            break;
        }
        case Do::HoldAndStop:
            held_ = answer;
            held_.load = step.load;
            held_.outcome = step.outcome;
            break;
        case Do::HoldAndAskCache: held_ = answer; break;
        case Do::AskCache: break;
        case Do::ReportHeld: {
            Answer out = held_;
            out.retryAfter = step.retryAfter;
            later([this, out] { report(out); });
            break;
        }
        case Do::ParsedSoon:
            later([this, step,
                   found = answerOf(answer.load, answer.documentAddress, answer.outcome,
                                    std::nullopt, answer.documentId)] {
                LoadTracker::Read parsed;
                parsed.documentId = found.documentId.toStdString();
                parsed.address = found.address.toStdString();
                parsed.status = document_.status;
                parsed.loadEnded = document_.loadEnded;
                carryOut(tracker.parsedRead(step.load, false, parsed), {}, found);
            });
            break;
        case Do::AskAgain:
            later([this, step, address = asked_] {
                if (tracker.askAgainDue(step.load))
                    said_ << QStringLiteral("again ") + address;
            });
            break;
        case Do::EndSoon: {
            const QString address =
                step.address == LoadTracker::Address::Shown ? document_.address() : eventAddress;
            later([this, step, address] {
                carryOut(tracker.endDue(step.load, step.outcome), address);
            });
            break;
        }
        case Do::EndWithoutPage: {
            QString address = eventAddress;
            if (step.address == LoadTracker::Address::Shown)
                address = document_.address();
            else if (step.address == LoadTracker::Address::Asked)
                address = asked_;
            const Answer out = answerOf(step.load, address, step.outcome);
            later([this, out] { report(out); });
            break;
        }
        }
        if (step.what == Do::EndWithoutPage || step.what == Do::AskAgain
            || (step.what == Do::ReadEnd && !tracker.asked()))
            asked_.clear();
    }

    void readEnd(const Answer& answer, bool installed)
    {
        later([this, answer, installed] {
            const LoadTracker::Read ended = read(installed);
            Answer read = answer;
            read.documentId = QString::fromStdString(ended.documentId);
            read.documentAddress = document_.address();
            carryOut(tracker.endRead(answer.load, installed, ended), answer.address, read);
        });
    }

    void report(const Answer& answer)
    {
        if (!tracker.reporting(answer.load, answer.documentId.toStdString()))
            return;
        QString line = QStringLiteral("complete %1 %2")
                           .arg(QLatin1String(outcomeWord(answer.outcome)), answer.address);
        if (answer.retryAfter)
            line += QStringLiteral(" wait %1").arg(*answer.retryAfter);
        said_ << line;
    }

    void later(std::function<void()> task) { loop_.push_back(std::move(task)); }
    void runLoop()
    {
        while (!loop_.empty()) {
            auto task = std::move(loop_.front());
            loop_.pop_front();
            task();
        }
    }

    Document document_;
    QString asked_;
    std::uint64_t pressLoad_ = 0;
    Answer held_;
    std::deque<std::function<void()>> loop_;
    QStringList said_;
};

} // namespace

class tst_loadtracker : public QObject {
    Q_OBJECT
private slots:
    void reportsEachLoadOnce_data();
    void reportsEachLoadOnce();
};

void tst_loadtracker::reportsEachLoadOnce_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("reports");

    // Qt 6.4 tells the page no status: a page is raised parsed, then reported at its end.
    QTest::newRow("6.4: a page") << "nav:A start commit:A parsed ~ loaded end ~"
                                 << "parsed A, complete Loaded A";
    QTest::newRow("6.4: a page whose end comes before its parsed report")
        << "nav:A start commit:A loaded end parsed ~" << "complete Loaded A";
    QTest::newRow("6.4: the engine's start reported late")
        << "nav:A commit:A parsed ~ start loaded end ~" << "parsed A, complete Loaded A";
    QTest::newRow("6.4: a refusal is read at its end")
        << "nav:A start commit:A parsed ~ loaded end:404 ~" << "parsed A, complete Refused A";
    QTest::newRow("6.4: a 429 whose wait only the cache knows")
        << "nav:A start commit:A loaded end:429 ~ cache:120 ~" << "complete Throttled A wait 120";
    QTest::newRow("6.4: a 503 the cache keeps no wait of")
        << "nav:A start commit:A loaded end:503 ~ cache:- ~" << "complete Unavailable A";
    QTest::newRow("6.4: the cache never tells")
        << "nav:A start commit:A loaded end:429 ~ limit ~" << "complete Throttled A";
    QTest::newRow("a document without the reader is read all the same")
        << "nav:A start commit:A noreader loaded end ~" << "complete Loaded A";

    // Qt 6.8 tells it: a page is reported once parsed, a refusal once its load is stopped.
    QTest::newRow("6.8: a page, its late end passed over")
        << "nav:A start commit:A/200 parsed ~ loaded end ~" << "complete Loaded A";
    QTest::newRow("6.8: a frame's or picture's end after the report")
        << "nav:A start commit:A/200 parsed ~ end ~ end ~" << "complete Loaded A";
    QTest::newRow("6.8: a page whose end and parsed read come back together")
        << "nav:A start commit:A/200 loaded parsed end ~" << "complete Loaded A";
    QTest::newRow("6.8: a refusal reported with its stop's end")
        << "nav:A start commit:A/404 parsed ~ end:stop+h ~" << "complete Refused A";
    QTest::newRow("6.8: a 429 with the wait its stop's end report carries")
        << "nav:A start commit:A/429 parsed ~ end:stop+h120 ~" << "complete Throttled A wait 120";
    QTest::newRow("6.8 before Qt 6.6: the stop's end has no headers, the cache tells")
        << "nav:A start commit:A/503 parsed ~ end:stop ~ cache:60 ~"
        << "complete Unavailable A wait 60";
    QTest::newRow("6.8: a refusal whose stop never ends")
        << "nav:A start commit:A/404 parsed ~ limit ~" << "complete Refused A";
    QTest::newRow("6.8: a refusal's end after its report")
        << "nav:A start commit:A/404 parsed ~ end:stop+h ~ end:stop ~" << "complete Refused A";

    // Redirects by header and by script are navigations of one load.
    QTest::newRow("6.4: a redirect by header")
        << "nav:A start ask ask commit:B parsed ~ loaded end ~" << "parsed B, complete Loaded B";
    QTest::newRow("6.4: a redirect by script while parsed")
        << "nav:A start ask commit:A parsed ~ ask start commit:B parsed ~ loaded end ~"
        << "parsed A, parsed B, complete Loaded B";
    QTest::newRow("6.8: a page that sends itself on once reported")
        << "nav:A start ask commit:A/200 parsed ~ ask commit:B/200 parsed ~ loaded end ~"
        << "complete Loaded A, complete Loaded B";
    QTest::newRow("6.8: its own late parsed report after it was read to its end")
        << "nav:A start commit:A/200 loaded end ~ parsed ~" << "complete Loaded A";
    QTest::newRow("a redirect to a host of no game")
        << "nav:A start ask ask:away ~ end:fail@away ~" << "complete NotTheGame away";
    QTest::newRow("a redirect the filter kept ends as no page of the game's")
        << "nav:A start ask end:fail@away ~" << "complete NotTheGame away";
    QTest::newRow("a page that keeps reloading itself is given up")
        << "nav:A start commit:A ask ask ask ask ask ask ask ask ask ask ~ end:stop ~"
        << "complete TimedOut A";
    QTest::newRow("6.8: a page reported once parsed that keeps reloading itself")
        << "nav:A start ask commit:A/200 parsed ~ ask commit:A2/200 parsed ~ ask ask ask ask "
           "ask ask ask ask ~ commit:A3/200 parsed ~"
        << "complete Loaded A, complete Loaded A2, complete TimedOut A2";

    // A press or Navigate while the pictures of a page read once parsed still load.
    QTest::newRow("6.4: a press on a parsed page")
        << "nav:A start commit:A parsed ~ press ask commit:B parsed ~ loaded end ~"
        << "parsed A, parsed B, complete Loaded B";
    QTest::newRow("6.4: a press, the page left's end first")
        << "nav:A start commit:A parsed ~ press end@A ~ commit:B parsed ~ loaded end ~"
        << "parsed A, parsed B, complete Loaded B";
    QTest::newRow("6.8: a press on a page reported once parsed")
        << "nav:A start commit:A/200 parsed ~ press ask commit:B/200 parsed ~ loaded end ~"
        << "complete Loaded A, complete Loaded B";
    QTest::newRow("6.8: a press, the page left's end read as the next page loads")
        << "nav:A start commit:A/200 parsed ~ press commit:B/200 end@A ~ parsed ~ loaded end ~"
        << "complete Loaded A, complete Loaded B";
    QTest::newRow("6.8: a press, the page left's end and the next page's parse crossing")
        << "nav:A start commit:A/200 parsed ~ press commit:B/200 parsed end@A ~ loaded end ~"
        << "complete Loaded A, complete Loaded B";
    QTest::newRow("6.8: a Navigate, the page left's end before the next page")
        << "nav:A start commit:A/200 parsed ~ nav:B end@A ~ commit:B/200 parsed ~"
        << "complete Loaded A, complete Loaded B";
    // As Qt 6.8 delivers it: the page left's end, with no status, read while the next document
    // is still empty; no end of the next page follows, its status told once parsed.
    QTest::newRow("6.8: a Navigate, the page left's end read as the next document begins")
        << "nav:A start commit:A/200 parsed ~ nav:B end@A commit: ~ commit:B/200 parsed ~"
        << "complete Loaded A, complete Loaded B";
    QTest::newRow("6.8: a Navigate to the same page again")
        << "nav:A start commit:A/200 parsed ~ nav:A commit:A#2/200 end@A ~ parsed ~"
        << "complete Loaded A, complete Loaded A";
    QTest::newRow("a press that loads nothing runs out of time")
        << "nav:A start commit:A loaded end ~ press ~ limit ~"
        << "complete Loaded A, complete TimedOut A";
    QTest::newRow("a read of the page left at once is dropped")
        << "nav:A start commit:A loaded end nav:B ~ start commit:B loaded end ~"
        << "complete Loaded B";

    // The program's own ends.
    QTest::newRow("the program's stop reports the load")
        << "nav:A start stop end:stop@A ~" << "complete Unreachable A";
    QTest::newRow("no answer") << "nav:A start end:fail@A ~" << "complete Unreachable A";
    QTest::newRow("time limit") << "nav:A start limit ~" << "complete TimedOut A";
    QTest::newRow("a guarded form kept from leaving")
        << "nav:A start commit:A loaded end ~ press kept ~ end:fail ~"
        << "complete Loaded A, complete FormElsewhere A";
    QTest::newRow("a guarded form kept, its failure reported first")
        << "nav:A start commit:A loaded end ~ press kept start end:fail ~"
        << "complete Loaded A, complete FormElsewhere A";
    QTest::newRow("a guarded press withheld in the page")
        << "nav:A start commit:A loaded end ~ press withheld ~"
        << "complete Loaded A, complete FormElsewhere A";
    QTest::newRow("a load a page's own form displaced is asked again")
        << "nav:A end:errorless@A ~ start commit:A loaded end ~" << "again A, complete Loaded A";
    QTest::newRow("a load asked again once only")
        << "nav:A end:stop@A ~ end:stop@A ~" << "again A, complete Unreachable A";

    // The renderer dying.
    QTest::newRow("renderer dies mid-load")
        << "nav:A start commit:A gone end:fail ~" << "complete TimedOut A";
    QTest::newRow("renderer dies while the page is read")
        << "nav:A start commit:A loaded end gone ~" << "complete TimedOut A";
    QTest::newRow("renderer dies as a refusal's stop ends")
        << "nav:A start commit:A/404 parsed ~ gone ~ end:stop ~" << "complete TimedOut A";
    QTest::newRow("a load given up dies without being asked again")
        << "nav:A gone end:stop@A ~" << "complete TimedOut A";
    QTest::newRow("a renderer gone with nothing under way changes nothing")
        << "nav:A start commit:A loaded end ~ gone nav:B start commit:B loaded end ~"
        << "complete Loaded A, complete Loaded B";

    // Qt 6.4: a Navigate while a parsed page still loads. The engine may report the end of
    // the page left once the next document has taken its place, under the old address, and
    // report no end of its own for the next page: that page is raised parsed and, with no end
    // of its own, ends at the time limit, never reported as the page left or under its
    // address.
    QTest::newRow("6.4: Navigate, the page left's end before the next page")
        << "nav:A start commit:A parsed ~ nav:B end@A ~ commit:B parsed ~ loaded end ~"
        << "parsed A, parsed B, complete Loaded B";
    QTest::newRow("6.4: Navigate, the page left's end read as the next page loads")
        << "nav:A start commit:A parsed ~ nav:B commit:B end@A ~ parsed ~ limit ~"
        << "parsed A, parsed B, complete TimedOut B";
    QTest::newRow("6.4: Navigate, the page left's end read as the next page is loaded")
        << "nav:A start commit:A parsed ~ nav:B commit:B loaded end@A ~ limit ~"
        << "parsed A, parsed B, complete TimedOut B";
    QTest::newRow("6.4: Navigate, the next page parsed while the page left's end is read")
        << "nav:A start commit:A parsed ~ nav:B end@A commit:B noreader parsed loaded ~ limit ~"
        << "parsed A, parsed B, complete TimedOut B";
    QTest::newRow("6.4: Navigate, the next page's own end after the page left's")
        << "nav:A start commit:A parsed ~ nav:B commit:B end@A ~ parsed loaded end ~"
        << "parsed A, parsed B, complete Loaded B";
    QTest::newRow("6.4: Navigate to the same page, its end read as it loads")
        << "nav:A start commit:A parsed ~ nav:A commit:A#2 end@A ~ parsed ~ loaded end ~"
        << "parsed A, parsed A, complete Loaded A";
}

void tst_loadtracker::reportsEachLoadOnce()
{
    QFETCH(QString, events);
    QFETCH(QString, reports);
    Play play;
    QCOMPARE(play.run(events), reports);
}

QTEST_APPLESS_MAIN(tst_loadtracker)
#include "tst_loadtracker.moc"

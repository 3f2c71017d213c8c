// What the Daily To Dos cost beyond the page loads themselves: a full eight-chore run against
// the local game site, next to the same requests loaded by a bare engine view and sent straight
// to the site over HTTP; and the same run with every picture of the site 300 ms late. The
// program's Daily view skips the pictures; the run is also timed with the view loading them, as
// the player's views do, for what that costs and how many requests it adds. Also
// whether the program's view obeys a request to slow down (429 with Retry-After) on a page the
// browser may not keep, with its pictures late, and how soon it reports it.
//
// Needs a display (run it under scripts/test-session). Prints one table; the figures are medians
// over the measured rounds, each round on a fresh game day.

#include "bench/program/LocalProgram.h"

#include "account/Session.h"
#include "account/frmlog2.h"
#include "browser/BrowserProfile.h"
#include "browser/BrowserView.h"
#include "browser/PageSnapshot.h"
#include "browser/ViewPainting.h"
#include "browser/WebEngineBrowserView.h"
#include "daily/frmdaily.h"
#include "gamesim/GameSite.h"
#include "platform/Wait.h"
#include "shell/Program.h"
#include "shell/frmmsg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWebEngineHttpRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr int Rounds = 5;
constexpr int GiveUpAfterMs = 300000;
// How late every picture of the site comes in the run with late pictures.
constexpr int LatePictureMs = 300;
// The wait the site asks for with its request to slow down.
constexpr int ThrottleSeconds = 120;

// The requests one run sent the site, by kind.
struct RunRequests {
    std::size_t pages = 0;
    std::size_t pictures = 0;
    std::size_t icons = 0; // the page icon, /favicon.ico
};

struct Cost {
    double wallSeconds = 0;
    double cpuSeconds = 0;
};

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

Cost measure(const std::function<void()>& work)
{
    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = processCpuSeconds();
    work();
    return {wall.nsecsElapsed() / 1e9, processCpuSeconds() - cpuBefore};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Sleeps in the event loop until done holds.
void waitFor(const std::function<bool()>& done)
{
    static QObject guard;
    platform::waitUntil(&guard, done);
}

class Bench {
public:
    bool start()
    {
        if (!local_.start())
            return false;
        site_.setBankBalance("demo", 50000); // interest below 1,000: no comma in the button
        account::session().AccountUser = QStringLiteral("demo");
        account::session().AccountPassword = QStringLiteral("demo");
        program().frmlog2().login();
        waitFor([&] { return site_.isLoggedIn("demo") && !program().frmmsg().isVisible(); });
        return true;
    }

    // A fresh day on which every chore can be done again.
    void setPictureDelay(int ms) { site_.setPictureDelay(ms); }

    void newDay()
    {
        site_.advanceDay();
        site_.setTill("demo", 1234);
        site_.clearRequestLog();
    }

    // One run of the window with every chore ticked, from Start to the end of the run, its view
    // loading the pages' pictures or not.
    Cost programRun(browser::Pictures pictures = browser::Pictures::Skip)
    {
        daily::frmdaily& window = program().frmdaily();
        const browser::Pictures own = window.WebBrowser1->pictures();
        window.WebBrowser1->setPictures(pictures);
        window.show();
        const int left = window.x();
        const Cost cost = measure([&] {
            window.XpBs1_Click();
            waitFor([&] { return window.step() == QLatin1String("till2") && window.x() == left; });
        });
        window.WebBrowser1->setPictures(own);
        requests_ = siteRequests();
        (pictures == browser::Pictures::Skip ? runRequests_ : loadingRunRequests_) =
            countRequests();
        return cost;
    }

    // The program's requests again, loaded one after the other by a bare engine view that does
    // nothing else: same profile, same renderer process. Shown, it stands where the program's
    // view stands, in the Daily To Dos window (beyond its client area, so clipped away) with
    // the window moved out of sight as during a run: the engine paints it as much as the
    // program's. Hidden, the engine never paints it at all, which the program's view never has
    // the benefit of; that figure is printed for comparison. Reading, the shown view also reads
    // each page as the program's view does (the page reader in the program's script world, and
    // the read once the load has finished) and nothing else: what reading costs.
    enum class Loads { Shown, Hidden, ShownReading };
    Cost engineLoads(Loads loads)
    {
        const bool shown = loads != Loads::Hidden;
        const bool reading = loads == Loads::ShownReading;
        daily::frmdaily& window = program().frmdaily();
        QWebEngineView view(&window);
        view.setPage(new QWebEnginePage(browser::sharedBrowserProfile(), &view));
        // As the program's Daily view: no pictures, no page icon.
        view.settings()->setAttribute(QWebEngineSettings::AutoLoadImages, false);
        view.settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
        if (reading)
            view.page()->scripts().insert(pageReader());
        view.setGeometry(window.WebBrowser1->geometry());
        view.setVisible(shown);
        const QPoint home = window.pos();
        window.move(QGuiApplication::primaryScreen()->virtualGeometry().right() + 1, home.y());
        bool finished = false;
        QObject::connect(&view, &QWebEngineView::loadFinished, [&] { finished = true; });
        const Cost cost = measure([&] {
            for (const gamesim::LoggedRequest& request : requests_) {
                finished = false;
                view.load(engineRequest(request));
                waitFor([&] { return finished; });
                if (reading)
                    readPage(view);
            }
        });
        window.move(home);
        return cost;
    }

    static QWebEngineScript pageReader()
    {
        QWebEngineScript script;
        script.setSourceCode(browser::PageSnapshot::installScript({}));
        script.setInjectionPoint(QWebEngineScript::DocumentReady);
        script.setWorldId(QWebEngineScript::ApplicationWorld);
        script.setRunsOnSubFrames(false);
        return script;
    }

    static void readPage(QWebEngineView& view)
    {
        bool read = false;
        view.page()->runJavaScript(browser::PageSnapshot::readScript(1),
                                   QWebEngineScript::ApplicationWorld,
                                   [&](const QVariant&) { read = true; });
        waitFor([&] { return read; });
    }

    // The site's own time for the same requests: each sent over HTTP and answered.
    double siteSeconds()
    {
        httplib::Client client(site_.baseUrl());
        const auto login = client.Post("/login.phtml",
                                       httplib::Params{{"username", "demo"}, {"password", "demo"}});
        const std::string cookie = login ? login->get_header_value("Set-Cookie") : std::string();
        const httplib::Headers headers{{"Cookie", cookie.substr(0, cookie.find(';'))}};
        double seconds = 0;
        for (const gamesim::LoggedRequest& request : requests_) {
            const auto started = std::chrono::steady_clock::now();
            if (request.method == "POST")
                client.Post(request.target, headers,
                            httplib::Params(request.form.begin(), request.form.end()));
            else
                client.Get(request.target, headers);
            seconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        }
        return seconds;
    }

    std::size_t requestCount() const { return requests_.size(); }
    const RunRequests& runRequests() const { return runRequests_; }
    const RunRequests& loadingRunRequests() const { return loadingRunRequests_; }

    // What the program's view made of a request to slow down, and how long it took to say so.
    struct Throttling {
        browser::LoadOutcome outcome = browser::LoadOutcome::Loaded;
        std::optional<int> retryAfter;
        double seconds = 0;
        bool obeyed() const
        {
            return outcome == browser::LoadOutcome::Throttled && retryAfter == ThrottleSeconds;
        }
    };

    // The bank page answers 429 with Retry-After and Cache-Control: no-store, its banner
    // LatePictureMs late; a view of the program's kind loads it.
    Throttling throttledPage()
    {
        const std::string path = "/bank.phtml";
        gamesim::Fault fault{gamesim::Fault::Kind::TooManyRequests};
        fault.retryAfterSeconds = ThrottleSeconds;
        fault.noStore = true;
        site_.setFault(path, fault);
        site_.setPictureDelay(LatePictureMs);
        browser::WebEngineBrowserView view;
        bool complete = false;
        QObject::connect(&view, &browser::BrowserView::DocumentComplete, [&] { complete = true; });
        const Cost cost = measure([&] {
            view.Navigate(local_.pageAddress(QString::fromStdString(path)));
            waitFor([&] { return complete; });
        });
        site_.setPictureDelay(0);
        site_.clearFault(path);
        return {view.loadOutcome(), view.retryAfterSeconds(), cost.wallSeconds};
    }

private:
    RunRequests countRequests() const
    {
        RunRequests counted;
        for (const auto& request : site_.fullRequestLog()) {
            if (request.picture)
                ++counted.pictures;
            else if (request.target == "/favicon.ico")
                ++counted.icons;
            else
                ++counted.pages;
        }
        return counted;
    }

    std::vector<gamesim::LoggedRequest> siteRequests() const
    {
        std::vector<gamesim::LoggedRequest> requests;
        for (const auto& request : site_.requestLog()) {
            if (request.target != "/favicon.ico")
                requests.push_back(request);
        }
        return requests;
    }

    QWebEngineHttpRequest engineRequest(const gamesim::LoggedRequest& request) const
    {
        const QUrl url(local_.pageAddress(QString::fromStdString(request.target)));
        if (request.method != "POST")
            return QWebEngineHttpRequest(url);
        QMap<QString, QString> form;
        for (const auto& [name, value] : request.form)
            form.insert(QString::fromStdString(name), QString::fromStdString(value));
        return QWebEngineHttpRequest::postRequest(url, form);
    }

    bench::LocalProgram local_;
    gamesim::GameSite& site_ = local_.site();
    std::vector<gamesim::LoggedRequest> requests_;
    RunRequests runRequests_;
    RunRequests loadingRunRequests_;
};

} // namespace

int main(int argc, char* argv[])
{
    browser::paintViewsInSoftware(); // as the program paints
    QApplication app(argc, argv);
    QTimer::singleShot(GiveUpAfterMs, [] {
        std::fprintf(stderr, "bench_daily: no end after %d s\n", GiveUpAfterMs / 1000);
        std::exit(1);
    });

    Bench bench;
    if (!bench.start()) {
        std::fprintf(stderr, "bench_daily: the local game site did not start\n");
        return 1;
    }
    // The first round warms the engine up and is not counted.
    std::vector<double> programWall, programCpu, shownWall, shownCpu, hiddenWall, hiddenCpu,
        readingWall, readingCpu, site, latePicturesWall, throttledWall, loadingWall,
        loadingLateWall;
    int throttlesObeyed = 0;
    Bench::Throttling lastThrottling;
    for (int round = 0; round <= Rounds; ++round) {
        bench.newDay();
        const Cost run = bench.programRun();
        bench.newDay();
        bench.setPictureDelay(LatePictureMs);
        const Cost latePictures = bench.programRun();
        bench.newDay();
        const Cost loadingLate = bench.programRun(browser::Pictures::Load);
        bench.setPictureDelay(0);
        bench.newDay();
        const Cost loading = bench.programRun(browser::Pictures::Load);
        bench.newDay();
        const Cost shown = bench.engineLoads(Bench::Loads::Shown);
        bench.newDay();
        const Cost hidden = bench.engineLoads(Bench::Loads::Hidden);
        bench.newDay();
        const Cost reading = bench.engineLoads(Bench::Loads::ShownReading);
        bench.newDay();
        const double siteTime = bench.siteSeconds();
        const Bench::Throttling throttling = bench.throttledPage();
        if (round == 0)
            continue;
        throttledWall.push_back(throttling.seconds);
        throttlesObeyed += throttling.obeyed() ? 1 : 0;
        lastThrottling = throttling;
        programWall.push_back(run.wallSeconds);
        programCpu.push_back(run.cpuSeconds);
        latePicturesWall.push_back(latePictures.wallSeconds);
        loadingWall.push_back(loading.wallSeconds);
        loadingLateWall.push_back(loadingLate.wallSeconds);
        shownWall.push_back(shown.wallSeconds);
        shownCpu.push_back(shown.cpuSeconds);
        hiddenWall.push_back(hidden.wallSeconds);
        hiddenCpu.push_back(hidden.cpuSeconds);
        readingWall.push_back(reading.wallSeconds);
        readingCpu.push_back(reading.cpuSeconds);
        site.push_back(siteTime);
    }

    const double overhead = median(programWall) / median(shownWall) - 1;
    std::printf("Daily To Dos, full eight-chore run, %zu requests, median of %d rounds\n",
                bench.requestCount(), Rounds);
    std::printf("| %-40s | %9s | %9s |\n", "", "wall", "CPU");
    std::printf("| %-40s | %7.3f s | %7.3f s |\n", "program run (Start to end of run)",
                median(programWall), median(programCpu));
    std::printf("| %-40s | %7.3f s | %7.3f s |\n", "same requests, bare view where it stands",
                median(shownWall), median(shownCpu));
    std::printf("| %-40s | %7.3f s | %7.3f s |\n", "same requests, bare view never shown",
                median(hiddenWall), median(hiddenCpu));
    std::printf("| %-40s | %7.3f s | %7.3f s |\n", "same requests, bare view reading pages",
                median(readingWall), median(readingCpu));
    std::printf("| %-40s | %7.3f s | %9s |\n", "same requests, site's own answers", median(site),
                "");
    const QByteArray lateLabel =
        QStringLiteral("program run, every picture %1 ms late").arg(LatePictureMs).toUtf8();
    std::printf("| %-40s | %7.3f s | %9s |\n", lateLabel.constData(), median(latePicturesWall), "");
    std::printf("| %-40s | %7.3f s | %9s |\n", "program run, view loading pictures",
                median(loadingWall), "");
    const QByteArray loadingLateLabel =
        QStringLiteral("the same, every picture %1 ms late").arg(LatePictureMs).toUtf8();
    std::printf("| %-40s | %7.3f s | %9s |\n", loadingLateLabel.constData(),
                median(loadingLateWall), "");
    const RunRequests& skipped = bench.runRequests();
    const RunRequests& loaded = bench.loadingRunRequests();
    std::printf("Requests of one run: %zu pages, %zu pictures, %zu page icons; with the view "
                "loading pictures: %zu pages, %zu pictures, %zu page icons\n",
                skipped.pages, skipped.pictures, skipped.icons, loaded.pages, loaded.pictures,
                loaded.icons);
    std::printf("Overhead over the page loads: %+.1f %% (target: at most +15 %%)\n",
                100 * overhead);
    const double lateRatio = median(latePicturesWall) / median(programWall);
    std::printf("Late pictures: %.2f times the run with pictures at once (target: at most 1.2): "
                "%s\n",
                lateRatio, lateRatio <= 1.2 ? "met" : "NOT met");
    std::printf("The view loading pictures, late over at once: %.2f times (comparison)\n",
                median(loadingLateWall) / median(loadingWall));
    std::printf("429 with Retry-After %d on a no-store page, pictures %d ms late: obeyed in %d of "
                "%d rounds (last: %s, wait %d s), reported after %.3f s (median): %s\n",
                ThrottleSeconds, LatePictureMs, throttlesObeyed, Rounds,
                lastThrottling.outcome == browser::LoadOutcome::Throttled ? "throttled"
                                                                          : "not throttled",
                lastThrottling.retryAfter.value_or(-1), median(throttledWall),
                throttlesObeyed == Rounds ? "met" : "NOT met");
    std::printf("Over the never-shown view: %+.1f %%\n",
                100 * (median(programWall) / median(hiddenWall) - 1));
    std::printf("Reading the pages alone: %+.1f %% over the bare view; the program %+.1f %% over "
                "the reading view\n",
                100 * (median(readingWall) / median(shownWall) - 1),
                100 * (median(programWall) / median(readingWall) - 1));
    program().reset();
    return 0;
}

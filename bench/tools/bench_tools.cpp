// The market tools against the local game site with no added delay: how many grabber cycles
// and cheap searches the program makes per second, next to what the same pages cost a bare
// browser view that loads them and sends one script to act on each; the grabber's reaction
// (from the tree's request to the take's) with instant pictures and with every picture 300 ms
// late; and the memory of a long grabber run.
//
// Quick run (about two and a half minutes):
//   scripts/test-session build/bench/tools/bench_tools
// Full run (memory after 1 and after 10 minutes of grabbing):
//   scripts/test-session build/bench/tools/bench_tools --rate-seconds 30 --memory-first 60
//   --memory-last 600

#include "account/Session.h"
#include "account/frmlog2.h"
#include "browser/BrowserProfile.h"
#include "browser/ViewPainting.h"
#include "browser/WebEngineBrowserView.h"
#include "game/AllowedHosts.h"
#include "gamesim/GameSite.h"
#include "platform/Settings.h"
#include "platform/Wait.h"
#include "shell/Program.h"
#include "shell/frmmsg.h"
#include "tools/frmcheap.h"
#include "tools/frmmoney2.h"
#include "xpbutton/XpBs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <unistd.h>

namespace {

constexpr int Rounds = 3;

// How late every picture of the site comes in the reaction's second measurement.
constexpr int LatePictureMs = 300;

struct Options {
    int reactionSeconds = 10;
    int rateSeconds = 10;
    int memoryFirst = 15;
    int memoryLast = 60;
};

// Runs events for the given time; false when the program is ending.
bool runFor(int ms)
{
    QObject guard;
    bool done = false;
    QTimer::singleShot(ms, &guard, [&] { done = true; });
    return platform::waitUntil(&guard, [&] { return done; });
}

std::size_t countRequests(const gamesim::GameSite& site, const std::string& method,
                          const std::string& targetStart)
{
    std::size_t count = 0;
    for (const auto& request : site.requestLog())
        count += request.method == method && request.target.rfind(targetStart, 0) == 0 ? 1 : 0;
    return count;
}

// Keeps items on the donation tree, so that every grabber cycle finds one to take.
class TreeRefill : public QObject {
public:
    explicit TreeRefill(gamesim::GameSite& site)
    {
        connect(&timer_, &QTimer::timeout, this, [&site] {
            if (site.donationItemCount() < 10)
                site.setDonationItems(std::vector<std::string>(20, "Bench Item"));
        });
        timer_.start(20);
    }

private:
    QTimer timer_;
};

// A bare engine view, maximized as the tool windows open, on the program's browser profile,
// that does only what the pages need: it loads a page, and where a page is to be acted on, sends
// the one script that does it as soon as the load has finished. It reads nothing back, so the
// program's reading of each page (and its checks on it) count as the program's cost.
class BareView {
public:
    BareView()
    {
        view_.setPage(new QWebEnginePage(browser::sharedBrowserProfile(), &view_));
        QObject::connect(&view_, &QWebEngineView::loadFinished, [this] { loaded_ = true; });
        view_.showMaximized();
    }
    bool load(const QString& address)
    {
        loaded_ = false;
        view_.load(QUrl(address));
        return waitLoaded();
    }
    // Runs a script that answers whether it started a load, and waits for that load.
    bool actAndWait(const QString& script)
    {
        loaded_ = false;
        bool answered = false;
        bool acted = false;
        view_.page()->runJavaScript(script, [&](const QVariant& result) {
            answered = true;
            acted = result.toBool();
        });
        return platform::waitUntil(&view_, [&] { return answered; }) && acted && waitLoaded();
    }
    // Loads the tree and follows its first take link.
    bool grabCycle(const QString& base)
    {
        return load(base + QStringLiteral("/donations.phtml")) && actAndWait(QStringLiteral(R"JS(
(function () {
    const link = document.querySelector('a[href*="takedonation_new.phtml"]');
    if (link)
        link.click();
    return !!link;
})()
)JS"));
    }

    // Loads the wizard, fills it in and presses its button.
    bool search(const QString& base)
    {
        return load(base + QStringLiteral("/market.phtml?type=wizard"))
               && actAndWait(QStringLiteral(R"JS(
(function () {
    const item = document.querySelector('input[name="shopwizard"]');
    const price = document.querySelector('input[name="max_price"]');
    const submit = document.querySelector('input[type="submit"]');
    if (!item || !price || !submit)
        return false;
    item.value = 'Bench Item';
    price.value = '100';
    submit.click();
    return true;
})()
)JS"));
    }

private:
    bool waitLoaded()
    {
        return platform::waitUntil(&view_, [this] { return loaded_; });
    }

    QWebEngineView view_;
    bool loaded_ = false;
};

// Cycles counted over a time, added up over the rounds of a measurement.
struct Rate {
    double cycles = 0;
    double seconds = 0;
    double perSecond() const { return seconds > 0 ? cycles / seconds : 0; }
    void add(double moreCycles, double moreSeconds)
    {
        cycles += moreCycles;
        seconds += moreSeconds;
    }
};

// Work that runs cycle after cycle until its time is up.
void measureBare(Rate& rate, int seconds, const std::function<bool()>& oneCycle)
{
    QElapsedTimer clock;
    clock.start();
    int cycles = 0;
    while (clock.elapsed() < seconds * 1000 && oneCycle())
        ++cycles;
    rate.add(cycles, clock.elapsed() / 1000.0);
}

// The program's work, counted as the requests of one kind that reach the site while it runs.
void measureProgram(Rate& rate, const gamesim::GameSite& site, int seconds,
                    const std::string& method, const std::string& target)
{
    runFor(1000); // past the first loads
    const std::size_t before = countRequests(site, method, target);
    runFor(seconds * 1000);
    rate.add(double(countRequests(site, method, target) - before), seconds);
}

// The time from each request for the tree to the take request that follows it, in ms.
QList<double> reactionsMs(const gamesim::GameSite& site)
{
    QList<double> reactions;
    std::optional<std::chrono::system_clock::time_point> tree;
    for (const auto& request : site.requestLog()) {
        if (request.target == "/donations.phtml") {
            tree = request.time;
        } else if (tree && request.target.rfind("/takedonation_new.phtml?", 0) == 0) {
            reactions.append(
                std::chrono::duration<double, std::milli>(request.time - *tree).count());
            tree.reset();
        }
    }
    return reactions;
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

// The grabber's reactions while it runs for the given time, its pictures delayMs late.
QList<double> measureReactions(gamesim::GameSite& site, int delayMs, int seconds)
{
    site.setPictureDelay(delayMs);
    site.clearRequestLog();
    program().frmmoney2().start();
    runFor(seconds * 1000);
    program().frmmoney2().close();
    runFor(delayMs + 200); // the last answer's pictures
    site.setPictureDelay(0);
    return reactionsMs(site);
}

long rssKiB(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

pid_t parentOf(const QString& pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // "pid (name) state ppid ...": the name may hold blanks, so read after its closing bracket.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? pid_t(fields.at(1).toLong()) : -1;
}

// Resident memory of this process and of every process below it (the engine's).
struct Memory {
    long ownKiB = 0;
    long engineKiB = 0;
};

Memory residentMemory()
{
    Memory memory{rssKiB(getpid()), 0};
    QList<pid_t> family{getpid()};
    bool grew = true;
    const QStringList pids =
        QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs);
    while (grew) {
        grew = false;
        for (const QString& pid : pids) {
            const pid_t id = pid_t(pid.toLong());
            if (!family.contains(id) && family.contains(parentOf(pid))) {
                family.append(id);
                memory.engineKiB += rssKiB(id);
                grew = true;
            }
        }
    }
    return memory;
}

void printMemory(const char* when, const Memory& memory)
{
    std::printf("| %-24s | %9.1f MiB | %9.1f MiB | %9.1f MiB |\n", when, memory.ownKiB / 1024.0,
                memory.engineKiB / 1024.0, (memory.ownKiB + memory.engineKiB) / 1024.0);
}

void logIn(gamesim::GameSite& site)
{
    account::session().AccountUser = QStringLiteral("demo");
    account::session().AccountPassword = QStringLiteral("demo");
    program().frmlog2().login();
    platform::waitUntil(qApp,
                        [&] { return site.isLoggedIn("demo") && !program().frmmsg().isVisible(); });
}

Options parseOptions(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption reaction(
        QStringLiteral("reaction-seconds"),
        QStringLiteral("Seconds of each reaction measurement, in three rounds."),
        QStringLiteral("s"), QStringLiteral("15"));
    const QCommandLineOption rate(
        QStringLiteral("rate-seconds"),
        QStringLiteral("Seconds of each rate measurement, in three rounds."), QStringLiteral("s"),
        QStringLiteral("15"));
    const QCommandLineOption first(
        QStringLiteral("memory-first"),
        QStringLiteral("Seconds of grabbing before the first memory reading."), QStringLiteral("s"),
        QStringLiteral("15"));
    const QCommandLineOption last(
        QStringLiteral("memory-last"),
        QStringLiteral("Seconds of grabbing before the last memory reading."), QStringLiteral("s"),
        QStringLiteral("60"));
    parser.addOptions({reaction, rate, first, last});
    parser.process(app);
    return {parser.value(reaction).toInt(), parser.value(rate).toInt(), parser.value(first).toInt(),
            parser.value(last).toInt()};
}

void printRate(const char* what, const Rate& bareRate, const Rate& programRate)
{
    const double bare = bareRate.perSecond();
    const double program = programRate.perSecond();
    const double bareMs = 1000.0 / bare;
    const double programMs = 1000.0 / program;
    std::printf("| %-14s | %7.1f /s  %7.1f ms | %7.1f /s  %7.1f ms | %+6.1f %% |\n", what, bare,
                bareMs, program, programMs, 100.0 * (programMs - bareMs) / bareMs);
}

} // namespace

int main(int argc, char* argv[])
{
    browser::paintViewsInSoftware(); // as the program paints
    QApplication app(argc, argv);
    const Options options = parseOptions(app);

    QStandardPaths::setTestModeEnabled(true);
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    gamesim::GameSite site;
    if (!site.start()) {
        std::fprintf(stderr, "cannot start the local game site\n");
        return 1;
    }
    const QString base = QString::fromStdString(site.baseUrl());
    QSettings settings = platform::settingsFile();
    settings.setValue(platform::GameServerBaseSetting.key, base);
    // The local site's pictures come from loopback's other name.
    settings.setValue(platform::AllowedHostsSetting.key,
                      QString::fromStdString(gamesim::GameSite::pictureHost()));
    game::useGameViews();
    logIn(site);
    TreeRefill refill(site);

    // The grabber's reaction to a tree whose pictures come at once, and to one whose pictures
    // all come late, taking turns.
    QList<double> instantReactions, lateReactions;
    const int reactionRoundSeconds = std::max(1, options.reactionSeconds / Rounds);
    for (int round = 0; round < Rounds; ++round) {
        instantReactions += measureReactions(site, 0, reactionRoundSeconds);
        lateReactions += measureReactions(site, LatePictureMs, reactionRoundSeconds);
    }
    const double instantMedian = median(instantReactions);
    const double lateMedian = median(lateReactions);
    std::printf("| %-26s | %-15s | %-9s |\n", "grabber: tree to take", "median reaction", "takes");
    std::printf("|----------------------------|-----------------|-----------|\n");
    std::printf("| %-26s | %12.1f ms | %9lld |\n", "pictures at once", instantMedian,
                static_cast<long long>(instantReactions.size()));
    const QByteArray lateLabel =
        QStringLiteral("every picture %1 ms late").arg(LatePictureMs).toUtf8();
    std::printf("| %-26s | %12.1f ms | %9lld |\n", lateLabel.constData(), lateMedian,
                static_cast<long long>(lateReactions.size()));
    std::printf("target: late pictures at most 150 ms and no worse than pictures at once "
                "(+10 %% for noise): %s\n\n",
                lateMedian <= 150 && lateMedian <= instantMedian * 1.1 ? "met" : "NOT met");
    std::fflush(stdout);

    // The pages' own time: a bare view loads the tree, follows its first take link, and so on;
    // and loads the wizard, fills it and presses its button, and so on. Bare view and program
    // take turns, so that a change in the machine's load weighs on both alike.
    site.setWizardMissesBeforeOffer(1 << 30);
    Rate bareGrab, programGrab, bareSearch, programSearch;
    const int roundSeconds = std::max(1, options.rateSeconds / Rounds);
    for (int round = 0; round < Rounds; ++round) {
        {
            BareView bare;
            measureBare(bareGrab, roundSeconds, [&] { return bare.grabCycle(base); });
            measureBare(bareSearch, roundSeconds, [&] { return bare.search(base); });
        }
        site.clearRequestLog();
        program().frmmoney2().start();
        measureProgram(programGrab, site, roundSeconds, "GET", "/takedonation_new.phtml?");
        program().frmmoney2().close();

        tools::frmcheap& cheap = program().frmcheap();
        cheap.show();
        cheap.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("Bench Item"));
        cheap.findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("100"));
        emit cheap.findChild<xpbutton::XpBs*>(QStringLiteral("command1"))->Click();
        measureProgram(programSearch, site, roundSeconds, "POST", "/market.phtml");
        cheap.close();
        runFor(500);
    }

    std::printf("| %-14s | %-23s | %-23s | %-8s |\n", "per second", "bare view (pages' time)",
                "program", "added");
    std::printf(
        "|----------------|-------------------------|-------------------------|----------|\n");
    printRate("grabber cycles", bareGrab, programGrab);
    printRate("cheap searches", bareSearch, programSearch);
    std::printf("target: the program adds at most 20 %% to the pages' own time per cycle\n\n");
    std::fflush(stdout);

    // A long grab: the request log is emptied now and then, so that the site in this process
    // does not grow with the run.
    QTimer forget;
    QObject::connect(&forget, &QTimer::timeout, [&] { site.clearRequestLog(); });
    forget.start(1000);
    program().frmmoney2().start();
    runFor(options.memoryFirst * 1000);
    const Memory first = residentMemory();
    runFor((options.memoryLast - options.memoryFirst) * 1000);
    const Memory last = residentMemory();
    program().frmmoney2().close();

    std::printf("| %-24s | %13s | %13s | %13s |\n", "resident memory", "own process", "engine",
                "together");
    std::printf("|--------------------------|---------------|---------------|---------------|\n");
    const QByteArray firstLabel =
        QStringLiteral("after %1 s of grabbing").arg(options.memoryFirst).toUtf8();
    const QByteArray lastLabel =
        QStringLiteral("after %1 s of grabbing").arg(options.memoryLast).toUtf8();
    printMemory(firstLabel.constData(), first);
    printMemory(lastLabel.constData(), last);
    const long firstTotal = first.ownKiB + first.engineKiB;
    const long lastTotal = last.ownKiB + last.engineKiB;
    std::printf("change: %+.1f %% (target: within 10 %%)\n",
                100.0 * (lastTotal - firstTotal) / double(firstTotal));

    program().reset();
    return 0;
}

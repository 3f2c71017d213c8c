// What another site's slow content costs a Daily To Dos run: the full eight-chore run against
// the local game site with plain pages, and with every page pulling a script, a frame and a
// picture from the third-party host, that picture coming at once or taking 2 s. The views never
// ask that host, so the slow picture should cost the run nothing. For comparison, one run with
// the host allowed (as Settings/AllowedHosts would), where every page waits for the picture.
//
// Needs a display (run it under scripts/test-session). Not part of scripts/bench: the allowed run
// alone takes half a minute. Prints one table of medians.

#include "bench/program/LocalProgram.h"

#include "account/Session.h"
#include "account/frmlog2.h"
#include "browser/ViewPainting.h"
#include "daily/frmdaily.h"
#include "gamesim/GameSite.h"
#include "gamesim/ThirdPartyHost.h"
#include "platform/Settings.h"
#include "platform/Wait.h"
#include "shell/Program.h"
#include "shell/frmmsg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Rounds = 15;
constexpr int SlowPictureMs = 2000;
constexpr int GiveUpAfterMs = 300000;

void waitFor(const std::function<bool()>& done)
{
    static QObject guard;
    platform::waitUntil(&guard, done);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void allowHosts(const QString& hosts)
{
    platform::settingsFile().setValue(platform::AllowedHostsSetting.key, hosts);
}

class Bench {
public:
    bool start()
    {
        if (!local_.start())
            return false;
        site_.setBankBalance("demo", 50000);
        account::session().AccountUser = QStringLiteral("demo");
        account::session().AccountPassword = QStringLiteral("demo");
        program().frmlog2().login();
        waitFor([&] { return site_.isLoggedIn("demo") && !program().frmmsg().isVisible(); });
        return true;
    }

    // Seconds from Start to the end of a run on a fresh game day.
    double run(bool thirdPartyContent, int pictureDelayMs = 0)
    {
        site_.advanceDay();
        site_.setTill("demo", 1234);
        site_.setThirdPartyContent(thirdPartyContent);
        site_.thirdParty().setPictureDelay(pictureDelayMs);
        site_.thirdParty().clearRequestLog();
        daily::frmdaily& window = program().frmdaily();
        window.show();
        const int left = window.x();
        QElapsedTimer wall;
        wall.start();
        window.XpBs1_Click();
        waitFor([&] { return window.step() == QLatin1String("till2") && window.x() == left; });
        return wall.nsecsElapsed() / 1e9;
    }

    std::size_t thirdPartyRequests() const { return site_.thirdParty().requestLog().size(); }

private:
    bench::LocalProgram local_;
    gamesim::GameSite& site_ = local_.site();
};

} // namespace

int main(int argc, char* argv[])
{
    browser::paintViewsInSoftware(); // as the program paints
    QApplication app(argc, argv);
    QTimer::singleShot(GiveUpAfterMs, [] {
        std::fprintf(stderr, "bench_daily_thirdparty: no end after %d s\n", GiveUpAfterMs / 1000);
        std::exit(1);
    });
    Bench bench;
    if (!bench.start()) {
        std::fprintf(stderr, "bench_daily_thirdparty: the local game site did not start\n");
        return 1;
    }
    // The first round warms the engine up and is not counted.
    std::vector<double> plain, pulledAtOnce, pulledSlow;
    std::size_t asked = 0;
    for (int round = 0; round <= Rounds; ++round) {
        const double plainRun = bench.run(false);
        const double atOnceRun = bench.run(true);
        asked += bench.thirdPartyRequests();
        const double slowRun = bench.run(true, SlowPictureMs);
        asked += bench.thirdPartyRequests();
        if (round == 0)
            continue;
        plain.push_back(plainRun);
        pulledAtOnce.push_back(atOnceRun);
        pulledSlow.push_back(slowRun);
    }
    allowHosts(QStringLiteral("localhost 127.0.0.2"));
    const double allowed = bench.run(true, SlowPictureMs);

    std::printf("Daily To Dos, full eight-chore run, median of %d rounds\n", Rounds);
    std::printf("| %-58s | %9s |\n", "", "wall");
    std::printf("| %-58s | %7.3f s |\n", "plain pages", median(plain));
    std::printf("| %-58s | %7.3f s |\n", "pages pulling third-party content, its picture at once",
                median(pulledAtOnce));
    std::printf("| %-58s | %7.3f s |\n", "the same, the picture taking 2 s", median(pulledSlow));
    std::printf("| %-58s | %7.3f s |\n", "the same with the third-party host allowed (one run)",
                allowed);
    std::printf("Requests that reached the third-party host while it was not allowed: %zu\n",
                asked);
    std::printf("Slower with the 2 s picture than with it at once: %+.0f %%\n",
                (median(pulledSlow) / median(pulledAtOnce) - 1) * 100);
    std::printf("Slower with third-party content than with plain pages: %+.0f %%\n",
                (median(pulledSlow) / median(plain) - 1) * 100);
    return 0;
}

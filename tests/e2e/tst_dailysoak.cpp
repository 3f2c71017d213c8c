// A long run of Daily To Dos runs, each meeting one fault of the site picked at random: the
// program as a player leaves it running, against a site that fails now and then. Every run
// must end (within its page time limits), with the window back in its place and the popup
// saying what happened; nothing may crash, and under AddressSanitizer nothing may leak.
//
// Not part of the default test run (label "soak"); see docs/performance.md for how to run it.

#include "SiteFaultTestSupport.h"
#include "tests/support/LocalSiteTestCase.h"
#include "tests/support/SessionGuard.h"

#include "browser/BrowserViewFactory.h"
#include "browser/PageTimeLimit.h"
#include "gamesim/GameSite.h"

#include <QListWidget>
#include <QPointer>
#include <QRandomGenerator>
#include <array>

using gamesim::Fault;
using namespace testsupport;

namespace {

constexpr int Runs = 50;
constexpr int RunTimeoutMs = 120000;
constexpr int PageTimeLimitSeconds = 2;

const std::array<const char*, 8> ChorePaths = {"/bank.phtml",
                                               "/prehistoric/mediocrity.phtml",
                                               "/prehistoric/omelette.phtml",
                                               "/faerieland/wheel.phtml",
                                               "/faerieland/springs.phtml",
                                               "/desert/shrine.phtml",
                                               "/desert/fruitmachine.phtml",
                                               "/market.phtml"};

struct SoakFault {
    const char* name;
    std::optional<Fault> fault; // none: a healthy site
    QString endsWith;           // the popup's last word on a run the fault ends; empty: none
};

const QString LoggedOutNotice =
    QStringLiteral("You had been logged out of Neopets!\r\nPlease login and try again!");

const std::array<SoakFault, 12> Faults = {{
    {"healthy", std::nullopt, {}},
    {"500", Fault{Fault::Kind::Http500},
     QStringLiteral("The game site is having trouble. Please try again later.")},
    {"reset", Fault{Fault::Kind::ConnectionReset}, QStringLiteral("Cannot reach the game site.")},
    {"hang", Fault{Fault::Kind::NeverAnswer}, QStringLiteral("The game site did not answer.")},
    {"slow", Fault{Fault::Kind::Delay, 1500}, {}},
    {"frames", Fault{Fault::Kind::Frames}, {}},
    {"logged out", Fault{Fault::Kind::LoggedOut}, LoggedOutNotice},
    {"403", Fault{Fault::Kind::Forbidden},
     QStringLiteral("The game site refused the page. Please try again later.")},
    {"429", Fault{Fault::Kind::TooManyRequests, 0, 20},
     QStringLiteral("The game site asks to wait. Please try again later.")},
    {"503", Fault{Fault::Kind::Unavailable, 0, 30},
     QStringLiteral("The game site is having trouble. Please try again later.")},
    // The page's renderer, which every view of the site shares, is ended and started afresh.
    {"never yields", Fault{Fault::Kind::NeverYields},
     QStringLiteral("The game site did not answer.")},
    {"reloads itself", Fault{Fault::Kind::RedirectLoop},
     QStringLiteral("The game site did not answer.")},
}};

} // namespace

class tst_dailysoak : public testsupport::LocalSiteTestCase {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void runsWithAFaultEachAllEnd();
};

void tst_dailysoak::initTestCase()
{
    REQUIRE_THROW_AWAY_SESSION();
    QVERIFY(startLocalSite());
    browser::setPageTimeLimit(PageTimeLimitSeconds);
    logIn(site_);
    program().Form1().start();
}

void tst_dailysoak::cleanupTestCase()
{
    program().reset();
    browser::setBrowserViewFactory({});
}

void tst_dailysoak::runsWithAFaultEachAllEnd()
{
    const quint32 seed = qEnvironmentVariableIsSet("PAWTEND_SOAK_SEED")
                             ? quint32(qEnvironmentVariableIntValue("PAWTEND_SOAK_SEED"))
                             : 20261217u;
    qInfo("seed %u (PAWTEND_SOAK_SEED repeats a run)", seed);
    QRandomGenerator random(seed);

    for (int run = 1; run <= Runs; ++run) {
        const SoakFault& fault = Faults.at(random.bounded(int(Faults.size())));
        const char* path = ChorePaths.at(random.bounded(int(ChorePaths.size())));
        const QByteArray what =
            QByteArray("run ") + QByteArray::number(run) + ": " + fault.name + " at " + path;
        site_.clearFaults();
        site_.advanceDay();
        site_.setTill("demo", 100 + run);
        if (fault.fault)
            site_.setFault(path, *fault.fault);

        // Every tenth run in a window opened afresh, as a player closes it now and then.
        if (run % 10 == 1 && program().frmdaily().isVisible())
            program().frmdaily().close();
        QPointer<daily::frmdaily> window = &program().frmdaily();
        window->show();
        QVERIFY2(QTest::qWaitForWindowExposed(window), what);
        const QPoint home = window->pos();
        click(window->XpBs1);
        QTRY_VERIFY2_WITH_TIMEOUT(window && window->pos() == home && window->isVisible(), what,
                                  RunTimeoutMs);

        shell::frmmsg& popup = program().frmmsg();
        // A wheel's own page is left to its chore, which finds no button on the notice and
        // hands over: the notice ends no run there.
        const bool wheelPage = QByteArray(path).endsWith("mediocrity.phtml")
                               || QByteArray(path).endsWith("wheel.phtml");
        const QString endsWith =
            fault.endsWith == LoggedOutNotice && wheelPage ? QString() : fault.endsWith;
        if (!endsWith.isEmpty()) {
            // The popup names the chore that failed, with the failure's first sentence.
            const QString failure = endsWith.section(QLatin1Char('.'), 0, 0) + QLatin1Char('.');
            QTRY_VERIFY2_WITH_TIMEOUT(popupText() == endsWith
                                          || popupText().endsWith(" failed:\r\n" + failure),
                                      what + ", popup: " + popupText().toUtf8(), RunTimeoutMs);
            if (endsWith != LoggedOutNotice)
                QCOMPARE(window->List1->item(window->List1->count() - 1)->text(), endsWith);
        } else {
            QTRY_VERIFY2_WITH_TIMEOUT(!popup.isVisible(), what + ", popup: " + popupText().toUtf8(),
                                      RunTimeoutMs);
        }
        if (popup.isVisible())
            click(popup.Label2); // "Close", as the player would
        QVERIFY2(program().Form1().isEnabled(), what);
    }
}

QTEST_MAIN(tst_dailysoak)
#include "tst_dailysoak.moc"

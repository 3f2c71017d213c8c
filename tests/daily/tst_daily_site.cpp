// The Daily To Dos window with real browser views against the local game site: what reaches the
// site, in which order, and what the player is told.

#include "history/ProcessHistory.h"
#include "tests/support/HistoryReadBack.h"
#include "tests/support/LocalSiteTestCase.h"
#include "tests/support/PopupTrace.h"

#include "browser/BrowserViewFactory.h"
#include "daily/frmdaily.h"
#include "gamesim/GameSite.h"
#include "xpbutton/XpBs.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QtTest>
#include <memory>

using daily::frmdaily;

namespace {

constexpr int RunTimeoutMs = 120000;

const QStringList LoggedChores = {"Collected bank interest", "Visited Giant Omelette",
                                  "Visited Healing Spring",  "Visited Coltzan's Shrine",
                                  "Played Fruit Machine",    "Collected shop till"};

// Each chore's page, then the form its button posts: the posted fields are the site's own.
const QStringList FirstRunRequests = {
    "GET /bank.phtml",
    "POST /bank.phtml type=interest",
    "GET /prehistoric/mediocrity.phtml",
    "POST /prehistoric/mediocrity.phtml type=spin",
    "POST /prehistoric/mediocrity.phtml type=collect",
    "GET /prehistoric/omelette.phtml",
    "POST /prehistoric/omelette.phtml",
    "GET /faerieland/wheel.phtml",
    "POST /faerieland/wheel.phtml type=spin",
    "POST /faerieland/wheel.phtml type=collect",
    "GET /faerieland/springs.phtml",
    "POST /faerieland/springs.phtml",
    "GET /desert/shrine.phtml",
    "POST /desert/shrine.phtml",
    "GET /desert/fruitmachine.phtml",
    "POST /desert/fruitmachine.phtml",
    "GET /market.phtml?type=till",
    "POST /process_market.phtml amount=1234 type=withdraw",
};

// A day's first run as the history records it: the NP the bank and the till gave, and the
// prize each wheel named, one of those the site hands out; a prize paid in NP is the wheel's NP.
const QStringList FirstRunRecorded = {
    "bank done %1 NP", // as much as the bank balance grew
    R"re(mediocrity done (50 NP "50 NP"|"a Rotten Omelette"|"a Grarrl Keyring"|100 NP "100 NP"))re",
    "omelette done",
    R"re(excitement done (1000 NP "1,000 NP"|"a Faerie Paint Brush"|"a Glowing Stone"|500 NP "500 NP"))re",
    "springs done",
    "shrine done",
    "fruitmachine done",
    "till done %1 NP", // as much as the till shrank
};

QString describe(const gamesim::LoggedRequest& request)
{
    QString text = QString::fromStdString(request.method + " " + request.target);
    for (const auto& [name, value] : request.form) {
        if (request.method == "POST")
            text += QString::fromStdString(" " + name + "=" + value);
    }
    return text;
}

} // namespace

class tst_daily_site : public testsupport::LocalSiteTestCase {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void firstRunDoesEveryChoreOnceInOrder();
    void secondRunTheSameDayFindsEverythingDone();
    void runWhileLoggedOutShowsTheNoticeAndEnds();

private:
    // Clicks "Start Now!" and returns once the run has loaded the till page and ended.
    // Starts a run and returns once it has ended, having sent the request it ends with.
    void run(const QString& endingRequest = QStringLiteral("GET /market.phtml?type=till"));
    // The site's requests since the last run started, favicon fetches left out.
    QStringList requests() const;
    QStringList log() const;

    std::unique_ptr<testsupport::PopupTrace> popup_;
    std::unique_ptr<testsupport::OwnDataFolder> data_;
    QList<int> leftEdgesDuringRun_;
    int leftBeforeRun_ = 0;
};

void tst_daily_site::initTestCase()
{
    data_ = std::make_unique<testsupport::OwnDataFolder>();
    QVERIFY(startLocalSite());
    // 1% a day: 1,234 NP of interest, which the bank's button writes with its comma.
    site_.setBankBalance("demo", 123400);
    site_.setTill("demo", 1234);

    // Logged in as the player would be, through the program's own login.
    testsupport::logIn(site_);
    popup_ = std::make_unique<testsupport::PopupTrace>();
}

void tst_daily_site::cleanupTestCase()
{
    popup_.reset();
    program().reset();
    browser::setBrowserViewFactory({});
    history::closeRunHistory();
    data_.reset();
}

void tst_daily_site::run(const QString& endingRequest)
{
    frmdaily& window = program().frmdaily();
    window.show();
    leftBeforeRun_ = window.x();
    leftEdgesDuringRun_.clear();
    // Where the window stands each time the player is told something.
    const auto watch = connect(program().frmmsg().Label4, &shell::AutoSizeLabel::textChanged, this,
                               [this, &window](const QString& text) {
                                   if (!text.isEmpty())
                                       leftEdgesDuringRun_.append(window.x());
                               });
    popup_->messages.clear();
    site_.clearRequestLog();

    QTest::mouseClick(window.XpBs1, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(requests().contains(endingRequest) && window.x() == leftBeforeRun_
                                 && !program().frmmsg().isVisible(),
                             RunTimeoutMs);
    disconnect(watch);
}

QStringList tst_daily_site::requests() const
{
    QStringList described;
    for (const auto& request : site_.requestLog()) {
        if (request.target != "/favicon.ico")
            described.append(describe(request));
    }
    return described;
}

QStringList tst_daily_site::log() const
{
    QStringList items;
    const QListWidget* list = program().frmdaily().List1;
    for (int row = 0; row < list->count(); ++row)
        items.append(list->item(row)->text());
    return items;
}

void tst_daily_site::firstRunDoesEveryChoreOnceInOrder()
{
    const qint64 bankBefore = site_.bankBalance("demo");
    const qint64 tillBefore = site_.till("demo");
    run();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(requests(), FirstRunRequests);
    QCOMPARE(log(), LoggedChores);
    QCOMPARE(popup_->messages.mid(0, 2), QStringList({"Visiting bank...", "Collecting 1234 NP"}));
    QCOMPARE(site_.bankBalance("demo"), 123400 + 1234);
    QVERIFY(popup_->messages.contains("Withdrawing 1234NP from shop till..."));
    QCOMPARE(site_.till("demo"), 0);

    // Beyond the desktop's right edge for the whole run, back in place after it.
    const int desktopRight = QGuiApplication::primaryScreen()->virtualGeometry().right();
    QVERIFY(!leftEdgesDuringRun_.isEmpty());
    for (int left : leftEdgesDuringRun_)
        QVERIFY2(left > desktopRight, qPrintable(QString::number(left)));
    QCOMPARE(program().frmdaily().x(), leftBeforeRun_);

    // The history holds what the site's balances show the run collected.
    const history::DailyRunRecord recorded = testsupport::lastRecordedRun();
    QCOMPARE(recorded.account, QStringLiteral("demo"));
    QCOMPARE(recorded.end, std::optional(history::DailyRunEnd::Completed));
    const QStringList lines = testsupport::describe(recorded);
    QCOMPARE(lines.size(), FirstRunRecorded.size());
    const QString bankLine = FirstRunRecorded.first().arg(site_.bankBalance("demo") - bankBefore);
    const QString tillLine = FirstRunRecorded.last().arg(tillBefore - site_.till("demo"));
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString expected = index == 0                  ? bankLine
                                 : index == lines.size() - 1 ? tillLine
                                                             : FirstRunRecorded.at(index);
        QVERIFY2(QRegularExpression("^" + expected + "$").match(lines.at(index)).hasMatch(),
                 qPrintable(lines.at(index) + " is not " + expected));
    }
    // The day's NP: the bank's, the till's and the wheels' paid in NP, each once.
    qint64 wheelsNp = 0;
    for (const history::ChoreRecord& chore : recorded.chores) {
        if (chore.result.chore == QLatin1String("mediocrity")
            || chore.result.chore == QLatin1String("excitement"))
            wheelsNp += chore.result.np.value_or(0);
    }
    history::RunHistory history;
    QVERIFY(history.open());
    const QList<history::GameDaySummary> today =
        history.dailySummary(history.today(), history.today());
    QCOMPARE(today.first().npCollected, 1234 + 1234 + wheelsNp);
}

void tst_daily_site::secondRunTheSameDayFindsEverythingDone()
{
    run();
    if (QTest::currentTestFailed())
        return;
    // The bank, the wheels and the till offer no button any more: only their pages are loaded.
    QStringList expected = FirstRunRequests;
    expected.removeIf([](const QString& request) {
        return request.startsWith("POST /bank.phtml") || request.contains("type=spin")
               || request.contains("type=collect") || request.startsWith("POST /process_market");
    });
    QCOMPARE(requests(), expected);
    QCOMPARE(popup_->messages, QStringList({
                                   "Visiting bank...",
                                   "No bank interest",
                                   "Cannot spin Wheel of Mediocrity",
                                   "Cannot grab Free Omelette",
                                   "Cannot spin wheel of Excitement",
                                   "Cannot heal pet(s)",
                                   "The shrine didn't do anything",
                                   "Cannot spin Fruit Machine",
                                   "No shop till",
                               }));
    QCOMPARE(log(), LoggedChores
                        + QStringList({"Visited Giant Omelette", "Visited Healing Spring",
                                       "Visited Coltzan's Shrine", "Played Fruit Machine"}));
    QCOMPARE(testsupport::describe(testsupport::lastRecordedRun()),
             QStringList({"bank nothing-to-do (No bank interest)",
                          "mediocrity nothing-to-do (Cannot spin Wheel of Mediocrity)",
                          "omelette nothing-to-do (Cannot grab Free Omelette)",
                          "excitement nothing-to-do (Cannot spin wheel of Excitement)",
                          "springs nothing-to-do (Cannot heal pet(s))",
                          "shrine nothing-to-do (The shrine didn't do anything)",
                          "fruitmachine nothing-to-do (Cannot spin Fruit Machine)",
                          "till nothing-to-do (No shop till)"}));
}

void tst_daily_site::runWhileLoggedOutShowsTheNoticeAndEnds()
{
    const QStringList logBefore = log();
    site_.expireSessions("demo");
    // The bank's page tells that the session has ended: no later chore is tried.
    run(QStringLiteral("GET /bank.phtml"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(requests(), QStringList{"GET /bank.phtml"});
    QCOMPARE(popup_->messages,
             QStringList({"Visiting bank...",
                          "You had been logged out of Neopets!\r\nPlease login and try again!"}));
    QCOMPARE(log(), logBefore);
    QCOMPARE(program().frmdaily().x(), leftBeforeRun_);
    const history::DailyRunRecord recorded = testsupport::lastRecordedRun();
    QCOMPARE(testsupport::describe(recorded),
             QStringList({"bank failed (You had been logged out of Neopets! Please login and try "
                          "again!)",
                          "mediocrity not-reached", "omelette not-reached",
                          "excitement not-reached", "springs not-reached", "shrine not-reached",
                          "fruitmachine not-reached", "till not-reached"}));
    QCOMPARE(recorded.end, std::optional(history::DailyRunEnd::LoggedOut));
}

QTEST_MAIN(tst_daily_site)
#include "tst_daily_site.moc"

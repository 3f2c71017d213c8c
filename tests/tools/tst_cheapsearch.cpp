#include "tests/support/HistoryReadBack.h"
#include "tests/support/NotificationServer.h"
#include "tests/support/ToolTestSupport.h"

#include "account/Session.h"
#include "account/frmlogin.h"
#include "desktop/NotificationSetting.h"
#include "history/ProcessHistory.h"
#include "tools/frmcheap.h"
#include "xpbutton/XpBs.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace testsupport;
using tools::frmcheap;

namespace {

const QString WizardAddress = page(QStringLiteral("/market.phtml?type=wizard"));
const QString ResultAddress = page(QStringLiteral("/market.phtml"));

const QString WizardForm = QStringLiteral(
    "<html><body><form action=\"/market.phtml\" method=\"post\">"
    "<input type=\"text\" name=\"shopwizard\"><input type=\"text\" name=\"max_price\">"
    "<input type=\"submit\" value=\"search shops\"></form></body></html>");

QString resultPage(const QString& body)
{
    return QStringLiteral("<html><body><h2>Shop Wizard</h2>%1</body></html>").arg(body);
}

const QString NoShop = resultPage(QStringLiteral("<p>I did not find anything.</p>"));
const QString OneShop = resultPage(
    QStringLiteral("<table><tr><td><b>Shop Owner</b></td><td>Price</td></tr><tr><td>sam</td><td>5 "
                   "NP</td></tr></table>"));

struct Search {
    QString item;
    QString price;
};

// The shop wizard as the window sees it: the search form, and for every press of
// "search shops" the result page that `results` gives for the search's number (from 1).
class Wizard {
public:
    Wizard(ScriptedView& view, std::function<QString(int search)> results)
        : view_(view)
    {
        view.setPage(WizardAddress, WizardForm);
        view.setPageSource([this, results](const QString& address) {
            return address == ResultAddress ? results(int(searches.size())) : QString();
        });
        view.setClickHandler([this](const browser::DomElement&) {
            searches.append(Search{fieldValue(QStringLiteral("shopwizard")),
                                   fieldValue(QStringLiteral("max_price"))});
            if (afterSearch)
                afterSearch(int(searches.size()));
            view_.Navigate(ResultAddress);
        });
    }

    QList<Search> searches;
    std::function<void(int search)> afterSearch;

private:
    QString fieldValue(const QString& name) const
    {
        int count = 0;
        view_.elementCount(&count);
        for (int i = 0; i < count; ++i) {
            if (view_.Item(i)->name == name)
                return view_.Item(i)->value;
        }
        return QStringLiteral("<no field>");
    }

    ScriptedView& view_;
};

QLineEdit* box(frmcheap& window, const char* name)
{
    return window.findChild<QLineEdit*>(QString::fromLatin1(name));
}

void pressStart(frmcheap& window)
{
    QTest::mouseClick(window.findChild<xpbutton::XpBs*>(QStringLiteral("command1")),
                      Qt::LeftButton);
}

void typeSearch(frmcheap& window, const QString& item, const QString& price)
{
    box(window, "Text1")->setText(item);
    box(window, "Text2")->setText(price);
}

QString statusOf(frmcheap& window)
{
    return window.findChild<QLabel*>(QStringLiteral("Label3"))->text();
}

const QString SearchGoesOn =
    QStringLiteral("Search will carry on until items fulfilling your expectation is found.");

// The cheap searches in the test's history, oldest first.
QList<history::CheapSearchRecord> recordedSearches()
{
    return testsupport::aroundToday(&history::RunHistory::cheapSearches);
}

// How a search in the history ended, for one comparison: "Apple/12: 3 searches, found".
QString describe(const history::CheapSearchRecord& search)
{
    return QStringLiteral("%1/%2: %3 searches, %4")
        .arg(search.item, search.priceLimit)
        .arg(search.searches)
        .arg(search.endedAt.isNull() ? QStringLiteral("cut short")
             : search.found          ? QStringLiteral("found")
                                     : QStringLiteral("stopped"));
}

} // namespace

class tst_cheapsearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { data_ = std::make_unique<testsupport::OwnDataFolder>(); }
    void cleanupTestCase()
    {
        history::closeRunHistory();
        data_.reset();
    }
    void cleanup() { ToolFixture::resetProgram(); }

    void searchesAgainUntilAShopIsFound();
    void onlyTheExactMarkerEndsTheSearch_data();
    void onlyTheExactMarkerEndsTheSearch();
    void typedTextsGoToTheSiteAsTyped_data();
    void typedTextsGoToTheSiteAsTyped();
    void everySearchReadsTheBoxesAfresh();
    void everyEventOfAResultPageWithFramesSearchesAgain();
    void notLoggedInStopsAndAsksForTheAccount_data();
    void notLoggedInStopsAndAsksForTheAccount();
    void closingStopsTheSearch();
    void eachSearchIsRecordedUntilItEnds_data();
    void eachSearchIsRecordedUntilItEnds();
    void opensMaximizedWithViewUnderTheTools();
    void failedResultPageSearchesAgainAfterThePause_data() { addFailureRows(); }
    void failedResultPageSearchesAgainAfterThePause();

private:
    ToolFixture fixture_;
    std::unique_ptr<testsupport::OwnDataFolder> data_;
};

void tst_cheapsearch::searchesAgainUntilAShopIsFound()
{
    frmcheap& window = program().frmcheap();
    ScriptedView* view = viewOf(window);
    Wizard wizard(*view, [](int search) { return search < 4 ? NoShop : OneShop; });
    window.show();
    typeSearch(window, QStringLiteral("Green Apple"), QStringLiteral("12"));

    pressStart(window);
    QTRY_COMPARE(wizard.searches.size(), 4);
    QTRY_COMPARE(view->LocationURL(), ResultAddress);
    QTest::qWait(50);
    QCOMPARE(wizard.searches.size(), 4);
    for (const Search& search : wizard.searches) {
        QCOMPARE(search.item, QStringLiteral("Green Apple"));
        QCOMPARE(search.price, QStringLiteral("12"));
    }
    QCOMPARE(view->navigations().count(WizardAddress), 4);
    QCOMPARE(view->navigations().last(), ResultAddress);
}

void tst_cheapsearch::onlyTheExactMarkerEndsTheSearch_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("found");
    QTest::newRow("exact") << OneShop << true;
    QTest::newRow("in the middle of a word") << resultPage(QStringLiteral("xShop Ownerx")) << true;
    QTest::newRow("lower case") << resultPage(QStringLiteral("shop owner")) << false;
    QTest::newRow("upper case") << resultPage(QStringLiteral("SHOP OWNER")) << false;
    QTest::newRow("split by markup") << resultPage(QStringLiteral("Shop <b>Owner</b>")) << false;
    QTest::newRow("empty page") << QString() << false;
}

void tst_cheapsearch::onlyTheExactMarkerEndsTheSearch()
{
    QFETCH(QString, result);
    QFETCH(bool, found);
    frmcheap& window = program().frmcheap();
    ScriptedView* view = viewOf(window);
    Wizard wizard(*view, [&](int) { return result; });

    pressStart(window);
    if (found) {
        QTRY_COMPARE(view->LocationURL(), ResultAddress);
        QTest::qWait(50);
        QCOMPARE(wizard.searches.size(), 1);
    } else {
        QTRY_VERIFY(wizard.searches.size() >= 3);
    }
}

void tst_cheapsearch::typedTextsGoToTheSiteAsTyped_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("price");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("quotes and markup")
        << QStringLiteral("\"Faerie\" 'Pie' <script>alert(1)</script> & co")
        << QStringLiteral("12\"; drop");
    QTest::newRow("not ASCII") << QStringLiteral("Äpfel ✓ 苹果 🍎") << QStringLiteral("½");
    QTest::newRow("backslashes and spaces")
        << QStringLiteral("  C:\\items\\ %41 ") << QStringLiteral(" 1 000 ");
    QTest::newRow("a thousand characters")
        << QString(1000, QLatin1Char('x')) << QString(1000, QLatin1Char('9'));
}

void tst_cheapsearch::typedTextsGoToTheSiteAsTyped()
{
    QFETCH(QString, item);
    QFETCH(QString, price);
    frmcheap& window = program().frmcheap();
    Wizard wizard(*viewOf(window), [](int) { return OneShop; });
    typeSearch(window, item, price);

    pressStart(window);
    QTRY_COMPARE(wizard.searches.size(), 1);
    QCOMPARE(wizard.searches.first().item, item);
    QCOMPARE(wizard.searches.first().price, price);
}

void tst_cheapsearch::everySearchReadsTheBoxesAfresh()
{
    frmcheap& window = program().frmcheap();
    Wizard wizard(*viewOf(window), [](int search) { return search < 3 ? NoShop : OneShop; });
    typeSearch(window, QStringLiteral("Apple"), QStringLiteral("10"));
    wizard.afterSearch = [&](int search) {
        if (search == 1)
            typeSearch(window, QStringLiteral("Pear"), QStringLiteral("20"));
    };

    pressStart(window);
    QTRY_COMPARE(wizard.searches.size(), 3);
    QCOMPARE(wizard.searches.at(0).item, QStringLiteral("Apple"));
    QCOMPARE(wizard.searches.at(1).item, QStringLiteral("Pear"));
    QCOMPARE(wizard.searches.at(2).price, QStringLiteral("20"));
}

void tst_cheapsearch::everyEventOfAResultPageWithFramesSearchesAgain()
{
    frmcheap& window = program().frmcheap();
    ScriptedView* view = viewOf(window);
    Wizard wizard(*view, [](int) { return NoShop; });
    view->setPage(ResultAddress, NoShop, {page(QStringLiteral("/ads.phtml"))});

    pressStart(window);
    view->hold(WizardAddress); // the first load of the wizard is under way and not held
    QTRY_COMPARE(view->heldLoads().size(), 2);
    QCOMPARE(wizard.searches.size(), 1);
}

void tst_cheapsearch::notLoggedInStopsAndAsksForTheAccount_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<browser::LoadOutcome>("outcome"); // of the answer with the notice
    QTest::addColumn<bool>("dialogShown");
    QTest::newRow("user name known")
        << QStringLiteral("demo") << browser::LoadOutcome::Loaded << false;
    QTest::newRow("no user name") << QString() << browser::LoadOutcome::Loaded << true;
    QTest::newRow("user name known, on a refusal")
        << QStringLiteral("demo") << browser::LoadOutcome::Refused << false;
    QTest::newRow("no user name, on a request to slow down")
        << QString() << browser::LoadOutcome::Throttled << true;
}

void tst_cheapsearch::notLoggedInStopsAndAsksForTheAccount()
{
    QFETCH(QString, user);
    QFETCH(browser::LoadOutcome, outcome);
    QFETCH(bool, dialogShown);
    account::session().AccountUser = user;
    platform::ManualClock clock;
    frmcheap& window = program().frmcheap();
    ScriptedView* view = viewOf(window);
    view->setPage(WizardAddress, NotLoggedIn);
    view->setLoadOutcome(WizardAddress, outcome);

    pressStart(window);
    QTRY_COMPARE(view->LocationURL(), WizardAddress);
    // The search waits for the player's next Start: no pause, no further search.
    QCOMPARE(statusOf(window), SearchGoesOn);
    clock.advance(3600 * 1000);
    settle();
    QCOMPARE(view->navigations(), QStringList{WizardAddress});
    QVERIFY(view->clickedElements().isEmpty());
    QCOMPARE(program().frmlogin().isVisible(), dialogShown);
    QCOMPARE(viewActivity().loads.contains(page(QStringLiteral("/loginpage.phtml"))), !dialogShown);
}

void tst_cheapsearch::closingStopsTheSearch()
{
    QPointer<frmcheap> window(&program().frmcheap());
    ScriptedView* view = viewOf(*window);
    Wizard wizard(*view, [](int) { return NoShop; });
    window->show();
    pressStart(*window);
    QTRY_VERIFY(wizard.searches.size() >= 2);

    const ViewActivity beforeClose = viewActivity();
    window->close();
    QVERIFY(!program().frmcheap().isVisible()); // a fresh window for the next use
    QTRY_VERIFY(window.isNull());
    QTest::qWait(50);
    QCOMPARE(viewActivity().loads, beforeClose.loads);
    QCOMPARE(viewActivity().clicks.size(), beforeClose.clicks.size());
}

void tst_cheapsearch::eachSearchIsRecordedUntilItEnds_data()
{
    QTest::addColumn<int>("foundOn");     // the search that finds a shop; 0: none does
    QTest::addColumn<bool>("startAgain"); // Start pressed again, with other boxes, after two
    QTest::addColumn<QStringList>("recorded");
    QTest::addColumn<QString>("notified"); // the notification's summary; empty: none
    QTest::newRow("found on the third search")
        << 3 << false << QStringList{"Green Apple/12: 3 searches, found"}
        << "Cheap Search found Green Apple";
    QTest::newRow("stopped by closing the window")
        << 0 << false << QStringList{"Green Apple/12: 2 searches, stopped"} << "";
    QTest::newRow("Start pressed again: a new search")
        << 0 << true
        << QStringList{"Green Apple/12: 2 searches, stopped", "Pear/20: 2 searches, stopped"} << "";
}

void tst_cheapsearch::eachSearchIsRecordedUntilItEnds()
{
    QFETCH(int, foundOn);
    QFETCH(bool, startAgain);
    QFETCH(QStringList, recorded);
    QFETCH(QString, notified);
    testsupport::NotificationServer notifications;
    QVERIFY2(notifications.startWatching(), qPrintable(notifications.error()));
    const qsizetype before = recordedSearches().size();
    QPointer<frmcheap> window(&program().frmcheap());
    ScriptedView* view = viewOf(*window);
    Wizard wizard(*view, [&](int search) { return search == foundOn ? OneShop : NoShop; });
    // Without a find, every second search's result is held: the window waits there.
    wizard.afterSearch = [&](int search) {
        if (foundOn == 0 && search % 2 == 0)
            view->hold(ResultAddress);
    };
    typeSearch(*window, QStringLiteral("Green Apple"), QStringLiteral("12"));

    pressStart(*window);
    QTRY_COMPARE(wizard.searches.size(), foundOn == 0 ? 2 : foundOn);
    if (startAgain) {
        typeSearch(*window, QStringLiteral("Pear"), QStringLiteral("20"));
        view->release(ResultAddress);
        pressStart(*window);
        QTRY_COMPARE(wizard.searches.size(), 4);
    }
    if (foundOn != 0)
        QTRY_COMPARE(view->LocationURL(), ResultAddress);
    window->close();
    QTRY_VERIFY(window.isNull());

    QStringList searches;
    for (const history::CheapSearchRecord& search : recordedSearches().mid(before))
        searches.append(describe(search));
    QCOMPARE(searches, recorded);
    QVERIFY(desktop::flushDesktopNotifications(5000));
    const auto shown = notifications.received();
    QVERIFY2(shown, qPrintable(notifications.error()));
    QCOMPARE(shown->size(), notified.isEmpty() ? 0 : 1);
    if (!notified.isEmpty()) {
        QCOMPARE(shown->at(0).summary, notified);
        QCOMPARE(testsupport::shownText(shown->at(0).body),
                 std::optional(QStringLiteral("Max Price: 12")));
    }
}

void tst_cheapsearch::opensMaximizedWithViewUnderTheTools()
{
    frmcheap& window = program().frmcheap();
    QCOMPARE(window.windowTitle(), QStringLiteral("Cheap Item Search"));
    window.show();
    QVERIFY(window.isMaximized());
    QCOMPARE(window.palette().color(QPalette::Window), QColor(Qt::white));

    auto* frame = window.findChild<QGroupBox*>(QStringLiteral("Frame1"));
    QCOMPARE(frame->title(), QStringLiteral("Tools"));
    auto* start = frame->findChild<xpbutton::XpBs*>(QStringLiteral("command1"));
    QVERIFY(start);
    QCOMPARE(start->Caption(), QStringLiteral("Start"));
    QCOMPARE(start->ButtonStyle(), 3);
    QCOMPARE(start->size(), QSize(121, 17));
    auto* view = viewOf(window);
    window.showNormal();
    window.resize(640, 400);
    QTRY_COMPARE(window.size(), QSize(640, 400));
    QCOMPARE(frame->geometry().topLeft(), QPoint(0, 0));
    QCOMPARE(view->geometry(), QRect(0, frame->height(), 640, 400 - frame->height()));

    window.resize(640, frame->height() / 2);
    QTRY_COMPARE(window.height(), frame->height() / 2);
    QCOMPARE(view->height(), 0);
    QCOMPARE(view->y(), frame->height());
}

void tst_cheapsearch::failedResultPageSearchesAgainAfterThePause()
{
    QFETCH(browser::LoadOutcome, failure);
    platform::ManualClock clock;
    frmcheap& window = program().frmcheap();
    ScriptedView* view = viewOf(window);
    // The shop a server error's page seems to list is not found: the search goes on.
    Wizard wizard(*view, [](int) { return OneShop; });
    QStringList statusAtSearch;
    wizard.afterSearch = [&](int) { statusAtSearch << statusOf(window); };
    failLoadsOf(*view, ResultAddress, failure);

    pressStart(window);
    // Every result fails, but the form in between comes each time: the pause never grows.
    for (int search = 1; search <= 3; ++search) {
        QTRY_COMPARE(wizard.searches.size(), search);
        const PauseLoads loads = failAndPause(clock, failure, 1);
        QCOMPARE(loads.during, QStringList{});
        QCOMPARE(statusOf(window), pauseText(1));
        QCOMPARE(loads.atTheEnd, QStringList{WizardAddress});
    }
    // Each form that came put the status line back.
    QCOMPARE(statusAtSearch, QStringList(3, SearchGoesOn));
}

QTEST_MAIN(tst_cheapsearch)
#include "tst_cheapsearch.moc"

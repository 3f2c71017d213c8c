// Hostile pages on the real browser engine: five megabytes of markup, binary bytes, tags left
// open or cut off, with the markers the flows look for at the very end. Each flow loads such a
// page (every address of a small site of the test's own answers with it), must read it without
// falling over, find the markers where they are whole, and leave the program usable.

#include "SiteFaultTestSupport.h"
#include "account/Session.h"
#include "tests/support/LocalSiteTestCase.h"
#include "tests/support/SessionGuard.h"

#include "gamesim/SiteServer.h"
#include "tools/frmmoney2.h"

#include <QCheckBox>
#include <QLabel>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <thread>

using namespace testsupport;

namespace {

constexpr int FlowTimeoutMs = 120000;
constexpr std::size_t BigPageBytes = 5 * 1024 * 1024;
// Pages that the engine itself is slow to lay out (binary bytes) or that need no bulk to make
// their point (a tag cut off) are kept smaller, so that the suite stays quick.
constexpr std::size_t SmallPageBytes = 1024 * 1024;
// Elements left open by the hundred thousand keep the engine's renderer busy for many minutes
// (a page that never finishes loading, which the flows meet in the site-fault tests); some
// thousands make the point.
constexpr std::size_t UnclosedTagBytes = 100 * 1024;

// What each flow looks for, whole, at the very end of the page: the login page's greeting, a
// take link of the donation tree, the bank's interest button, the shop wizard's form and a shop
// on its result page. The forms post back to the pages the flows expect.
const std::string Markers =
    "<p>Hi <b>demo</b>!</p>"
    "<a href=\"/takedonation_new.phtml?donation_id=1\">Take</a>"
    "<form method=\"post\" action=\"/bank.phtml\"><input type=\"hidden\" name=\"type\" "
    "value=\"interest\"><input type=\"submit\" value=\"Collect 500 NP of Interest!\"></form>"
    "<form method=\"post\" action=\"/market.phtml\"><input name=\"shopwizard\">"
    "<input name=\"max_price\"><input type=\"submit\" value=\"search shops\"></form>"
    "<p>Shop Owner</p>";

// Text in which none of the markers occurs, in any letter case.
std::string fillerText(std::size_t bytes, bool lineBreaks)
{
    const std::string paragraph = lineBreaks ? "<p>Filler text for a very long page.</p>\n"
                                             : "<p>Filler text for a very long page.</p>";
    std::string text;
    text.reserve(bytes + paragraph.size());
    while (text.size() < bytes)
        text += paragraph;
    return text;
}

// Every byte value but '<' (which would open tags) and 'h' in either case (which keeps the
// greeting and the shop marker from forming by chance); the same bytes on every run.
std::string binaryBytes(std::size_t bytes)
{
    std::string text;
    text.reserve(bytes);
    std::uint32_t state = 12345;
    while (text.size() < bytes) {
        state = state * 1103515245u + 12345u;
        const char byte = static_cast<char>(state >> 24);
        if (byte != '<' && byte != 'h' && byte != 'H')
            text += byte;
    }
    return text;
}

// Elements opened and never closed, formatting ones among them.
std::string unclosedTags(std::size_t bytes)
{
    const std::string opened = "<div><span><b><i>Filler ";
    std::string text;
    text.reserve(bytes + opened.size());
    while (text.size() < bytes)
        text += opened;
    return text;
}

const std::string PageStart = "<html><head><title>Neopets</title></head><body>";

// The local site of this test: every address, fetched or posted to, answers with one page.
// (The game site's server underneath, for its prompt shutdown.)
class OnePageSite {
public:
    bool start()
    {
        const auto answer = [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            requests_.push_back(request.method + " " + request.path);
            response.set_content(page_, "text/html");
        };
        server_.Get(".*", answer);
        server_.Post(".*", answer);
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0)
            return false;
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        return true;
    }
    void stop()
    {
        server_.shutDown();
        if (thread_.joinable())
            thread_.join();
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    void setPage(std::string page)
    {
        std::lock_guard lock(mutex_);
        page_ = std::move(page);
        requests_.clear();
    }
    // "METHOD /path" of each request since the page was set.
    QStringList requests() const
    {
        std::lock_guard lock(mutex_);
        QStringList list;
        for (const std::string& request : requests_)
            list.append(QString::fromStdString(request));
        return list;
    }

private:
    gamesim::SiteServer server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::string page_;
    std::vector<std::string> requests_;
};

enum class Page { Lines, OneLine, Binary, UnclosedTags, MarkersCutOff };

std::string pageOf(Page page)
{
    switch (page) {
    case Page::Lines: return PageStart + fillerText(BigPageBytes, true) + Markers;
    case Page::OneLine: return PageStart + fillerText(BigPageBytes, false) + Markers;
    case Page::Binary: return PageStart + binaryBytes(SmallPageBytes) + Markers;
    case Page::UnclosedTags:
        return PageStart + unclosedTags(UnclosedTagBytes) + Markers + "<div title=\"cut off";
    case Page::MarkersCutOff:
        // The markers stand in a tag that the end of the page cuts off: the page drops it.
        return PageStart + fillerText(SmallPageBytes, true) + "<div title='" + Markers;
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Page)

namespace {

void addPageRows(std::initializer_list<Page> pages)
{
    QTest::addColumn<Page>("page");
    for (const Page page : pages) {
        switch (page) {
        case Page::Lines: QTest::newRow("5 MB in lines") << page; break;
        case Page::OneLine: QTest::newRow("5 MB on one line") << page; break;
        case Page::Binary: QTest::newRow("binary bytes") << page; break;
        case Page::UnclosedTags: QTest::newRow("unclosed tags") << page; break;
        case Page::MarkersCutOff: QTest::newRow("markers cut off") << page; break;
        }
    }
}

} // namespace

class tst_sitefaults_pages : public testsupport::LocalSiteTestCase {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    // Each flow reads the big page; each other page goes to the flows whose way of reading it
    // meets its trouble: the markup searched as text (check, cheap search), the element list
    // scanned (Daily To Dos' bank button, grabber's take links). The engine takes tens of seconds
    // over each load of a 5 MB page on a loaded machine, and the Daily To Dos and the cheap
    // search load two: a function takes no more than one of theirs, so that each stays well
    // inside QtTest's time for a function.
    void accountCheckReadsHostilePage_data();
    void accountCheckReadsHostilePage();
    void dailyRunReadsBigPage() { readHostilePage(Flow::DailyRun, Page::Lines); }
    void dailyRunReadsBrokenPage_data();
    void dailyRunReadsBrokenPage();
    void cheapSearchReadsBigPageInLines() { readHostilePage(Flow::CheapSearch, Page::Lines); }
    void cheapSearchReadsBigPageOnOneLine() { readHostilePage(Flow::CheapSearch, Page::OneLine); }
    void grabberReadsHostilePage_data();
    void grabberReadsHostilePage();

private:
    void readHostilePage(Flow flow, Page page);
    bool settled(Flow flow, bool markersWhole) const;
    QString describe() const;

    OnePageSite pages_;
    FlowStarter starter_;
    std::unique_ptr<testsupport::PopupTrace> trace_;
    std::unique_ptr<testsupport::PageLoadWatch> viewLoads_; // the cheap search's page loads
};

void tst_sitefaults_pages::initTestCase()
{
    REQUIRE_THROW_AWAY_SESSION();
    QVERIFY(pages_.start());
    useSiteAt(pages_.baseUrl());
    QVERIFY(account::AccountSettings().remember(QStringLiteral("demo"), QStringLiteral("demo")));
}

void tst_sitefaults_pages::cleanupTestCase() { pages_.stop(); }

void tst_sitefaults_pages::cleanup()
{
    viewLoads_.reset();
    trace_.reset();
    program().reset();
    QCoreApplication::sendPostedEvents();
}

void tst_sitefaults_pages::accountCheckReadsHostilePage_data()
{
    addPageRows({Page::Lines, Page::OneLine, Page::Binary, Page::MarkersCutOff});
}

void tst_sitefaults_pages::accountCheckReadsHostilePage()
{
    QFETCH(Page, page);
    readHostilePage(Flow::AccountCheck, page);
}

void tst_sitefaults_pages::dailyRunReadsBrokenPage_data()
{
    addPageRows({Page::Binary, Page::UnclosedTags});
}

void tst_sitefaults_pages::dailyRunReadsBrokenPage()
{
    QFETCH(Page, page);
    readHostilePage(Flow::DailyRun, page);
}

void tst_sitefaults_pages::grabberReadsHostilePage_data()
{
    addPageRows({Page::Lines, Page::UnclosedTags, Page::MarkersCutOff});
}

void tst_sitefaults_pages::grabberReadsHostilePage()
{
    QFETCH(Page, page);
    readHostilePage(Flow::Grabber, page);
}

void tst_sitefaults_pages::readHostilePage(Flow flow, Page page)
{
    const bool markersWhole = page != Page::MarkersCutOff; // whether the flow finds its markers
    pages_.setPage(pageOf(page));
    program().Form1().start();
    program().Form1().inside(); // the menus of a logged-in account
    QVERIFY(QTest::qWaitForWindowExposed(&program().Form1()));
    if (flow == Flow::DailyRun) {
        // Only the bank: the page stands for every chore's.
        daily::frmdaily& window = program().frmdaily();
        for (QCheckBox* box : {window.Check2, window.Check3, window.Check4, window.Check5,
                               window.Check6, window.Check7, window.Check8})
            box->setChecked(false);
    }
    trace_ = std::make_unique<testsupport::PopupTrace>();
    const StoredSettings before = StoredSettings::read();

    starter_.start(flow);
    if (QTest::currentTestFailed())
        return;
    if (flow == Flow::CheapSearch)
        viewLoads_ = std::make_unique<testsupport::PageLoadWatch>(
            *program().frmcheap().findChild<browser::BrowserView*>(QStringLiteral("web")));
    QTRY_VERIFY2_WITH_TIMEOUT(settled(flow, markersWhole), qPrintable(describe()), FlowTimeoutMs);
    if (flow == Flow::CheapSearch) {
        // One search, which found a shop, or none at all where the form was cut off.
        QTest::qWait(1000);
        QCOMPARE(pages_.requests().count(QStringLiteral("POST /market.phtml")),
                 markersWhole ? 1 : 0);
    }
    if (flow == Flow::Grabber)
        program().frmmoney2().close();

    verifyProgramAnswers(*trace_);
    if (QTest::currentTestFailed())
        return;
    verifyUnchanged(before);
}

bool tst_sitefaults_pages::settled(Flow flow, bool markersWhole) const
{
    const QStringList& messages = trace_->messages;
    switch (flow) {
    case Flow::AccountCheck:
        return !starter_.checking()
               && messages.contains(markersWhole ? QStringLiteral("You are logged in.")
                                                 : QStringLiteral("You are not logged in."))
               && account::session().LoginState() == (markersWhole ? "in" : "out");
    case Flow::DailyRun:
        return starter_.dailyWindowBack() && !program().frmmsg().isVisible()
               && inOrder(messages, {"Visiting bank...",
                                     markersWhole ? "Collecting 500 NP" : "No bank interest"})
               && pages_.requests().contains(QStringLiteral("POST /bank.phtml")) == markersWhole;
    case Flow::CheapSearch:
        // The wizard's page, then the result page of its search.
        return viewLoads_->count() >= (markersWhole ? 2 : 1)
               && viewLoads_->address(viewLoads_->count() - 1)
                      .endsWith(markersWhole ? QLatin1String("/market.phtml")
                                             : QLatin1String("?type=wizard"));
    case Flow::Grabber: {
        const QString status =
            program().frmmoney2().findChild<QLabel*>(QStringLiteral("Label1"))->text();
        const bool took = pages_.requests().contains(QStringLiteral("GET /takedonation_new.phtml"));
        return markersWhole ? took : status == QLatin1String("Total Items: 0");
    }
    case Flow::Login:
    case Flow::Logout: break;
    }
    return false;
}

QString tst_sitefaults_pages::describe() const
{
    return QStringLiteral("popup: \"%1\"; messages: %2; requests: %3")
        .arg(popupText(), trace_->messages.join(QStringLiteral(" | ")),
             pages_.requests().join(QStringLiteral(", ")));
}

QTEST_MAIN(tst_sitefaults_pages)
#include "tst_sitefaults_pages.moc"

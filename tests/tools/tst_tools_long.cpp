// The market and event tools left running for minutes, on the real browser engine, against a
// local game site that pushes back: each open tool must ask it only a few times, however long
// the site keeps refusing or asking to wait. Too long for the default run (label "long"; the
// README's "Long runs" tells how to run it).

#include "ToolViewSupport.h"
#include "tests/support/LocalSiteTestCase.h"

#include <QTest>
#include <array>

using namespace testsupport;
using gamesim::Fault;

namespace {

struct ToolPage {
    Tool tool;
    const char* target; // the page the tool asks for again and again
};

constexpr std::array<ToolPage, 3> Tools = {{
    {Tool::Grabber, "/donations.phtml"},
    {Tool::CheapSearch, "/market.phtml?type=wizard"},
    {Tool::EventSeeker, "/objects.phtml"},
}};

} // namespace

Q_DECLARE_METATYPE(gamesim::Fault)

class tst_tools_long : public testsupport::LocalSiteTestCase {
    Q_OBJECT
private slots:
    void initTestCase();
    void openToolsAskAPushingBackSiteOnlyAFewTimes_data();
    void openToolsAskAPushingBackSiteOnlyAFewTimes();
};

void tst_tools_long::initTestCase() { QVERIFY(startLocalSite()); }

void tst_tools_long::openToolsAskAPushingBackSiteOnlyAFewTimes_data()
{
    QTest::addColumn<Fault>("fault"); // on every path
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("most"); // requests of each tool for its page in that time
    QTest::newRow("refusing everything, ten minutes")
        << Fault{Fault::Kind::Forbidden} << 10 << 0 << 20;
    QTest::newRow("slow down, ask again in 20 s")
        << Fault{Fault::Kind::TooManyRequests, 0, 20} << 0 << 30 << 3;
}

void tst_tools_long::openToolsAskAPushingBackSiteOnlyAFewTimes()
{
    QFETCH(Fault, fault);
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QFETCH(int, most);
    site_.setFault("*", fault);
    site_.clearRequestLog();

    // All three at once: each keeps its own pause.
    for (const ToolPage& page : Tools)
        startTool(page.tool);
    QTest::qWait((minutes * 60 + seconds) * 1000);

    for (const ToolPage& page : Tools) {
        const std::size_t asked = requestsFor(site_, "GET", page.target).size();
        QVERIFY2(asked >= 1 && asked <= std::size_t(most),
                 qPrintable(QStringLiteral("%1: %2").arg(page.target).arg(asked)));
    }
    QVERIFY(requestsFor(site_, "POST", "/market.phtml").empty());
    program().reset();
    QCoreApplication::sendPostedEvents();
    site_.clearFaults();
}

QTEST_MAIN(tst_tools_long)
#include "tst_tools_long.moc"

#include "tests/account/TestSettings.h"
#include "tests/support/ScriptedView.h"

#include "game/PageDriver.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>

using browser::ViewStatus;
using game::ClickFailures;
using game::PageDriver;
using testsupport::ScriptedView;

namespace {

// A window as the automation windows are built: its view, its driver, and a page-load handler
// whose first action records the load.
struct Window {
    explicit Window(ClickFailures mode = ClickFailures::Silent)
        : widget(new QWidget)
        , view(new ScriptedView(widget.get()))
        , driver(*view, widget.get(), mode)
    {
        QObject::connect(view, &browser::BrowserView::DocumentComplete, widget.get(),
                         [this](bool, const QString& address) { driver.recordLoad(address); });
        driver.setFailureReporter([this](const QString& text) { reports.append(text); });
    }

    // Shows markup as the loaded page.
    void load(const QString& markup)
    {
        view->setPage(QStringLiteral("http://game.test/page"), markup);
        QVERIFY(driver.NavigateAndWait(QStringLiteral("/page")));
    }

    QString valueAt(int index) const { return view->Item(index)->value; }
    QStringList clickedValues() const
    {
        QStringList values;
        for (const auto& element : view->clickedElements())
            values.append(element.value);
        return values;
    }

    std::unique_ptr<QWidget> widget;
    ScriptedView* view;
    PageDriver driver;
    QStringList reports;
};

const QString TwoGoButtons = QStringLiteral(
    "<html><body><form><input type=submit value=Go><input type=submit value=Go></form>"
    "</body></html>");

} // namespace

class tst_pagedriver : public QObject {
    Q_OBJECT
private slots:
    void navigateAndWaitWaitsForTheNewPage();
    void navigateAndWaitGivesUpWhenTheWindowGoes();

    void captureCopiesTheTopLevelMarkupThroughTb();

    void markerSearch_data();
    void markerSearch();

    void submitMatching_data();
    void submitMatching();
    void scanVisitsIndexOneToTheCount();
    void clickSubmitReturnsBeforeTheNextPage();
    void clickFailures_data();
    void clickFailures();

    void setFieldValueFillsOnlyTheFirstMatch();
    void setFieldValueWithoutMatchLeavesThePage();
    void setFieldValueFailureIsQuiet();

private:
    TestSettings settings_;
};

void tst_pagedriver::navigateAndWaitWaitsForTheNewPage()
{
    Window window;
    window.view->setPage(QStringLiteral("http://game.test/bank.phtml"), QStringLiteral("<p>bank"));
    // The address of an earlier page must not end the wait at once.
    window.driver.LoadedUrl = QStringLiteral("http://game.test/bank.phtml");

    QVERIFY(window.driver.NavigateAndWait(QStringLiteral("/bank.phtml")));
    QCOMPARE(window.view->navigations(), QStringList{"http://game.test/bank.phtml"});
    QCOMPARE(window.view->pendingLoads(), 0);
    QCOMPARE(window.driver.LoadedUrl, QStringLiteral("http://game.test/bank.phtml"));
}

void tst_pagedriver::navigateAndWaitGivesUpWhenTheWindowGoes()
{
    auto* guard = new QObject;
    ScriptedView view;
    PageDriver driver(view, guard);
    view.setPageSource([](const QString&) { return QString(); });
    // The load never reports to this driver: only the guard's end can stop the wait.
    QTimer::singleShot(0, guard, [guard] { guard->deleteLater(); });
    QVERIFY(!driver.NavigateAndWait(QStringLiteral("/bank.phtml")));
}

void tst_pagedriver::captureCopiesTheTopLevelMarkupThroughTb()
{
    Window window;
    QPlainTextEdit tb;
    window.load(QStringLiteral("<html><body>Hi <b>demo</b></body></html>"));
    QCOMPARE(window.driver.CapturePageText(&tb), QStringLiteral("<body>Hi <b>demo</b></body>"));
    QCOMPARE(tb.toPlainText(), QStringLiteral("<body>Hi <b>demo</b></body>"));

    window.view->setPage(QStringLiteral("http://game.test/none"), QString());
    QVERIFY(window.driver.NavigateAndWait(QStringLiteral("/none")));
    QCOMPARE(window.driver.CapturePageText(&tb), QString());
}

void tst_pagedriver::markerSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<bool>("ignoringCase");
    QTest::newRow("same case") << "Sorry, but no" << "Sorry, but " << true << true;
    QTest::newRow("other case") << "SORRY, BUT no" << "Sorry, but " << false << true;
    QTest::newRow("trailing space counts") << "Sorry, but" << "Sorry, but " << false << false;
    QTest::newRow("absent") << "Welcome" << "Hi " << false << false;
    QTest::newRow("empty text") << "" << "Hi " << false << false;
}

void tst_pagedriver::markerSearch()
{
    QFETCH(QString, text);
    QFETCH(QString, marker);
    QFETCH(bool, exact);
    QFETCH(bool, ignoringCase);
    QCOMPARE(game::containsExact(text, marker), exact);
    QCOMPARE(game::containsIgnoringCase(text, marker), ignoringCase);
}

void tst_pagedriver::submitMatching_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("xhtml"); // the engine reports tag names in lower case
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("clicked"); // value of the button pressed; null: none

    QTest::newRow("equal") << "<input type=submit value=Submit>" << false << "Submit" << "Submit";
    QTest::newRow("value in other case")
        << "<input type=submit value=SUBMIT>" << false << "Submit" << "SUBMIT";
    QTest::newRow("type in any case") << "<input type=SuBmIt value=Go>" << false << "Go" << "Go";
    QTest::newRow("tag and attribute names in capitals")
        << "<INPUT TYPE=submit VALUE=Go>" << false << "Go" << "Go";
    QTest::newRow("tag in lower case counts as input")
        << "<input type=submit value=Go>" << true << "Go" << "Go";
    QTest::newRow("label with * matches a same-case prefix")
        << "<input type=submit value='Collect Interest'>" << false << "Collect*"
        << "Collect Interest";
    QTest::newRow("label with * misses an other-case prefix")
        << "<input type=submit value='collect interest'>" << false << "Collect*" << QString();
    QTest::newRow("text input with the value is no button")
        << "<input type=text value=Go>" << false << "Go" << QString();
    QTest::newRow("button element is no input")
        << "<button type=submit value=Go>Go</button>" << false << "Go" << QString();
    QTest::newRow("button element in lower case is no input")
        << "<button type=submit value=Go>Go</button>" << true << "Go" << QString();
    QTest::newRow("first of two matches")
        << "<input type=submit value='Go on'><input type=submit value='Go back'>" << false << "Go*"
        << "Go on";
    QTest::newRow("skips non-matching buttons")
        << "<input type=submit value=Stay><input type=submit value=Leave>" << false << "Leave"
        << "Leave";
    QTest::newRow("no match") << "<input type=submit value=Stay>" << false << "Leave" << QString();
    QTest::newRow("no elements") << "" << false << "Go" << QString();
}

void tst_pagedriver::submitMatching()
{
    QFETCH(QString, body);
    QFETCH(bool, xhtml);
    QFETCH(QString, label);
    QFETCH(QString, clicked);
    Window window;
    if (xhtml)
        window.view->reportTagNamesInLowerCase();
    window.load("<html><body><form>" + body + "</form></body></html>");

    QCOMPARE(window.driver.PageHasSubmit(label), !clicked.isNull());
    window.driver.ClickSubmit(label);
    QCOMPARE(window.clickedValues(), clicked.isNull() ? QStringList() : QStringList{clicked});
}

void tst_pagedriver::scanVisitsIndexOneToTheCount()
{
    Window window;
    window.load(QStringLiteral("<html><body><p>x</p><input type=submit value=Go></body></html>"));
    int count = 0;
    QVERIFY(window.view->elementCount(&count).ok());
    QCOMPARE(count, 4); // html, body, p, input

    window.view->takeAskedItems();
    QVERIFY(!window.driver.PageHasSubmit(QStringLiteral("Stop")));
    // The root at 0 is never asked for; the count itself yields nothing and is passed over.
    QCOMPARE(window.view->takeAskedItems(), (QList<int>{1, 2, 3, 4}));
    QVERIFY(window.reports.isEmpty());
}

void tst_pagedriver::clickSubmitReturnsBeforeTheNextPage()
{
    Window window;
    window.load(QStringLiteral("<html><body><input type=submit value=Go></body></html>"));
    window.view->setClickHandler(
        [&](const browser::DomElement&) { window.view->Navigate("http://game.test/next"); });

    window.driver.ClickSubmit(QStringLiteral("Go"));
    QCOMPARE(window.view->pendingLoads(), 1);
    QCOMPARE(window.driver.LoadedUrl, QStringLiteral("http://game.test/page"));
    QTRY_COMPARE(window.driver.LoadedUrl, QStringLiteral("http://game.test/next"));
}

void tst_pagedriver::clickFailures_data()
{
    QTest::addColumn<ClickFailures>("mode");
    QTest::addColumn<QList<ViewStatus>>("clickFailures");
    QTest::addColumn<ViewStatus>("countFailure");
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<int>("clicks");

    const ViewStatus denied{-2147024891, QStringLiteral("Access is denied.")};
    const ViewStatus noDocument{91, QStringLiteral("Object variable not set")};
    QTest::newRow("silent: a refused click ends the scan")
        << ClickFailures::Silent << QList<ViewStatus>{denied} << ViewStatus{} << QStringList{} << 0;
    QTest::newRow("reported: the scan goes on to the next button")
        << ClickFailures::Reported << QList<ViewStatus>{denied} << ViewStatus{}
        << QStringList{"-2147024891 - Access is denied."} << 1;
    QTest::newRow("reported: every refused click is reported")
        << ClickFailures::Reported << QList<ViewStatus>{denied, denied} << ViewStatus{}
        << QStringList{"-2147024891 - Access is denied.", "-2147024891 - Access is denied."} << 0;
    QTest::newRow("silent: no count, nothing")
        << ClickFailures::Silent << QList<ViewStatus>{} << noDocument << QStringList{} << 0;
    QTest::newRow("reported: no count is reported, nothing visited")
        << ClickFailures::Reported << QList<ViewStatus>{} << noDocument
        << QStringList{"91 - Object variable not set"} << 0;
}

void tst_pagedriver::clickFailures()
{
    QFETCH(ClickFailures, mode);
    QFETCH(QList<ViewStatus>, clickFailures);
    QFETCH(ViewStatus, countFailure);
    QFETCH(QStringList, reports);
    QFETCH(int, clicks);
    Window window(mode);
    window.load(TwoGoButtons);
    window.view->failNextActions(clickFailures);
    window.view->failElementCount(countFailure);
    window.view->takeAskedItems();

    window.driver.ClickSubmit(QStringLiteral("Go"));
    QCOMPARE(window.reports, reports);
    QCOMPARE(window.view->clickedElements().size(), clicks);
    if (!countFailure.ok())
        QVERIFY(window.view->takeAskedItems().isEmpty());
}

void tst_pagedriver::setFieldValueFillsOnlyTheFirstMatch()
{
    Window window;
    window.load(QStringLiteral(
        "<html><body><form><input type=text name=other><input type=text name=UserName>"
        "<input type=text name=username></form></body></html>"));
    window.driver.SetFieldValue(QStringLiteral("username"), QStringLiteral("demo"));
    QCOMPARE(window.valueAt(3), QString());
    QCOMPARE(window.valueAt(4), QStringLiteral("demo"));
    QCOMPARE(window.valueAt(5), QString());
}

void tst_pagedriver::setFieldValueWithoutMatchLeavesThePage()
{
    Window window;
    window.load(QStringLiteral("<html><body><form><input type=text name=user value=kept>"
                               "<textarea name=username></textarea></form></body></html>"));
    window.driver.SetFieldValue(QStringLiteral("username"), QStringLiteral("demo"));
    QCOMPARE(window.valueAt(3), QStringLiteral("kept"));
    QCOMPARE(window.valueAt(4), QString());
    QVERIFY(window.reports.isEmpty());
}

void tst_pagedriver::setFieldValueFailureIsQuiet()
{
    Window window(ClickFailures::Reported);
    window.load(
        QStringLiteral("<html><body><input name=password><input name=password></body></html>"));
    window.view->failNextActions({ViewStatus{5, QStringLiteral("Refused")}});
    window.driver.SetFieldValue(QStringLiteral("password"), QStringLiteral("secret"));
    QCOMPARE(window.valueAt(2), QString());
    QCOMPARE(window.valueAt(3), QString());
    QVERIFY(window.reports.isEmpty());
}

QTEST_MAIN(tst_pagedriver)
#include "tst_pagedriver.moc"

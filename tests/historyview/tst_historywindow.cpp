// The History window reading a history file recorded through the program's own history with a
// test clock: the chart's bars per game day and the table of runs with their chores.

#include "tests/support/RecordedRuns.h"

#include "history/RunHistory.h"
#include "historyview/HistoryWindow.h"
#include "historyview/RunTreeModel.h"

#include <QBarSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QTreeView>

using history::ChoreOutcome;
using history::DailyRunEnd;
using historyview::HistoryWindow;
using historyview::RunTreeModel;
using testsupport::RecordedRun;

namespace {

// A game day in summer time, evening in the US, next morning in UTC.
const QDate Today(2024, 7, 20);
const QDateTime Now = testsupport::atGameTime(Today, 20);

QStringList rowTexts(const QAbstractItemModel& model, int row, const QModelIndex& parent = {})
{
    QStringList texts;
    for (int column = 0; column < model.columnCount(parent); ++column)
        texts.append(model.index(row, column, parent).data().toString());
    return texts;
}

} // namespace

class tst_historywindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void chartHasABarForEachOfThirtyDays();
    void tableListsRunsNewestFirstWithTheirChores();
    void longTextShowsWholeOnHover_data();
    void longTextShowsWholeOnHover();
    void wordsWhenThereIsNothingToShow_data();
    void wordsWhenThereIsNothingToShow();

private:
    std::unique_ptr<QTemporaryDir> dataHome_;
};

void tst_historywindow::init()
{
    dataHome_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome_->path()));
}

void tst_historywindow::chartHasABarForEachOfThirtyDays()
{
    const ChoreOutcome done = ChoreOutcome::Done;
    QVERIFY(testsupport::recordRuns(
        Today, {
                   {0,
                    8,
                    DailyRunEnd::Completed,
                    {{"bank", done, 300, {}, {}}, {"till", done, 20, {}, {}}}},
                   {0, 9, DailyRunEnd::SiteFailed, {{"bank", ChoreOutcome::Failed, {}, {}, {}}}},
                   {4, 10, DailyRunEnd::Completed, {{"till", done, 1271, {}, {}}}},
                   {29, 10, DailyRunEnd::Completed, {{"bank", done, 55, {}, {}}}},
                   {30, 10, DailyRunEnd::Completed, {{"bank", done, 999, {}, {}}}},
               }));
    HistoryWindow window([] { return Now; });
    window.load();

    const QBarSet& bars = window.npBars();
    QCOMPARE(bars.count(), HistoryWindow::ChartDays);
    QMap<int, qreal> drawn; // days ago: NP
    for (int index = 0; index < bars.count(); ++index) {
        if (bars.at(index) != 0)
            drawn.insert(HistoryWindow::ChartDays - 1 - index, bars.at(index));
    }
    QCOMPARE(drawn, (QMap<int, qreal>{{0, 320}, {4, 1271}, {29, 55}}));
    const QStringList days = window.chartDays();
    QCOMPARE(days.size(), HistoryWindow::ChartDays);
    QCOMPARE(days.constFirst(), QStringLiteral("06-21"));
    QCOMPARE(days.constLast(), QStringLiteral("07-20"));
    QCOMPARE(window.words(), QString());
}

void tst_historywindow::tableListsRunsNewestFirstWithTheirChores()
{
    QVERIFY(testsupport::recordRuns(
        Today,
        {
            {40, 10, DailyRunEnd::Completed, {{"till", ChoreOutcome::Done, 7, {}, {}}}},
            {1,
             10,
             DailyRunEnd::PressRefused,
             {{"bank", ChoreOutcome::Done, 1500, {}, {}},
              {"shrine", ChoreOutcome::Done, {}, "a Blue Paint Brush", {}},
              {"excitement", ChoreOutcome::Refused, {}, {}, "Cannot spin Wheel of Excitement"},
              {"omelette", ChoreOutcome::NotChosen, {}, {}, {}}},
             history::StartedBy::Scheduled,
             "someoneelse"},
            {0, 10, std::nullopt, {{"springs", ChoreOutcome::NothingToDo, {}, {}, {}}}},
        }));
    HistoryWindow window([] { return Now; });
    window.load();
    const QAbstractItemModel& runs = window.runs();
    QCOMPARE(runs.rowCount(), 3);

    const auto started = [](int daysAgo) {
        return testsupport::atGameTime(Today.addDays(-daysAgo), 10)
            .toLocalTime()
            .toString("yyyy-MM-dd HH:mm");
    };
    QCOMPARE(rowTexts(runs, 0),
             (QStringList{started(0), "window", "demo", "cut short", "0", "0", "", ""}));
    QCOMPARE(rowTexts(runs, 1), (QStringList{started(1), "scheduled", "someoneelse",
                                             "press refused", "2", "1,500", "", ""}));
    QCOMPARE(rowTexts(runs, 2),
             (QStringList{started(40), "window", "demo", "completed", "1", "7", "", ""}));

    const QModelIndex refusedRun = runs.index(1, RunTreeModel::Started);
    QCOMPARE(runs.rowCount(refusedRun), 4);
    // Chores by the names the Daily To Dos window gives them, with why they were not done.
    QCOMPARE(rowTexts(runs, 0, refusedRun),
             (QStringList{"Collect Bank Interest", "", "", "done", "", "1,500", "", ""}));
    QCOMPARE(rowTexts(runs, 1, refusedRun),
             (QStringList{"Coltzan's Shrine", "", "", "done", "", "", "a Blue Paint Brush", ""}));
    QCOMPARE(rowTexts(runs, 2, refusedRun),
             (QStringList{"Wheel of Excitement", "", "", "refused", "", "", "",
                          "Cannot spin Wheel of Excitement"}));
    QCOMPARE(rowTexts(runs, 3, refusedRun),
             (QStringList{"Free omelete", "", "", "not chosen", "", "", "", ""}));
    QCOMPARE(runs.parent(runs.index(3, RunTreeModel::Np, refusedRun)), refusedRun);
    QCOMPARE(rowTexts(runs, 0, runs.index(0, 0)),
             (QStringList{"Healing Spring", "", "", "nothing to do", "", "", "", ""}));
    // Chores have no rows of their own.
    QCOMPARE(runs.rowCount(runs.index(0, 0, refusedRun)), 0);
    QCOMPARE(window.runView().model(), &runs);
    QVERIFY(window.runView().isExpanded(runs.index(0, 0)));
    QVERIFY(!window.runView().isExpanded(refusedRun));
}

void tst_historywindow::longTextShowsWholeOnHover_data()
{
    QTest::addColumn<int>("column");
    QTest::newRow("why a chore was not done") << int(RunTreeModel::Reason);
    QTest::newRow("a chore's prize") << int(RunTreeModel::Prize);
}

// The columns fit what the window shows when it opens; a run unfolded later may hold a longer
// text, which its column cuts. Hovering over the cell shows it whole.
void tst_historywindow::longTextShowsWholeOnHover()
{
    QFETCH(int, column);
    const QString why = "The game site answered the shrine's page with an error of its own, three "
                        "times over & <b>twice</b> more, and the run went on with the next chore.";
    const QString prize = "a Rainbow Paint Brush, a Bag of Faerie Dust and a Scroll of Patience "
                          "that your pet will keep <for ever>";
    QVERIFY(testsupport::recordRuns(
        Today, {{1,
                 10,
                 DailyRunEnd::Completed,
                 {{"shrine", ChoreOutcome::Failed, {}, {}, why},
                  {"mediocrity", ChoreOutcome::Done, {}, prize, {}}}},
                {0, 10, DailyRunEnd::Completed, {{"bank", ChoreOutcome::Done, 5, {}, {}}}}}));
    HistoryWindow window([] { return Now; });
    window.load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QAbstractItemModel& runs = window.runs();
    auto* view = window.findChild<QTreeView*>();
    QVERIFY(view);
    const QModelIndex olderRun = runs.index(1, 0);
    view->expand(olderRun);
    const QModelIndex cell = runs.index(column == RunTreeModel::Prize ? 1 : 0, column, olderRun);
    const QString whole = cell.data().toString();
    QCOMPARE(whole, column == RunTreeModel::Prize ? prize : why);
    view->scrollTo(cell);
    const QRect shown = view->visualRect(cell);
    QVERIFY(!shown.isEmpty());
    QVERIFY2(view->fontMetrics().horizontalAdvance(whole) > shown.width(),
             qPrintable(QString::number(shown.width())));

    QHelpEvent hover(QEvent::ToolTip, shown.center(),
                     view->viewport()->mapToGlobal(shown.center()));
    QCoreApplication::sendEvent(view->viewport(), &hover);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText(), whole);
    QToolTip::hideText();
    // An empty cell has none.
    QCOMPARE(runs.index(0, column, runs.index(0, 0)).data(Qt::ToolTipRole), QVariant());
}

void tst_historywindow::wordsWhenThereIsNothingToShow_data()
{
    QTest::addColumn<QString>("file"); // none, damaged, newer
    QTest::addColumn<QString>("words");
    QTest::newRow("no history yet") << "none" << "No runs recorded yet";
    QTest::newRow("damaged") << "damaged" << "was damaged: it is kept as";
    QTest::newRow("from a newer program") << "newer" << "was written by a newer version";
}

void tst_historywindow::wordsWhenThereIsNothingToShow()
{
    QFETCH(QString, file);
    QFETCH(QString, words);
    if (file != "none") {
        QVERIFY(testsupport::recordRuns(Today, {{1, 10, DailyRunEnd::Completed, {}}}));
        const QString path = history::RunHistory::filePath();
        QVERIFY(file == "damaged" ? testsupport::damageFile(path) : testsupport::markAsNewer(path));
    }
    HistoryWindow window([] { return Now; });
    window.load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY2(window.words().contains(words), qPrintable(window.words()));
    QCOMPARE(window.runs().rowCount(), 0);
    QCOMPARE(window.npBars().count(), HistoryWindow::ChartDays);
}

QTEST_MAIN(tst_historywindow)
#include "tst_historywindow.moc"

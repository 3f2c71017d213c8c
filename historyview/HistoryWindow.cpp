#include "historyview/HistoryWindow.h"

#include "historyview/HistoryWords.h"
#include "historyview/RunTreeModel.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace historyview {

namespace {

// The game's days started before the program existed; no run can be older.
const QDate EarliestRun(1970, 1, 1);

} // namespace

HistoryWindow::HistoryWindow(history::RunHistory::Clock clock, QWidget* parent)
    : QWidget(parent)
    , clock_(std::move(clock))
    , words_(new QLabel(this))
    , chart_(new QChart)
    , npBars_(new QBarSet(QStringLiteral("NP collected")))
    , dayAxis_(new QBarCategoryAxis)
    , npAxis_(new QValueAxis)
    , runView_(new QTreeView(this))
    , runModel_(new RunTreeModel({}, runView_))
{
    setWindowTitle(QStringLiteral("Pawtend Run History"));
    resize(860, 640);

    words_->setWordWrap(true);
    words_->hide();

    auto* series = new QBarSeries;
    series->append(npBars_);
    chart_->addSeries(series);
    dayAxis_->setLabelsAngle(-90);
    dayAxis_->setTitleText(QStringLiteral("Game day (midnight to midnight US Pacific time)"));
    chart_->addAxis(dayAxis_, Qt::AlignBottom);
    series->attachAxis(dayAxis_);
    npAxis_->setLabelFormat(QStringLiteral("%i"));
    npAxis_->setTitleText(QStringLiteral("NP"));
    chart_->addAxis(npAxis_, Qt::AlignLeft);
    series->attachAxis(npAxis_);
    chart_->legend()->hide();
    auto* chartView = new QChartView(chart_, this);
    chartView->setRenderHint(QPainter::Antialiasing);
    chartView->setMinimumHeight(280);

    runView_->setUniformRowHeights(true);
    runView_->setAlternatingRowColors(true);
    runView_->setAccessibleName(QStringLiteral("Daily To Dos runs"));
    // Sized from a sample of rows: years of runs would otherwise all be measured.
    runView_->header()->setResizeContentsPrecision(100);
    runView_->setModel(runModel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(words_);
    layout->addWidget(chartView, 1);
    layout->addWidget(runView_, 1);
}

void HistoryWindow::load()
{
    history::RunHistory history(clock_);
    const HistoryReading reading = openForReading(history);
    words_->setText(reading.words);
    words_->setHidden(reading.words.isEmpty());

    const QDate today = history.today();
    showChart(today, history.dailySummary(today.addDays(1 - ChartDays), today));
    auto* model = new RunTreeModel(history.dailyRuns(EarliestRun, today), runView_);
    runView_->setModel(model);
    delete runModel_;
    runModel_ = model;
    // The newest run's chores are what the player opens the window for most often.
    runView_->expand(model->index(0, RunTreeModel::Started));
    runView_->header()->resizeSections(QHeaderView::ResizeToContents);
}

void HistoryWindow::showChart(QDate today, const QList<history::GameDaySummary>& days)
{
    QStringList labels;
    QList<qreal> np;
    qint64 highest = 0;
    for (const history::GameDaySummary& day : days) {
        labels.append(day.day.toString(QStringLiteral("MM-dd")));
        np.append(qreal(day.npCollected));
        highest = std::max(highest, day.npCollected);
    }
    npBars_->remove(0, npBars_->count());
    npBars_->append(np);
    dayAxis_->setCategories(labels);
    npAxis_->setRange(0, qreal(std::max<qint64>(highest, 10)));
    npAxis_->applyNiceNumbers();
    chart_->setTitle(
        QStringLiteral("NP collected per game day, %1 to %2")
            .arg(today.addDays(1 - ChartDays).toString(Qt::ISODate), today.toString(Qt::ISODate)));
}

QStringList HistoryWindow::chartDays() const { return dayAxis_->categories(); }

const QAbstractItemModel& HistoryWindow::runs() const { return *runModel_; }

QString HistoryWindow::words() const { return words_->text(); }

int runHistoryWindow()
{
    HistoryWindow window;
    window.load();
    window.show();
    QApplication::setQuitOnLastWindowClosed(true);
    return QApplication::exec();
}

} // namespace historyview

#pragma once

#include "history/RunHistory.h"

#include <QWidget>

class QAbstractItemModel;
class QBarCategoryAxis;
class QBarSet;
class QChart;
class QValueAxis;
class QLabel;
class QTreeView;

namespace historyview {

class RunTreeModel;

// The run history for the player to look at: a bar for the NP collected on each of the last
// 30 game days, above every Daily To Dos run with its chores, newest first. An ordinary window
// of its own, opened from the desktop entry's action or with pawtend --history-window.
class HistoryWindow : public QWidget {
    Q_OBJECT
public:
    // The game days the chart shows: today and the 29 before it.
    static constexpr int ChartDays = 30;

    // Today's game day is read from the clock; tests pass one they set.
    explicit HistoryWindow(history::RunHistory::Clock clock = &QDateTime::currentDateTimeUtc,
                           QWidget* parent = nullptr);

    // Reads the player's history file afresh into the chart and the table.
    void load();

    // What the window shows, for tests.
    const QBarSet& npBars() const { return *npBars_; }
    QStringList chartDays() const;
    const QAbstractItemModel& runs() const;
    const QTreeView& runView() const { return *runView_; }
    // Words above the chart when there is something to say about the history; empty otherwise.
    QString words() const;

private:
    void showChart(QDate today, const QList<history::GameDaySummary>& days);

    history::RunHistory::Clock clock_;
    QLabel* words_;
    QChart* chart_;
    QBarSet* npBars_;
    QBarCategoryAxis* dayAxis_;
    QValueAxis* npAxis_;
    QTreeView* runView_;
    RunTreeModel* runModel_;
};

// Shows the History window and runs until the player closes it; returns the exit code.
int runHistoryWindow();

} // namespace historyview

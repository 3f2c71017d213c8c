#pragma once

#include "history/RunHistory.h"

#include <QAbstractItemModel>
#include <QList>

namespace historyview {

// The Daily To Dos runs, newest first, each with its chores beneath it in the order they ended.
// A run's row tells when it started (local time), who started it, the account, how it ended,
// the chores it did, the NP they brought and why it ended early; a chore's row its name as the
// window shows it, how it ended, its NP, the prize the page named and why it was not done. A
// prize or a reason is shown whole in its tooltip.
// Rows are told when asked, so that years of runs load at once.
class RunTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column { Started, Kind, Account, Ended, ChoresDone, Np, Prize, Reason, ColumnCount };

    explicit RunTreeModel(QList<history::DailyRunRecord> runs, QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    struct RunTotals {
        int choresDone = 0;
        qint64 np = 0;
    };
    // A chore's index carries its run's row plus one; a run's carries none.
    static constexpr quintptr RunRow = 0;

    const history::DailyRunRecord& runAt(int row) const;
    QVariant runData(int row, int column) const;
    QVariant choreData(const history::ChoreRecord& chore, int column) const;

    QList<history::DailyRunRecord> runs_; // oldest first, as the history reads them
    QList<RunTotals> totals_;
};

} // namespace historyview

#include "historyview/RunTreeModel.h"

#include "history/ChoreNames.h"
#include "historyview/HistoryWords.h"

namespace historyview {

RunTreeModel::RunTreeModel(QList<history::DailyRunRecord> runs, QObject* parent)
    : QAbstractItemModel(parent)
    , runs_(std::move(runs))
{
    totals_.reserve(runs_.size());
    for (const history::DailyRunRecord& run : std::as_const(runs_)) {
        RunTotals& totals = totals_.emplace_back();
        for (const history::ChoreRecord& chore : run.chores) {
            if (chore.result.outcome == history::ChoreOutcome::Done)
                ++totals.choresDone;
            totals.np += chore.result.np.value_or(0);
        }
    }
}

const history::DailyRunRecord& RunTreeModel::runAt(int row) const
{
    return runs_.at(runs_.size() - 1 - row);
}

QModelIndex RunTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    return createIndex(row, column, parent.isValid() ? quintptr(parent.row()) + 1 : RunRow);
}

QModelIndex RunTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == RunRow)
        return {};
    return createIndex(int(child.internalId() - 1), 0, RunRow);
}

int RunTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(runs_.size());
    if (parent.internalId() != RunRow || parent.column() != 0)
        return 0;
    return int(runAt(parent.row()).chores.size());
}

int RunTreeModel::columnCount(const QModelIndex&) const { return ColumnCount; }

QVariant RunTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole && (index.column() == ChoresDone || index.column() == Np))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    // A page's prize or a reason may be longer than its column shows: hovering shows it whole,
    // wrapped as a paragraph.
    if (role == Qt::ToolTipRole && (index.column() == Prize || index.column() == Reason)) {
        const QString text = data(index, Qt::DisplayRole).toString();
        return text.isEmpty() ? QVariant()
                              : QVariant(QStringLiteral("<p>") + text.toHtmlEscaped()
                                         + QStringLiteral("</p>"));
    }
    if (role != Qt::DisplayRole)
        return {};
    if (index.internalId() == RunRow)
        return runData(index.row(), index.column());
    return choreData(runAt(int(index.internalId() - 1)).chores.at(index.row()), index.column());
}

QVariant RunTreeModel::runData(int row, int column) const
{
    const history::DailyRunRecord& run = runAt(row);
    const RunTotals& totals = totals_.at(runs_.size() - 1 - row);
    switch (column) {
    case Started: return run.startedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    case Kind: return startedByWords(run.startedBy);
    case Account: return run.account;
    case Ended: return runEndWords(run.end);
    case ChoresDone: return totals.choresDone;
    case Np: return groupedNp(totals.np);
    case Reason: return run.reason;
    default: return {};
    }
}

QVariant RunTreeModel::choreData(const history::ChoreRecord& chore, int column) const
{
    switch (column) {
    case Started: return history::choreTitle(chore.result.chore);
    case Ended: return choreOutcomeWords(chore.result.outcome);
    case Np: return chore.result.np ? QVariant(groupedNp(*chore.result.np)) : QVariant();
    case Prize: return chore.result.prize;
    case Reason: return chore.result.reason;
    default: return {};
    }
}

QVariant RunTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Started: return QStringLiteral("Started / chore");
    case Kind: return QStringLiteral("Run");
    case Account: return QStringLiteral("Account");
    case Ended: return QStringLiteral("How it ended");
    case ChoresDone: return QStringLiteral("Chores done");
    case Np: return QStringLiteral("NP");
    case Prize: return QStringLiteral("Prize");
    case Reason: return QStringLiteral("Why");
    default: return {};
    }
}

} // namespace historyview

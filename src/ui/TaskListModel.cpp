/*
 * Presents the task list as a Qt table model without copying its rows: data reads each cell from
 * the list when a view asks for it. The list's change notices arrive through RowsAppended,
 * RowsRemoved, RowsReordered and RowChanged. They become Qt's insert, remove, move, layout and
 * dataChanged signals. The model keeps its own row count and header check state, so views hear
 * only the difference between what they last saw and the list's current state. Check box edits
 * from a view go straight into the list.
 */
#include "ui/TaskListModel.h"

#include "batch/BatchClock.h"
#include "batch/TaskList.h"
#include "widgets/CellRoles.h"

#include <algorithm>
#include <numeric>

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// Starts from the list's current row count and header state, so rows already in the list appear
// without any notice.
TaskListModel::TaskListModel(TaskList& list, QObject* parent)
    : QAbstractTableModel(parent), m_list(list), m_nRows(list.RowCount()),
      m_bHeaderChecked(list.IsHeaderChecked()) {}

// Uses m_nRows rather than the list's count, because the list may already hold rows the views have
// not yet been told of.
int TaskListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_nRows;
}

int TaskListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : COLUMN_COUNT;
}

QVariant TaskListModel::data(const QModelIndex& index, int role) const {
    // An index past m_nRows, or a null row from the list, yields an empty value for every role.
    const TaskRow* row =
        index.isValid() && index.row() < m_nRows ? m_list.Row(index.row()) : nullptr;
    if (row == nullptr) {
        return {};
    }
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case COLUMN_NAME:
            return Q(row->szName);
        case COLUMN_DURATION:
            return Q(row->szDuration);
        case COLUMN_TARGET:
            return Q(row->szTarget);
        case COLUMN_STATUS:
            // The word stays underneath the bar and shows again when the bar goes.
            return Q(row->StatusText());
        default:
            return QString();
        }
    case Qt::TextAlignmentRole:
        return static_cast<int>(column == COLUMN_NAME ? Qt::AlignLeft : Qt::AlignHCenter);
    case Qt::ToolTipRole: {
        // Why the row failed, was stopped or kept only part of its source, wherever the
        // pointer rests on it; the Name cell, cut to fit, also gives where the file lies.
        std::string reason =
            row->szReason.empty() ? std::string() : row->StatusText() + ": " + row->szReason;
        // How long the row converted, and while it converts, how long it still needs.
        if (m_pClock != nullptr) {
            // The row's timing, percent and source duration are formatted against the clock's
            // current time. An empty result adds nothing to the tooltip.
            const std::string times = FormatRowTimes(row->timing, row->progress.nPercent,
                                                     row->Facts().dSrcDuration, m_pClock->Now());
            if (!times.empty()) {
                // The newline separating the reason from the times is added only when both are
                // present.
                reason += (reason.empty() ? "" : "\n") + times;
            }
        }
        if (column == COLUMN_NAME) {
            const std::string path = m_list.SourceFile(index.row());
            // The Name tooltip always carries the source path; with a reason it becomes "path", a
            // newline, then the reason.
            return Q(reason.empty() ? path : path + "\n" + reason);
        }
        // Other columns give no tooltip at all when there is nothing to tell.
        return reason.empty() ? QVariant() : QVariant(Q(reason));
    }
    case Qt::CheckStateRole:
        // Only the check column answers the check role, so only that column shows a box.
        if (column != COLUMN_CHECK) {
            return {};
        }
        return row->bChecked ? Qt::Checked : Qt::Unchecked;
    default:
        break;
    }
    // Roles not handled above reach this point; the progress roles below are answered for the
    // Status cell only.
    if (column != COLUMN_STATUS) {
        return {};
    }
    switch (role) {
    // These custom roles carry the row's progress state to whatever paints the Status cell.
    case CellRole::ProgressShown:
        return row->progress.bShown;
    case CellRole::ProgressPercent:
        return row->progress.nPercent;
    case CellRole::ProgressText:
        return Q(row->progress.szText);
    case CellRole::ProgressTextShown:
        return row->progress.bShowText;
    default:
        return {};
    }
}

QVariant TaskListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= COLUMN_COUNT) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole: {
        // The array is indexed by the Column enum, so its order must match the enum; the check
        // column has no title.
        const QString titles[COLUMN_COUNT] = {QString(), tr("Name"), tr("Duration"), tr("Target"),
                                              tr("Status")};
        return titles[section];
    }
    case Qt::TextAlignmentRole:
        return static_cast<int>((section == COLUMN_NAME ? Qt::AlignLeft : Qt::AlignHCenter) |
                                Qt::AlignVCenter);
    case Qt::CheckStateRole:
        if (section != COLUMN_CHECK) {
            return {};
        }
        // The cached state is shown rather than the list's, so the header agrees with the last
        // headerDataChanged signal sent.
        return m_bHeaderChecked ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

Qt::ItemFlags TaskListModel::flags(const QModelIndex& index) const {
    // Valid items are not drop-enabled, so only the invalid index can receive a drop.
    if (!index.isValid()) {
        // Dragged rows are let go between rows, never onto one.
        return Qt::ItemIsDropEnabled;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

Qt::DropActions TaskListModel::supportedDropActions() const {
    // Move only: rows dragged within the list change place but are never copied.
    return Qt::MoveAction;
}

bool TaskListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Rows the views have not been told of are refused.
    if (role != Qt::CheckStateRole || index.column() != COLUMN_CHECK || !index.isValid() ||
        index.row() >= m_nRows) {
        return false;
    }
    // The list's notice repaints the box and the title.
    m_list.SetCheckedByBox(index.row(), value.toInt() == Qt::Checked);
    return true;
}

bool TaskListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                  int role) {
    if (orientation != Qt::Horizontal || section != COLUMN_CHECK || role != Qt::CheckStateRole) {
        return false;
    }
    // The header is synced at once from the list's new state. FollowHeaderCheck does nothing if a
    // notice has already brought it up to date.
    m_list.SetAllChecked(value.toInt() == Qt::Checked);
    FollowHeaderCheck();
    return true;
}

void TaskListModel::RowsAppended(int first, int count) {
    // Only additions at the current end are taken. With 10 rows shown, (10, 3) inserts rows 10 to
    // 12 and m_nRows becomes 13, while (8, 3) or a zero count changes nothing.
    if (count <= 0 || first != m_nRows) {
        return;
    }
    // m_nRows changes between the begin and end calls, so views ask for the new rows only after
    // endInsertRows.
    beginInsertRows({}, first, first + count - 1);
    m_nRows += count;
    endInsertRows();
    FollowHeaderCheck();
}

void TaskListModel::RowsRemoved(int first, int count) {
    // A range running past the shown rows is ignored: with 5 rows shown, (3, 3) is refused and (3,
    // 2) removes rows 3 and 4.
    if (count <= 0 || first < 0 || first + count > m_nRows) {
        return;
    }
    beginRemoveRows({}, first, first + count - 1);
    m_nRows -= count;
    endRemoveRows();
    FollowHeaderCheck();
}

void TaskListModel::RowsReordered(const std::vector<int>& order) {
    // order[i] is the old index of the row now at place i. order must be a permutation of 0 to
    // n-1, and an order whose size differs from the shown row count is ignored.
    if (static_cast<int>(order.size()) != m_nRows) {
        return;
    }
    // The new order as moves of runs of rows, so that views see rows moving (a row moved by
    // Ctrl+Up is one move; a dragged run of rows, one per run).
    struct Move {
        int first, last, to;
    };
    std::vector<Move> moves;
    std::vector<int> now(order.size());
    std::iota(now.begin(), now.end(), 0);
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (now[i] == order[i]) {
            continue;
        }
        // now holds the old indices in their current places. Places before i are settled, so the
        // wanted row is found at i or later.
        const auto from = static_cast<std::size_t>(
            std::find(now.begin() + static_cast<std::ptrdiff_t>(i), now.end(), order[i]) -
            now.begin());
        std::size_t length = 1;
        // The run grows while the rows after from match the next wanted rows.
        while (from + length < now.size() && i + length < order.size() &&
               now[from + length] == order[i + length]) {
            ++length;
        }
        // Example: order [1,2,0] with now [0,1,2] finds from 1 and a run of length 2, records the
        // single move (1, 2, 0), and the rotation leaves now as [1,2,0].
        moves.push_back(
            {static_cast<int>(from), static_cast<int>(from + length - 1), static_cast<int>(i)});
        std::rotate(now.begin() + static_cast<std::ptrdiff_t>(i),
                    now.begin() + static_cast<std::ptrdiff_t>(from),
                    now.begin() + static_cast<std::ptrdiff_t>(from + length));
    }
    constexpr std::size_t MOST_MOVES = 64;
    if (moves.size() <= MOST_MOVES) {
        for (const Move& move : moves) {
            // Every move goes upward (to is below from), so to is a valid destination in the
            // numbering before the move. Each move is stated against the places the earlier moves
            // left.
            beginMoveRows({}, move.first, move.last, {}, move.to);
            endMoveRows();
        }
        return;
    }
    // Beyond that, one change of the whole order; indices held by the views (the selection,
    // the current row) follow their rows.
    std::vector<int> placeOf(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        // placeOf inverts order, mapping a row's old index to its new place: order [2,0,1] gives
        // placeOf [1,2,0].
        placeOf[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are read after layoutAboutToBeChanged, once the views have stored their
    // selection and current row as persistent indexes.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& held : before) {
        // Held indexes past the shown rows become invalid.
        after.push_back(held.row() < m_nRows
                            ? index(placeOf[static_cast<std::size_t>(held.row())], held.column())
                            : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TaskListModel::RowChanged(int row, unsigned facts) {
    // Rows the views have not been told of are skipped.
    if (row < 0 || row >= m_nRows) {
        return;
    }
    // Only the check, target and status cells are tied to a fact; name and duration are never
    // repainted by a change notice.
    const std::pair<unsigned, int> cells[] = {{RowFact::Check, COLUMN_CHECK},
                                              {RowFact::Target, COLUMN_TARGET},
                                              {RowFact::Status, COLUMN_STATUS}};
    for (const auto& [fact, column] : cells) {
        if ((facts & fact) != 0) {
            const QModelIndex cell = index(row, column);
            // One dataChanged signal per cell, so a status change does not repaint the target
            // cell.
            emit dataChanged(cell, cell);
        }
    }
    // A change to one row's check can change the header box.
    if ((facts & RowFact::Check) != 0) {
        FollowHeaderCheck();
    }
}

void TaskListModel::FollowHeaderCheck() {
    // The header is signalled only when the list's state differs from the one last shown, so
    // repeated notices do not repaint it.
    if (m_list.IsHeaderChecked() == m_bHeaderChecked) {
        return;
    }
    m_bHeaderChecked = m_list.IsHeaderChecked();
    emit headerDataChanged(Qt::Horizontal, COLUMN_CHECK, COLUMN_CHECK);
}

#include "ui/TaskListModel.h"

#include "batch/BatchClock.h"
#include "batch/TaskList.h"
#include "widgets/CellRoles.h"

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

TaskListModel::TaskListModel(TaskList& list, QObject* parent)
    : QAbstractTableModel(parent), m_list(list), m_nRows(list.RowCount()),
      m_bHeaderChecked(list.IsHeaderChecked()) {}

int TaskListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_nRows;
}

int TaskListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : COLUMN_COUNT;
}

QVariant TaskListModel::data(const QModelIndex& index, int role) const {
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
            const std::string times = FormatRowTimes(row->timing, row->progress.nPercent,
                                                     row->Facts().dSrcDuration, m_pClock->Now());
            if (!times.empty()) {
                reason += (reason.empty() ? "" : "\n") + times;
            }
        }
        if (column == COLUMN_NAME) {
            const std::string path = m_list.SourceFile(index.row());
            return Q(reason.empty() ? path : path + "\n" + reason);
        }
        return reason.empty() ? QVariant() : QVariant(Q(reason));
    }
    case Qt::CheckStateRole:
        if (column != COLUMN_CHECK) {
            return {};
        }
        return row->bChecked ? Qt::Checked : Qt::Unchecked;
    default:
        break;
    }
    if (column != COLUMN_STATUS) {
        return {};
    }
    switch (role) {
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
        return m_bHeaderChecked ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

Qt::ItemFlags TaskListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool TaskListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || index.column() != COLUMN_CHECK || !index.isValid() ||
        index.row() >= m_nRows) {
        return false;
    }
    // The list's notice repaints the box and the title.
    m_list.SetChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

bool TaskListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                  int role) {
    if (orientation != Qt::Horizontal || section != COLUMN_CHECK || role != Qt::CheckStateRole) {
        return false;
    }
    m_list.SetAllChecked(value.toInt() == Qt::Checked);
    FollowHeaderCheck();
    return true;
}

void TaskListModel::RowsAppended(int first, int count) {
    if (count <= 0 || first != m_nRows) {
        return;
    }
    beginInsertRows({}, first, first + count - 1);
    m_nRows += count;
    endInsertRows();
    FollowHeaderCheck();
}

void TaskListModel::RowsRemoved(int first, int count) {
    if (count <= 0 || first < 0 || first + count > m_nRows) {
        return;
    }
    beginRemoveRows({}, first, first + count - 1);
    m_nRows -= count;
    endRemoveRows();
    FollowHeaderCheck();
}

void TaskListModel::RowMoved(int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= m_nRows || to >= m_nRows) {
        return;
    }
    // The destination is counted before the row leaves its place.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    endMoveRows();
}

void TaskListModel::RowChanged(int row, unsigned facts) {
    if (row < 0 || row >= m_nRows) {
        return;
    }
    const std::pair<unsigned, int> cells[] = {{RowFact::Check, COLUMN_CHECK},
                                              {RowFact::Target, COLUMN_TARGET},
                                              {RowFact::Status, COLUMN_STATUS}};
    for (const auto& [fact, column] : cells) {
        if ((facts & fact) != 0) {
            const QModelIndex cell = index(row, column);
            emit dataChanged(cell, cell);
        }
    }
    if ((facts & RowFact::Check) != 0) {
        FollowHeaderCheck();
    }
}

void TaskListModel::FollowHeaderCheck() {
    if (m_list.IsHeaderChecked() == m_bHeaderChecked) {
        return;
    }
    m_bHeaderChecked = m_list.IsHeaderChecked();
    emit headerDataChanged(Qt::Horizontal, COLUMN_CHECK, COLUMN_CHECK);
}

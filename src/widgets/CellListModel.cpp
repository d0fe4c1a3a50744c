/*
 * Keeps a table of CellData records, one vector of cells per row, beside a list of column titles
 * and alignments, and answers Qt's item-model calls from them. InsertColumn, InsertRow, DeleteRow
 * and DeleteAllRows wrap each change in the matching begin/end calls, so attached views follow it.
 * Cell hands out a record without telling the views; CellChanged does that after an edit. A row
 * can hold fewer cells than there are columns, and then Cell returns null and data gives an empty
 * QVariant for the missing ones. Whether a row is enabled is read from its first cell only.
 */
#include "widgets/CellListModel.h"

#include "widgets/CellRoles.h"

#include <algorithm>
#include <utility>

CellListModel::CellListModel(QObject* parent) : QAbstractTableModel(parent) {}

int CellListModel::rowCount(const QModelIndex& parent) const {
    // A table has no children, so any valid parent has zero rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CellListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant CellListModel::data(const QModelIndex& index, int role) const {
    const CellData* cell = Cell(index.row(), index.column());
    if (cell == nullptr) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return cell->strText;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(ColumnAlignment(index.column()));
    case Qt::CheckStateRole:
        // A negative state means no check box, so the role has no value; 1 is checked and every
        // other non-negative value is unchecked.
        if (cell->nCheckedState < 0) {
            return {};
        }
        return cell->nCheckedState == 1 ? Qt::Checked : Qt::Unchecked;
    case Qt::ForegroundRole:
        // An invalid colour gives no value, so the list's own colour applies.
        return cell->crText.isValid() ? QVariant(cell->crText) : QVariant();
    case Qt::BackgroundRole:
        return cell->crBackground.isValid() ? QVariant(cell->crBackground) : QVariant();
    case Qt::UserRole:
        // The item data is widened to qlonglong so it fits in a QVariant.
        return QVariant::fromValue(static_cast<qlonglong>(cell->dwItemData));
    case CellRole::ProgressShown:
        return cell->bShowProgress;
    case CellRole::ProgressPercent:
        return cell->nProgressPercent;
    case CellRole::ProgressText:
        return cell->strProgressText;
    case CellRole::ProgressTextShown:
        return cell->bShowProgressText;
    case CellRole::Bold:
        return cell->bBold;
    default:
        return {};
    }
}

QVariant CellListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(m_columns.size())) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return m_columns[static_cast<std::size_t>(section)].title;
    }
    if (role == Qt::TextAlignmentRole) {
        // Cells answer only the horizontal bits that InsertColumn stored; the title adds vertical
        // centring.
        return QVariant::fromValue(ColumnAlignment(section) | Qt::AlignVCenter);
    }
    return {};
}

Qt::ItemFlags CellListModel::flags(const QModelIndex& index) const {
    // A disabled row can be neither selected nor reached with the keyboard.
    if (!index.isValid() || !IsRowEnabled(index.row())) {
        return Qt::NoItemFlags;
    }
    // The flags never include checkable or editable, so a view cannot change a cell through the
    // model.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

int CellListModel::InsertColumn(int column, const QString& title, Qt::Alignment alignment) {
    const int count = static_cast<int>(m_columns.size());
    if (column < 0) {
        return -1;
    }
    // A column past the end is appended: with 3 columns, 10 becomes 3. Rows that already exist get
    // no cell for it.
    column = std::min(column, count);
    beginInsertColumns({}, column, column);
    m_columns.insert(m_columns.begin() + column,
                     Column{title, alignment & Qt::AlignHorizontal_Mask});
    endInsertColumns();
    return column;
}

int CellListModel::InsertRow(int row, const QString& text) {
    if (row < 0) {
        return -1;
    }
    row = std::min(row, static_cast<int>(m_rows.size()));
    beginInsertRows({}, row, row);
    // There is one default record per current column, and the text goes into column 0. With no
    // columns the row has no cells, so every Cell on it is null and IsRowEnabled is false.
    std::vector<CellData> cells(m_columns.size());
    if (!cells.empty()) {
        cells.front().strText = text;
    }
    m_rows.insert(m_rows.begin() + row, std::move(cells));
    endInsertRows();
    return row;
}

bool CellListModel::DeleteRow(int row) {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) {
        return false;
    }
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    return true;
}

void CellListModel::DeleteAllRows() {
    // A reset clears every row in one step; the columns stay.
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

CellData* CellListModel::Cell(int row, int column) {
    // This shares the bounds checks of the const overload. The cast is sound because this object
    // is not const.
    return const_cast<CellData*>(std::as_const(*this).Cell(row, column));
}

const CellData* CellListModel::Cell(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(m_rows.size()) || column < 0) {
        return nullptr;
    }
    const std::vector<CellData>& cells = m_rows[static_cast<std::size_t>(row)];
    // Both limits count: a row shorter than the column list, or an index at or past m_columns,
    // gives null.
    if (column >= static_cast<int>(cells.size()) || column >= static_cast<int>(m_columns.size())) {
        return nullptr;
    }
    return &cells[static_cast<std::size_t>(column)];
}

bool CellListModel::IsRowEnabled(int row) const {
    const CellData* first = Cell(row, 0);
    // A row with no first cell counts as disabled.
    return first != nullptr && first->bEnabled;
}

Qt::Alignment CellListModel::ColumnAlignment(int column) const {
    if (column < 0 || column >= static_cast<int>(m_columns.size())) {
        // A column out of range falls back to left alignment.
        return Qt::AlignLeft;
    }
    return m_columns[static_cast<std::size_t>(column)].alignment;
}

void CellListModel::CellChanged(int row, int column) {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) {
        return;
    }
    if (column < 0) {
        // Column -1 covers the row from column 0 to the last column.
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        return;
    }
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell);
}

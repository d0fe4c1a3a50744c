/*
 * Shows rows and columns in a tree view with no indentation. It is backed by its own CellListModel
 * unless another model is set, and CXHeaderCtrl keeps the check boxes in the column titles.
 * Writers such as SetCellText, SetCellCheck or the progress setters change the own model's
 * CellData through MutableCell or ChangeCell and then call RedrawCell. While a foreign model is
 * shown they return false, -1 or do nothing, whereas readers go through whatever model() is. Mouse
 * clicks toggle boxes, directly in CellData for the own model or through setData and setHeaderData
 * for a foreign one. Rows can be dragged within this list only, and a drop just reports an
 * insertion index through rowsDropped.
 */
#include "widgets/CCellListCtrl.h"

#include "widgets/CXHeaderCtrl.h"
#include "widgets/CellListDelegate.h"
#include "widgets/CellListModel.h"
#include "widgets/CellRoles.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// What a drag of rows carries: which list in which program they come from, so that rows
// are never taken for files, nor moved by another list.
constexpr const char* ROW_DRAG_FORMAT = "application/x-reelsmith-list-rows";

// Joins the process id and this list's address in hex with a colon, so a drag from another process
// or from another list never matches.
QByteArray RowDragTag(const CCellListCtrl* list) {
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' +
           QByteArray::number(reinterpret_cast<quintptr>(list), 16);
}

} // namespace

CCellListCtrl::CCellListCtrl(QWidget* parent)
    : QTreeView(parent), m_model(new CellListModel(this)), m_delegate(new CellListDelegate(this)),
      m_header(new CXHeaderCtrl(this)) {
    setHeader(m_header);
    setModel(m_model);
    setItemDelegate(m_delegate);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(true);
    // No focus frame: the selection colours already show where the keyboard is.
    setAllColumnsShowFocus(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited in place: every change comes through the setters or through box
    // clicks.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_header->setStretchLastSection(true);
    // The view turns title clicks off when it takes the header; the check boxes need them.
    m_header->setSectionsClickable(true);
    connect(m_header, &QHeaderView::sectionClicked, this, &CCellListCtrl::OnHeaderClicked);
}

// A null model switches back to the own model, so model() is never null and the readers never
// check it.
void CCellListCtrl::setModel(QAbstractItemModel* model) {
    QTreeView::setModel(model != nullptr ? model : m_model);
}

bool CCellListCtrl::ShowsOwnModel() const {
    return model() == m_model;
}

// A negative width keeps the header's default. Returns the position the model gave the column, or
// -1 while a foreign model is shown.
int CCellListCtrl::InsertColumn(int column, const QString& title, Qt::Alignment alignment,
                                int width) {
    if (!ShowsOwnModel()) {
        return -1;
    }
    const int at = m_model->InsertColumn(column, title, alignment);
    if (at >= 0 && width >= 0) {
        m_header->resizeSection(at, width);
    }
    return at;
}

int CCellListCtrl::InsertRow(int row, const QString& text) {
    return ShowsOwnModel() ? m_model->InsertRow(row, text) : -1;
}

bool CCellListCtrl::DeleteRow(int row) {
    return ShowsOwnModel() && m_model->DeleteRow(row);
}

void CCellListCtrl::DeleteAllRows() {
    if (ShowsOwnModel()) {
        m_model->DeleteAllRows();
    }
}

int CCellListCtrl::GetRowCount() const {
    return model()->rowCount();
}

int CCellListCtrl::GetColumnCount() const {
    return model()->columnCount();
}

// Cell and MutableCell give null while a foreign model is shown; otherwise the own model decides.
const CellData* CCellListCtrl::Cell(int row, int column) const {
    return ShowsOwnModel() ? m_model->Cell(row, column) : nullptr;
}

// Goes through model(), whichever model is shown, unlike Cell.
CellData CCellListCtrl::ReadCell(int row, int column) const {
    return ::ReadCell(model()->index(row, column));
}

CellData* CCellListCtrl::MutableCell(int row, int column) const {
    return ShowsOwnModel() ? m_model->Cell(row, column) : nullptr;
}

// Applies the change to the stored CellData and then redraws the cell. Returns false without
// calling change when there is no such cell or the model is foreign.
bool CCellListCtrl::ChangeCell(int row, int column, const std::function<void(CellData&)>& change) {
    CellData* cell = MutableCell(row, column);
    if (cell == nullptr) {
        return false;
    }
    change(*cell);
    RedrawCell(row, column);
    return true;
}

bool CCellListCtrl::SetCellText(int row, int column, const QString& text) {
    return ChangeCell(row, column, [&text](CellData& cell) { cell.strText = text; });
}

QString CCellListCtrl::GetCellText(int row, int column) const {
    return model()->index(row, column).data(Qt::DisplayRole).toString();
}

// Any int is stored, but clicks only toggle 0 and 1. The title box is brought up to date before
// the redraw.
bool CCellListCtrl::SetCellCheck(int row, int column, int state) {
    CellData* cell = MutableCell(row, column);
    if (cell == nullptr) {
        return false;
    }
    cell->nCheckedState = state;
    UpdateColumnBox(column);
    RedrawCell(row, column);
    return true;
}

// Returns -1 when the index carries no check state, as for a cell with no box or out of range.
// Partially checked reads as 0.
int CCellListCtrl::GetCellCheck(int row, int column) const {
    const QVariant state = model()->index(row, column).data(Qt::CheckStateRole);
    if (!state.isValid()) {
        return -1;
    }
    return state.toInt() == Qt::Checked ? 1 : 0;
}

// Decodes with the local 8-bit encoding, and a null pointer gives an empty text.
bool CCellListCtrl::ShowCellProgress(int row, int column, bool textShown, const char* text) {
    return ShowCellProgress(row, column, textShown,
                            text != nullptr ? QString::fromLocal8Bit(text) : QString());
}

bool CCellListCtrl::ShowCellProgress(int row, int column, bool textShown, const QString& text) {
    // Each call restarts the bar at 0 percent.
    return ChangeCell(row, column, [&](CellData& cell) {
        cell.bShowProgress = true;
        cell.nProgressPercent = 0;
        cell.bShowProgressText = textShown;
        cell.strProgressText = text;
    });
}

bool CCellListCtrl::SetCellPercent(int row, int column, int percent) {
    // The percent is stored as given, without clamping.
    return ChangeCell(row, column, [percent](CellData& cell) { cell.nProgressPercent = percent; });
}

bool CCellListCtrl::HideCellProgress(int row, int column) {
    return ChangeCell(row, column, [](CellData& cell) {
        cell.bShowProgress = false;
        cell.nProgressPercent = 0;
    });
}

bool CCellListCtrl::SetCellBold(int row, int column, bool bold) {
    return ChangeCell(row, column, [bold](CellData& cell) { cell.bBold = bold; });
}

bool CCellListCtrl::SetCellColours(int row, int column, const QColor& text,
                                   const QColor& background) {
    return ChangeCell(row, column, [&](CellData& cell) {
        cell.crText = text;
        cell.crBackground = background;
    });
}

// Stores the value without a redraw. GetCellData returns 0 both for a stored 0 and for a missing
// cell.
bool CCellListCtrl::SetCellData(int row, int column, std::intptr_t data) {
    CellData* cell = MutableCell(row, column);
    if (cell == nullptr) {
        return false;
    }
    cell->dwItemData = data;
    return true;
}

std::intptr_t CCellListCtrl::GetCellData(int row, int column) const {
    const CellData* cell = Cell(row, column);
    return cell != nullptr ? cell->dwItemData : 0;
}

// The enabled flag lives on the row's column-0 cell. A disabled row loses the selection if it was
// the selected one, and column -1 redraws the whole row.
bool CCellListCtrl::SetRowEnabled(int row, bool enabled) {
    CellData* first = MutableCell(row, 0);
    if (first == nullptr) {
        return false;
    }
    first->bEnabled = enabled;
    if (!enabled && GetSelectedRow() == row) {
        selectionModel()->clearSelection();
    }
    RedrawCell(row, -1);
    return true;
}

// Reads the enabled flag the model reports for column 0, so this also applies to a foreign model.
// Rows out of range read as disabled.
bool CCellListCtrl::IsRowEnabled(int row) const {
    const QModelIndex first = model()->index(row, 0);
    return first.isValid() && (first.flags() & Qt::ItemIsEnabled) != 0;
}

// Clicks act on state 1 (box unchecked) and 2 (box checked) only, and only these two are kept in
// step with the rows.
int CCellListCtrl::GetColumnCheck(int column) const {
    return m_header->CheckState(column);
}

void CCellListCtrl::SetColumnCheck(int column, int state) {
    m_header->SetCheckState(column, state);
}

// A row counts only when its box is checked, so rows without a box never count.
int CCellListCtrl::CountCheckedCells(int column) const {
    int count = 0;
    for (int row = 0; row < GetRowCount(); ++row) {
        if (GetCellCheck(row, column) == 1) {
            ++count;
        }
    }
    return count;
}

void CCellListCtrl::UpdateColumnBox(int column) {
    // A model of one's own keeps its title box itself.
    if (!ShowsOwnModel() || GetColumnCheck(column) <= 0) {
        return;
    }
    SetColumnCheck(column, CountCheckedCells(column) == GetRowCount() ? 2 : 1);
}

void CCellListCtrl::RedrawCell(int row, int column) {
    // Column -1 stands for the whole row. Rows out of range and columns at or past the column
    // count are ignored.
    if (column >= GetColumnCount() || row < 0 || row >= GetRowCount()) {
        return;
    }
    if (ShowsOwnModel()) {
        // For the own model, CellChanged is told the row and column in place of a viewport update.
        m_model->CellChanged(row, column);
        return;
    }
    // For a foreign model, column -1 repaints a strip the full viewport width at the row's height,
    // and any other column repaints the cell's rectangle.
    const QRect area = column < 0 ? QRect(0, visualRect(model()->index(row, 0)).top(),
                                          viewport()->width(), rowHeight(model()->index(row, 0)))
                                  : visualRect(model()->index(row, column));
    viewport()->update(area);
}

int CCellListCtrl::GetSelectedRow() const {
    // Returns the first row the selection model lists as wholly selected, or -1.
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

void CCellListCtrl::SelectRow(int row) {
    // Rows out of range, -1 included, clear the selection.
    if (row < 0 || row >= GetRowCount()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex first = model()->index(row, 0);
    // Makes column 0 of the row current and selects the whole row, dropping any other selection.
    selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
}

std::vector<int> CCellListCtrl::GetSelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    // Sorted ascending, whatever order the selection model lists them in.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int CCellListCtrl::GetCurrentRow() const {
    const QModelIndex current = selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// Replaces the selection with the in-range rows, each from column 0 to the last column, and skips
// the others. The current row moves only when in range, and with NoUpdate so the new selection is
// left alone.
void CCellListCtrl::SelectRows(const std::vector<int>& rows, int current) {
    const int count = GetRowCount();
    const int lastColumn = std::max(0, GetColumnCount() - 1);
    QItemSelection selection;
    for (const int row : rows) {
        if (row >= 0 && row < count) {
            selection.select(model()->index(row, 0), model()->index(row, lastColumn));
        }
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (current >= 0 && current < count) {
        selectionModel()->setCurrentIndex(model()->index(current, 0),
                                          QItemSelectionModel::NoUpdate);
    }
}

void CCellListCtrl::SetRowDragging(bool on) {
    m_bRowDragging = on;
    setDragEnabled(on);
    // Drops stay accepted whether dragging is on or off. With it off IsOwnRowDrag fails, so every
    // drag is ignored and no drop line shows.
    setAcceptDrops(true);
    if (!on) {
        ShowDropPlace(-1);
    }
}

bool CCellListCtrl::IsOwnRowDrag(const QMimeData* data) const {
    // A drag counts only while dragging is on and its data carries exactly this list's tag.
    return m_bRowDragging && data != nullptr && data->data(ROW_DRAG_FORMAT) == RowDragTag(this);
}

// Returns the index the dragged rows would go before: the hovered row when the point is in its
// upper half, the next row otherwise. For 20-pixel rows from y 0, row 1 spans 20 to 39 with centre
// 29, so y 25 gives 1 and y 35 gives 2.
int CCellListCtrl::DropPlaceAt(const QPoint& pos) const {
    const QModelIndex index = indexAt(pos);
    if (!index.isValid()) {
        // Below the last row (or in an empty list): after the last row.
        return pos.y() < 0 ? 0 : GetRowCount();
    }
    const QRect row = visualRect(index);
    return pos.y() < row.center().y() ? index.row() : index.row() + 1;
}

void CCellListCtrl::ShowDropPlace(int before) {
    // -1 hides the line. The viewport repaints only when the place changes.
    if (before != m_nDropBefore) {
        m_nDropBefore = before;
        viewport()->update();
    }
}

QMimeData* CCellListCtrl::RowDragData() const {
    // The data is handed to the QDrag, which takes ownership of it.
    auto* data = new QMimeData();
    data->setData(ROW_DRAG_FORMAT, RowDragTag(this));
    return data;
}

void CCellListCtrl::startDrag(Qt::DropActions supportedActions) {
    (void)supportedActions;
    // Nothing starts while dragging is off or no whole row is selected. The offered actions are
    // ignored and a move always runs. exec blocks until the drag ends, and the line is cleared
    // afterwards.
    if (!m_bRowDragging || selectionModel()->selectedRows().isEmpty()) {
        return;
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(RowDragData());
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    ShowDropPlace(-1);
}

void CCellListCtrl::dragEnterEvent(QDragEnterEvent* event) {
    // Enter follows the same rule as move, so a foreign drag is refused from the start and an own
    // drag shows the line at once.
    dragMoveEvent(event);
}

void CCellListCtrl::dragMoveEvent(QDragMoveEvent* event) {
    // The list takes only its own rows; files are for whoever watches the viewport.
    if (!IsOwnRowDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    event->setDropAction(Qt::MoveAction);
    event->accept();
    ShowDropPlace(DropPlaceAt(at));
    const int margin = autoScrollMargin();
    // Within the auto-scroll margin of the top or bottom edge, the view starts scrolling.
    if (at.y() < margin || at.y() > viewport()->height() - margin) {
        startAutoScroll();
    }
}

void CCellListCtrl::dragLeaveEvent(QDragLeaveEvent* event) {
    ShowDropPlace(-1);
    stopAutoScroll();
    event->accept();
}

void CCellListCtrl::dropEvent(QDropEvent* event) {
    // Scrolling and the line stop before the check, so a refused drop clears them too.
    stopAutoScroll();
    ShowDropPlace(-1);
    if (!IsOwnRowDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // Only the insertion index is reported; the list itself moves no rows.
    emit rowsDropped(DropPlaceAt(event->position().toPoint()));
}

void CCellListCtrl::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    // No line is drawn without a drop place or in an empty list.
    if (m_nDropBefore < 0 || GetRowCount() == 0) {
        return;
    }
    // A line between the rows where the dragged ones would go.
    const bool afterLast = m_nDropBefore >= GetRowCount();
    const QRect row = visualRect(model()->index(afterLast ? GetRowCount() - 1 : m_nDropBefore, 0));
    const int y = afterLast ? row.bottom() : row.top();
    QPainter painter(viewport());
    painter.fillRect(QRect(0, y - 1, viewport()->width(), 2), palette().color(QPalette::Highlight));
}

void CCellListCtrl::SetFullRowSelect(bool on) {
    // Each of these three setters only stores its flag and repaints the viewport.
    m_bFullRowSelect = on;
    viewport()->update();
}

void CCellListCtrl::SetShowSelectionAlways(bool on) {
    m_bShowSelAlways = on;
    viewport()->update();
}

void CCellListCtrl::SetGridLines(bool on) {
    m_bGridLines = on;
    viewport()->update();
}

void CCellListCtrl::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) {
        const int row = index.row();
        const int column = index.column();
        // A row without records or a disabled row takes no click, not even for the selection.
        if (!IsRowEnabled(row)) {
            event->accept();
            return;
        }
        // For a foreign model the click proposes the opposite state through setData and emits only
        // when the model accepts it.
        if (event->button() == Qt::LeftButton && !ShowsOwnModel()) {
            const int state = GetCellCheck(row, column);
            // Read before the click, which may change what is selected.
            const bool withOthers =
                selectionModel()->isRowSelected(row) && selectionModel()->selectedRows().size() > 1;
            // Only states 0 and 1 toggle. Other states, including -1 for no box, leave the click
            // to the base handler.
            if ((state == 0 || state == 1) &&
                model()->setData(index, state == 0 ? Qt::Checked : Qt::Unchecked,
                                 Qt::CheckStateRole)) {
                emit checkBoxClicked(row, column);
                if (withOthers && event->modifiers() == Qt::NoModifier) {
                    // The box spoke for the whole selection, which stays.
                    event->accept();
                    return;
                }
            }
        } else if (event->button() == Qt::LeftButton) {
            CellData* cell = MutableCell(row, column);
            if (cell != nullptr && (cell->nCheckedState == 0 || cell->nCheckedState == 1)) {
                cell->nCheckedState = cell->nCheckedState == 0 ? 1 : 0;
                RedrawCell(row, column);
                emit checkBoxClicked(row, column);
                UpdateColumnBox(column);
            }
        }
    }
    // Clicks on enabled rows still reach the base handler, which moves the current row and the
    // selection.
    QTreeView::mousePressEvent(event);
}

void CCellListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Double clicks on disabled rows are swallowed too, so they never reach the base handler.
    if (index.isValid() && !IsRowEnabled(index.row())) {
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void CCellListCtrl::focusInEvent(QFocusEvent* event) {
    // The whole viewport repaints so every row is drawn for the focus state just entered or left.
    QTreeView::focusInEvent(event);
    viewport()->update();
}

void CCellListCtrl::focusOutEvent(QFocusEvent* event) {
    QTreeView::focusOutEvent(event);
    viewport()->update();
}

void CCellListCtrl::OnHeaderClicked(int column) {
    const int before = GetColumnCheck(column);
    // Titles without a box, meaning states other than 1 and 2, ignore the click.
    if (before != 1 && before != 2) {
        return;
    }
    if (!ShowsOwnModel()) {
        // The model checks or unchecks its rows and says what its title box shows now.
        model()->setHeaderData(column, Qt::Horizontal, before == 1 ? Qt::Checked : Qt::Unchecked,
                               Qt::CheckStateRole);
        // repaint, not update, so the title box redraws at once.
        m_header->viewport()->repaint();
        return;
    }
    // For the own model the title flips 1 to 2 or 2 to 1. Every boxed row takes the matching
    // state, checked after 1 and unchecked after 2, and rows with no box stay as they are. No
    // checkBoxClicked is emitted for these rows.
    m_header->SetCheckState(column, before == 1 ? 2 : 1);
    m_header->viewport()->repaint();
    const int state = before == 1 ? 1 : 0;
    for (int row = 0; row < GetRowCount(); ++row) {
        CellData* cell = MutableCell(row, column);
        if (cell != nullptr && cell->nCheckedState != -1) {
            cell->nCheckedState = state;
            RedrawCell(row, column);
        }
    }
}

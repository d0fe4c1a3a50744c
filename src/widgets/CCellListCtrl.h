#pragma once

// Usage: the task list's report view. Build the columns first, then the rows:
//   auto* list = new CCellListCtrl(parent);
//   list->InsertColumn(0, "", Qt::AlignLeft, 24);
//   list->InsertColumn(1, "Name");
//   list->GetHeaderCtrl()->SetCheckState(0, 1);      // a check box in column 0's title
//   int row = list->InsertRow(list->GetRowCount(), "");
//   list->SetCellCheck(row, 0, 0);                   // an unchecked box in the row
//   list->SetCellText(row, 1, "clip.mp4");
//   list->ShowCellProgress(row, 4, true, nullptr); list->SetCellPercent(row, 4, 40);
// Every operation ignores a row or column out of range (answering 0, -1 or false) and repaints
// only the cell it changed. A click anywhere in a check-box cell toggles it and emits
// checkBoxClicked(row, column); a title click on a column with a box checks or unchecks the
// whole column. Rows whose first cell is disabled (SetRowEnabled) draw grey and ignore clicks.
//
// Or show a model of one's own: list->setModel(model). The control and its delegate then read
// every cell through the roles of CellRoles.h; the operations that write cells or columns
// answer false or -1, since the model is the only writer of its rows. A click on a check box
// becomes setData(Qt::CheckStateRole) and a click on a title's box setHeaderData(...,
// Qt::CheckStateRole): the model decides, and its dataChanged and headerDataChanged repaint.
//
// Several rows may be selected (SetRowDragging also lets them be dragged to another place):
//   list->setSelectionMode(QAbstractItemView::ExtendedSelection);
//   list->SetRowDragging(true);
//   connect(list, &CCellListCtrl::rowsDropped, ..., [](int before) { /* move them */ });
// A click on the box of a row that is one of several selected rows leaves the selection
// as it is, so that the model may apply the click to all of them.

#include "widgets/CellData.h"

#include <QTreeView>

#include <functional>
#include <vector>

class QMimeData;

class CellListModel;
class CellListDelegate;
class CXHeaderCtrl;

class CCellListCtrl : public QTreeView {
    Q_OBJECT
public:
    explicit CCellListCtrl(QWidget* parent = nullptr);

    // Shows model instead of the control's own cell records (null: the own records again).
    void setModel(QAbstractItemModel* model) override;

    int InsertColumn(int column, const QString& title, Qt::Alignment alignment = Qt::AlignLeft,
                     int width = -1);
    int InsertRow(int row, const QString& text);
    bool DeleteRow(int row);
    void DeleteAllRows();
    int GetRowCount() const;
    int GetColumnCount() const;

    bool SetCellText(int row, int column, const QString& text);
    QString GetCellText(int row, int column) const;
    bool SetCellCheck(int row, int column, int state);
    int GetCellCheck(int row, int column) const;
    bool ShowCellProgress(int row, int column, bool textShown, const char* text);
    bool ShowCellProgress(int row, int column, bool textShown, const QString& text);
    bool SetCellPercent(int row, int column, int percent);
    bool HideCellProgress(int row, int column);
    bool SetCellBold(int row, int column, bool bold);
    bool SetCellColours(int row, int column, const QColor& text, const QColor& background);
    bool SetCellData(int row, int column, std::intptr_t data);
    std::intptr_t GetCellData(int row, int column) const;
    bool SetRowEnabled(int row, bool enabled);
    bool IsRowEnabled(int row) const;

    int GetColumnCheck(int column) const;
    void SetColumnCheck(int column, int state);
    int CountCheckedCells(int column) const;
    // Schedules one cell (column -1: the whole row) to be painted again, and nothing else.
    void RedrawCell(int row, int column);

    // The control's own record of a cell (null with a model of one's own, or out of range).
    const CellData* Cell(int row, int column) const;
    // A cell as it is painted, from whichever model is shown (a default record when out of
    // range).
    CellData ReadCell(int row, int column) const;
    CXHeaderCtrl* GetHeaderCtrl() const { return m_header; }
    // The control's own records (also while another model is shown).
    CellListModel* Model() const { return m_model; }
    // The selected row, or -1.
    int GetSelectedRow() const;
    void SelectRow(int row);
    // The selected rows, ascending, and the row the keyboard is on (-1: none).
    std::vector<int> GetSelectedRows() const;
    int GetCurrentRow() const;
    // Selects exactly rows (those out of range are passed over), the keyboard on current.
    void SelectRows(const std::vector<int>& rows, int current);

    // Whether the selected rows may be dragged within the list. They do not move by
    // themselves: rowsDropped tells where they were let go.
    void SetRowDragging(bool on);
    bool RowDragging() const { return m_bRowDragging; }
    // The row that dragged rows would go before now (-1: no drag is over the list).
    int DropPlace() const { return m_nDropBefore; }
    // What a drag of this list's selected rows carries (the caller owns it).
    QMimeData* RowDragData() const;

    // Whether the whole row shows as selected (else column 0 only), and whether the selection
    // stays visible while another widget has the focus.
    bool FullRowSelect() const { return m_bFullRowSelect; }
    void SetFullRowSelect(bool on);
    bool ShowSelectionAlways() const { return m_bShowSelAlways; }
    void SetShowSelectionAlways(bool on);
    // Thin lines in the button-face colour along each cell's right and bottom edges.
    bool GridLines() const { return m_bGridLines; }
    void SetGridLines(bool on);

signals:
    void checkBoxClicked(int row, int column);
    // The selected rows were dragged and let go before the row at before (the row count:
    // after the last row).
    void rowsDropped(int before);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool ShowsOwnModel() const;
    void OnHeaderClicked(int column);
    void UpdateColumnBox(int column);
    CellData* MutableCell(int row, int column) const;
    // Applies change to one cell's record and repaints the cell; false when there is none.
    bool ChangeCell(int row, int column, const std::function<void(CellData&)>& change);

    // Whether a drag carries rows of this very list.
    bool IsOwnRowDrag(const QMimeData* data) const;
    // The row that rows let go at pos (in the viewport) would go before.
    int DropPlaceAt(const QPoint& pos) const;
    void ShowDropPlace(int before);

    CellListModel* m_model;
    CellListDelegate* m_delegate;
    CXHeaderCtrl* m_header;
    bool m_bFullRowSelect = true;
    bool m_bShowSelAlways = true;
    bool m_bGridLines = false;
    bool m_bRowDragging = false;
    int m_nDropBefore = -1;
};

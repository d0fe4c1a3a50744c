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

#include "widgets/CellData.h"

#include <QTreeView>

#include <functional>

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

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool ShowsOwnModel() const;
    void OnHeaderClicked(int column);
    void UpdateColumnBox(int column);
    CellData* MutableCell(int row, int column) const;
    // Applies change to one cell's record and repaints the cell; false when there is none.
    bool ChangeCell(int row, int column, const std::function<void(CellData&)>& change);

    CellListModel* m_model;
    CellListDelegate* m_delegate;
    CXHeaderCtrl* m_header;
    bool m_bFullRowSelect = true;
    bool m_bShowSelAlways = true;
    bool m_bGridLines = false;
};

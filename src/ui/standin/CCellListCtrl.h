#pragma once
// A plain list in the place of the widget kit's task list control, with the same
// operations: cells with texts, a check box in column 0, a progress bar in a cell.

#include <QTreeWidget>

#include <string>

namespace standin {

class CCellListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CCellListCtrl(QWidget* parent = nullptr);

    // Report look with the five task-list columns, or the empty look (no columns, a hint).
    void SetReportLook(bool report);
    bool IsReportLook() const { return m_bReport; }

    int InsertRow(int row, const std::string& text);
    bool DeleteRow(int row);
    void SetCellText(int row, int column, const std::string& text);
    std::string GetCellText(int row, int column) const;
    void SetCellCheck(int row, int column, int state);
    int GetCellCheck(int row, int column) const;
    void SetColumnCheck(int column, int state);
    int GetColumnCheck(int column) const;
    void ShowCellProgress(int row, int column, bool textShown, const std::string& text);
    void SetCellPercent(int row, int column, int percent);
    void HideCellProgress(int row, int column);
    bool IsCellProgressShown(int row, int column) const;
    int GetCellPercent(int row, int column) const;

signals:
    // The user toggled a row's check box, or clicked a column's header box.
    void CheckBoxClicked(int row, int column);
    void HeaderCheckClicked(int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTreeWidgetItem* Item(int row, int column) const;
    bool m_bReport = false;
    int m_nHeaderCheck = 0;
};

} // namespace standin

#pragma once

#include <QAbstractTableModel>

#include <vector>

class BatchClock;
class TaskList;

// The task list's rows as the window's list control shows them: the one copy of each row is
// the task list's, read here cell by cell as the view paints. The list's notices (through the
// window's face of the list) become the model's signals: a changed row repaints only its
// changed cells, an added batch of rows is one insertion, and the title's check box follows
// the list's count of checked rows.
//
// Columns: the check box, "Name", "Duration", "Target", "Status" (a bar while converting).
class TaskListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { COLUMN_CHECK, COLUMN_NAME, COLUMN_DURATION, COLUMN_TARGET, COLUMN_STATUS };
    static constexpr int COLUMN_COUNT = 5;

    explicit TaskListModel(TaskList& list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Rows may be dragged to another place in the list; the window has the list move them
    // (see CCellListCtrl::rowsDropped).
    Qt::DropActions supportedDropActions() const override;
    // A row's box: checks or unchecks the row (with it the other selected rows) in the list.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // The title's box: checks or unchecks every row.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role) override;

    // The batch's clock, by which a converting row's tooltip tells its elapsed time and time
    // left (null: the tooltips tell no times).
    void SetClock(const BatchClock* clock) { m_pClock = clock; }

    // The list's notices, after the list changed.
    void RowsAppended(int first, int count);
    void RowsRemoved(int first, int count);
    void RowsReordered(const std::vector<int>& order);
    void RowChanged(int row, unsigned facts);

private:
    // Tells the header when the list's title box state differs from the one last shown.
    void FollowHeaderCheck();

    TaskList& m_list;
    const BatchClock* m_pClock = nullptr;
    // The rows the views were told of; the list has changed already when a notice comes.
    int m_nRows = 0;
    bool m_bHeaderChecked = false;
};

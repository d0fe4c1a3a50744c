#pragma once

// Usage: the model that CCellListCtrl owns and shows unless it is given another; the control
// is its only writer. Rows hold one CellData per column that existed when the row was
// inserted, and answer the roles of CellRoles.h from it.

#include "widgets/CellData.h"

#include <QAbstractTableModel>
#include <QString>

#include <vector>

class CellListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CellListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int InsertColumn(int column, const QString& title, Qt::Alignment alignment);
    int InsertRow(int row, const QString& text);
    bool DeleteRow(int row);
    void DeleteAllRows();

    // The record of a cell; null when the row or column is out of range or has no record.
    CellData* Cell(int row, int column);
    const CellData* Cell(int row, int column) const;
    bool IsRowEnabled(int row) const;
    Qt::Alignment ColumnAlignment(int column) const;
    // Tells the views that one cell (column -1: the whole row) must be painted again.
    void CellChanged(int row, int column);

private:
    struct Column {
        QString title;
        Qt::Alignment alignment;
    };
    std::vector<Column> m_columns;
    std::vector<std::vector<CellData>> m_rows;
};

/*
 * Builds a CellData from any model's answers to the roles of CellRoles.h, so the painter works the
 * same on CellListModel and on other models. A field keeps its CellData default whenever the model
 * gives no usable value for its role.
 */
#include "widgets/CellRoles.h"

#include <QAbstractItemModel>
#include <QColor>

CellData ReadCell(const QModelIndex& index) {
    CellData cell;
    if (!index.isValid()) {
        return cell;
    }
    const QModelIndex first = index.siblingAtColumn(0);
    // Enabled comes from the row's first cell, matching how CellListModel::flags decides it.
    cell.bEnabled = (first.flags() & Qt::ItemIsEnabled) != 0;
    cell.bBold = index.data(CellRole::Bold).toBool();
    const QVariant text = index.data(Qt::ForegroundRole);
    if (text.canConvert<QColor>()) {
        cell.crText = text.value<QColor>();
    }
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.canConvert<QColor>()) {
        cell.crBackground = background.value<QColor>();
    }
    cell.bShowProgress = index.data(CellRole::ProgressShown).toBool();
    // The progress fields are read only for progress cells. A missing text-shown value counts as
    // shown.
    if (cell.bShowProgress) {
        cell.nProgressPercent = index.data(CellRole::ProgressPercent).toInt();
        cell.strProgressText = index.data(CellRole::ProgressText).toString();
        const QVariant textShown = index.data(CellRole::ProgressTextShown);
        cell.bShowProgressText = !textShown.isValid() || textShown.toBool();
    }
    const QVariant check = index.data(Qt::CheckStateRole);
    if (check.isValid()) {
        // PartiallyChecked counts as unchecked (0).
        cell.nCheckedState = check.toInt() == Qt::Checked ? 1 : 0;
    }
    cell.strText = index.data(Qt::DisplayRole).toString();
    return cell;
}

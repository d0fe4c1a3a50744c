#pragma once

// Usage: the roles through which CCellListCtrl and its delegate read a cell from any model.
// Besides these, a cell's text is Qt::DisplayRole, its check box Qt::CheckStateRole (no value:
// no box), its colours Qt::ForegroundRole and Qt::BackgroundRole (QColor; none: the list's
// own), the column's alignment Qt::TextAlignmentRole, and a row without Qt::ItemIsEnabled on
// its first cell draws grey and takes no click. A title's check box is the header's
// Qt::CheckStateRole; a click on it sets that role through setHeaderData.

#include "widgets/CellData.h"

#include <Qt>

class QModelIndex;

namespace CellRole {
enum : int {
    ProgressShown = Qt::UserRole + 1, // bool: the cell is drawn as a progress bar
    ProgressPercent,                  // int, 0..100
    ProgressText,                     // QString; empty: the percent as "%d%%"
    ProgressTextShown,                // bool; no value: shown
    Bold,                             // bool
};
} // namespace CellRole

// The cell at index as the painter needs it, read through the roles above.
CellData ReadCell(const QModelIndex& index);

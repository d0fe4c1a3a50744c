#pragma once

// Usage: one record per cell of a CCellListCtrl; read it with CCellListCtrl::Cell(row, column).
// Callers change cells through the control's operations, never by writing a record directly.

#include <QColor>
#include <QString>

#include <cstdint>

struct CellData {
    bool bEnabled = true; // read on a row's first cell only
    bool bBold = false;
    QColor crText;       // invalid: the control's window-text colour
    QColor crBackground; // invalid: the control's window colour
    bool bShowProgress = false;
    int nProgressPercent = 0;
    QString strProgressText; // empty: the percent as "%d%%"
    bool bShowProgressText = true;
    int nCheckedState = -1; // -1 no check box, 0 unchecked, 1 checked
    std::intptr_t dwItemData = 0;
    QString strText;
};

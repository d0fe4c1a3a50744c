#pragma once

#include <string>

// The progress state of a row's Status cell. While shown, the bar covers the status word,
// which shows again once the bar is hidden.
struct RowProgress {
    bool bShown = false;
    int nPercent = 0;
    bool bShowText = false;
    // Empty: the percent is shown as "%d%%".
    std::string szText;
};

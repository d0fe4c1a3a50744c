#include "COMMON/ProgressLine.h"

#include <cmath>
#include <cstdio>

bool ReadProgressSeconds(const char* pszLine, int& nSeconds) {
    int seconds = 0;
    if (std::sscanf(pszLine, "%*s %*s %*s %*s %*s %*s time=%d", &seconds) != 1) {
        return false;
    }
    nSeconds = seconds;
    return true;
}

std::int32_t ProgressPercentFor(int nSeconds, double dTotalSeconds, bool& bAtOrPastEnd) {
    // In double precision, as a share of the total; a total of 0 gives an infinite or
    // undefined share, which reports 1 like any other share out of range.
    const double share = std::trunc(static_cast<double>(nSeconds) / dTotalSeconds * 100.0);
    bAtOrPastEnd = share >= 100.0;
    if (share >= 1.0 && share <= 100.0) {
        return static_cast<std::int32_t>(share);
    }
    // The total is the source's true length, so the output may run a little past it (sound
    // padded to the last frame): that is the end, not the start again.
    if (share > 100.0 && dTotalSeconds > 0.0) {
        return 100;
    }
    return 1;
}

#include "batch/FormatClock.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

std::string FormatClock(int nSeconds) {
    if (nSeconds < 0) {
        nSeconds = 0;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", nSeconds / 3600, nSeconds / 60 % 60,
                  nSeconds % 60);
    return text;
}

std::string FormatDurationCell(double dSeconds) {
    // A length beyond the integer range (a broken probe answer) must not overflow the cast.
    if (!(dSeconds > 0.0)) {
        return FormatClock(0);
    }
    if (dSeconds >= static_cast<double>(INT_MAX)) {
        return FormatClock(INT_MAX);
    }
    return FormatClock(std::max(1, static_cast<int>(std::lround(dSeconds))));
}

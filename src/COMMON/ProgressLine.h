#pragma once
// Reading the converter's status lines: after six whitespace-separated words comes
// "time=" and the elapsed whole seconds, e.g.
//   frame= 250 fps= 25 q= 2.0 time=10.00 bitrate= 1011.2kbits/s speed=1.0x

#include <cstdint>

// Reads the seconds from a status line; false when the line is not one.
bool ReadProgressSeconds(const char* pszLine, int& nSeconds);

// The percentage to report for the elapsed seconds against the total: the share, truncated,
// when it lies in 1..100, otherwise 1. `bAtOrPastEnd` tells whether the share reached 100.
std::int32_t ProgressPercentFor(int nSeconds, double dTotalSeconds, bool& bAtOrPastEnd);

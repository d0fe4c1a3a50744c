#pragma once

#include <string>

// Whole seconds as hours, minutes and seconds, "%02d:%02d:%02d" (hours grow past two
// digits; a negative count shows as 00:00:00). The Duration cell and the preview clock.
std::string FormatClock(int nSeconds);

// The Duration cell of a row: the whole seconds of a probed length, truncated toward zero.
std::string FormatDurationCell(double dSeconds);

#pragma once

#include <string>

// Whole seconds as hours, minutes and seconds, "%02d:%02d:%02d" (hours grow past two
// digits; a negative count shows as 00:00:00). The Duration cell and the preview clock.
std::string FormatClock(int nSeconds);

// The Duration cell of a row: a probed length rounded up to whole seconds, so that a clip
// of 4.2 s reads 00:00:05 and nothing that has a length reads 00:00:00.
std::string FormatDurationCell(double dSeconds);

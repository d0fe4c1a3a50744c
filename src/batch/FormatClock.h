#pragma once

#include <string>

// Whole seconds as hours, minutes and seconds, "%02d:%02d:%02d" (hours grow past two
// digits; a negative count shows as 00:00:00). The Duration cell and the preview clock.
std::string FormatClock(int nSeconds);

// The Duration cell of a row (window and terminal): a probed length rounded to the nearest
// whole second, so that 20.02 s reads 00:00:20 and 4.6 s 00:00:05; a length under half a
// second still reads 00:00:01, since 00:00:00 is what a file without a length shows.
std::string FormatDurationCell(double dSeconds);

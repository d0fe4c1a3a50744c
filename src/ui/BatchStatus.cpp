/*
 * Turns the engine's percentage for the running file into a speed, a time left and the status
 * text; the speed measured on the running file is applied to the media still after it, so later
 * files are assumed to convert as fast.
 */
#include "ui/BatchStatus.h"

#include "batch/FormatClock.h"

#include <cmath>
#include <cstdio>

namespace {

// Below this much wall time a speed is mostly start-up noise.
constexpr double MIN_ELAPSED_SECONDS = 0.5;

} // namespace

double EncodingSpeed(const BatchStatusInput& in) {
    if (in.nPercent <= 0 || in.dFileSeconds <= 0 || in.dElapsedSeconds < MIN_ELAPSED_SECONDS) {
        return 0;
    }
    // Example: a 600 s file at 35% after 50 s of wall time gives 600 * 35 / 100 / 50 = 4.2x.
    return in.dFileSeconds * in.nPercent / 100.0 / in.dElapsedSeconds;
}

double SecondsLeft(const BatchStatusInput& in) {
    const double speed = EncodingSpeed(in);
    if (speed <= 0) {
        return -1;
    }
    // Continuing the example with 120 s of checked files after it: (390 + 120) / 4.2 ≈ 121.4 s,
    // which the status text rounds up to 122.
    const double mediaLeft = in.dFileSeconds * (100 - in.nPercent) / 100.0 + in.dSecondsAfter;
    return mediaLeft / speed;
}

std::string FormatBatchStatus(const BatchStatusInput& in) {
    std::string text =
        "File " + std::to_string(in.nFileNumber) + " of " + std::to_string(in.nFileCount);
    const double speed = EncodingSpeed(in);
    if (speed <= 0) {
        return text + "   estimating...";
    }
    char speedText[32];
    std::snprintf(speedText, sizeof speedText, "%.1fx", speed);
    const double left = SecondsLeft(in);
    return text + "   speed " + speedText + "   " + FormatClock(static_cast<int>(std::ceil(left))) +
           " left";
}

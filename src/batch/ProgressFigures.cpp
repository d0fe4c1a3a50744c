/*
 * Derives speed, frame rate and time left from progress and elapsed time, and formats them as
 * status texts. Each figure stays empty when its inputs cannot yield it, and FormatPace then shows
 * "estimating...".
 */
#include "batch/ProgressFigures.h"

#include "batch/FormatClock.h"

#include <algorithm>
#include <charconv>
#include <cmath>

ProgressFigures ComputeProgressFigures(int percent, double totalSeconds, double frameRate,
                                       double elapsedSeconds) {
    ProgressFigures figures;
    if (percent <= 0 || elapsedSeconds <= 0 || totalSeconds <= 0) {
        return figures;
    }
    // Media seconds done from the percent. Worked case: 40% of 50 s is 20 s; after 10 s elapsed
    // the speed is 2.0 and the time left is 10 × 60 / 40 = 15 s.
    const double done = totalSeconds * percent / 100.0;
    figures.speed = done / elapsedSeconds;
    if (frameRate > 0) {
        figures.fps = *figures.speed * frameRate;
    }
    // A percent above 100 is clamped, so the time left becomes 0 instead of negative.
    figures.secondsLeft = elapsedSeconds * (100 - std::min(percent, 100)) / percent;
    return figures;
}

ProgressFigures ComputeBatchFigures(double mediaDoneSeconds, double mediaLeftSeconds,
                                    double elapsedSeconds) {
    ProgressFigures figures;
    if (mediaDoneSeconds <= 0 || elapsedSeconds < BATCH_FIGURES_AFTER_SECONDS) {
        return figures;
    }
    figures.speed = mediaDoneSeconds / elapsedSeconds;
    figures.secondsLeft = std::max(0.0, mediaLeftSeconds) / *figures.speed;
    return figures;
}

std::string FormatSpeed(double speed) {
    char text[32];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, speed, std::chars_format::fixed, 1);
    // to_chars fails only when the text does not fit the buffer, for example with a huge speed,
    // and the speed then reads "?x".
    return error == std::errc() ? std::string(text, end) + "x" : std::string("?x");
}

std::string FormatPace(const ProgressFigures& figures) {
    if (!figures.speed || !figures.secondsLeft) {
        return "estimating...";
    }
    return "speed " + FormatSpeed(*figures.speed) + "   " +
           FormatClock(static_cast<int>(std::ceil(*figures.secondsLeft))) + " left";
}

std::string FormatBatchStatus(int fileNumber, int fileCount, const ProgressFigures& batch) {
    return "File " + std::to_string(fileNumber) + " of " + std::to_string(fileCount) + "   " +
           FormatPace(batch);
}

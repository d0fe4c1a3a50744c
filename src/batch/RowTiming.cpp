/*
 * Keeps a row's start and run time on the batch clock and builds the row's tooltip from them,
 * using the shared progress formulas for the time left.
 */
#include "batch/RowTiming.h"

#include "batch/FormatClock.h"
#include "batch/ProgressFigures.h"

#include <algorithm>
#include <cmath>

void RowTiming::Record(RowState state, double at) {
    if (state == RowState::Converting) {
        startedAt = at;
        // Clearing elapsed makes the row running again, even when it converted before.
        elapsed = -1;
    } else if (IsFinalRowState(state)) {
        // A row the batch ended without converting it (aborted, skipped) has no time.
        if (IsRunning()) {
            // An end stamped earlier than the start yields 0, never a negative time.
            elapsed = std::max(0.0, at - startedAt);
        }
    } else {
        *this = RowTiming{};
    }
}

std::optional<double> RowTiming::Elapsed(double now) const {
    if (startedAt < 0) {
        return std::nullopt;
    }
    return elapsed >= 0 ? elapsed : std::max(0.0, now - startedAt);
}

std::string FormatRowTimes(const RowTiming& timing, int percent, double totalSeconds, double now) {
    const std::optional<double> elapsed = timing.Elapsed(now);
    if (!elapsed) {
        return {};
    }
    std::string text = "Elapsed " + FormatClock(static_cast<int>(*elapsed));
    if (!timing.IsRunning()) {
        return text;
    }
    // No frame rate: only the time left is shown.
    const ProgressFigures figures = ComputeProgressFigures(percent, totalSeconds, 0, *elapsed);
    text += " \u00b7 ";
    // secondsLeft stays empty until the percent, totalSeconds and the elapsed time are all
    // positive.
    text += figures.secondsLeft
                ? FormatClock(static_cast<int>(std::ceil(*figures.secondsLeft))) + " left"
                : std::string("estimating...");
    return text;
}

/*
 * Maps a row state to its status words and answers two questions about it: whether the state ends
 * a conversion and whether the row keeps a file.
 */
#include "batch/RowState.h"

#include "batch/FormatClock.h"

const char* RowStateWord(RowState state) {
    switch (state) {
    case RowState::Ready:
        return "Ready";
    case RowState::Converting:
        return "Converting";
    case RowState::Completed:
        return "Completed";
    case RowState::Stopped:
        return "Stopped";
    case RowState::Fail:
        return "Fail";
    case RowState::Abort:
        return "Abort";
    case RowState::Skipped:
        return "Skipped";
    case RowState::Incomplete:
        return "Incomplete";
    case RowState::Missing:
        return "Missing";
    }
    // Reached only for a value outside the named states, which then reads as empty.
    return "";
}

std::string RowStateText(RowState state, double stoppedAtSeconds) {
    if (state == RowState::Stopped) {
        // The stopped length is truncated, not rounded: 15.9 s reads 00:00:15.
        return std::string("Stopped at ") + FormatClock(static_cast<int>(stoppedAtSeconds));
    }
    return RowStateWord(state);
}

bool IsFinalRowState(RowState state) {
    return state != RowState::Ready && state != RowState::Converting;
}

bool RowStateKeepsFile(RowState state) {
    return state == RowState::Completed || state == RowState::Stopped ||
           state == RowState::Skipped || state == RowState::Incomplete;
}

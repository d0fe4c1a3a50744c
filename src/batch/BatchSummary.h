#pragma once

#include <string>

// What a face shows at the end of a batch in which nothing failed.
constexpr const char* MISSION_ACCOMPLISHED_MESSAGE = "    Mission accomplished!        ";

// How a batch ended, told to its face once the last row is done. Each checked row the batch
// was to convert is counted once.
struct BatchSummary {
    int completed = 0;
    int skipped = 0;    // a complete result was already there
    int stopped = 0;    // cut short by a stop; the shorter file kept
    int failed = 0;     // includes a row whose encoder could not be switched
    int aborted = 0;    // the stop, or the program's end, came before it wrote anything
    int incomplete = 0; // the source was damaged or cut short; what could be read kept
    int notStarted = 0; // checked rows the batch did not come to
    // The folder the results went to (the home folder when none was given).
    std::string outputFolder;

    // No row failed: the batch ends with the completion message.
    bool NothingFailed() const { return failed == 0 && incomplete == 0; }
    // Every row the batch was to convert was converted whole.
    bool AllCompleted() const {
        return stopped == 0 && failed == 0 && aborted == 0 && notStarted == 0 && incomplete == 0;
    }
};

#pragma once

#include "batch/RowState.h"

#include <string>
#include <vector>

// What a face shows at the end of a batch in which every checked row was converted.
constexpr const char* MISSION_ACCOMPLISHED_MESSAGE = "    Mission accomplished!        ";

// A row of the batch that did not end converted whole, and why.
struct RowProblem {
    int row = -1;
    std::string name; // the source's file name
    RowState state = RowState::Fail;
    double stoppedAt = 0; // the kept length of a Stopped row, in seconds
    std::string reason;   // short, without the file's name
};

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
    // The user stopped the batch (it may still have converted every row).
    bool stopAsked = false;
    // Failures went by without a message of their own (the batch went on after them): the
    // face tells them together at the end.
    bool failuresUntold = false;
    // The rows that failed, were stopped or aborted, or kept only part of a damaged source,
    // in the order they ended.
    std::vector<RowProblem> problems;
    // The folder the results went to (the home folder when none was given).
    std::string outputFolder;

    // The checked rows the batch was to convert.
    int Checked() const {
        return completed + skipped + stopped + failed + aborted + incomplete + notStarted;
    }
    // No row failed or was damaged.
    bool NothingFailed() const { return failed == 0 && incomplete == 0; }
    // Every row the batch was to convert was converted whole (or already had its result).
    bool AllCompleted() const {
        return stopped == 0 && failed == 0 && aborted == 0 && notStarted == 0 && incomplete == 0;
    }
    // The batch made at least one file, whole or in part.
    bool AnythingConverted() const { return completed + stopped + incomplete > 0; }
};

#pragma once
// What the faces say when a batch ends, made once here so that the window and the terminal
// say the same.

#include "batch/BatchSummary.h"

#include <string>

// 1234567 as "1,234,567", whatever the user's locale.
std::string GroupThousands(long long value);

// The line that counts every checked row: "Batch ended: 2 of 2 files converted." when all
// were converted, else "Batch ended: 0 of 4 converted, 4 failed." or "Batch stopped: 345 of
// 1,000 converted, 1 stopped, 654 not started.", and for each stopped row " clip.mp4 was
// stopped at 00:00:15 and kept that long."
std::string ComposeBatchEndLine(const BatchSummary& summary);

// One line per row that did not end converted whole: "clip.mp4: Fail: <reason>", under a
// heading that counts them; empty when there is none.
std::string ComposeProblemList(const BatchSummary& summary);

// What the face does once the batch has ended.
struct BatchEndActions {
    bool missionAccomplished = false; // show the completion message
    bool problemList = false;         // show the problem list (failures not told on their own)
    bool openOutputFolder = false;    // something was converted into it
};
BatchEndActions DecideBatchEnd(const BatchSummary& summary);

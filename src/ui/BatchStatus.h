#pragma once
// The status line under the task list while a batch runs: which file of how many, how fast
// the running file converts and how long the batch still needs, all from the percentages
// the engine reports.

#include <string>

struct BatchStatusInput {
    int nFileNumber = 0;        // 1-based, among the files this batch converts
    int nFileCount = 0;         // files this batch converts, the running one included
    double dFileSeconds = 0;    // media length of the running file
    int nPercent = 0;           // of the running file
    double dElapsedSeconds = 0; // wall time since the running file began
    double dSecondsAfter = 0;   // media length of the checked files after the running one
};

// Media seconds converted per wall second; 0 while that cannot be told yet.
double EncodingSpeed(const BatchStatusInput& in);

// Wall seconds the batch still needs at the present speed; -1 while that cannot be told.
double SecondsLeft(const BatchStatusInput& in);

// "File 2 of 3   speed 4.2x   00:01:05 left", with "estimating..." in place of the last
// two parts until the running file has made measurable progress.
std::string FormatBatchStatus(const BatchStatusInput& in);

#pragma once

#include "batch/RowState.h"

#include <optional>
#include <string>

// How long a row has converted, on the batch's clock (paused time left out).
struct RowTiming {
    double startedAt = -1; // when its conversion began; negative: it has not converted
    double elapsed = -1;   // how long it converted, once it ended; negative until then

    // The row's state changed `at` seconds on the batch's clock: Converting starts its time,
    // an end keeps how long it ran, any other state (a new batch's Ready) forgets it.
    void Record(RowState state, double at);
    bool IsRunning() const { return startedAt >= 0 && elapsed < 0; }
    // The seconds it converted (a running row: until now); nothing when it has not converted.
    std::optional<double> Elapsed(double now) const;
};

// A row's times as its tooltip tells them: "Elapsed 00:01:02 · 00:00:40 left" while it
// converts (the time left at its pace so far, from its percent of totalSeconds, or
// "estimating..."), "Elapsed 00:01:02" once it ended, "" when it has not converted.
std::string FormatRowTimes(const RowTiming& timing, int percent, double totalSeconds, double now);

#pragma once

#include "batch/ProgressFigures.h"
#include "batch/RowState.h"

#include <map>

// Follows a running batch from its row events (a row started, its percent, its end) and tells
// which file of how many converts and the batch's figures. Each face that shows progress
// keeps one, so that the window, the terminal and the JSON report count alike. Times are
// seconds on any steady clock; the caller passes the present one.
class BatchProgress {
public:
    // A new batch begins now; the rows it will convert follow with AddRow.
    void Begin(double now);
    // A checked row of the batch, with its media length in seconds (0 when unknown).
    void AddRow(int row, double mediaSeconds);
    void RowStarted(int row);
    void RowPercent(int row, int percent);
    // The row's conversion ended in the state: a completed row counts whole, a stopped or
    // failed one what it had done; none of it is left to do. A row the batch passes over
    // (skipped, or aborted before it began) leaves the count of files.
    void RowEnded(int row, RowState state);

    // 1-based: the files the batch has started so far.
    int FileNumber() const { return m_nStarted; }
    // The files the batch has started and those still to come.
    int FileCount() const;
    ProgressFigures Figures(double now) const;

private:
    struct Row {
        double seconds = 0;
        int percent = 0;
        bool started = false;
        bool ended = false;
    };

    double m_dBegun = 0;
    int m_nStarted = 0;
    std::map<int, Row> m_rows;
};

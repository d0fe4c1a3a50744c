/*
 * Follows a running batch by row, keeping each row's media length and percent, and sums from them
 * how many seconds are done and how many are left. Begin clears the rows, AddRow enters each one,
 * RowStarted counts files, and RowEnded removes any row that never started.
 */
#include "batch/BatchProgress.h"

#include <algorithm>

void BatchProgress::Begin(double now) {
    m_dBegun = now;
    m_nStarted = 0;
    m_rows.clear();
}

void BatchProgress::AddRow(int row, double mediaSeconds) {
    m_rows[row] = Row{std::max(0.0, mediaSeconds), 0, false, false};
}

void BatchProgress::RowStarted(int row) {
    Row& data = m_rows[row];
    // A second start of the same row neither counts it again nor resets its percent.
    if (!data.started) {
        data.started = true;
        data.percent = 0;
        ++m_nStarted;
    }
}

void BatchProgress::RowPercent(int row, int percent) {
    const auto found = m_rows.find(row);
    // Percents for an unknown, unstarted or ended row are dropped, and the rest are held to
    // 0..100.
    if (found != m_rows.end() && found->second.started && !found->second.ended) {
        found->second.percent = std::clamp(percent, 0, 100);
    }
}

void BatchProgress::RowEnded(int row, RowState state) {
    const auto found = m_rows.find(row);
    if (found == m_rows.end()) {
        return;
    }
    Row& data = found->second;
    if (!data.started) {
        // Never converted: it is neither done nor left.
        m_rows.erase(found);
        return;
    }
    data.ended = true;
    if (state == RowState::Completed) {
        data.percent = 100;
    }
}

int BatchProgress::FileCount() const {
    // A row the batch passed over was taken out when it ended.
    return static_cast<int>(m_rows.size());
}

ProgressFigures BatchProgress::Figures(double now) const {
    double done = 0;
    double left = 0;
    for (const auto& [row, data] : m_rows) {
        // A 120 s row at 25% adds 30 s done and, while it runs, 90 s left; an ended row adds
        // nothing left.
        const double share = data.seconds * data.percent / 100.0;
        done += share;
        if (!data.ended) {
            left += data.seconds - share;
        }
    }
    return ComputeBatchFigures(done, left, now - m_dBegun);
}

#pragma once
// The batch told to machines: one JSON object per line, each flushed as it is written.

#include "batch/ProgressFigures.h"

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

class JsonLinesReport {
public:
    using Clock = std::chrono::steady_clock;
    // At most this many progress lines per second for one row.
    static constexpr int MAX_PROGRESS_PER_SECOND = 4;

    struct Row {
        std::string source;
        std::string profile;
        double duration = 0; // seconds as probed, unrounded; 0 when unknown
    };
    struct Counts {
        int completed = 0;
        int skipped = 0; // rows whose complete result was already there
        int failed = 0;
        int aborted = 0;
        int notConverted = 0; // rows the batch did not come to
        int stopped = 0;      // rows whose conversion the stop cut short (the shorter file kept)
        int incomplete = 0;   // rows whose source was damaged or cut short (what was read kept)
        int rejected = 0;     // files that could not be added
    };

    explicit JsonLinesReport(std::ostream& out) : m_out(out) {}

    void BatchStart(const std::vector<Row>& rows, int jobs, const std::string& outputFolder);
    // now: when the row starts, on the clock its progress lines are given (a clock that
    // stands still while the batch is paused leaves the pause out of the row's figures).
    void RowStart(int row, const std::string& source, const std::string& target,
                  Clock::time_point now = Clock::now());
    // Writes a progress line unless the percent did not rise or the row had one within the
    // last quarter second; answers whether it wrote one. batch: the whole batch's figures,
    // as the window's status line tells them.
    bool Progress(int row, int percent, double totalSeconds, double frameRate,
                  Clock::time_point now, const ProgressFigures& batch = {});
    // target: the file the row made, empty when none; stoppedAt: the kept length of a
    // stopped conversion, negative when it was not stopped.
    void RowEnd(int row, const std::string& status, const std::string& target,
                const std::string& message, double stoppedAt);
    void BatchEnd(const Counts& counts, int exitStatus);
    // The batch was paused ("paused"), or goes on ("resumed").
    void Paused(bool paused);

private:
    struct RowClock {
        Clock::time_point started;
        Clock::time_point lastLine;
        int lastPercent = -1;
    };

    std::mutex m_lock;
    std::ostream& m_out;
    std::map<int, RowClock> m_rows;
};

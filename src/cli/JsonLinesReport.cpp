/*
 * Writes the batch as JSON lines for machine readers: one object per event, each on a single line
 * and flushed at once. The row clocks in m_rows, kept under m_lock, tie progress lines to a
 * started row. RowStart makes or resets a row's clock, Progress needs it and throttles by it, and
 * RowEnd erases it, so progress for a row not started or already ended is dropped. A name that is
 * not UTF-8 is written with replacement characters, with a percent-encoded "_raw" twin holding its
 * exact bytes.
 */
#include "cli/JsonLinesReport.h"

#include "cli/TerminalText.h"

#include <nlohmann/json.hpp>

#include <cmath>

using nlohmann::json;

namespace {

// One line; text that is not UTF-8 (a file name in another encoding) is written with
// replacement characters rather than refused.
void Emit(std::ostream& out, const json& line) {
    // dump(-1) writes without indentation or line breaks, so each object takes exactly one line.
    // The replace handler swaps bad UTF-8 for replacement characters instead of throwing. The
    // flush lets a reader see each event as soon as it happens.
    out << line.dump(-1, ' ', false, json::error_handler_t::replace) << "\n" << std::flush;
}

// A name as a JSON text, and beside it, when the name is not UTF-8 (the JSON text then has
// replacement characters), "<key>_raw" with its exact bytes percent-encoded.
void PutName(json& line, const std::string& key, const std::string& name) {
    line[key] = name;
    if (!IsValidUtf8(name)) {
        line[key + "_raw"] = PercentEncodeBytes(name);
    }
}

// Rounds to two decimals, e.g. 1.23456 gives round(123.456) = 123, then 1.23. An empty optional
// becomes null, so a figure not known yet reads as null rather than as zero.
json OrNull(const std::optional<double>& value) {
    return value ? json(std::round(*value * 100.0) / 100.0) : json(nullptr);
}

} // namespace

void JsonLinesReport::BatchStart(const std::vector<Row>& rows, int jobs,
                                 const std::string& outputFolder) {
    json list = json::array();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The row number written is the index in rows.
        json row = {{"row", i}, {"profile", rows[i].profile}, {"duration", rows[i].duration}};
        PutName(row, "source", rows[i].source);
        list.push_back(row);
    }
    json line = {{"event", "batch-start"}, {"jobs", jobs}};
    PutName(line, "output_folder", outputFolder);
    line["rows"] = list;
    // The JSON is built before the lock is taken. Only the writing is serialized, which keeps
    // lines from different threads from mixing.
    std::lock_guard guard(m_lock);
    Emit(m_out, line);
}

void JsonLinesReport::RowStart(int row, const std::string& source, const std::string& target,
                               Clock::time_point now) {
    json line = {{"event", "row-start"}, {"row", row}};
    PutName(line, "source", source);
    PutName(line, "target", target);
    std::lock_guard guard(m_lock);
    // operator[] makes a clock for a new row. Resetting it puts lastPercent back to -1, so a
    // restarted row's first progress line is not held back by the throttle.
    RowClock& clock = m_rows[row];
    clock = RowClock{};
    clock.started = now;
    Emit(m_out, line);
}

bool JsonLinesReport::Progress(int row, int percent, double totalSeconds, double frameRate,
                               Clock::time_point now, const ProgressFigures& batch) {
    std::lock_guard guard(m_lock);
    const auto found = m_rows.find(row);
    if (found == m_rows.end()) {
        return false;
    }
    RowClock& clock = found->second;
    // 1000 / 4 gives 250 ms between two lines of one row.
    const auto gap = std::chrono::milliseconds(1000 / MAX_PROGRESS_PER_SECOND);
    // A percent that did not rise is never written. Once a line was written (lastPercent >= 0),
    // the next also waits for the gap. Example: 10% at 0 ms is written, 12% at 100 ms is dropped,
    // and 12% at 300 ms is written, because a dropped line leaves lastPercent at 10.
    if (percent <= clock.lastPercent || (clock.lastPercent >= 0 && now - clock.lastLine < gap)) {
        return false;
    }
    clock.lastPercent = percent;
    clock.lastLine = now;
    // Elapsed time is counted from the row's start, on the clock the caller passes as now.
    const double elapsed = std::chrono::duration<double>(now - clock.started).count();
    const ProgressFigures figures =
        ComputeProgressFigures(percent, totalSeconds, frameRate, elapsed);
    const json line = {{"event", "progress"},
                       {"row", row},
                       {"percent", percent},
                       {"fps", OrNull(figures.fps)},
                       {"speed", OrNull(figures.speed)},
                       {"seconds_left", OrNull(figures.secondsLeft)},
                       {"batch_speed", OrNull(batch.speed)},
                       {"batch_seconds_left", OrNull(batch.secondsLeft)}};
    Emit(m_out, line);
    return true;
}

void JsonLinesReport::RowEnd(int row, const std::string& status, const std::string& target,
                             const std::string& message, double stoppedAt) {
    json line = {{"event", "row-end"}, {"row", row}, {"status", status}};
    if (target.empty()) {
        line["target"] = nullptr;
    } else {
        PutName(line, "target", target);
    }
    line["message"] = message;
    // A negative stoppedAt means the row was not stopped and is written as null.
    line["stopped_at"] = stoppedAt < 0 ? json(nullptr) : json(stoppedAt);
    std::lock_guard guard(m_lock);
    // After this, Progress answers false for the row until RowStart is called for it again.
    m_rows.erase(row);
    Emit(m_out, line);
}

void JsonLinesReport::BatchEnd(const Counts& counts, int exitStatus) {
    const json line = {{"event", "batch-end"},        {"completed", counts.completed},
                       {"skipped", counts.skipped},   {"failed", counts.failed},
                       {"aborted", counts.aborted},   {"not_converted", counts.notConverted},
                       {"stopped", counts.stopped},   {"incomplete", counts.incomplete},
                       {"rejected", counts.rejected}, {"exit_status", exitStatus}};
    std::lock_guard guard(m_lock);
    Emit(m_out, line);
}

void JsonLinesReport::Paused(bool paused) {
    const json line = {{"event", paused ? "paused" : "resumed"}};
    std::lock_guard guard(m_lock);
    Emit(m_out, line);
}

/*
 * Turns a BatchSummary into the words a face shows when a batch ends: one line that counts the
 * rows, a list of the rows not converted whole, and the choice of what to show or open. Both texts
 * group their numbers with GroupThousands.
 */
#include "batch/BatchEndReport.h"

#include "batch/FormatClock.h"

#include <cstdlib>

std::string GroupThousands(long long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    // Commas go in from the right on the digits without the sign: "1234567" has 7 digits, so a
    // comma goes in at 4 and then at 1, giving "1,234,567"; the sign is put back afterwards.
    for (auto at = static_cast<long long>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), ",");
    }
    return value < 0 ? "-" + digits : digits;
}

std::string ComposeBatchEndLine(const BatchSummary& summary) {
    const std::string converted =
        GroupThousands(summary.completed) + " of " + GroupThousands(summary.Checked());
    std::string parts;
    // Only counts above zero are named, each after a comma, so an empty parts means that every row
    // was completed.
    const auto add = [&parts](int count, const char* what) {
        if (count > 0) {
            parts += ", " + GroupThousands(count) + " " + what;
        }
    };
    add(summary.stopped, "stopped");
    add(summary.failed, "failed");
    add(summary.incomplete, "damaged");
    add(summary.skipped, "already converted");
    // A row the stop reached before it had written anything was not converted at all.
    add(summary.aborted + summary.notStarted, "not started");
    std::string line;
    // The short form is kept for a batch in which every checked row was completed and nobody
    // stopped it; a stop with nothing else to name still says "Batch stopped: 3 of 3 converted."
    if (parts.empty() && !summary.stopAsked) {
        line = "Batch ended: " + converted + " files converted.";
    } else {
        line = std::string(summary.stopAsked ? "Batch stopped: " : "Batch ended: ") + converted +
               " converted" + parts + ".";
    }
    // Each stopped row adds its own sentence, with its kept length cut to whole seconds for the
    // clock.
    for (const RowProblem& problem : summary.problems) {
        if (problem.state == RowState::Stopped) {
            line += " " + problem.name + " was stopped at " +
                    FormatClock(static_cast<int>(problem.stoppedAt)) + " and kept that long.";
        }
    }
    return line;
}

std::string ComposeProblemList(const BatchSummary& summary) {
    if (summary.problems.empty()) {
        return {};
    }
    const std::size_t count = summary.problems.size();
    // One problem gets a singular heading; two or more are counted with grouped digits.
    std::string text = count == 1 ? std::string("1 file was not converted whole:")
                                  : GroupThousands(static_cast<long long>(count)) +
                                        " files were not converted whole:";
    for (const RowProblem& problem : summary.problems) {
        text += "\n" + problem.name + ": " + RowStateText(problem.state, problem.stoppedAt);
        // A row without a reason ends at its state text, with no trailing colon.
        if (!problem.reason.empty()) {
            text += ": " + problem.reason;
        }
    }
    return text;
}

BatchEndActions DecideBatchEnd(const BatchSummary& summary) {
    BatchEndActions actions;
    actions.missionAccomplished = summary.AllCompleted();
    // The list is shown only for failures that were not told one by one, and only when there is a
    // row to list.
    actions.problemList = summary.failuresUntold && !summary.problems.empty();
    actions.openOutputFolder = summary.AnythingConverted();
    return actions;
}

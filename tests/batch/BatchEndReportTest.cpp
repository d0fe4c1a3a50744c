// What the window and the terminal say at a batch's end, and what the window does then.

#include "batch/BatchEndReport.h"

#include <gtest/gtest.h>

namespace {

// Builds a summary in the order completed, stopped, failed, aborted, not started, damaged
// (incomplete), already there (skipped), and whether a stop was asked. It adds no problem entries;
// cases that need named files add them afterwards.
BatchSummary Counts(int completed, int stopped, int failed, int aborted, int notStarted,
                    int incomplete = 0, int skipped = 0, bool stopAsked = false) {
    BatchSummary s;
    s.completed = completed;
    s.stopped = stopped;
    s.failed = failed;
    s.aborted = aborted;
    s.notStarted = notStarted;
    s.incomplete = incomplete;
    s.skipped = skipped;
    s.stopAsked = stopAsked;
    return s;
}

TEST(BatchEndReportTest, TheEndLineCountsEveryCheckedRow) {
    struct Case {
        const char* what;
        BatchSummary summary;
        const char* line;
    };
    // The counts add up to 345 + 1 + 0 + 1 + 653 = 1,000 rows. The expected line folds the aborted
    // row into "not started", giving 654, and shows the stopped entry's 15.4 s as 00:00:15.
    BatchSummary stoppedOne = Counts(345, 1, 0, 1, 653, 0, 0, true);
    stoppedOne.problems.push_back({345, "long.mp4", RowState::Stopped, 15.4, "kept"});
    // The total after "of" sums every count, for example 1 converted + 1 damaged + 1 already there
    // = 3. Zero counts are left out. "stopped" replaces "ended" whenever stopAsked is set, even if
    // every row converted.
    const Case cases[] = {
        {"all converted", Counts(2, 0, 0, 0, 0), "Batch ended: 2 of 2 files converted."},
        {"a stop at row 346 of 1,000", stoppedOne,
         "Batch stopped: 345 of 1,000 converted, 1 stopped, 654 not started. long.mp4 was "
         "stopped at 00:00:15 and kept that long."},
        {"four failures", Counts(0, 0, 4, 0, 0), "Batch ended: 0 of 4 converted, 4 failed."},
        {"a failure ended the batch", Counts(1, 0, 1, 0, 2),
         "Batch ended: 1 of 4 converted, 1 failed, 2 not started."},
        {"a damaged source and a result already there", Counts(1, 0, 0, 0, 0, 1, 1),
         "Batch ended: 1 of 3 converted, 1 damaged, 1 already converted."},
        {"a stop as the last row finished", Counts(3, 0, 0, 0, 0, 0, 0, true),
         "Batch stopped: 3 of 3 converted."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ComposeBatchEndLine(c.summary), c.line);
    }
}

TEST(BatchEndReportTest, ThousandsAreGroupedWithCommas) {
    const std::pair<long long, const char*> cases[] = {
        {0, "0"},          {999, "999"},           {1000, "1,000"},
        {12345, "12,345"}, {1234567, "1,234,567"}, {-4500, "-4,500"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(GroupThousands(value), text);
    }
}

TEST(BatchEndReportTest, TheProblemListNamesEachFileWithItsReason) {
    BatchSummary s = Counts(1, 1, 1, 0, 0, 1);
    // Non-zero counts alone give an empty string: the list is built from the problem entries, not
    // from the counts.
    EXPECT_EQ(ComposeProblemList(s), "");
    s.problems = {{0, "gone.avi", RowState::Fail, 0, "No such file or directory"},
                  {2, "cut.mp4", RowState::Incomplete, 0, "the source ends at 00:00:04"},
                  {3, "long.mp4", RowState::Stopped, 7.2, "the shorter file is kept"}};
    // Each line is name, state word and reason, and a Stopped entry adds its time with the
    // fraction cut, so 7.2 s gives 00:00:07. The heading counts the entries, and no newline
    // follows the last line.
    EXPECT_EQ(ComposeProblemList(s), "3 files were not converted whole:\n"
                                     "gone.avi: Fail: No such file or directory\n"
                                     "cut.mp4: Incomplete: the source ends at 00:00:04\n"
                                     "long.mp4: Stopped at 00:00:07: the shorter file is kept");
    // With one entry the heading reads "file was" instead of "files were".
    s.problems.resize(1);
    EXPECT_EQ(ComposeProblemList(s),
              "1 file was not converted whole:\ngone.avi: Fail: No such file or directory");
}

TEST(BatchEndReportTest, WhatTheWindowDoesAtTheEnd) {
    struct Case {
        const char* what;
        BatchSummary summary;
        bool untold;
        bool mission, list, open;
    };
    const Case cases[] = {
        {"all converted", Counts(3, 0, 0, 0, 0), false, true, false, true},
        {"only results already there", Counts(0, 0, 0, 0, 0, 0, 2), false, true, false, false},
        {"stopped", Counts(1, 1, 0, 1, 2, 0, 0, true), false, false, false, true},
        {"all failed, the boxes shown one by one", Counts(0, 0, 4, 0, 0), false, false, false,
         false},
        {"failures that went by untold", Counts(2, 0, 2, 0, 0), true, false, true, true},
        {"a damaged source only", Counts(0, 0, 0, 0, 0, 1), true, false, true, true},
        {"nothing started", Counts(0, 0, 0, 1, 3, 0, 0, true), false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BatchSummary s = c.summary;
        s.failuresUntold = c.untold;
        // Each failed or damaged row gets an entry, so the problem list follows failuresUntold
        // rather than an empty list. For example, two untold failures show the list and open the
        // folder, while four failures already shown one by one do neither.
        for (int i = 0; i < s.failed + s.incomplete; ++i) {
            s.problems.push_back({i, "f", RowState::Fail, 0, "r"});
        }
        const BatchEndActions actions = DecideBatchEnd(s);
        EXPECT_EQ(actions.missionAccomplished, c.mission);
        EXPECT_EQ(actions.problemList, c.list);
        EXPECT_EQ(actions.openOutputFolder, c.open);
    }
}

} // namespace

// Speed and time left of a batch (a row's own figures are tested with the JSON report), and the
// status line made of them: one set of formulas for the window, the terminal and the JSON report.

#include "batch/ProgressFigures.h"
#include "batch/BatchProgress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

const double NONE = std::nan("");

bool Same(const std::optional<double>& value, double expected) {
    return std::isnan(expected) ? !value.has_value()
                                : value.has_value() && std::abs(*value - expected) < 1e-9;
}

struct BatchCase {
    const char* what;
    int fileNumber, fileCount;
    double done, left, elapsed;
    double speed, secondsLeft; // NaN: absent
    const char* text;
};

TEST(ProgressFiguresTest, BatchPaceFromMediaDoneAndLeft) {
    const BatchCase cases[] = {
        {"5 s of media in 2.5 s; 25 s left", 2, 3, 5, 25, 2.5, 2.0, 12.5,
         "File 2 of 3   speed 2.0x   00:00:13 left"},
        {"nothing done yet", 1, 2, 0, 20, 3, NONE, NONE, "File 1 of 2   estimating..."},
        {"too soon after the start to trust the pace", 1, 1, 0.5, 9.5, 0.2, NONE, NONE,
         "File 1 of 1   estimating..."},
        {"files of unknown length", 1, 1, 0, 0, 5, NONE, NONE, "File 1 of 1   estimating..."},
        {"an hour of media at a quarter of real time", 1, 1, 360, 3240, 1440, 0.25, 12960,
         "File 1 of 1   speed 0.2x   03:36:00 left"},
        {"the last percent", 3, 3, 60, 0, 30, 2.0, 0, "File 3 of 3   speed 2.0x   00:00:00 left"},
        {"many short clips: the pace is the batch's", 41, 1000, 40, 960, 8, 5.0, 192,
         "File 41 of 1000   speed 5.0x   00:03:12 left"},
    };
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgressFigures f = ComputeBatchFigures(c.done, c.left, c.elapsed);
        EXPECT_TRUE(Same(f.speed, c.speed));
        EXPECT_TRUE(Same(f.secondsLeft, c.secondsLeft));
        EXPECT_FALSE(f.fps.has_value());
        EXPECT_EQ(FormatBatchStatus(c.fileNumber, c.fileCount, f), c.text);
    }
}

TEST(ProgressFiguresTest, SpeedReadsWithAPointWhateverTheLocale) {
    const std::pair<double, const char*> cases[] = {
        {2.0, "2.0x"}, {0.25, "0.2x"}, {4.96, "5.0x"}, {12.34, "12.3x"}, {0, "0.0x"}};
    for (const auto& [speed, text] : cases) {
        EXPECT_EQ(FormatSpeed(speed), text);
    }
}

// A batch of one-second clips that each convert in a tenth of a second: a row's own pace
// never settles, the batch's does after its first clips.
TEST(BatchProgressTest, ShortClipsGetATimeLeftFromTheBatchPace) {
    BatchProgress progress;
    progress.Begin(100.0);
    for (int row = 0; row < 20; ++row) {
        progress.AddRow(row, 1.0);
    }
    double now = 100.0;
    for (int row = 0; row < 6; ++row) {
        progress.RowStarted(row);
        progress.RowPercent(row, 50);
        now += 0.1;
        progress.RowEnded(row, RowState::Completed);
    }
    progress.RowStarted(6);
    progress.RowPercent(6, 50);
    EXPECT_EQ(progress.FileNumber(), 7);
    EXPECT_EQ(progress.FileCount(), 20);
    // 6.5 s of media in 0.6 s; 13.5 s of media left.
    const ProgressFigures f = progress.Figures(now);
    ASSERT_TRUE(f.speed.has_value());
    EXPECT_NEAR(*f.speed, 6.5 / 0.6, 1e-9);
    ASSERT_TRUE(f.secondsLeft.has_value());
    EXPECT_NEAR(*f.secondsLeft, 13.5 / (6.5 / 0.6), 1e-9);
}

TEST(BatchProgressTest, EndedRowsLeaveNothingToDo) {
    struct Case {
        const char* what;
        RowState end;
        bool started;
        int fileCount; // after the second row ended
        double done;   // media seconds counted done
        double left;   // media seconds left
    };
    // Three rows of 10 s; the second reaches 40% (when started) and ends; the third waits.
    const Case cases[] = {
        {"completed counts whole", RowState::Completed, true, 3, 10 + 10, 10},
        {"failed keeps its share, leaves the rest", RowState::Fail, true, 3, 10 + 4, 10},
        {"stopped keeps its share", RowState::Stopped, true, 3, 10 + 4, 10},
        {"skipped before it began", RowState::Skipped, false, 2, 10, 10},
        {"aborted before it began", RowState::Abort, false, 2, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BatchProgress progress;
        progress.Begin(0);
        for (int row = 0; row < 3; ++row) {
            progress.AddRow(row, 10);
        }
        progress.RowStarted(0);
        progress.RowEnded(0, RowState::Completed);
        if (c.started) {
            progress.RowStarted(1);
            progress.RowPercent(1, 40);
        }
        progress.RowEnded(1, c.end);
        EXPECT_EQ(progress.FileCount(), c.fileCount);
        // At 10 s the pace is done/10; what is left takes left/pace.
        const ProgressFigures f = progress.Figures(10);
        ASSERT_TRUE(f.speed.has_value());
        EXPECT_NEAR(*f.speed, c.done / 10, 1e-9);
        EXPECT_NEAR(*f.secondsLeft, c.left / (c.done / 10), 1e-9);
    }
}

} // namespace

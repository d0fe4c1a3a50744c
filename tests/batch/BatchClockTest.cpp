// The batch's clock, which stands still while the batch is paused, and the figures and row
// times measured by it. The clock's source is driven by the test (a steady clock cannot be
// told when to move); the steady clock itself is the default source.

#include "batch/BatchClock.h"
#include "batch/BatchProgress.h"
#include "batch/RowTiming.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A clock on a source the test sets.
struct DrivenClock {
    double wall = 100;
    BatchClock clock{[this] { return wall; }};
};

struct ClockStep {
    double wall;
    enum { Look, Pause, Resume } what;
    double expected; // the clock's reading at this step
};

TEST(BatchClockTest, PausedTimeIsLeftOutAndRepeatedCallsChangeNothing) {
    const struct {
        const char* name;
        std::vector<ClockStep> steps;
    } cases[] = {
        {"runs with the wall clock",
         {{100, ClockStep::Look, 100}, {103.5, ClockStep::Look, 103.5}}},
        {"stands still while paused and goes on from there",
         {{110, ClockStep::Pause, 110},
          {140, ClockStep::Look, 110},
          {150, ClockStep::Resume, 110},
          {152, ClockStep::Look, 112}}},
        {"two pauses add up",
         {{100, ClockStep::Pause, 100},
          {110, ClockStep::Resume, 100},
          {115, ClockStep::Pause, 105},
          {200, ClockStep::Resume, 105},
          {201, ClockStep::Look, 106}}},
        {"a second pause or resume is no new one",
         {{100, ClockStep::Pause, 100},
          {105, ClockStep::Pause, 100},
          {110, ClockStep::Resume, 100},
          {120, ClockStep::Resume, 110},
          {121, ClockStep::Look, 111}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrivenClock driven;
        for (const ClockStep& step : c.steps) {
            driven.wall = step.wall;
            if (step.what == ClockStep::Pause) {
                driven.clock.Pause();
                EXPECT_TRUE(driven.clock.IsPaused());
            } else if (step.what == ClockStep::Resume) {
                driven.clock.Resume();
                EXPECT_FALSE(driven.clock.IsPaused());
            }
            EXPECT_DOUBLE_EQ(driven.clock.Now(), step.expected) << "at " << step.wall;
        }
    }
}

TEST(BatchClockTest, TheDefaultSourceIsSteadyAndMoves) {
    BatchClock clock;
    const double first = clock.Now();
    double later = clock.Now();
    // The steady clock moves on; it is only looked at until it has.
    while (later == first) {
        later = clock.Now();
    }
    EXPECT_GT(later, first);
    clock.Pause();
    const double paused = clock.Now();
    EXPECT_EQ(clock.Now(), paused);
}

// After a pause the batch's pace is the one it had before: the time it stood still neither
// slows its speed nor stretches its time left.
TEST(BatchClockTest, ThePaceAfterAResumeIsThePaceBeforeThePause) {
    DrivenClock driven;
    BatchProgress progress;
    progress.Begin(driven.clock.Now());
    progress.AddRow(0, 20);
    progress.RowStarted(0);
    driven.wall += 5;
    progress.RowPercent(0, 50); // 10 s of media in 5 s
    const ProgressFigures before = progress.Figures(driven.clock.Now());
    ASSERT_TRUE(before.speed && before.secondsLeft);
    EXPECT_DOUBLE_EQ(*before.speed, 2.0);
    EXPECT_DOUBLE_EQ(*before.secondsLeft, 5.0);

    driven.clock.Pause();
    driven.wall += 600; // ten minutes paused
    const ProgressFigures whilePaused = progress.Figures(driven.clock.Now());
    driven.clock.Resume();
    const ProgressFigures after = progress.Figures(driven.clock.Now());
    for (const ProgressFigures* figures : {&whilePaused, &after}) {
        ASSERT_TRUE(figures->speed && figures->secondsLeft);
        EXPECT_DOUBLE_EQ(*figures->speed, 2.0);
        EXPECT_DOUBLE_EQ(*figures->secondsLeft, 5.0);
    }
    driven.wall += 1;
    progress.RowPercent(0, 60);
    const ProgressFigures goingOn = progress.Figures(driven.clock.Now());
    ASSERT_TRUE(goingOn.speed);
    EXPECT_DOUBLE_EQ(*goingOn.speed, 2.0);
}

struct TimingCase {
    const char* name;
    std::vector<std::pair<RowState, double>> changes; // state, at
    double now;
    int percent;
    double totalSeconds;
    std::optional<double> elapsed;
    const char* text;
};

TEST(RowTimingTest, ElapsedAndTimeLeftAsTheTooltipTellsThem) {
    const TimingCase cases[] = {
        {"never converted", {}, 50, 0, 60, std::nullopt, ""},
        {"a new batch's Ready forgets the last one",
         {{RowState::Converting, 0}, {RowState::Completed, 62}, {RowState::Ready, 70}},
         80,
         0,
         60,
         std::nullopt,
         ""},
        {"converting, a third done after 20 s",
         {{RowState::Converting, 10}},
         30,
         33,
         90,
         20.0,
         "Elapsed 00:00:20 \u00b7 00:00:41 left"},
        {"converting, nothing reported yet",
         {{RowState::Converting, 10}},
         11.5,
         0,
         90,
         1.5,
         "Elapsed 00:00:01 \u00b7 estimating..."},
        {"completed after 1 min 2 s",
         {{RowState::Converting, 5}, {RowState::Completed, 67.4}},
         500,
         100,
         90,
         62.4,
         "Elapsed 00:01:02"},
        {"stopped rows and failed rows keep their time",
         {{RowState::Converting, 0}, {RowState::Fail, 3}},
         9,
         10,
         90,
         3.0,
         "Elapsed 00:00:03"},
        {"aborted before it began: no time", {{RowState::Abort, 4}}, 9, 0, 90, std::nullopt, ""},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        RowTiming timing;
        for (const auto& [state, at] : c.changes) {
            timing.Record(state, at);
        }
        const std::optional<double> elapsed = timing.Elapsed(c.now);
        ASSERT_EQ(elapsed.has_value(), c.elapsed.has_value());
        if (elapsed) {
            EXPECT_NEAR(*elapsed, *c.elapsed, 1e-9);
        }
        EXPECT_EQ(FormatRowTimes(timing, c.percent, c.totalSeconds, c.now), c.text);
    }
}

} // namespace

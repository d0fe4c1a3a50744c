// The words a row's state reads as, in the Status cell, the terminal and the JSON report.

#include "batch/RowState.h"

#include <gtest/gtest.h>

namespace {

struct StateCase {
    RowState state;
    double stoppedAt;
    const char* word;
    const char* text;
    bool final;
};

TEST(RowStateTest, EachStateHasOneWordAndOneCellText) {
    const StateCase cases[] = {
        {RowState::Ready, 0, "Ready", "Ready", false},
        {RowState::Converting, 0, "Converting", "Converting", false},
        {RowState::Completed, 0, "Completed", "Completed", true},
        {RowState::Stopped, 15.7, "Stopped", "Stopped at 00:00:15", true},
        {RowState::Stopped, 3725, "Stopped", "Stopped at 01:02:05", true},
        {RowState::Stopped, 0, "Stopped", "Stopped at 00:00:00", true},
        {RowState::Fail, 0, "Fail", "Fail", true},
        {RowState::Abort, 0, "Abort", "Abort", true},
        // Only a stopped row shows a length, whatever it is given.
        {RowState::Completed, 15, "Completed", "Completed", true},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(RowStateWord(c.state), c.word);
        EXPECT_EQ(RowStateText(c.state, c.stoppedAt), c.text);
        EXPECT_EQ(IsFinalRowState(c.state), c.final);
    }
}

} // namespace

/*
 * Checks that FfmpegEnd, given ffmpeg's message lines one at a time through addLine, combines them
 * with the exit code and the stop and kill flags into a single verdict from judge. Each case
 * builds a fresh FfmpegEnd, so no lines carry over from one case to the next. A kept verdict
 * (Whole or Shortened) has an empty what. A NotKept verdict has a what that contains the expected
 * words and a reason() that is compared exactly.
 */
#include "FfmpegEnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// How ffmpeg ended, from its messages and its exit, as both of its runners judge it.
TEST(FfmpegEnd, JudgesTheMessagesAndTheExitTogether) {
    // A failure to write the trailer. The first case that uses it shows that this message alone
    // makes the result NotKept even when ffmpeg exits with 0. The expected reason is its closing
    // words, No space left on device.
    const std::string trailer =
        "[rm @ 0x55d1] Error writing trailer of file:/out/.clip.rm.1-0.part: No space left on "
        "device";
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        // The raw exit status. The case ended by a signal gives 128 + 9 and expects signal 9 to be
        // named in what and in the reason.
        int exit;
        bool stopAsked;
        // Only the stop case sets this here. With it, exit 137 gives NotKept, while a stop without
        // it gives Shortened at exit 255 or 0.
        bool killed;
        FfmpegResult result;
        const char* what;   // part of the runner's words; "" when kept
        const char* reason; // the reason to show; "" when kept
    };
    const Case cases[] = {
        {"clean end", {"[aac @ 0x1] Qavg: 1.2"}, 0, false, false, FfmpegResult::Whole, "", ""},
        {"full disk yet exit 0",
         {trailer},
         0,
         false,
         false,
         FfmpegResult::NotKept,
         "could not write the file to its end",
         "No space left on device"},
        {"closing failed yet exit 0",
         {"Error closing file file:/out/.x.mp3: File too large"},
         0,
         false,
         false,
         FfmpegResult::NotKept,
         "could not write",
         "File too large"},
        {"full disk during a stop",
         {trailer},
         255,
         true,
         false,
         FfmpegResult::NotKept,
         "could not write",
         "No space left on device"},
        {"stop finished the file", {}, 255, true, false, FfmpegResult::Shortened, "", ""},
        {"stop, ended with 0", {}, 0, true, false, FfmpegResult::Shortened, "", ""},
        {"stop, killed",
         {},
         137,
         true,
         true,
         FfmpegResult::NotKept,
         "was killed",
         "ffmpeg did not end on the stop and was killed"},
        {"error status with its reason",
         {"Unknown encoder 'x'"},
         1,
         false,
         false,
         FfmpegResult::NotKept,
         "ffmpeg failed (exit code 1)",
         "Unknown encoder 'x'"},
        {"error status without a reason",
         {},
         1,
         false,
         false,
         FfmpegResult::NotKept,
         "exit code 1",
         "ffmpeg failed (exit code 1)"},
        {"an interrupt nobody asked for",
         {},
         255,
         false,
         false,
         FfmpegResult::NotKept,
         "interrupted",
         "ffmpeg was interrupted before the end"},
        {"ended by a signal",
         {},
         128 + 9,
         false,
         false,
         FfmpegResult::NotKept,
         "signal 9",
         "ffmpeg was ended by signal 9"},
        {"a stop that failed otherwise",
         {"Invalid data found when processing input"},
         1,
         true,
         false,
         FfmpegResult::NotKept,
         "exit code 1",
         "Invalid data found when processing input"},
    };
    // Runs every case the same way, so a failure names its case through SCOPED_TRACE.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FfmpegEnd end;
        for (const std::string& line : c.lines) {
            end.addLine(line);
        }
        const FfmpegVerdict verdict = end.judge(c.exit, c.stopAsked, c.killed);
        EXPECT_EQ(verdict.result, c.result);
        // Only NotKept verdicts carry text. what is matched as a substring, so a case needs only
        // the part of the runner's words it cares about, while reason() must match whole.
        if (c.result == FfmpegResult::NotKept) {
            EXPECT_NE(verdict.what.find(c.what), std::string::npos) << verdict.what;
            EXPECT_EQ(verdict.reason(), c.reason);
        } else {
            EXPECT_TRUE(verdict.what.empty()) << verdict.what;
        }
    }
}

} // namespace

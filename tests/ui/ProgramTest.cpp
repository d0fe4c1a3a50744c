// The reelsmith program itself, as a terminal user starts it.

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct ProgramCase {
    std::vector<std::string> args;
    int exitCode;
    std::string expected; // a part of what it prints
};

TEST(ProgramTest, AnswersOnTheTerminal) {
    const std::string program = testsupport::appFolder() + "/reelsmith";
    // "env -u" takes the display away, as on a text console.
    const std::vector<std::string> noDisplay = {
        "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM"};
    const ProgramCase cases[] = {
        {{program, "--help"}, 0, "Usage: reelsmith [FILE...]"},
        {{program, "-v"}, 0, "Reelsmith 5.0\n"},
        // Qt's own options are not mistakes; the window's help still answers.
        {{program, "-platform", "offscreen", "--help"}, 0, "--version"},
        // A mistake is told with a display (after Qt took its options) and without one.
        {{program, "-platform", "offscreen", "--frobnicate"}, 2, "unknown option --frobnicate"},
        {{"--frobnicate"}, 2, "unknown option --frobnicate"},
        {{"--help"}, 0, "reelsmith-cli --help"},
    };
    for (const ProgramCase& c : cases) {
        std::vector<std::string> argv = c.args;
        if (argv[0] != program) {
            argv.insert(argv.begin(), program);
            argv.insert(argv.begin(), noDisplay.begin(), noDisplay.end());
        }
        const testsupport::RunResult run = testsupport::runProgram(argv, {}, 60);
        EXPECT_EQ(run.exitCode, c.exitCode) << testing::PrintToString(argv) << run.output;
        EXPECT_NE(run.output.find(c.expected), std::string::npos)
            << testing::PrintToString(argv) << run.output;
    }
}

} // namespace

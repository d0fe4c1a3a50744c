/*
 * Checks that FailureReason, fed ffmpeg's message lines one at a time, answers the line that
 * explains the failure. The cases show the rules: component prefixes such as "[libx264 @ 0x…]" are
 * stripped, nested ones too; a file path before the cause is dropped; later generic, warning or
 * result lines do not replace an earlier specific one; a generic line is kept when it is the only
 * one; no lines at all gives an empty reason.
 */
#include "FailureReason.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ffmpeg's message lines as it writes them for real failures, and the reason picked.
TEST(FailureReason, PicksTheLineThatSaysWhy) {
    // One scenario: a label for the trace, the lines in the order ffmpeg prints them, and the
    // exact reason expected.
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        const char* reason;
    };
    const Case cases[] = {
        {"odd size",
         {"[libx264 @ 0x5639] width not divisible by 2 (1x1)",
          "Error initializing output stream 0:0 -- Error while opening encoder for output "
          "stream #0:0 - maybe incorrect parameters such as bit_rate, rate, width or height",
          "Conversion failed!"},
         "width not divisible by 2 (1x1)"},
        {"bad value, nested components",
         {"[libx264 @ 0x55ab] [Eval @ 0x7ffc] Undefined constant or missing '(' in 'abck'",
          "[libx264 @ 0x55ab] Unable to parse option value \"abck\"",
          "[libx264 @ 0x55ab] Error setting option b to value abck.",
          "Error initializing output stream 0:0 -- Error while opening encoder"},
         "Unable to parse option value \"abck\""},
        {"unknown muxer",
         {"[NULL @ 0x5567] Requested output format 'nosuchmux' is not a suitable output format",
          "out3.mp4: Invalid argument"},
         "Requested output format 'nosuchmux' is not a suitable output format"},
        {"unknown encoder", {"Unknown encoder 'nosuchenc'"}, "Unknown encoder 'nosuchenc'"},
        {"full disk, path of the unfinished file dropped",
         {"[mp4 @ 0x1] Error writing trailer of file:/out/.clip.x1.mp4: No space left on device"},
         "No space left on device"},
        {"a warning after the error does not hide it",
         {"[aac @ 0x1] Too many bits per frame requested", "Output file is empty, nothing was "
                                                           "encoded"},
         "Too many bits per frame requested"},
        {"a tag that does not fit the codec, then the sound encoder's closing note",
         {"[avi @ 0x55aa] Tag XVID incompatible with output codec id '15' (MP42)",
          "Could not write header for output file #0 (incorrect codec parameters ?): Invalid "
          "data found when processing input",
          "Error initializing output stream 0:0 -- ",
          "[libmp3lame @ 0x55aa] 4 frames left in the queue on closing"},
         "Tag XVID incompatible with output codec id '15' (MP42)"},
        {"an extension that names no format; the file's own line says only its result",
         {"[NULL @ 0x5605] Unable to find a suitable output format for 'file:/o/.x.foo'",
          "file:/o/.x.foo: Invalid argument"},
         "Unable to find a suitable output format for 'file:/o/.x.foo'"},
        {"a Matroska header with no frames after it",
         {"[matroska,webm @ 0x55d7] File ended prematurely",
          "Cannot determine format of input stream 0:0 after EOF",
          "Error marking filters as finished"},
         "Cannot determine format of input stream 0:0 after EOF"},
        {"only a generic line", {"Conversion failed!"}, "Conversion failed!"},
        {"nothing said", {}, ""},
    };
    // Every case is checked even after one fails, since EXPECT_EQ records the failure and
    // continues.
    for (const Case& c : cases) {
        // Puts the case name in any failure message, so a mismatch shows which scenario broke.
        SCOPED_TRACE(c.name);
        // A new FailureReason for each case keeps lines from one scenario out of the next.
        FailureReason why;
        for (const std::string& line : c.lines) {
            why.addLine(line);
        }
        EXPECT_EQ(why.reason(), c.reason);
    }
}

} // namespace

/*
 * Tests the user-facing texts for a failed or cut-short conversion. ComposeConvertFailMessage is
 * checked for a fixed first line, which names the source's base name and the converter's reason,
 * then one advice line picked from that reason. IsClearlyShorter and ComposeIncompleteMessage are
 * checked together, with the message showing how far the source could be read.
 */
#include "batch/ConvertFailMessage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ConvertFailMessage, NamesTheFileTheReasonAndWhatToDo) {
    struct Case {
        const char* reason;
        const char* adviceStart; // the second line begins so
    };
    // One case per kind of reason, from codec and disk space to the source and option values, with
    // an unforeseen text falling back to "Try another profile".
    const Case cases[] = {
        {"Unknown encoder 'nosuchcodec'", "This ffmpeg lacks the codec"},
        {"Requested output format 'x' is not a suitable output format",
         "This ffmpeg lacks the codec"},
        {"No space left on device", "Free some space"},
        {"Not a directory", "Choose an output folder that exists"},
        {"width not divisible by 2 (1x1)", "Choose a video size with even sides"},
        {"option -b refused: 'abck' is not a bit rate", "Check the values of the profile's"},
        {"cannot open the source \"/m/a.mp4\": no such file", "The source file has moved"},
        {"Invalid data found when processing input", "The source may be damaged"},
        {"Cannot determine format of input stream 0:0 after EOF", "The source may be damaged"},
        {"Tag XVID incompatible with output codec id '15' (MP42)", "Check the values"},
        {"Specified sample rate 7 is not supported", "Check the values"},
        {"something nobody foresaw", "Try another profile"},
        // Whose fault it is decides the advice: the folder, the profile's extension.
        {"cannot write in the target's folder \"/proc\": No such file or directory",
         "Choose an output folder that exists"},
        {"The output folder \"/gone\" does not exist", "Choose an output folder that exists"},
        {"Unable to find a suitable output format for 'file:/o/.x.foo'",
         "The profile's file extension names no file type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Only the base name of the path appears in the message, quoted and with its space kept.
        const std::string message = ComposeConvertFailMessage("/media/my clip.mp4", c.reason);
        const std::string first = "Convert fail! \"my clip.mp4\": " + std::string(c.reason) + ".\n";
        // ASSERT stops this case early, because the advice check below slices the message at the
        // first line's length.
        ASSERT_EQ(message.substr(0, first.size()), first);
        EXPECT_EQ(message.substr(first.size(), std::string(c.adviceStart).size()), c.adviceStart);
        // No further line break after the first means the advice is the second and last line, with
        // no trailing newline.
        EXPECT_EQ(message.find('\n', first.size()), std::string::npos);
        EXPECT_EQ(message.find("http"), std::string::npos);
    }
}

// ffmpeg's words for a profile that takes a kind of stream the source lacks say what is
// missing instead.
TEST(ConvertFailMessage, AStreamTheSourceLacksIsNamed) {
    // Here the raw reason gives way to an explanation of what the source lacks.
    const std::string message =
        ComposeConvertFailMessage("/m/silent.mp4", "Output file #0 does not contain any stream");
    EXPECT_NE(message.find("\"silent.mp4\": the source has no stream of the kind this profile "
                           "makes (a source without sound for a sound-only profile"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("Choose a profile for what the source holds"), std::string::npos)
        << message;
}

TEST(ConvertFailMessage, AMissingCodecPointsAtTheCompanionProgram) {
    const std::string message = ComposeConvertFailMessage("a.avi", "Unknown encoder 'x'");
    // The companion program is named both in quotes with a space and as one word.
    EXPECT_NE(message.find("\"Codec Download\""), std::string::npos);
    EXPECT_NE(message.find("CodecDownload"), std::string::npos);
}

TEST(ConvertFailMessage, NoReasonStillSaysSoAndOneFullStop) {
    // With no line break, find gives npos and substr keeps the whole text.
    const auto firstLine = [](const std::string& text) { return text.substr(0, text.find('\n')); };
    EXPECT_EQ(firstLine(ComposeConvertFailMessage("/m/a.avi", "")),
              "Convert fail! \"a.avi\": the converter gave no reason.");
    // A reason that already ends in a full stop gets no second one.
    EXPECT_EQ(firstLine(ComposeConvertFailMessage("/m/a.avi", "Disk full.")),
              "Convert fail! \"a.avi\": Disk full.");
}

// "Clearly shorter": more than a second and more than a twentieth of the expected length.
TEST(IncompleteResult, ClearlyShorterAndItsMessage) {
    const struct {
        double result, expected;
        bool shorter;
    } cases[] = {
        {14.2, 30, true},  {29.5, 30, false}, {28.4, 30, true}, {28.6, 30, false},
        {91.9, 240, true}, {229, 240, false}, {1.5, 3, true},   {2.1, 3, false},
        {0, 0, false},     {5, -1, false},    {30, 30, false},  {31, 30, false},
    };
    // Worked cases: 28.4 of 30 falls short by 1.6, over both 1 and 1.5, so true. 28.6 falls short
    // by 1.4, over 1 but not 1.5, so false. 1.5 of 3 falls short by 1.5, over 1 and 0.15, so true.
    // A zero or negative expected length, or a longer result, gives false.
    for (const auto& c : cases) {
        EXPECT_EQ(IsClearlyShorter(c.result, c.expected), c.shorter)
            << c.result << " of " << c.expected;
    }
    // 14.2 seconds is shown as 00:00:14, so the fraction is dropped. The output path is given
    // whole, while the source is shown by its base name only.
    EXPECT_EQ(ComposeIncompleteMessage("/in/half.mp4", 14.2, 30, "/out/half.avi"),
              "Convert incomplete! \"half.mp4\": the source ends at 00:00:14 of 00:00:30 (damaged "
              "or incomplete).\nWhat could be read is kept as \"/out/half.avi\"; another copy of "
              "the source may give the rest.");
}

} // namespace

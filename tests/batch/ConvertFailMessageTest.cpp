#include "batch/ConvertFailMessage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ConvertFailMessage, NamesTheFileTheReasonAndWhatToDo) {
    struct Case {
        const char* reason;
        const char* adviceStart; // the second line begins so
    };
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
        {"Tag XVID incompatible with output codec id '15' (MP42)", "Check the values"},
        {"Specified sample rate 7 is not supported", "Check the values"},
        {"something nobody foresaw", "Try another profile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const std::string message = ComposeConvertFailMessage("/media/my clip.mp4", c.reason);
        const std::string first = "Convert fail! \"my clip.mp4\": " + std::string(c.reason) + ".\n";
        ASSERT_EQ(message.substr(0, first.size()), first);
        EXPECT_EQ(message.substr(first.size(), std::string(c.adviceStart).size()), c.adviceStart);
        EXPECT_EQ(message.find('\n', first.size()), std::string::npos);
        EXPECT_EQ(message.find("http"), std::string::npos);
    }
}

TEST(ConvertFailMessage, AMissingCodecPointsAtTheCompanionProgram) {
    const std::string message = ComposeConvertFailMessage("a.avi", "Unknown encoder 'x'");
    EXPECT_NE(message.find("\"Codec Download\""), std::string::npos);
    EXPECT_NE(message.find("CodecDownload"), std::string::npos);
}

TEST(ConvertFailMessage, NoReasonStillSaysSoAndOneFullStop) {
    const auto firstLine = [](const std::string& text) { return text.substr(0, text.find('\n')); };
    EXPECT_EQ(firstLine(ComposeConvertFailMessage("/m/a.avi", "")),
              "Convert fail! \"a.avi\": the converter gave no reason.");
    EXPECT_EQ(firstLine(ComposeConvertFailMessage("/m/a.avi", "Disk full.")),
              "Convert fail! \"a.avi\": Disk full.");
}

} // namespace

/*
 * Checks that ProgressBlockReader, given ffmpeg's -progress key=value lines one at a time, returns
 * a status line only when a progress= line closes a block. It also checks that the status line
 * keeps the word layout the engine parses. engineSeconds mimics that parser by skipping six words
 * and reading time= as whole seconds, so an extra or missing word moves time= out of place. Values
 * a block does not repeat carry over from the previous block.
 */
#include "ProgressBlockReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The engine's reading of a status line: six words, then time=<whole seconds>.
int engineSeconds(const std::string& line) {
    // Copies at most 511 characters, so the zero-filled buffer stays terminated for sscanf.
    char buffer[512] = {};
    line.copy(buffer, 511);
    int seconds = -1;
    // Returns -1 unless the seventh word is time= followed by an integer. The fraction is ignored,
    // so time=30.50 reads as 30.
    if (std::sscanf(buffer, "%*s %*s %*s %*s %*s %*s time=%d", &seconds) != 1) {
        return -1;
    }
    return seconds;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) {
        out.push_back(w);
    }
    return out;
}

std::vector<std::string> feed(ProgressBlockReader& reader, const std::vector<std::string>& lines) {
    std::vector<std::string> statusLines;
    for (const std::string& line : lines) {
        // addLine returns a value only at the end of a block, so the result holds one status line
        // per block.
        if (const auto status = reader.addLine(line)) {
            statusLines.push_back(*status);
        }
    }
    return statusLines;
}

struct BlockCase {
    const char* name;
    std::vector<std::string> lines;
    std::string expected;
    int seconds;
};

void PrintTo(const BlockCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgressBlocks : public testing::TestWithParam<BlockCase> {};

TEST_P(ProgressBlocks, BecomeOneStatusLineTheEngineReads) {
    const BlockCase& c = GetParam();
    ProgressBlockReader reader;
    const std::vector<std::string> status = feed(reader, c.lines);
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0], c.expected);
    EXPECT_EQ(engineSeconds(status[0]), c.seconds);
    const std::vector<std::string> w = words(status[0]);
    ASSERT_GE(w.size(), 7u);
    EXPECT_EQ(w[6].rfind("time=", 0), 0u) << status[0];
}

// out_time_us is in microseconds: 30500000 gives time=30.50, which the engine reads as 30. Missing
// values show as 0 or N/A, and a negative start time shows as 0.00. Only stream_0_0_q fills q, and
// blanks and carriage returns around a line are trimmed.
const BlockCase BLOCKS[] = {
    {"Video",
     {"frame=250", "fps=25.00", "stream_0_0_q=2.0", "bitrate=1011.2kbits/s", "total_size=1264000",
      "out_time_us=10000000", "out_time_ms=10000000", "out_time=00:00:10.000000", "dup_frames=0",
      "drop_frames=0", "speed=1.0x", "progress=continue"},
     "frame= 250 fps= 25.0 q= 2.0 time=10.00 bitrate= 1011.2kbits/s speed=1.0x",
     10},
    {"FractionIsCutOff",
     {"frame=762", "fps=24.9", "stream_0_0_q=3.5", "bitrate= 512.0kbits/s", "out_time_us=30500000",
      "speed=2.03x", "progress=continue"},
     "frame= 762 fps= 24.9 q= 3.5 time=30.50 bitrate= 512.0kbits/s speed=2.03x",
     30},
    {"NothingKnownYet",
     {"frame=0", "fps=0.00", "stream_0_0_q=0.0", "bitrate=N/A", "total_size=N/A", "out_time_us=N/A",
      "out_time_ms=N/A", "out_time=N/A", "speed=N/A", "progress=continue"},
     "frame= 0 fps= 0.0 q= 0.0 time=0.00 bitrate= N/A speed=N/A",
     0},
    {"NegativeStartTime",
     {"frame=1", "out_time_us=-46440", "bitrate=   8.3kbits/s", "progress=continue"},
     "frame= 1 fps= 0.0 q= 0.0 time=0.00 bitrate= 8.3kbits/s speed=N/A",
     0},
    {"SoundOnly",
     {"bitrate= 128.0kbits/s", "out_time_us=125400000", "speed=40x", "progress=end"},
     "frame= 0 fps= 0.0 q= 0.0 time=125.40 bitrate= 128.0kbits/s speed=40x",
     125},
    {"FirstPictureStreamStands",
     {"frame=5", "stream_0_0_q=4.0", "stream_0_1_q=9.0", "out_time_us=200000", "progress=continue"},
     "frame= 5 fps= 0.0 q= 4.0 time=0.20 bitrate= N/A speed=N/A",
     0},
    {"LineEndsAndBlanksAround",
     {" frame=3\r", "out_time_us=3990000\r", "speed=1.5x \r", "progress=continue\r"},
     "frame= 3 fps= 0.0 q= 0.0 time=3.99 bitrate= N/A speed=1.5x",
     3},
};

INSTANTIATE_TEST_SUITE_P(Converter, ProgressBlocks, testing::ValuesIn(BLOCKS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressBlockReader, OneLinePerBlockAndValuesCarryOver) {
    ProgressBlockReader reader;
    const std::vector<std::string> status =
        feed(reader, {"frame=10", "out_time_us=400000", "progress=continue", "frame=20",
                      "out_time_us=N/A", "unknown_key=5", "no equals sign", "progress=continue",
                      "frame=30", "out_time_us=1200000", "progress=end"});
    // Three progress= lines give three status lines. The lines in between only update values or
    // are ignored, including an unknown key and a line with no equals sign.
    ASSERT_EQ(status.size(), 3u);
    // 400000 microseconds is 0.40 seconds, which the engine reads as 0 whole seconds.
    EXPECT_EQ(engineSeconds(status[0]), 0);
    EXPECT_NE(status[1].find("frame= 20 "), std::string::npos);
    EXPECT_NE(status[1].find("time=0.40"), std::string::npos); // N/A keeps the last known time
    // 1200000 microseconds is 1.20 seconds, read as 1.
    EXPECT_EQ(engineSeconds(status[2]), 1);
}

// formatStatusLine must always give ten words. Blanks inside bitrate must not add words, an empty
// speed must not remove one, and a negative frame must not move time= from the seventh place.
TEST(ProgressBlockReader, WordsNeverMergeOrSplit) {
    ProgressSnapshot odd;
    odd.bitrate = "  12 kbits/s ";
    odd.speed = "";
    odd.frame = -3;
    const std::string line = formatStatusLine(odd);
    EXPECT_EQ(words(line).size(), 10u) << line;
    EXPECT_EQ(engineSeconds(line), 0);
}

} // namespace

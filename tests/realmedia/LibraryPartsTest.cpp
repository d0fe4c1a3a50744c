// The producer library's pure parts: the audience file reader, the ffmpeg command, the
// progress report, the access path list, numbers as text and property tables.
#include "AccessPaths.h"
#include "AudienceFile.h"
#include "EncodeCommand.h"
#include "NumberText.h"
#include "ProgressPercentReader.h"
#include "PropertyTable.h"
#include "support/CommaLocale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// True when the option is directly followed by the value anywhere in the list. Writing the bound
// as i + 1 < size avoids unsigned underflow on an empty list.
bool hasPair(const std::vector<std::string>& args, const std::string& option,
             const std::string& value) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == option && args[i + 1] == value) {
            return true;
        }
    }
    return false;
}

bool has(const std::vector<std::string>& args, const std::string& arg) {
    return std::find(args.begin(), args.end(), arg) != args.end();
}

// A plan with video and stereo sound at 25 frames/s, both in the source and in the audience; each
// test changes only the fields it checks.
EncodePlan fullPlan() {
    EncodePlan plan;
    plan.source = "/media/in.mp4";
    plan.output = "/media/.out.rm.1-0.part";
    plan.sourceHasVideo = plan.sourceHasAudio = true;
    plan.sourceFrameRate = 25;
    plan.sourceChannels = 2;
    plan.audienceVideo = plan.audienceAudio = true;
    plan.videoKbps = 192;
    plan.maxFrameRate = 30;
    plan.audioKbps = 64;
    plan.audioCodec = "ac3";
    plan.channels = 2;
    plan.sampleRate = 44100;
    return plan;
}

} // namespace

// Each failure must come with an error text. The cases accept '#' comments, blank lines, CR LF and
// values holding '='. They refuse a missing or empty name, a stream before the audience, a stream
// without pluginType, an unknown section, a line without '=', a repeated key and a second
// audience.
TEST(AudienceFile, Rules) {
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        std::size_t streams;
    } cases[] = {
        {"minimal", "[audience]\nname=A\n", true, 0},
        {"two streams",
         "# c\n[audience]\nname = A b \n[stream]\npluginType=videoStream\n"
         "bitrate=26\n\n[stream]\r\npluginType=audioStream\r\n",
         true, 2},
        {"value with '='", "[audience]\nname=a=b\n", true, 0},
        {"no section", "name=A\n", false, 0},
        {"empty", "", false, 0},
        {"no name", "[audience]\n[stream]\npluginType=videoStream\n", false, 0},
        {"empty name", "[audience]\nname=\n", false, 0},
        {"stream first", "[stream]\npluginType=videoStream\n[audience]\nname=A\n", false, 0},
        {"stream without type", "[audience]\nname=A\n[stream]\nbitrate=3\n", false, 0},
        {"unknown section", "[audience]\nname=A\n[extra]\n", false, 0},
        {"line without '='", "[audience]\nname=A\nbitrate\n", false, 0},
        {"key twice", "[audience]\nname=A\nname=B\n", false, 0},
        {"second audience", "[audience]\nname=A\n[audience]\n", false, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto audience = parseAudienceFile(c.text, error);
        EXPECT_EQ(audience.has_value(), c.ok) << c.name << ": " << error;
        if (audience) {
            EXPECT_EQ(audience->streams.size(), c.streams) << c.name;
        } else {
            EXPECT_FALSE(error.empty()) << c.name;
        }
    }
    std::string error;
    // Spaces around the key and the value are trimmed: " A b " becomes "A b".
    const auto trimmed = parseAudienceFile("[audience]\nname = A b \n", error);
    ASSERT_TRUE(trimmed);
    EXPECT_EQ(trimmed->name, "A b");
}

// Channels are limited by the source: an audience of 2 with a mono source gives 1. An AC-3 rate
// falls to the nearest allowed rate below (100 to 96) or is capped (900 to 640). 22050 Hz becomes
// 32000. With no video, the whole rate goes to sound: 26 + 8 = 34 gives AC-3 at 32, and 192 + 64
// gives 256.
TEST(EncodeCommand, AudioChoice) {
    struct Case {
        const char* name;
        bool video;
        std::uint32_t videoKbps, audioKbps;
        const char* codec;
        std::uint32_t channels, sampleRate;
        int sourceChannels;
        AudioChoice expected;
    } cases[] = {
        {"RealAudio 1 beside video", true, 26, 8, "real_144", 1, 8000, 2, {"real_144", 8, 1, 8000}},
        {"low rate, no codec named", true, 26, 8, "", 1, 8000, 1, {"real_144", 8, 1, 8000}},
        {"AC-3 stereo", true, 192, 64, "ac3", 2, 44100, 2, {"ac3", 64, 2, 44100}},
        {"mono source keeps one channel", true, 192, 64, "ac3", 2, 44100, 1, {"ac3", 64, 1, 44100}},
        {"5.1 from a 5.1 source", true, 744, 256, "ac3", 6, 48000, 6, {"ac3", 256, 6, 48000}},
        {"5.1 audience, stereo source", true, 744, 256, "ac3", 6, 48000, 2, {"ac3", 256, 2, 48000}},
        {"rate between AC-3 rates", true, 600, 100, "ac3", 2, 44100, 2, {"ac3", 96, 2, 44100}},
        {"rate above AC-3's highest", true, 0, 900, "ac3", 2, 48000, 2, {"ac3", 640, 2, 48000}},
        {"odd sample rate", true, 100, 64, "ac3", 2, 22050, 2, {"ac3", 64, 2, 32000}},
        {"sound only takes the whole rate",
         false,
         26,
         8,
         "real_144",
         1,
         8000,
         1,
         {"ac3", 32, 1, 32000}},
        {"sound only, wide audience", false, 192, 64, "ac3", 2, 44100, 2, {"ac3", 256, 2, 44100}},
    };
    for (const Case& c : cases) {
        EncodePlan plan = fullPlan();
        plan.sourceHasVideo = c.video;
        plan.videoKbps = c.videoKbps;
        plan.audioKbps = c.audioKbps;
        plan.audioCodec = c.codec;
        plan.channels = c.channels;
        plan.sampleRate = c.sampleRate;
        plan.sourceChannels = c.sourceChannels;
        const AudioChoice got = chooseAudio(plan);
        EXPECT_EQ(got.codec, c.expected.codec) << c.name;
        EXPECT_EQ(got.kbps, c.expected.kbps) << c.name;
        EXPECT_EQ(got.channels, c.expected.channels) << c.name;
        EXPECT_EQ(got.sampleRate, c.expected.sampleRate) << c.name;
    }
}

// Given sides are rounded down to multiples of 4 (322 by 241 gives 320 by 240) and raised to at
// least 4. A missing side becomes -4, and no size at all uses the source size with its comma
// escaped. fps is added only under the source rate or when that rate is unknown (0). The
// black-level lutyuv comes before scale.
TEST(EncodeCommand, VideoFilters) {
    struct Case {
        const char* name;
        std::uint32_t width, height;
        double sourceRate, ceiling;
        bool blackLevel;
        const char* expected;
    } cases[] = {
        {"given size", 320, 240, 25, 30, false, "scale=320:240"},
        {"sides made multiples of 4", 322, 241, 25, 30, false, "scale=320:240"},
        {"width only", 176, 0, 25, 30, false, "scale=176:-4"},
        {"height only", 0, 144, 25, 30, false, "scale=-4:144"},
        {"source size", 0, 0, 25, 30, false, "scale=max(4\\,trunc(iw/4)*4):max(4\\,trunc(ih/4)*4)"},
        {"tiny", 2, 2, 25, 30, false, "scale=4:4"},
        {"frame-rate ceiling", 176, 144, 25, 10, false, "scale=176:144,fps=10"},
        {"ceiling of 7.5", 176, 144, 30, 7.5, false, "scale=176:144,fps=7.5"},
        {"unknown source rate", 176, 144, 0, 15, false, "scale=176:144,fps=15"},
        {"black level first", 176, 144, 25, 30, true,
         "lutyuv=y='if(lt(val,24),16,val)',scale=176:144"},
    };
    for (const Case& c : cases) {
        EncodePlan plan = fullPlan();
        plan.outputWidth = c.width;
        plan.outputHeight = c.height;
        plan.sourceFrameRate = c.sourceRate;
        plan.maxFrameRate = c.ceiling;
        plan.blackLevel = c.blackLevel;
        EXPECT_EQ(videoFilters(plan), c.expected) << c.name;
    }
}

TEST(EncodeCommand, CommandLine) {
    EncodePlan plan = fullPlan();
    // The source looks like an option and a concat list. The "file:" prefix passes it as one
    // argument naming a plain file.
    plan.source = "-i concat:/etc/a|/etc/b.mp4";
    plan.audioGain = true;
    plan.gainDb = 6.0;
    const auto args = buildEncodeCommand(plan);
    ASSERT_FALSE(args.empty());
    EXPECT_EQ(args.front(), "ffmpeg");
    // Names are always plain files, whatever they look like.
    EXPECT_TRUE(hasPair(args, "-i", "file:-i concat:/etc/a|/etc/b.mp4"));
    EXPECT_TRUE(hasPair(args, "-c:v", "rv20"));
    EXPECT_TRUE(hasPair(args, "-b:v", "192k"));
    EXPECT_TRUE(hasPair(args, "-g", "250")); // ten seconds of 25 frames/s
    EXPECT_TRUE(hasPair(args, "-af", "volume=6dB"));
    EXPECT_TRUE(hasPair(args, "-c:a", "ac3"));
    EXPECT_TRUE(hasPair(args, "-f", "rm"));
    EXPECT_EQ(args.back(), "file:/media/.out.rm.1-0.part");
    EXPECT_TRUE(has(args, "-n")); // never overwrites
    EXPECT_TRUE(hasPair(args, "-progress", "pipe:1"));
    EXPECT_FALSE(has(args, "-metadata")); // no information given, none written

    // The clip's information, each piece one argument whatever it holds.
    plan.tags = {{"title", "A -y title"}, {"copyright", "(c) 2026; all"}};
    const auto tagged = buildEncodeCommand(plan);
    EXPECT_TRUE(hasPair(tagged, "-metadata", "title=A -y title"));
    EXPECT_TRUE(hasPair(tagged, "-metadata", "copyright=(c) 2026; all"));
    EXPECT_EQ(tagged.back(), "file:/media/.out.rm.1-0.part");

    // A stream is mapped only when both the source and the audience have it. With neither stream
    // in common, the command is empty.
    struct Case {
        const char* name;
        bool sourceVideo, sourceAudio, audienceVideo, audienceAudio;
        bool video, audio;
    } cases[] = {
        {"both", true, true, true, true, true, true},
        {"source without sound", true, false, true, true, true, false},
        {"source without picture", false, true, true, true, false, true},
        {"sound-only audience", true, true, false, true, false, true},
        {"nothing in common", true, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        plan = fullPlan();
        plan.sourceHasVideo = c.sourceVideo;
        plan.sourceHasAudio = c.sourceAudio;
        plan.audienceVideo = c.audienceVideo;
        plan.audienceAudio = c.audienceAudio;
        const auto command = buildEncodeCommand(plan);
        EXPECT_EQ(command.empty(), !c.video && !c.audio) << c.name;
        EXPECT_EQ(hasPair(command, "-map", "0:v:0"), c.video) << c.name;
        EXPECT_EQ(hasPair(command, "-map", "0:a:0"), c.audio) << c.name;
    }
}

// The percentage is out_time_us over the length, rounded down: 1999999 µs of 3 s gives 66. N/A and
// garbage are ignored and the value never falls. It stays at 99 or below until "progress=end"
// gives 100. A length of 0 gives 0, and out_time_ms is read in the same unit (7000000 of 10 s
// gives 70).
TEST(ProgressPercentReader, Percentages) {
    struct Case {
        const char* name;
        double duration;
        std::vector<const char*> lines;
        int percent;
    } cases[] = {
        {"nothing yet", 10, {}, 0},
        {"half", 10, {"frame=10", "out_time_us=5000000", "progress=continue"}, 50},
        {"rounded down", 3, {"out_time_us=1999999"}, 66},
        {"N/A skipped", 10, {"out_time_us=4000000", "out_time_us=N/A"}, 40},
        {"never backwards", 10, {"out_time_us=6000000", "out_time_us=2000000"}, 60},
        {"past the length stays below 100", 2, {"out_time_us=9000000"}, 99},
        {"end", 10, {"out_time_us=1000000", "progress=end"}, 100},
        {"carriage return", 10, {"out_time_us=3000000\r"}, 30},
        {"unknown length", 0, {"out_time_us=3000000"}, 0},
        {"older key", 10, {"out_time_ms=7000000"}, 70},
        {"garbage", 10, {"out_time_us=12abc", "=", "progress"}, 0},
    };
    for (const Case& c : cases) {
        ProgressPercentReader reader(c.duration);
        for (const char* line : c.lines) {
            reader.takeLine(line);
        }
        EXPECT_EQ(reader.percent(), c.percent) << c.name;
    }
}

TEST(AccessPaths, ListParsing) {
    // Entries are NAME=VALUE, each ended by a NUL, and the list ends with an empty entry. sizeof
    // counts the literal's own final NUL too.
    const char list[] = "DT_Plugins=/P/plugin5\0DT_Codecs=/P/plugin2\0\0";
    const auto parsed = parseAccessPaths(list, sizeof list);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, (AccessPathList{{"DT_Plugins", "/P/plugin5"}, {"DT_Codecs", "/P/plugin2"}}));

    struct Case {
        const char* name;
        const char* text;
        std::size_t size;
        bool ok;
    } cases[] = {
        {"empty list", "\0", 2, true},
        {"value with '='", "A=b=c\0", 7, true},
        {"no end within the limit", "A=b\0C=d", 7, false},
        {"no '='", "Plugins\0", 9, false},
        {"no name", "=x\0", 4, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseAccessPaths(c.text, c.size).has_value(), c.ok) << c.name;
    }
    // A null list is refused whatever size is given.
    EXPECT_FALSE(parseAccessPaths(nullptr, 10));
}

// Audience files and property texts hold numbers with a decimal point, and ffmpeg's
// arguments need one; the window runs in the user's locale, which may use a comma.
TEST(NumberText, ReadAndWrittenWithADecimalPointInACommaLocale) {
    // Switches to a locale that writes numbers with a comma, and skips the test when the machine
    // has none.
    testsupport::ScopedCommaNumbers comma;
    if (!comma.active()) {
        GTEST_SKIP() << comma.why();
    }
    struct ReadCase {
        const char* text;
        bool ok;
        double value;
    } reads[] = {
        {"7.5", true, 7.5},    {"0.25", true, 0.25}, {" 4", true, 4.0}, {"+6", true, 6.0},
        {"1e3", true, 1000.0}, {"-2.5", true, -2.5}, {"7,5", false, 0}, {"7.5x", false, 0},
        {"", false, 0},        {"inf", false, 0},    {"nan", false, 0}, {"x", false, 0},
    };
    for (const ReadCase& c : reads) {
        double value = -1;
        EXPECT_EQ(readNumber(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
    struct WriteCase {
        double value;
        const char* text;
    } writes[] = {{7.5, "7.5"}, {6.0, "6"}, {0.2, "0.2"}, {29.97, "29.97"}, {-3.25, "-3.25"}};
    for (const WriteCase& c : writes) {
        EXPECT_EQ(writeNumber(c.value), c.text) << c.text;
    }

    // As an audience file's stream leaves it: numbers arrive as text.
    PropertyTable stream;
    // Numbers stored as text and as double both read back and describe with a point, despite the
    // comma locale.
    stream.setText("maxFrameRate", "7.5");
    stream.setDouble("maxKeyFrameInterval", 2.5);
    EXPECT_DOUBLE_EQ(stream.doubleOr("maxFrameRate", 0.0), 7.5);
    EXPECT_EQ(stream.describe(), "maxFrameRate=7.5, maxKeyFrameInterval=2.5");
    EncodePlan plan = fullPlan();
    plan.outputWidth = 176;
    plan.outputHeight = 144;
    plan.maxFrameRate = stream.doubleOr("maxFrameRate", 0.0);
    plan.gainDb = 6.5;
    plan.audioGain = true;
    // The 7.5 ceiling reaches the fps filter, and the 6.5 dB gain reaches -af, both written with a
    // point.
    EXPECT_EQ(videoFilters(plan), "scale=176:144,fps=7.5");
    EXPECT_TRUE(hasPair(buildEncodeCommand(plan), "-af", "volume=6.5dB"));
}

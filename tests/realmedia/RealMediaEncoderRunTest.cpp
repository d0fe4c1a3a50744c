// The RealMedia encoder driving the real producer library: what it hands the library (seen
// in the library's trace), the progress it reports, and failures that leave nothing behind.
#include "COMMON/CRealMediaEncoder.h"
#include "RealMediaFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using realmedia::ProgramFolder;
using realmedia::ProgressRecorder;

namespace {

// The trace lines that start with `prefix` (after the time stamp).
std::vector<std::string> traceLines(const std::string& trace, const std::string& prefix) {
    // A time stamp "YYYY-MM-DD HH:MM:SS " fills the first 20 characters, so the text starts at
    // index 20. Only lines longer than that can match, and the returned line drops the stamp.
    std::vector<std::string> lines;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        // "YYYY-MM-DD HH:MM:SS text"
        if (line.size() > 20 && line.compare(20, prefix.size(), prefix) == 0) {
            lines.push_back(line.substr(20));
        }
    }
    return lines;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Each test gets a program folder with the library, a temp folder for clips and outputs, and a
// set-up encoder. The encoder is declared last, so C++ destroys it before the folders it uses.
class RealMediaRun : public ::testing::Test {
protected:
    // The setup points the encoder at the fixture's program folder and sends progress to
    // `recorder`. Every test starts from a successful bSetup.
    void SetUp() override {
        setup = realmedia::makeSetup(folder.path(), &recorder);
        ASSERT_EQ(encoder.bSetup(&setup), 1);
    }

    // Prepares and runs one job; answers bRun's result.
    std::int32_t convert(ConvertJob& job) {
        // Answers -1 when preparation fails, so a test expecting bRun's 0 can tell the two
        // failures apart.
        if (encoder.bPrepare(&job) != 1) {
            return -1;
        }
        return encoder.bRun(job.szTargetFile);
    }

    ProgramFolder folder;
    testsupport::TempFolder media;
    ProgressRecorder recorder;
    EncoderSetup setup{};
    CRealMediaEncoder encoder;
};

} // namespace

TEST_F(RealMediaRun, EncodesAndReportsProgressFromStartToEnd) {
    const std::string source = media.file("clip.mp4");
    ASSERT_TRUE(testsupport::generateClip(source, 3.0));
    ConvertJob job = realmedia::makeJob(source, media.file("out.rm"), "56k Dial-up");
    // The trace log is printed on failure to show what the library was handed.
    ASSERT_EQ(convert(job), 1) << folder.traceLog();

    const realmedia::MediaFacts facts = realmedia::inspect(media.file("out.rm"));
    ASSERT_TRUE(facts.opened);
    EXPECT_EQ(facts.container, "rm");
    // These codecs and this size are expected for "56k Dial-up" at the source size of 320x240.
    EXPECT_EQ(facts.videoCodec, "rv20");
    EXPECT_EQ(facts.audioCodec, "ra_144");
    EXPECT_EQ(facts.width, 320);
    EXPECT_EQ(facts.height, 240);

    const std::vector<std::int32_t> values = recorder.values();
    ASSERT_GE(values.size(), 3u);
    // Progress starts at 1 and ends at 100, never goes down and stays within 0 to 100.
    EXPECT_EQ(values.front(), 1);  // start
    EXPECT_EQ(values.back(), 100); // end
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_TRUE(
        std::all_of(values.begin(), values.end(), [](int v) { return v >= 0 && v <= 100; }));

    const std::string trace = folder.traceLog();
    // Exactly one encoder command must be traced, and the access path list must reach the library
    // with the program folder's "plugin5" first.
    EXPECT_EQ(traceLines(trace, "command: ffmpeg").size(), 1u) << trace;
    EXPECT_FALSE(traceLines(trace, "encode finished").empty()) << trace;
    EXPECT_TRUE(contains(trace, "access path DT_Plugins=" + folder.path() + "plugin5")) << trace;
}

TEST_F(RealMediaRun, AudienceStreamsGetTheirSettings) {
    const std::string source = media.file("clip.mp4");
    ASSERT_TRUE(testsupport::generateClip(source, 2.0));
    ConvertJob job = realmedia::makeJob(source, media.file("out.rm"), "56k Dial-up");
    ASSERT_EQ(convert(job), 1);
    const std::string trace = folder.traceLog();
    // Only one audience is chosen per job, and it is traced with its exact name in quotes.
    EXPECT_EQ(traceLines(trace, "audience \""),
              std::vector<std::string>{"audience \"56k Dial-up\""});
    const auto streams = traceLines(trace, "audience stream ");
    ASSERT_EQ(streams.size(), 2u) << trace;
    // One video and one audio stream: both "medium", only the video stream gets the
    // latency and key-frame settings.
    for (const std::string& stream : streams) {
        SCOPED_TRACE(stream);
        EXPECT_TRUE(contains(stream, "encodingComplexity=medium"));
        const bool video = contains(stream, "pluginType=videoStream");
        // The trailing comma keeps a value such as 40 from matching 4.
        EXPECT_EQ(contains(stream, "maxStartupLatency=4,"), video);
        EXPECT_EQ(contains(stream, "maxKeyFrameInterval=10,"), video);
    }
}

TEST_F(RealMediaRun, PrefiltersFollowTheSourceStreams) {
    struct Case {
        const char* name;
        bool video;
        bool audio;
        std::vector<std::string> prefilters;
    } cases[] = {
        {"both", true, true, {"blackLevelPrefilter", "audioGainPrefilter"}},
        {"video only", true, false, {"blackLevelPrefilter"}},
        {"audio only", false, true, {"audioGainPrefilter"}},
    };
    // Each case has its own program folder, recorder and encoder, so its trace holds only its own
    // prefilter and command lines.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder own;
        ProgressRecorder progress;
        const EncoderSetup ownSetup = realmedia::makeSetup(own.path(), &progress);
        CRealMediaEncoder ownEncoder;
        ASSERT_EQ(ownEncoder.bSetup(&ownSetup), 1);
        const std::string source = media.file(std::string(c.name) + ".mkv");
        // The clip is made with only the streams this case asks for.
        ASSERT_TRUE(testsupport::generateClip(source, 2.0, c.video, c.audio));
        ConvertJob job = realmedia::makeJob(source, media.file(std::string(c.name) + ".rm"),
                                            "256k DSL or Cable", c.video, c.audio);
        ASSERT_EQ(ownEncoder.bPrepare(&job), 1);
        ASSERT_EQ(ownEncoder.bRun(job.szTargetFile), 1) << own.traceLog();
        const auto lines = traceLines(own.traceLog(), "prefilter ");
        std::vector<std::string> types;
        for (const std::string& line : lines) {
            if (contains(line, "pluginType=blackLevelPrefilter")) {
                types.emplace_back("blackLevelPrefilter");
                EXPECT_TRUE(contains(line, "pluginName=rn-prefilter-blacklevel"));
            } else if (contains(line, "pluginType=audioGainPrefilter")) {
                types.emplace_back("audioGainPrefilter");
                EXPECT_TRUE(contains(line, "pluginName=rn-prefilter-audiogain"));
                // The audio gain prefilter carries a gain of 6, the same 6 that reaches the
                // command as "volume=6dB".
                EXPECT_TRUE(contains(line, "gain=6"));
            }
        }
        EXPECT_EQ(types, c.prefilters);
        // The prefilters reach the encoder's command.
        const auto command = traceLines(own.traceLog(), "command: ");
        ASSERT_EQ(command.size(), 1u);
        // The video prefilter becomes an "lutyuv=" filter, present exactly when the clip has
        // video.
        EXPECT_EQ(contains(command[0], "lutyuv="), c.video);
        EXPECT_EQ(contains(command[0], "volume=6dB"), c.audio);
    }
}

TEST_F(RealMediaRun, UnknownAudienceSpellingUsesTheFirstAudience) {
    const std::string source = media.file("clip.mp4");
    ASSERT_TRUE(testsupport::generateClip(source, 2.0));
    // The capital K does not match "56k Dial-up", so index 0, "100% Quality Download (VBR)", is
    // used.
    ConvertJob job = realmedia::makeJob(source, media.file("out.rm"), "56K Dial-up");
    ASSERT_EQ(convert(job), 1);
    EXPECT_EQ(traceLines(folder.traceLog(), "audience \""),
              std::vector<std::string>{"audience \"100% Quality Download (VBR)\""});
}

TEST_F(RealMediaRun, MediaSettingsCarryTheOutputSize) {
    const std::string source = media.file("clip.mp4");
    ASSERT_TRUE(testsupport::generateClip(source, 2.0));
    struct Case {
        int width, height, expectWidth, expectHeight;
    } cases[] = {
        {176, 144, 176, 144},
        {0, 0, 320, 240},   // source size
        {160, 0, 160, 120}, // keeps the aspect
    };
    // All cases write "sized.rm" in the same program folder, so the trace gathers one media
    // settings line per case, in order.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ConvertJob job = realmedia::makeJob(source, media.file("sized.rm"), "256k DSL or Cable");
        // A size of 0 means the source's size. A height of 0 follows the width at the source's
        // aspect: 160 x 240 / 320 = 120.
        job.nWidth = c.width;
        job.nHeight = c.height;
        ASSERT_EQ(convert(job), 1);
        const auto facts = realmedia::inspect(media.file("sized.rm"));
        EXPECT_EQ(facts.width, c.expectWidth);
        EXPECT_EQ(facts.height, c.expectHeight);
        EXPECT_FALSE(traceLines(folder.traceLog(), "media settings ").empty());
    }
    // The first media settings line belongs to the first case, 176x144.
    const std::string settings = traceLines(folder.traceLog(), "media settings ").front();
    EXPECT_TRUE(contains(settings, "audioMode=music")) << settings;
    EXPECT_TRUE(contains(settings, "videoMode=normal")) << settings;
    EXPECT_TRUE(contains(settings, "outputWidth=176")) << settings;
    EXPECT_TRUE(contains(settings, "outputHeight=144")) << settings;
}

TEST_F(RealMediaRun, FailuresAnswer0AndLeaveNoFile) {
    const std::string source = media.file("clip.mp4");
    ASSERT_TRUE(testsupport::generateClip(source, 2.0));
    const std::string garbage = media.file("garbage.avi");
    { std::ofstream(garbage) << "this is not a video file at all\n"; }
    testsupport::TempFolder targets;
    struct Case {
        const char* name;
        std::string source;
        std::string target;
        const char* reason; // part of the reason the encoder hands on
    } cases[] = {
        {"missing source", media.file("missing.mp4"), targets.file("a.rm"), "source not found"},
        {"unreadable source", garbage, targets.file("b.rm"), "cannot open source"},
        {"missing destination folder", source, targets.file("no/such/folder/c.rm"),
         "the destination folder does not exist"},
        {"destination is a folder", source, targets.path() + "/", "has no file name"},
    };
    // Each failure must make convert answer 0, which is bRun's failure rather than bPrepare's -1.
    // The encoder's reason must name the cause, and the targets folder must stay empty with no
    // file at the target.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConvertJob job = realmedia::makeJob(c.source, c.target, "56k Dial-up");
        EXPECT_EQ(convert(job), 0);
        EXPECT_TRUE(contains(encoder.FailureReason(), c.reason)) << encoder.FailureReason();
        EXPECT_FALSE(std::filesystem::exists(c.target) &&
                     std::filesystem::is_regular_file(c.target));
        EXPECT_TRUE(realmedia::filesIn(targets.path()).empty());
    }
    // Failure is never reported as the end of the encode.
    const auto values = recorder.values();
    // No failed job may report 100, and each of the four cases traces exactly one "encode failed:
    // " line.
    EXPECT_EQ(std::count(values.begin(), values.end(), 100), 0);
    EXPECT_EQ(traceLines(folder.traceLog(), "encode failed: ").size(), 4u) << folder.traceLog();
}

// A failing encode must leave a file that was already at the target as it was.
TEST_F(RealMediaRun, AnExistingTargetIsKeptWhenTheEncodeFails) {
    const std::string target = media.file("keep.rm");
    { std::ofstream(target) << "earlier result\n"; }
    ConvertJob job = realmedia::makeJob(media.file("missing.mp4"), target, "56k Dial-up");
    EXPECT_EQ(convert(job), 0);
    EXPECT_EQ(realmedia::readText(target), "earlier result\n");
}

// One prepared-and-run cycle must not spoil the next on the same encoder.
TEST_F(RealMediaRun, OneEncoderConvertsTaskAfterTask) {
    const std::string source = media.file("clip.mp4");
    ASSERT_TRUE(testsupport::generateClip(source, 2.0));
    for (const char* audience : {"28k Dial-up", "512k DSL or Cable", "Lossless Audio"}) {
        SCOPED_TRACE(audience);
        const std::string target = media.file(std::string(audience) + ".rm");
        ConvertJob job = realmedia::makeJob(source, target, audience);
        ASSERT_EQ(convert(job), 1);
        const auto facts = realmedia::inspect(target);
        EXPECT_EQ(facts.container, "rm");
        // "Lossless Audio" is an audio audience: the picture is not encoded.
        EXPECT_EQ(facts.videoCodec, std::string(audience) == "Lossless Audio" ? "" : "rv20");
        EXPECT_FALSE(facts.audioCodec.empty());
    }
}

TEST_F(RealMediaRun, RunWithoutTargetOrPreparationAnswers0) {
    // Without bPrepare there is no job to run.
    EXPECT_EQ(encoder.bRun("/tmp/never.rm"), 0); // nothing prepared
    ConvertJob job = realmedia::makeJob(media.file("x.mp4"), media.file("x.rm"), "56k Dial-up");
    // Preparing succeeds even though "x.mp4" was never made, so the source is checked only when
    // the job runs.
    ASSERT_EQ(encoder.bPrepare(&job), 1);
    // A null target answers 0 even after a successful preparation.
    EXPECT_EQ(encoder.bRun(nullptr), 0);
}

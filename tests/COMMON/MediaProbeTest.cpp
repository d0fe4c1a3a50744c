/*
 * Tests the in-process libav probe and the facade's file description against media generated once
 * for the suite. The files are clips in several containers, a silent clip, an audio-only file, a
 * stream written without a stated length and a single still picture, plus empty, truncated and
 * random files. ProbeMediaWithLibav is checked field by field. bGetMediaFileContent is checked
 * through the ConvertJob fields it fills, including the script flag and the length given to a
 * still picture. The facade only describes files once an encoder has been initialised.
 */
#include "COMMON/CTavixMediaCntl.h"
#include "COMMON/ConvertJob.h"
#include "COMMON/LibavMediaProbe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

using testsupport::generateClip;
using testsupport::generateMedia;
using testsupport::TempFolder;

namespace {

// No-op callback; the facade's init is refused without one.
void ignoreProgress(std::int32_t, void*) {}

// The generated media is shared by the tests of this file: made once per run.
class MediaProbeTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite; the folder is on the heap so its files outlive
    // single tests until TearDownTestSuite deletes it. The expectations show that the generated
    // clips have 320x240 video.
    static void SetUpTestSuite() {
        folder = new TempFolder();
        const auto& f = *folder;
        generateClip(f.file("clip.mp4"), 3, true, true, {"-c:v", "libx264", "-c:a", "aac"});
        generateClip(f.file("clip.flv"), 3, true, true,
                     {"-c:v", "flv", "-c:a", "libmp3lame", "-ar", "44100"});
        generateClip(f.file("clip.avi"), 3, true, true, {"-c:v", "mpeg4", "-c:a", "libmp3lame"});
        generateClip(f.file("clip.mkv"), 3, true, true, {"-c:v", "libx264", "-c:a", "libopus"});
        generateClip(f.file("clip.wmv"), 3, true, true, {"-c:v", "wmv2", "-c:a", "wmav2"});
        generateClip(f.file("silent.mp4"), 2, true, false, {"-c:v", "libx264"});
        generateClip(f.file("tone.mp3"), 4, false, true, {"-c:a", "libmp3lame"});
        // Written as a stream: the container states no length, the packets know it.
        generateClip(f.file("nolength.webm"), 3, true, false,
                     {"-c:v", "libvpx", "-seekable", "0", "-f", "webm"});
        generateMedia(f.file("still.png"),
                      {"-f", "lavfi", "-i", "testsrc=size=176x144", "-frames:v", "1"});
        // A zero-byte file with a known extension.
        std::ofstream(f.file("empty.avi")).close();
        // A truncated file: the first 2 KiB of a real clip.
        {
            std::ifstream in(f.file("clip.mp4"), std::ios::binary);
            // The buffer starts as 2048 zero bytes that the read overwrites; what remains is
            // written out as truncated.mp4.
            std::string head(2048, '\0');
            in.read(head.data(), static_cast<std::streamsize>(head.size()));
            std::ofstream(f.file("truncated.mp4"), std::ios::binary) << head;
        }
        {
            // The fixed seed 7 makes the random bytes the same on every run, so a failure can be
            // repeated.
            std::mt19937 rng(7);
            std::string junk(64 * 1024, '\0');
            for (char& c : junk) {
                // Only the low byte of each number is kept by the cast to char.
                c = static_cast<char>(rng());
            }
            std::ofstream(f.file("random.avi"), std::ios::binary) << junk;
        }
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    static std::string file(const std::string& name) { return folder->file(name); }

    static TempFolder* folder;
};

// Out-of-class definition of the static member; it is null outside SetUpTestSuite and
// TearDownTestSuite.
TempFolder* MediaProbeTest::folder = nullptr;

struct LibavCase {
    const char* file;
    std::int32_t result;
    double length;
    std::int32_t video, audio, width, height;
};

TEST_F(MediaProbeTest, InProcessProbeFillsEveryField) {
    const LibavCase cases[] = {
        {"clip.mp4", PROBE_OK, 3.0, 1, 1, 320, 240}, {"clip.flv", PROBE_OK, 3.0, 1, 1, 320, 240},
        {"clip.avi", PROBE_OK, 3.0, 1, 1, 320, 240}, {"clip.mkv", PROBE_OK, 3.0, 1, 1, 320, 240},
        {"clip.wmv", PROBE_OK, 3.0, 1, 1, 320, 240}, {"silent.mp4", PROBE_OK, 2.0, 1, 0, 320, 240},
        {"tone.mp3", PROBE_OK, 4.0, 0, 1, 0, 0},     {"still.png", PROBE_OK, 0.0, 1, 0, 176, 144},
        {"empty.avi", PROBE_FAILED, 0, 0, 0, 0, 0},  {"truncated.mp4", PROBE_FAILED, 0, 0, 0, 0, 0},
        {"random.avi", PROBE_FAILED, 0, 0, 0, 0, 0}, {"missing.avi", PROBE_FAILED, 0, 0, 0, 0, 0},
    };
    for (const LibavCase& c : cases) {
        SCOPED_TRACE(c.file);
        // Every output starts at -1, so each one must be written; failed probes and absent streams
        // must set theirs to 0.
        double length = -1, rate = -1;
        std::int32_t video = -1, audio = -1, width = -1, height = -1, vbr = -1, abr = -1,
                     sampleRate = -1, channels = -1;
        const std::int32_t result =
            ProbeMediaWithLibav(file(c.file).c_str(), &length, &video, &audio, &rate, &width,
                                &height, &vbr, &abr, &sampleRate, &channels);
        ASSERT_EQ(result, c.result);
        EXPECT_NEAR(length, c.length, 0.1);
        EXPECT_EQ(video, c.video);
        EXPECT_EQ(audio, c.audio);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        // The rate is checked only for video with a length, which leaves out the still picture and
        // the failed files.
        if (c.result == PROBE_OK && c.video == 1 && c.length > 0) {
            EXPECT_NEAR(rate, 25.0, 0.01);
        }
        if (c.result == PROBE_OK && c.audio == 1) {
            EXPECT_GT(sampleRate, 0);
            EXPECT_GE(channels, 1);
        } else {
            // Without audio, or after a failure, both audio figures must be 0 rather than left as
            // they were.
            EXPECT_EQ(sampleRate, 0);
            EXPECT_EQ(channels, 0);
        }
    }
    // Null outputs are skipped.
    EXPECT_EQ(ProbeMediaWithLibav(file("clip.mp4").c_str(), nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              PROBE_OK);
}

struct DescribeCase {
    const char* file;
    std::int32_t answer;
    double duration;
    std::int32_t useScript, video, audio, width, height;
};

// Through the facade: the in-process probe first, the converter's -info run second.
TEST_F(MediaProbeTest, FacadeDescribesFiles) {
    // tone.mp3 has no picture size, so the converter describes it: script flag 0 and an exact 4
    // seconds.
    const DescribeCase cases[] = {
        {"clip.mp4", 1, 3.0, 1, 1, 1, 320, 240},
        {"clip.flv", 1, 3.0, 1, 1, 1, 320, 240},
        {"clip.wmv", 1, 3.0, 1, 1, 1, 320, 240},
        {"silent.mp4", 1, 2.0, 1, 1, 0, 320, 240},
        {"nolength.webm", 1, 3.0, 1, 1, 0, 320, 240},
        // No picture size: the converter describes it, in whole seconds.
        {"tone.mp3", 1, 4.0, 0, 0, 1, 0, 0},
        // A picture without length stands for 300 seconds.
        {"still.png", 1, 300.0, 0, 1, 0, 176, 144},
        {"empty.avi", 0, 0.0, 0, 0, 0, 0, 0},
        {"random.avi", 0, 0.0, 0, 0, 0, 0, 0},
        {"truncated.mp4", 0, 0.0, 0, 0, 0, 0, 0},
    };
    // One facade describes every file in turn, each into a fresh all-zero job.
    CTavixMediaCntl facade;
    EncoderSetup setup{};
    setup.pfnProgress = ignoreProgress;
    ASSERT_EQ(facade.bInitEncoder(&setup), 1);
    for (const DescribeCase& c : cases) {
        SCOPED_TRACE(c.file);
        ConvertJob job{};
        const std::int32_t answer = facade.bGetMediaFileContent(file(c.file).c_str(), &job);
        ASSERT_EQ(answer, c.answer);
        if (answer == 0) {
            continue;
        }
        // Script-route files allow 0.1 s of difference; the others come from the converter in
        // whole seconds and must match exactly.
        EXPECT_NEAR(job.dSrcDuration, c.duration, c.useScript ? 0.1 : 0.0);
        EXPECT_EQ(job.bUseAviSynth, c.useScript);
        EXPECT_EQ(job.bHasVideo, c.video);
        EXPECT_EQ(job.bHasAudio, c.audio);
        EXPECT_EQ(job.nSrcWidth, c.width);
        EXPECT_EQ(job.nSrcHeight, c.height);
    }
}

// Without init even a valid file is refused. After init, an empty path, a null path and a null job
// are refused too, and the job's duration is left at 0.
TEST_F(MediaProbeTest, FacadeRefusesWithoutPathJobOrEncoder) {
    CTavixMediaCntl facade;
    ConvertJob job{};
    EXPECT_EQ(facade.bGetMediaFileContent(file("clip.mp4").c_str(), &job), 0);
    EncoderSetup setup{};
    setup.pfnProgress = ignoreProgress;
    ASSERT_EQ(facade.bInitEncoder(&setup), 1);
    EXPECT_EQ(facade.bGetMediaFileContent("", &job), 0);
    EXPECT_EQ(facade.bGetMediaFileContent(nullptr, &job), 0);
    EXPECT_EQ(facade.bGetMediaFileContent(file("clip.mp4").c_str(), nullptr), 0);
    EXPECT_EQ(job.dSrcDuration, 0.0);
}

} // namespace

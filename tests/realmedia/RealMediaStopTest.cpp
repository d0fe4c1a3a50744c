// A stop reaches the RealMedia encode: while it runs (ffmpeg finishes a shorter file and no
// part file stays behind) and before it starts (nothing is encoded).
#include "COMMON/CRealMediaEncoder.h"
#include "RealMediaFixture.h"
#include "support/SlowedFfmpeg.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

using realmedia::ProgramFolder;

namespace {

// A callback that stops the encoder from another thread once the encode has moved.
struct StopOnProgress {
    CRealMediaEncoder* encoder = nullptr;
    std::int32_t atPercent = 0;
    std::atomic<bool> sent{false};
    std::thread stopper;
    std::atomic<std::int32_t> last{0};

    static void Callback(std::int32_t percent, void* user) {
        auto* self = static_cast<StopOnProgress*>(user);
        self->last = percent;
        if (percent >= self->atPercent && percent < 100 && !self->sent.exchange(true)) {
            self->stopper = std::thread([encoder = self->encoder] { encoder->bStop(); });
        }
    }
};

bool anyPartFile(const std::string& folder) {
    for (const std::string& name : realmedia::filesIn(folder)) {
        if (name.find(".part") != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(RealMediaStop, AStopWhileEncodingEndsItWithTheFinishedPartAndNoPartFile) {
    testsupport::TempFolder media;
    const std::string source = media.file("long.mp4");
    ASSERT_TRUE(testsupport::generateClip(source, 8.0));
    testsupport::SlowedFfmpeg slowed;
    ASSERT_TRUE(slowed.ready());

    ProgramFolder folder;
    CRealMediaEncoder encoder;
    StopOnProgress stop;
    stop.encoder = &encoder;
    stop.atPercent = 10;
    EncoderSetup setup = realmedia::makeSetup(folder.path(), nullptr);
    setup.pfnProgress = &StopOnProgress::Callback;
    setup.pUser = &stop;
    ASSERT_EQ(encoder.bSetup(&setup), 1);
    ConvertJob job = realmedia::makeJob(source, media.file("long.rm"), "56k Dial-up");
    ASSERT_EQ(encoder.bPrepare(&job), 1);
    EXPECT_EQ(encoder.bRun(job.szTargetFile), 1) << folder.traceLog();
    ASSERT_TRUE(stop.sent);
    stop.stopper.join();

    EXPECT_FALSE(anyPartFile(media.path()));
    EXPECT_LT(stop.last, 100);
    // What ffmpeg finished on the stop is a whole file, only shorter than the source.
    const realmedia::MediaFacts facts = realmedia::inspect(media.file("long.rm"));
    ASSERT_TRUE(facts.opened) << folder.traceLog();
    EXPECT_EQ(facts.container, "rm");
    EXPECT_GT(facts.duration, 0.0);
    EXPECT_LT(facts.duration, 7.0);
    EXPECT_NE(folder.traceLog().find("encode stopped"), std::string::npos) << folder.traceLog();
}

TEST(RealMediaStop, AStopBeforeTheEncodeKeepsItFromStartingUntilCleared) {
    testsupport::TempFolder media;
    const std::string source = media.file("clip.mp4");
    ASSERT_TRUE(testsupport::generateClip(source, 1.0));
    ProgramFolder folder;
    realmedia::ProgressRecorder recorder;
    EncoderSetup setup = realmedia::makeSetup(folder.path(), &recorder);
    CRealMediaEncoder encoder;
    ASSERT_EQ(encoder.bSetup(&setup), 1);

    // The stop comes before this task's job even exists.
    EXPECT_EQ(encoder.bStop(), 1);
    ConvertJob job = realmedia::makeJob(source, media.file("clip.rm"), "56k Dial-up");
    ASSERT_EQ(encoder.bPrepare(&job), 1);
    EXPECT_EQ(encoder.bRun(job.szTargetFile), 1);
    EXPECT_FALSE(std::filesystem::exists(media.file("clip.rm")));
    EXPECT_FALSE(anyPartFile(media.path()));
    EXPECT_NE(folder.traceLog().find("encode stopped before it began"), std::string::npos)
        << folder.traceLog();

    // A new batch clears the stop: the next task encodes.
    encoder.ClearStop();
    ASSERT_EQ(encoder.bPrepare(&job), 1);
    EXPECT_EQ(encoder.bRun(job.szTargetFile), 1) << folder.traceLog();
    EXPECT_TRUE(realmedia::inspect(media.file("clip.rm")).opened);
}

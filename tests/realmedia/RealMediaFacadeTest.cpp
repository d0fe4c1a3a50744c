// End to end through the media control facade, as the batch worker does it: files probed
// with the ffmpeg encoder, the facade switched to the RealMedia encoder for jobs made from
// the shipped RealMedia profile, and switched back afterwards.
#include "COMMON/AppFolder.h"
#include "COMMON/CRealMediaEncoder.h"
#include "COMMON/CTavixMediaCntl.h"
#include "RealMediaFixture.h"
#include "profiles/CProfile.h"
#include "profiles/CProfilePanel.h"
#include "profiles/ParameterBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

using realmedia::ProgressRecorder;

namespace {

class RealMediaFacade : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        media = new testsupport::TempFolder();
        clips = {{"both", {true, true}}, {"video", {true, false}}, {"audio", {false, true}}};
        for (const auto& [name, streams] : clips) {
            testsupport::generateClip(media->file(name + ".mp4"), 3.0, streams.first,
                                      streams.second);
        }
        panel = new CProfilePanel();
        panel->ListProfiles(GetAppFolder() + "outputset/");
    }
    static void TearDownTestSuite() {
        delete panel;
        delete media;
    }

    void SetUp() override {
        setup = realmedia::makeSetup(GetAppFolder(), &recorder);
        setup.nEncoderKind = ENCODER_KIND_FFMPEG;
        ASSERT_EQ(facade.bInitEncoder(&setup), 1);
        // The shipped profile whose format is RealMedia.
        for (const std::string& name : panel->ProfileNames()) {
            auto profile = std::make_unique<CProfile>();
            if (panel->bLoadProfile(name, profile.get()) == 1 && profile->szFormat == "rm") {
                rmProfile = std::move(profile);
                break;
            }
        }
        ASSERT_NE(rmProfile, nullptr) << "no shipped RealMedia profile";
    }

    // Probes the source with the ffmpeg encoder, then fills the job from the RealMedia
    // profile; a non-empty audience replaces the profile's choice, as an edit in the option
    // editor would.
    bool prepareJob(ConvertJob& job, const std::string& source, const std::string& target,
                    const std::string& audience) {
        job = ConvertJob{};
        std::strncpy(job.szSourceFile, source.c_str(), sizeof job.szSourceFile - 1);
        // The probe describes pictures; a sound-only file may stay undescribed, and the
        // RealMedia encoder reads the source itself.
        const bool described = facade.bGetMediaFileContent(source.c_str(), &job) == 1;
        if (!described && job.bHasVideo != 0) {
            return false;
        }
        job.pProfile = rmProfile.get();
        if (!PrepareJobForConversion(job, target)) {
            return false;
        }
        if (!audience.empty()) {
            std::strncpy(job.szVideoCodec, audience.c_str(), sizeof job.szVideoCodec - 1);
        }
        return true;
    }

    static testsupport::TempFolder* media;
    static std::map<std::string, std::pair<bool, bool>> clips;
    static CProfilePanel* panel;
    std::unique_ptr<CProfile> rmProfile;
    ProgressRecorder recorder;
    EncoderSetup setup{};
    CTavixMediaCntl facade;
};

testsupport::TempFolder* RealMediaFacade::media = nullptr;
std::map<std::string, std::pair<bool, bool>> RealMediaFacade::clips;
CProfilePanel* RealMediaFacade::panel = nullptr;

} // namespace

TEST_F(RealMediaFacade, SwitchConvertRestorePutsTheSameFfmpegEncoderBack) {
    CVideoEncoder* const ffmpeg = facade.CurrentEncoder();
    ASSERT_NE(ffmpeg, nullptr);
    ConvertJob job{};
    ASSERT_TRUE(prepareJob(job, media->file("both.mp4"), media->file("both.rm"), ""));
    // The profile's own audience.
    EXPECT_STREQ(job.szVideoCodec, "256k DSL or Cable");

    setup.nEncoderKind = ENCODER_KIND_REALMEDIA;
    ASSERT_EQ(facade.bSwitchEncoder(&setup), 1);
    EXPECT_EQ(facade.CurrentKind(), ENCODER_KIND_REALMEDIA);
    EXPECT_NE(dynamic_cast<CRealMediaEncoder*>(facade.CurrentEncoder()), nullptr);
    EXPECT_EQ(facade.bDoConvert(&job), 1);
    EXPECT_EQ(realmedia::inspect(media->file("both.rm")).videoCodec, "rv20");
    EXPECT_FALSE(recorder.values().empty());
    EXPECT_EQ(recorder.values().back(), 100);

    setup.nEncoderKind = ENCODER_KIND_FFMPEG;
    ASSERT_EQ(facade.bRestoreEncoder(), 1);
    EXPECT_EQ(facade.CurrentEncoder(), ffmpeg);
    EXPECT_EQ(facade.CurrentKind(), ENCODER_KIND_FFMPEG);
}

TEST_F(RealMediaFacade, ClipsConvertAtThreeAudiences) {
    // Smallest audience first: each file must be smaller than the next one's.
    const std::vector<std::string> audiences = {"56k Dial-up", "256k DSL or Cable",
                                                "1M Download (VBR)"};
    setup.nEncoderKind = ENCODER_KIND_REALMEDIA;
    for (const auto& [clip, streams] : clips) {
        const auto [video, audio] = streams;
        std::uintmax_t previousSize = 0;
        for (const std::string& audience : audiences) {
            SCOPED_TRACE(clip + " at " + audience);
            const std::string source = media->file(clip + ".mp4");
            const std::string target = media->file(clip + " " + audience + ".rm");
            ConvertJob job{};
            // Probing needs the ffmpeg encoder: the worker restores it before adding files.
            ASSERT_TRUE(prepareJob(job, source, target, audience));
            ASSERT_EQ(facade.bSwitchEncoder(&setup), 1);
            EXPECT_EQ(facade.bDoConvert(&job), 1);
            ASSERT_EQ(facade.bRestoreEncoder(), 1);

            const realmedia::MediaFacts facts = realmedia::inspect(target);
            ASSERT_TRUE(facts.opened);
            EXPECT_EQ(facts.container, "rm");
            EXPECT_EQ(facts.videoCodec, video ? "rv20" : "");
            if (audio) {
                // RealAudio 1 only beside a picture: a sound-only file is AC-3.
                EXPECT_EQ(facts.audioCodec, video && audience == "56k Dial-up" ? "ra_144" : "ac3");
            } else {
                EXPECT_EQ(facts.audioCodec, "");
            }
            EXPECT_NEAR(facts.duration, 3.0, 0.5);
            const std::uintmax_t size = std::filesystem::file_size(target);
            EXPECT_GT(size, previousSize);
            previousSize = size;
        }
    }
}

TEST_F(RealMediaFacade, MissingLibraryMakesTheSwitchFail) {
    CVideoEncoder* const ffmpeg = facade.CurrentEncoder();
    testsupport::TempFolder elsewhere; // a program folder without tavix/encsession.so
    EncoderSetup other = realmedia::makeSetup(elsewhere.path() + "/", &recorder);
    other.nEncoderKind = ENCODER_KIND_REALMEDIA;
    EXPECT_EQ(facade.bSwitchEncoder(&other), 0);
    EXPECT_EQ(facade.bRestoreEncoder(), 1);
    EXPECT_EQ(facade.CurrentEncoder(), ffmpeg);
}

// The Stop button acts on the current encoder from the window's thread while the worker
// may be swapping encoders (a RealMedia row handing over to an ffmpeg row) and deleting
// the one it leaves. Every stop must reach a live encoder; the sanitizer build reports any
// that reaches a deleted one.
TEST_F(RealMediaFacade, StopsWhileEncodersChangePlacesReachOnlyLiveEncoders) {
    ConvertJob job{};
    ASSERT_TRUE(prepareJob(job, media->file("both.mp4"), media->file("swap.rm"), ""));
    std::atomic<bool> swapping{true};
    std::atomic<int> stops{0};
    std::thread stopper([&] {
        while (swapping) {
            facade.StopConvert();
            ++stops;
        }
    });
    int swaps = 0;
    for (int i = 0; i < 200; ++i) {
        setup.nEncoderKind = ENCODER_KIND_REALMEDIA;
        ASSERT_EQ(facade.bSwitchEncoder(&setup), 1);
        // A prepared task gives the stop a library job to reach into.
        CVideoEncoder* realMedia = facade.CurrentEncoder();
        ASSERT_NE(realMedia, nullptr);
        EXPECT_EQ(realMedia->bPrepare(&job), 1);
        setup.nEncoderKind = ENCODER_KIND_FFMPEG;
        ASSERT_EQ(facade.bRestoreEncoder(), 1);
        ++swaps;
    }
    swapping = false;
    stopper.join();
    EXPECT_EQ(swaps, 200);
    EXPECT_GT(stops.load(), 0);
    facade.ClearStop();
    // Neither the stops nor the swaps left the facade unable to convert.
    setup.nEncoderKind = ENCODER_KIND_REALMEDIA;
    ASSERT_EQ(facade.bSwitchEncoder(&setup), 1);
    EXPECT_EQ(facade.bDoConvert(&job), 1);
    EXPECT_EQ(realmedia::inspect(media->file("swap.rm")).videoCodec, "rv20");
    ASSERT_EQ(facade.bRestoreEncoder(), 1);
}

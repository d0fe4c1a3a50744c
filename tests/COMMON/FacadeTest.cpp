/*
 * Tests the facade CTavixMediaCntl, which holds the current encoder and forwards conversions,
 * probes and stops to it. Covered are initialising with the ffmpeg kind, switching to a second
 * encoder and restoring the first, and refusing work while no encoder exists. Each test builds its
 * setup with makeSetup, which supplies a do-nothing progress callback, because the encoder's own
 * set-up refuses a setup without one. EventLogCapture collects the event-log entries written
 * during a test, so the exact type, id and text of a report can be compared. The last test clears
 * the stop state it leaves on the shared process runner.
 */
#include "COMMON/CFfmpegEncoder.h"
#include "COMMON/CPipedProcess.h"
#include "COMMON/CTavixMediaCntl.h"
#include "COMMON/EventLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Progress callback that does nothing; bInitEncoder only succeeds when the setup carries a
// non-null one.
void ignoreProgress(std::int32_t, void*) {}

// Every other field is zero-initialised, so setups in these tests differ only in the callback and
// the kind.
EncoderSetup makeSetup(std::int32_t kind) {
    EncoderSetup setup{};
    setup.pfnProgress = ignoreProgress;
    setup.nEncoderKind = kind;
    return setup;
}

// After a successful init, a null job is refused with 0 and exactly one error entry with id 1,
// whose text carries the module and place of the check.
TEST(FacadeTest, NullJobIsReportedWithItsLine) {
    testsupport::EventLogCapture log;
    CTavixMediaCntl facade;
    EncoderSetup setup = makeSetup(ENCODER_KIND_FFMPEG);
    ASSERT_EQ(facade.bInitEncoder(&setup), 1);
    EXPECT_EQ(facade.bDoConvert(nullptr), 0);
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, EVENTLOG_ERROR_TYPE);
    EXPECT_EQ(entries[0].id, 1u);
    EXPECT_EQ(entries[0].text, "Module:COMMON/CTavixMediaCntl,Line:115,pointer is NULL ");
}

// Before any successful bInitEncoder, each entry point answers 0 or does nothing, and unlike the
// null-job case none of them writes to the event log.
TEST(FacadeTest, NothingWorksBeforeAnEncoderExists) {
    testsupport::EventLogCapture log;
    CTavixMediaCntl facade;
    ConvertJob job{};
    EXPECT_EQ(facade.bDoConvert(&job), 0);
    EXPECT_EQ(facade.bGetMediaFileContent("/tmp/x.avi", &job), 0);
    EncoderSetup setup = makeSetup(ENCODER_KIND_FFMPEG);
    EXPECT_EQ(facade.bSwitchEncoder(&setup), 0);
    EXPECT_EQ(facade.bRestoreEncoder(), 0);
    facade.StopConvert();
    EXPECT_TRUE(log.entries().empty());
}

// Init fails on a null setup and on any kind other than the ffmpeg one, leaving no current
// encoder; it also fails when the encoder's own bSetup refuses the null callback.
TEST(FacadeTest, InitAcceptsOnlyTheFfmpegKind) {
    CTavixMediaCntl facade;
    EXPECT_EQ(facade.bInitEncoder(nullptr), 0);
    EncoderSetup realMedia = makeSetup(ENCODER_KIND_REALMEDIA);
    EXPECT_EQ(facade.bInitEncoder(&realMedia), 0);
    EXPECT_EQ(facade.CurrentEncoder(), nullptr);
    EncoderSetup noCallback = makeSetup(ENCODER_KIND_FFMPEG);
    noCallback.pfnProgress = nullptr;
    EXPECT_EQ(facade.bInitEncoder(&noCallback), 0); // the encoder's own set-up refuses
}

// With no prior switch there is nothing to go back to: restore answers 0 and also drops the
// encoder that init made, so a later conversion is refused.
TEST(FacadeTest, RestoreRightAfterInitLeavesNoEncoder) {
    CTavixMediaCntl facade;
    EncoderSetup setup = makeSetup(ENCODER_KIND_FFMPEG);
    ASSERT_EQ(facade.bInitEncoder(&setup), 1);
    EXPECT_EQ(facade.bRestoreEncoder(), 0);
    EXPECT_EQ(facade.CurrentEncoder(), nullptr);
    ConvertJob job{};
    EXPECT_EQ(facade.bDoConvert(&job), 0);
}

// Switch puts the current encoder aside and installs a new one; restore brings back that same
// object, compared here by pointer.
TEST(FacadeTest, SwitchAndRestorePutTheSameEncoderBack) {
    CTavixMediaCntl facade;
    EncoderSetup setup = makeSetup(ENCODER_KIND_FFMPEG);
    ASSERT_EQ(facade.bInitEncoder(&setup), 1);
    CVideoEncoder* first = facade.CurrentEncoder();
    ASSERT_NE(dynamic_cast<CFfmpegEncoder*>(first), nullptr);

    EncoderSetup unknown = makeSetup(7);
    EXPECT_EQ(facade.bSwitchEncoder(&unknown), 0);
    EXPECT_EQ(facade.CurrentEncoder(), first); // nothing changed

    EncoderSetup again = makeSetup(ENCODER_KIND_FFMPEG);
    ASSERT_EQ(facade.bSwitchEncoder(&again), 1);
    EXPECT_NE(facade.CurrentEncoder(), first);
    EXPECT_EQ(facade.bRestoreEncoder(), 1);
    EXPECT_EQ(facade.CurrentEncoder(), first);
    EXPECT_EQ(facade.CurrentKind(), ENCODER_KIND_FFMPEG);
}

// An all-zero job has no profile, so the failure comes from the encoder's preparation and the only
// entry names CFfmpegEncoder rather than the facade.
TEST(FacadeTest, JobWithoutProfileFailsPreparation) {
    testsupport::EventLogCapture log;
    CTavixMediaCntl facade;
    EncoderSetup setup = makeSetup(ENCODER_KIND_FFMPEG);
    ASSERT_EQ(facade.bInitEncoder(&setup), 1);
    ConvertJob job{};
    EXPECT_EQ(facade.bDoConvert(&job), 0);
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text,
              "Module:COMMON/CFfmpegEncoder,Line:460,Unable to get output video convert interface");
}

} // namespace

namespace {

TEST(FacadeTest, StopAfterAnEncoderIsGoneReachesNoOne) {
    // Encoders hand themselves to the one process runner; once deleted, a later stop
    // request must not call them.
    {
        CTavixMediaCntl facade;
        EncoderSetup setup = makeSetup(ENCODER_KIND_FFMPEG);
        ASSERT_EQ(facade.bInitEncoder(&setup), 1);
        // The runner gets this facade's encoder as its owner; at the closing brace the facade and
        // that encoder are destroyed.
        ThePipedProcess().Init("true", facade.CurrentEncoder(), 0);
    }
    CTavixMediaCntl other;
    EncoderSetup setup = makeSetup(ENCODER_KIND_FFMPEG);
    ASSERT_EQ(other.bInitEncoder(&setup), 1);
    EXPECT_EQ(ThePipedProcess().Stop(), 1); // no owner left: answered by the runner itself
    // ClearStop resets the stop state that these stop requests leave behind.
    other.StopConvert();
    // No batch follows these stops; later tests of this program start from none.
    other.ClearStop();
}

} // namespace

// The RealMedia encoder's composed texts and its set-up: the access path list, the paths
// of the library, the trace log and the audiences, the audience choice, and bSetup.
#include "COMMON/CRealMediaEncoder.h"
#include "COMMON/RuntimeFolder.h"
#include "RealMediaFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using realmedia::ProgramFolder;
using realmedia::ProgressRecorder;

namespace {

// The texts of a zero-separated list up to its empty text, and the list's length in bytes
// including the closing zero.
std::vector<std::string> listTexts(const char* list, std::size_t size, std::size_t& length) {
    std::vector<std::string> texts;
    std::size_t at = 0;
    while (at < size && list[at] != '\0') {
        texts.emplace_back(list + at);
        at += texts.back().size() + 1;
    }
    length = at + 1;
    return texts;
}

} // namespace

TEST(RealMediaEncoderTexts, AccessPathListForAFolder) {
    char list[CRealMediaEncoder::ACCESS_PATH_LIST_SIZE];
    std::memset(list, 'x', sizeof list);
    ASSERT_TRUE(CRealMediaEncoder::BuildAccessPaths("/P/", list, sizeof list));
    std::size_t length = 0;
    const auto texts = listTexts(list, sizeof list, length);
    EXPECT_EQ(texts, (std::vector<std::string>{"DT_Plugins=/P/plugin5", "DT_Codecs=/P/plugin2",
                                               "DT_EncSDK=/P/tavix", "DT_Common=/P/plugin3"}));
    // Four texts with their zeros, then one more zero; the rest of the buffer is cleared.
    EXPECT_EQ(length, std::strlen("DT_Plugins=/P/plugin5DT_Codecs=/P/plugin2DT_EncSDK=/P/tavix"
                                  "DT_Common=/P/plugin3") +
                          5);
    EXPECT_TRUE(std::all_of(list + length - 1, list + sizeof list, [](char c) { return c == 0; }));
}

TEST(RealMediaEncoderTexts, AccessPathListThatDoesNotFitIsRefused) {
    char list[CRealMediaEncoder::ACCESS_PATH_LIST_SIZE];
    // Four settings of about 520 characters each pass 2048 bytes.
    const std::string folder = "/" + std::string(500, 'f') + "/";
    EXPECT_FALSE(CRealMediaEncoder::BuildAccessPaths(folder.c_str(), list, sizeof list));
    EXPECT_EQ(list[0], '\0');
    EXPECT_EQ(list[1], '\0');
}

TEST(RealMediaEncoderTexts, ComposedPaths) {
    struct Case {
        const char* folder;
        const char* library;
        const char* trace;
        const char* audiences;
    } cases[] = {
        // The program folder keeps its trailing '/', so each join holds two.
        {"/P/", "/P//tavix/encsession.so", "/P//trace.log", "/P//plugin1"},
        {"/opt/reel smith/", "/opt/reel smith//tavix/encsession.so", "/opt/reel smith//trace.log",
         "/opt/reel smith//plugin1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        char path[CRealMediaEncoder::COMPOSED_PATH_SIZE];
        ASSERT_TRUE(CRealMediaEncoder::ComposeLibraryPath(c.folder, path, sizeof path));
        EXPECT_STREQ(path, c.library);
        ASSERT_TRUE(
            CRealMediaEncoder::ComposeFolderEntry(c.folder, "trace.log", path, sizeof path));
        EXPECT_STREQ(path, c.trace);
        ASSERT_TRUE(CRealMediaEncoder::ComposeFolderEntry(c.folder, "plugin1", path, sizeof path));
        EXPECT_STREQ(path, c.audiences);
    }
}

TEST(RealMediaEncoderTexts, PathsLongerThan255CharactersAreRefusedNotCut) {
    char path[CRealMediaEncoder::COMPOSED_PATH_SIZE];
    // "/tavix/encsession.so" is 20 characters: 235 + 20 = 255 fits, 236 + 20 does not.
    const std::string fits = "/" + std::string(233, 'a') + "/";
    const std::string tooLong = "/" + std::string(234, 'a') + "/";
    ASSERT_EQ(fits.size(), 235u);
    EXPECT_TRUE(CRealMediaEncoder::ComposeLibraryPath(fits.c_str(), path, sizeof path));
    EXPECT_EQ(std::strlen(path), 255u);
    EXPECT_FALSE(CRealMediaEncoder::ComposeLibraryPath(tooLong.c_str(), path, sizeof path));
    EXPECT_STREQ(path, "");
    EXPECT_FALSE(CRealMediaEncoder::ComposeFolderEntry(std::string(250, 'a').c_str(), "trace.log",
                                                       path, sizeof path));
    EXPECT_STREQ(path, "");
}

TEST(RealMediaEncoderTexts, AudienceChoiceIsExactAndFallsBackToTheFirst) {
    struct Case {
        const char* codec;
        std::int32_t index;
    } cases[] = {
        {"56k Dial-up", 22},
        {"56K Dial-up", 0}, // case counts
        {"100% Quality Download (VBR)", 0},
        {"128k Dual ISDN", 1},
        {"256k DSL or Cable", 8},
        {"PocketPC Local Playback", 37},
        {"56k Dial-up ", 0},
        {"", 0},
        {"rv20", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CRealMediaEncoder::FindAudienceIndex(c.codec), c.index) << c.codec;
    }
    EXPECT_EQ(CRealMediaEncoder::FindAudienceIndex(nullptr), 0);
}

TEST(RealMediaEncoderTexts, AudienceNamesAreInByteOrder) {
    for (std::size_t i = 1; i < AUDIENCE_COUNT; ++i) {
        EXPECT_LT(std::strcmp(g_aszAudienceNames[i - 1], g_aszAudienceNames[i]), 0)
            << g_aszAudienceNames[i - 1] << " / " << g_aszAudienceNames[i];
    }
}

TEST(RealMediaEncoderSetup, WithoutCallbackAnswers0AndLoadsNothing) {
    ProgramFolder folder;
    EncoderSetup setup = realmedia::makeSetup(folder.path(), nullptr);
    setup.pfnProgress = nullptr;
    CRealMediaEncoder encoder;
    EXPECT_EQ(encoder.bSetup(&setup), 0);
    EXPECT_EQ(encoder.bSetup(nullptr), 0);
    // The access path list is built only while the library loads.
    EXPECT_EQ(encoder.AccessPathList()[0], '\0');
}

TEST(RealMediaEncoderSetup, LoadsTheLibraryFromTheProgramFolder) {
    ProgramFolder folder;
    ProgressRecorder recorder;
    const EncoderSetup setup = realmedia::makeSetup(folder.path(), &recorder);
    CRealMediaEncoder encoder;
    ASSERT_EQ(encoder.bSetup(&setup), 1);
    EXPECT_STREQ(encoder.AccessPathList(), ("DT_Plugins=" + folder.path() + "plugin5").c_str());
}

TEST(RealMediaEncoderSetup, MissingOrBrokenLibraryAnswers0) {
    testsupport::TempFolder empty;
    ProgressRecorder recorder;
    CRealMediaEncoder missing;
    EncoderSetup setup = realmedia::makeSetup(empty.path() + "/", &recorder);
    EXPECT_EQ(missing.bSetup(&setup), 0);

    // A file by the library's name that is no library.
    std::filesystem::create_directory(empty.file("tavix"));
    { std::ofstream(empty.file("tavix/encsession.so")) << "not a library\n"; }
    CRealMediaEncoder broken;
    EXPECT_EQ(broken.bSetup(&setup), 0);

    // A library without the two exports: the test helper program's folder holds none, so
    // use a real shared library of the system that lacks them.
    CRealMediaEncoder noExports;
    const std::string libm = "/lib/x86_64-linux-gnu/libm.so.6";
    if (std::filesystem::exists(libm)) {
        std::filesystem::remove(empty.file("tavix/encsession.so"));
        std::filesystem::create_symlink(libm, empty.file("tavix/encsession.so"));
        EXPECT_EQ(noExports.bSetup(&setup), 0);
    }

    // A program folder too long for the composed paths.
    CRealMediaEncoder tooLong;
    setup = realmedia::makeSetup("/" + std::string(300, 'a') + "/", &recorder);
    EXPECT_EQ(tooLong.bSetup(&setup), 0);
}

TEST(RealMediaEncoderSetup, UnusedSlotsAnswer1OrDoNothing) {
    CRealMediaEncoder encoder;
    CVideoEncoder& base = encoder;
    EXPECT_EQ(base.Unused1(), 1);
    EXPECT_EQ(base.Unused2(), 1);
    EXPECT_EQ(base.Unused5(), 1);
    EXPECT_EQ(base.Unused9(), 1);
    EXPECT_EQ(encoder.bStop(), 1);
    ConvertJob job{};
    EXPECT_EQ(encoder.bGetMediaFileContent("/nonexistent.avi", &job), 1);
    EXPECT_EQ(job.nSrcWidth, 0); // describes nothing
    EXPECT_EQ(encoder.OnProcessEvent(2, 0, 0), 1);
    // Not set up: nothing to prepare or run.
    EXPECT_EQ(encoder.bPrepare(&job), 0);
    EXPECT_EQ(encoder.bPrepare(nullptr), 0);
    EXPECT_EQ(encoder.bRun("/tmp/x.rm"), 0);
}

TEST(RealMediaEncoderTexts, TraceLogGoesBesideTheProgramOrIntoTheStateFolder) {
    testsupport::TempFolder state;
    const char* previous = std::getenv("XDG_STATE_HOME");
    const std::string saved = previous != nullptr ? previous : "";
    ::setenv("XDG_STATE_HOME", state.path().c_str(), 1);

    ProgramFolder writable;
    EXPECT_EQ(CRealMediaEncoder::TraceLogFolder(writable.path().c_str()), writable.path());
    // A program folder this process cannot write to (here: one that is not there).
    const std::string fallback = CRealMediaEncoder::TraceLogFolder("/nonexistent-program/");
    EXPECT_EQ(fallback, state.path() + "/reelsmith/");
    EXPECT_TRUE(std::filesystem::is_directory(fallback));
    // The running program's own folder: where all its runtime files go.
    EXPECT_EQ(CRealMediaEncoder::TraceLogFolder(testsupport::appFolder().c_str()),
              GetRuntimeFolder());

    if (previous != nullptr) {
        ::setenv("XDG_STATE_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_STATE_HOME");
    }
}

// The files a folder given as a source contributes, with the subfolder each goes to when the
// folder's structure is kept; and when a file already holds a complete result.

#include "batch/SourceFolders.h"
#include "batch/CompleteResult.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using testsupport::TempFolder;

namespace {

TEST(SourceFolders, TreesInNameOrderWithTheirSubfolders) {
    TempFolder root;
    for (const char* folder : {"in/a", "in/b/deep", "in/out", "in/empty"}) {
        fs::create_directories(root.file(folder));
    }
    // The same name in two folders; a hidden file and a partial result; files that are no
    // video; a result already in the output folder inside the source folder.
    for (const char* file :
         {"in/a/clip.mp4", "in/b/clip.mp4", "in/b/deep/z.MKV", "in/top.avi", "in/.hidden.mp4",
          "in/a/.clip.reelsmith-1-0-2.avi", "in/a/notes.txt", "in/out/clip.avi", "loose.txt"}) {
        std::ofstream(root.file(file)) << "x";
    }
    fs::create_directory_symlink(root.file("in"), root.file("in/b/loop"));

    struct Case {
        std::vector<std::string> given;
        std::string skip;
        std::vector<SourceFile> expected;
    };
    const Case cases[] = {
        {{root.file("in")},
         root.file("in/out"),
         {{root.file("in/a/clip.mp4"), "a"},
          {root.file("in/b/clip.mp4"), "b"},
          {root.file("in/b/deep/z.MKV"), "b/deep"},
          {root.file("in/top.avi"), ""}}},
        // Without a folder to leave out, the results there are sources too.
        {{root.file("in/a"), root.file("in/out")},
         "",
         {{root.file("in/a/clip.mp4"), ""}, {root.file("in/out/clip.avi"), ""}}},
        // The skipped folder written another way is still the same folder.
        {{root.file("in/out")}, root.file("in/./out/"), {}},
        // Files named on their own stay, whatever they are; so do missing paths.
        {{root.file("loose.txt"), root.file("in/.hidden.mp4"), root.file("gone.mp4")},
         "",
         {{root.file("loose.txt"), ""},
          {root.file("in/.hidden.mp4"), ""},
          {root.file("gone.mp4"), ""}}},
        {{root.file("in/empty")}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.front() + " skip " + c.skip);
        EXPECT_EQ(ExpandSourcePaths(c.given, c.skip), c.expected);
    }
}

TEST(SourceFolders, VideoAndHiddenNames) {
    const std::tuple<const char*, bool, bool> cases[] = {
        {"clip.mp4", true, false},          {"CLIP.MKV", true, false},
        {"a/b.c/x.webm", true, false},      {"photo.jpg", false, false},
        {"clip.mp4.part", false, false},    {"dir.mp4/file", false, false},
        {".clip.mp4", true, true},          {"/in/.clip.reelsmith-12-0-3.avi", true, true},
        {"/in/.dir/clip.mp4", true, false}, // only the file's own name counts
    };
    for (const auto& [name, video, hidden] : cases) {
        EXPECT_EQ(IsVideoFileName(name), video) << name;
        EXPECT_EQ(IsHiddenName(name), hidden) << name;
    }
}

TEST(CompleteResult, OnlyAVisibleFileOfAboutTheSourcesLength) {
    TempFolder folder;
    ASSERT_TRUE(testsupport::generateClip(folder.file("whole.avi"), 3.0, true, true,
                                          {"-s", "160x120", "-c:v", "mpeg4"}));
    ASSERT_TRUE(testsupport::generateClip(folder.file("short.avi"), 1.0, true, true,
                                          {"-s", "160x120", "-c:v", "mpeg4"}));
    fs::copy_file(folder.file("whole.avi"), folder.file(".whole.avi"));
    std::ofstream(folder.file("empty.avi")).close();
    std::ofstream(folder.file("text.avi")) << "not a video";
    fs::create_directory(folder.file("folder.avi"));

    const std::tuple<const char*, double, bool> cases[] = {
        {"whole.avi", 3.0, true},
        {"whole.avi", 3.0 + kCompleteLengthTolerance * 0.9, true},
        {"whole.avi", 3.0 - kCompleteLengthTolerance * 0.9, true},
        {"short.avi", 3.0, false},  // a conversion stopped short
        {"whole.avi", 6.0, false},  // another, longer source of the same name
        {"whole.avi", 0.0, false},  // the source's length is not known
        {".whole.avi", 3.0, false}, // hidden, or still being written
        {"empty.avi", 3.0, false},
        {"text.avi", 3.0, false},
        {"folder.avi", 3.0, false},
        {"missing.avi", 3.0, false},
    };
    for (const auto& [name, sourceSeconds, complete] : cases) {
        EXPECT_EQ(IsCompleteResult(folder.file(name), sourceSeconds), complete)
            << name << " for a source of " << sourceSeconds << " s";
    }
}

} // namespace

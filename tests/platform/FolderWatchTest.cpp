// Files that become complete in a watched tree: written and closed, moved in, in folders made
// later; a file still open for writing is not complete yet. Real inotify on real folders.

#include "platform/FolderWatch.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using platform::FolderWatch;
using testsupport::TempFolder;

namespace {

// Collects arrivals until `path` is among them, for at most a few seconds.
std::vector<FolderWatch::Arrival> waitFor(FolderWatch& watch, const std::string& path) {
    std::vector<FolderWatch::Arrival> all;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        for (FolderWatch::Arrival& arrival : watch.Wait(100)) {
            all.push_back(std::move(arrival));
        }
        if (std::any_of(all.begin(), all.end(),
                        [&](const FolderWatch::Arrival& a) { return a.path == path; })) {
            return all;
        }
    }
    ADD_FAILURE() << path << " never arrived";
    return all;
}

std::vector<std::string> pathsOf(const std::vector<FolderWatch::Arrival>& arrivals) {
    std::vector<std::string> paths;
    for (const FolderWatch::Arrival& arrival : arrivals) {
        paths.push_back(arrival.path);
    }
    return paths;
}

TEST(FolderWatch, FilesCountOnceClosedOrMovedIn) {
    TempFolder root;
    const std::string in = root.file("in");
    fs::create_directories(in + "/sub");
    fs::create_directories(root.file("elsewhere"));
    fs::create_directories(in + "/out");
    FolderWatch watch;
    watch.SetSkipFolder(in + "/out");
    std::string error;
    ASSERT_TRUE(watch.Add(in, error)) << error;

    // Still being written: seen when it is made, complete only once closed.
    std::ofstream growing(in + "/sub/growing.mp4", std::ios::binary);
    growing << "first half" << std::flush;
    std::ofstream(in + "/out/result.avi") << "x"; // the output folder feeds nothing back
    std::ofstream(in + "/sub/written.mp4") << "x";
    std::vector<FolderWatch::Arrival> got = waitFor(watch, in + "/sub/written.mp4");
    EXPECT_EQ(pathsOf(got), std::vector<std::string>{in + "/sub/written.mp4"});
    EXPECT_EQ(got.front().root, in);

    growing << "second half";
    growing.close();
    EXPECT_EQ(pathsOf(waitFor(watch, in + "/sub/growing.mp4")),
              std::vector<std::string>{in + "/sub/growing.mp4"});

    // Moved in from elsewhere (written completely there first).
    std::ofstream(root.file("elsewhere/moved.mkv")) << "x";
    fs::rename(root.file("elsewhere/moved.mkv"), in + "/moved.mkv");
    EXPECT_EQ(pathsOf(waitFor(watch, in + "/moved.mkv")),
              std::vector<std::string>{in + "/moved.mkv"});
}

TEST(FolderWatch, FoldersThatAppearAreWatchedWithWhatTheyHold) {
    TempFolder root;
    const std::string in = root.file("in");
    fs::create_directories(in);
    FolderWatch watch;
    std::string error;
    ASSERT_TRUE(watch.Add(in, error)) << error;

    // A whole folder moved in: its files are complete already.
    fs::create_directories(root.file("ready/inner"));
    std::ofstream(root.file("ready/a.mp4")) << "x";
    std::ofstream(root.file("ready/inner/b.mp4")) << "x";
    fs::rename(root.file("ready"), in + "/ready");
    const std::vector<std::string> moved = pathsOf(waitFor(watch, in + "/ready/inner/b.mp4"));
    EXPECT_EQ(moved, (std::vector<std::string>{in + "/ready/a.mp4", in + "/ready/inner/b.mp4"}));

    // A folder made with a file still being written in it: that one comes once closed.
    fs::create_directories(in + "/busy");
    std::ofstream busy(in + "/busy/slow.mp4", std::ios::binary);
    busy << "part" << std::flush;
    std::ofstream(in + "/busy/done.mp4") << "x";
    EXPECT_EQ(pathsOf(waitFor(watch, in + "/busy/done.mp4")),
              std::vector<std::string>{in + "/busy/done.mp4"});
    busy.close();
    EXPECT_EQ(pathsOf(waitFor(watch, in + "/busy/slow.mp4")),
              std::vector<std::string>{in + "/busy/slow.mp4"});

    // A folder made here and a file written into it at once: the file is found whether it
    // came before the new folder was watched (it is listed then) or after (it is closed
    // then); it may be told twice when it came just between.
    fs::create_directories(in + "/new/deeper");
    std::ofstream(in + "/new/deeper/c.mp4") << "x";
    const std::vector<std::string> made = pathsOf(waitFor(watch, in + "/new/deeper/c.mp4"));
    EXPECT_FALSE(made.empty());
    for (const std::string& path : made) {
        EXPECT_EQ(path, in + "/new/deeper/c.mp4");
    }
}

TEST(FolderWatch, AFolderThatCannotBeWatchedSaysWhy) {
    TempFolder root;
    FolderWatch watch;
    std::string error;
    EXPECT_FALSE(watch.Add(root.file("missing"), error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

} // namespace

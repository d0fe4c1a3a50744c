// Target names, the free-name search on real files, the folder maker, the clock text and the
// chooser search.

#include "batch/ChooserSearch.h"
#include "batch/CreateFolderPath.h"
#include "batch/FormatClock.h"
#include "batch/TargetNaming.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct TargetCase {
    const char* source;
    const char* folder;
    const char* extension;
    const char* path;
    const char* stem;
};

TEST(TargetNaming, PathAndStemFromSourceFolderAndExtension) {
    const TargetCase cases[] = {
        {"/media/clip.flv", "/out", "rmvb", "/out/clip.rmvb", "/out/clip"},
        {"/media/clip.flv", "/out/", "rmvb", "/out/clip.rmvb", "/out/clip"},
        {"/media/clip.flv", "/", "mp4", "/clip.mp4", "/clip"},
        {"/media/my.holiday.clip.avi", "/out", "mp4", "/out/my.holiday.clip.mp4",
         "/out/my.holiday.clip"},
        {"/media/clip", "/out", "mp4", "", ""},
        {"/media.d/clip", "/out", "mp4", "", ""},
        {"clip.mov", "/out", "mp4", "/out/clip.mp4", "/out/clip"},
        {"/media/.hidden", "/out", "mp4", "/out/.mp4", "/out/"},
        {"/media/clip.mov", "", "mp4", "/clip.mp4", "/clip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " in " + c.folder);
        EXPECT_EQ(MakeTargetPath(c.source, c.folder, c.extension), c.path);
        EXPECT_EQ(MakeTargetStem(c.source, c.folder), c.stem);
    }
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

TEST(TargetNaming, FreeNameSearchSkipsTakenNamesAndReusesEmptyFiles) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> existing; // name, content
        const char* expected;
    };
    const Case cases[] = {
        {"nothing there", {}, "clip.mp4"},
        {"clip.mp4 taken", {{"clip.mp4", "data"}}, "clip-0.mp4"},
        {"clip.mp4 and clip-0.mp4 taken",
         {{"clip.mp4", "data"}, {"clip-0.mp4", "data"}},
         "clip-1.mp4"},
        {"empty clip.mp4 is reused", {{"clip.mp4", ""}}, "clip.mp4"},
        {"empty clip-0.mp4 is reused", {{"clip.mp4", "data"}, {"clip-0.mp4", ""}}, "clip-0.mp4"},
        {"another extension does not count", {{"clip.avi", "data"}}, "clip.mp4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder folder;
        for (const auto& [name, content] : c.existing) {
            writeFile(folder.file(name), content);
        }
        EXPECT_EQ(FindFreeTargetPath("/media/clip.flv", folder.path(), "mp4"),
                  folder.file(c.expected));
    }
}

TEST(TargetNaming, AFolderOfTheTargetsNameCountsAsTaken) {
    testsupport::TempFolder folder;
    fs::create_directory(folder.file("clip.mp4"));
    EXPECT_EQ(FindFreeTargetPath("/media/clip.flv", folder.path(), "mp4"),
              folder.file("clip-0.mp4"));
}

TEST(TargetNaming, NameWithoutDotGivesNoTarget) {
    testsupport::TempFolder folder;
    EXPECT_EQ(FindFreeTargetPath("/media/clip", folder.path(), "mp4"), "");
}

class CreateFolderPathTest : public ::testing::Test {
protected:
    void SetUp() override { m_previous = fs::current_path(); }
    void TearDown() override { fs::current_path(m_previous); }
    testsupport::TempFolder root;

private:
    fs::path m_previous;
};

TEST_F(CreateFolderPathTest, CreatesEveryMissingParentAndEntersTheLast) {
    const std::string path = root.path() + "/a/b/c";
    EXPECT_EQ(CreateFolderPath(path), 0);
    EXPECT_TRUE(fs::is_directory(root.path() + "/a"));
    EXPECT_TRUE(fs::is_directory(root.path() + "/a/b"));
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_TRUE(fs::equivalent(fs::current_path(), path));
}

TEST_F(CreateFolderPathTest, TrailingSlashIsDropped) {
    const std::string path = root.path() + "/out/";
    EXPECT_EQ(CreateFolderPath(path), 0);
    EXPECT_TRUE(fs::is_directory(root.path() + "/out"));
    EXPECT_TRUE(fs::equivalent(fs::current_path(), root.path() + "/out"));
}

TEST_F(CreateFolderPathTest, ExistingFolderIsEnteredAndAnswersMinusOne) {
    EXPECT_EQ(CreateFolderPath(root.path()), -1);
    EXPECT_TRUE(fs::equivalent(fs::current_path(), root.path()));
}

TEST_F(CreateFolderPathTest, NothingIsMadeWhereItCannotBe) {
    // A relative name without a '/' is never created; a parent that is a file stops it.
    fs::current_path(root.path());
    EXPECT_EQ(CreateFolderPath("loose"), -1);
    EXPECT_FALSE(fs::exists(root.path() + "/loose"));
    std::ofstream(root.file("file")) << "x";
    EXPECT_EQ(CreateFolderPath(root.path() + "/file/a/b"), -1);
    EXPECT_FALSE(fs::exists(root.path() + "/file/a"));
}

TEST(FormatClock, WholeSecondsAsHoursMinutesSeconds) {
    const std::pair<double, const char*> cases[] = {
        {0.0, "00:00:00"},    {12.7, "00:00:12"},      {3725.9, "01:02:05"}, {59.999, "00:00:59"},
        {3600.0, "01:00:00"}, {360000.0, "100:00:00"}, {-4.0, "00:00:00"},   {1e12, "596523:14:07"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(FormatDurationCell(seconds), text) << seconds;
    }
    EXPECT_EQ(FormatClock(3725), "01:02:05");
}

TEST(ChooserSearch, FromTheSecondEntryThenTheFirst) {
    const std::vector<std::string> entries = {"MP4 - H.264", "mp4 - small", "AVI - MPEG-4",
                                              "MP4 - H.264 720p"};
    const std::pair<const char*, int> cases[] = {
        {"MP4 - H.264", 3}, // the first entry is looked at last
        {"mp4", 1},         {"avi - mpeg-4", 2}, {"MP4 - H.264 720p", 3}, {"WebM", -1}, {"", 1},
    };
    for (const auto& [prefix, index] : cases) {
        EXPECT_EQ(FindChooserEntry(entries, prefix), index) << prefix;
    }
    EXPECT_EQ(FindChooserEntry({"Only"}, "only"), 0);
    EXPECT_EQ(FindChooserEntry({}, "x"), -1);
}

} // namespace

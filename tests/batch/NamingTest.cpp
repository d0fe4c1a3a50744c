// Target names, the free-name search on real files, the folder maker, the clock text and the
// chooser search.

#include "batch/ChooserSearch.h"
#include "batch/CreateFolderPath.h"
#include "batch/FormatClock.h"
#include "batch/TargetNaming.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// One row of the naming table: the source, the output folder and extension, then the expected full
// target path and the same path without its extension.
struct TargetCase {
    const char* source;
    const char* folder;
    const char* extension;
    const char* path;
    const char* stem;
};

TEST(TargetNaming, PathAndStemFromSourceFolderAndExtension) {
    // A trailing '/' on the folder is dropped and an empty folder acts as "/". Only a dot in the
    // last component starts an extension, so "my.holiday.clip" keeps its inner dots and
    // "/media.d/clip" has none. A leading-dot name such as ".hidden" is kept whole. A source
    // ending in '/' has no name, so both results are empty.
    const TargetCase cases[] = {
        {"/media/clip.flv", "/out", "rmvb", "/out/clip.rmvb", "/out/clip"},
        {"/media/clip.flv", "/out/", "rmvb", "/out/clip.rmvb", "/out/clip"},
        {"/media/clip.flv", "/", "mp4", "/clip.mp4", "/clip"},
        {"/media/my.holiday.clip.avi", "/out", "mp4", "/out/my.holiday.clip.mp4",
         "/out/my.holiday.clip"},
        {"/media/clip", "/out", "mp4", "/out/clip.mp4", "/out/clip"},
        {"/media.d/clip", "/out", "mp4", "/out/clip.mp4", "/out/clip"},
        {"/media/", "/out", "mp4", "", ""},
        {"clip.mov", "/out", "mp4", "/out/clip.mp4", "/out/clip"},
        {"/media/.hidden", "/out", "mp4", "/out/.hidden.mp4", "/out/.hidden"},
        {"/media/clip.mov", "", "mp4", "/clip.mp4", "/clip"},
    };
    for (const auto& c : cases) {
        // The same checks run for every row, so the trace shows which source and folder failed.
        SCOPED_TRACE(std::string(c.source) + " in " + c.folder);
        EXPECT_EQ(MakeTargetPath(c.source, c.folder, c.extension), c.path);
        EXPECT_EQ(MakeTargetStem(c.source, c.folder), c.stem);
    }
}

// An empty content leaves a zero-byte file, which the free-name search below treats as free to
// reuse.
void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

TEST(TargetNaming, FreeNameSearchSkipsTakenNamesAndReusesEmptyFiles) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> existing; // name, content
        const char* expected;
    };
    // Names are tried as the stem, then stem-0, stem-1 and so on. With clip.mp4 and clip-0.mp4
    // both holding data, the answer is clip-1.mp4. A file with another extension does not block
    // the name.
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
        // The TempFolder is made inside the loop, so each case starts from its own folder.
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
    // A directory holding the wanted name is not an empty file, so it is never reused and the
    // search moves on to clip-0.mp4.
    fs::create_directory(folder.file("clip.mp4"));
    EXPECT_EQ(FindFreeTargetPath("/media/clip.flv", folder.path(), "mp4"),
              folder.file("clip-0.mp4"));
}

TEST(TargetNaming, NameWithoutExtensionGetsTheProfilesOne) {
    testsupport::TempFolder folder;
    writeFile(folder.file("clip.mp4"), "data");
    // A source without an extension still gets the given one. The clash with clip.mp4 then moves
    // it to clip-0.mp4.
    EXPECT_EQ(FindFreeTargetPath("/media/clip", folder.path(), "mp4"), folder.file("clip-0.mp4"));
}

using testsupport::namesIn;
using testsupport::readFile;

// A finished file takes its name: the wanted one when free, else the first name free at that
// moment; nothing is replaced but an empty file, unless replacing was asked for.
TEST(PublishTarget, NamesTheResultWithoutReplacingAnything) {
    // wanted is the name picked before converting; replace allows a non-empty file under that name
    // to be overwritten.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> existing; // name, content
        const char* wanted;
        bool replace;
        const char* expected;
    };
    // When the wanted name is taken, the search starts again from the base name. In "base name
    // freed meanwhile", clip-1 is taken but clip.mp4 is free, so that wins over clip-2. In
    // "several taken", clip, clip-0 and clip-1 are all taken, so the result lands on clip-2.
    const Case cases[] = {
        {"wanted name free", {}, "clip.mp4", false, "clip.mp4"},
        {"wanted name taken meanwhile", {{"clip.mp4", "other"}}, "clip.mp4", false, "clip-0.mp4"},
        {"the base name freed meanwhile",
         {{"clip-0.mp4", "other"}, {"clip-1.mp4", "other"}},
         "clip-1.mp4",
         false,
         "clip.mp4"},
        {"several taken",
         {{"clip.mp4", "other"}, {"clip-0.mp4", "other"}, {"clip-1.mp4", "other"}},
         "clip-0.mp4",
         false,
         "clip-2.mp4"},
        {"an empty file is reused", {{"clip.mp4", ""}}, "clip.mp4", false, "clip.mp4"},
        {"replacing as asked", {{"clip.mp4", "old"}}, "clip.mp4", true, "clip.mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder folder;
        // The folder should end with the expected name plus every other file that existed before,
        // and nothing else.
        std::vector<std::string> expectedNames = {c.expected};
        for (const auto& [name, content] : c.existing) {
            writeFile(folder.file(name), content);
            if (std::string(name) != c.expected) {
                expectedNames.push_back(name);
            }
        }
        std::sort(expectedNames.begin(), expectedNames.end());
        // The hidden pending file a converter leaves. It is absent from expectedNames, so the
        // final check also proves it was moved away.
        const std::string finished = folder.file(".clip.pending.mp4");
        writeFile(finished, "result");
        std::string error;
        EXPECT_EQ(PublishTarget(finished, folder.file(c.wanted), "/media/clip.flv", folder.path(),
                                "mp4", c.replace, error),
                  folder.file(c.expected));
        // On success the error text stays empty.
        EXPECT_EQ(error, "");
        EXPECT_EQ(readFile(folder.file(c.expected)), "result");
        for (const auto& [name, content] : c.existing) {
            if (std::string(name) != c.expected) {
                EXPECT_EQ(readFile(folder.file(name)), content) << name;
            }
        }
        EXPECT_EQ(namesIn(folder.path()), expectedNames);
    }
}

TEST(PublishTarget, AResultThatCannotBeNamedStaysWhereItIs) {
    testsupport::TempFolder folder;
    std::string error;
    // A finished file that does not exist cannot be renamed. The answer is an empty path, and the
    // error names the wanted file.
    EXPECT_EQ(PublishTarget(folder.file(".missing.mp4"), folder.file("clip.mp4"), "/m/clip.flv",
                            folder.path(), "mp4", false, error),
              "");
    EXPECT_NE(error.find("clip.mp4"), std::string::npos) << error;
    const std::string finished = folder.file(".clip.pending.mp4");
    writeFile(finished, "result");
    error.clear();
    // The folder "gone" does not exist, so even with replace set the rename fails and the result
    // keeps its content at its pending path.
    EXPECT_EQ(PublishTarget(finished, folder.file("gone/clip.mp4"), "/m/clip.flv",
                            folder.file("gone"), "mp4", true, error),
              "");
    EXPECT_NE(error, "");
    EXPECT_EQ(readFile(finished), "result");
}

// Many publishers at once, all wanting one name: every file gets a name of its own.
TEST(PublishTarget, PublishersAtOnceNeverShareAName) {
    testsupport::TempFolder folder;
    // Each thread publishes a file whose content is its own index, so each name can be traced back
    // to its publisher.
    constexpr int kPublishers = 8;
    std::vector<std::string> names(kPublishers);
    std::vector<std::thread> threads;
    for (int i = 0; i < kPublishers; ++i) {
        const std::string finished = folder.file(".clip." + std::to_string(i) + ".mp4");
        writeFile(finished, std::to_string(i));
        // i and finished are copied into the lambda because the loop moves on before the thread
        // runs. Each thread writes only names[i], so no lock is needed.
        threads.emplace_back([&, i, finished] {
            std::string error;
            names[i] = PublishTarget(finished, folder.file("clip.mp4"), "/m/clip.flv",
                                     folder.path(), "mp4", false, error);
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    for (int i = 0; i < kPublishers; ++i) {
        ASSERT_FALSE(names[i].empty()) << i;
        EXPECT_EQ(readFile(names[i]), std::to_string(i));
    }
    // Hidden files are counted too, so eight names means no result overwrote another and no
    // pending file stayed behind.
    EXPECT_EQ(namesIn(folder.path()).size(), static_cast<std::size_t>(kPublishers));
}

TEST(PendingTarget, AHiddenUniqueNameBesideTheTargetAndItsFilesGoTogether) {
    testsupport::TempFolder folder;
    // Two calls for one target must give two distinct hidden paths beside it. The token returned
    // with each path appears in its file name.
    const PendingTarget first = MakePendingTarget(folder.file("clip.mp4"));
    const PendingTarget second = MakePendingTarget(folder.file("clip.mp4"));
    EXPECT_NE(first.path, second.path);
    EXPECT_EQ(fs::path(first.path).parent_path(), fs::path(folder.path()));
    const std::string name = fs::path(first.path).filename().string();
    EXPECT_EQ(name.front(), '.');
    EXPECT_EQ(fs::path(first.path).extension(), ".mp4");
    EXPECT_NE(name.find(first.token), std::string::npos);
    // A long name leaves room for a converter's own marks within 255 bytes.
    const PendingTarget longName = MakePendingTarget(folder.file(std::string(250, 'n') + ".mp4"));
    // The target name is 254 bytes. Keeping the pending name under 180 leaves room for suffixes a
    // converter adds.
    EXPECT_LT(fs::path(longName.path).filename().string().size(), 180u);

    // The pending file, and the partial files converters name after it, go; others stay.
    writeFile(first.path, "x");
    // A partial file named after first's pending name, with a leading dot and a .part ending. It
    // must be removed along with first.
    writeFile(folder.file("." + name + ".4242-0.part"), "x");
    writeFile(second.path, "x");
    writeFile(folder.file("clip.mp4"), "x");
    // Only first's files go. second's pending file and the published clip.mp4 must remain.
    RemovePendingFiles(first);
    EXPECT_EQ(namesIn(folder.path()),
              (std::vector<std::string>{fs::path(second.path).filename().string(), "clip.mp4"}));
}

// CreateFolderPath changes the process's current directory. The fixture saves it in SetUp and
// restores it in TearDown, so later tests do not run inside a temporary folder.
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
    // 0 means folders were made. Afterwards the current directory is the deepest one.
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
    // An existing folder answers -1, yet it is still entered.
    EXPECT_EQ(CreateFolderPath(root.path()), -1);
    EXPECT_TRUE(fs::equivalent(fs::current_path(), root.path()));
}

TEST_F(CreateFolderPathTest, NothingIsMadeWhereItCannotBe) {
    // A relative name without a '/' is never created; a parent that is a file stops it.
    fs::current_path(root.path());
    EXPECT_EQ(CreateFolderPath("loose"), -1);
    EXPECT_FALSE(fs::exists(root.path() + "/loose"));
    std::ofstream(root.file("file")) << "x";
    // root/file is a regular file, so nothing can be made below it.
    EXPECT_EQ(CreateFolderPath(root.path() + "/file/a/b"), -1);
    EXPECT_FALSE(fs::exists(root.path() + "/file/a"));
}

TEST(FormatClock, LengthsRoundedToTheNearestSecond) {
    // Lengths round to the nearest second: 12.7 becomes 13, 4.5 becomes 5, 1.49 becomes 1, and
    // 59.999 carries to 00:01:00. A positive length under a second, such as 0.04, still shows as
    // 00:00:01. Negatives show as zero, and hours are not capped at two digits.
    const std::pair<double, const char*> cases[] = {
        {0.0, "00:00:00"},    {12.7, "00:00:13"},      {3725.9, "01:02:06"}, {59.999, "00:01:00"},
        {3600.0, "01:00:00"}, {360000.0, "100:00:00"}, {-4.0, "00:00:00"},   {1e12, "596523:14:07"},
        {5.0, "00:00:05"},    {5.0004, "00:00:05"},    {20.02, "00:00:20"},  {12.3, "00:00:12"},
        {4.5, "00:00:05"},    {3599.4, "00:59:59"},    {0.04, "00:00:01"},   {0.6, "00:00:01"},
        {1.49, "00:00:01"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(FormatDurationCell(seconds), text) << seconds;
    }
    // FormatClock takes whole seconds and does no rounding: 3725 is 1 h 2 min 5 s, while the cell
    // for 3725.9 showed 06.
    EXPECT_EQ(FormatClock(3725), "01:02:05");
}

TEST(ChooserSearch, FromTheSecondEntryThenTheFirst) {
    const std::vector<std::string> entries = {"MP4 - H.264", "mp4 - small", "AVI - MPEG-4",
                                              "MP4 - H.264 720p"};
    // Matching is a case-insensitive prefix test. The search goes from index 1 to the end, then
    // index 0. So "mp4" finds index 1, and an empty prefix matches the first entry looked at,
    // index 1. No match gives -1.
    const std::pair<const char*, int> cases[] = {
        {"MP4 - H.264", 3}, // the first entry is looked at last
        {"mp4", 1},         {"avi - mpeg-4", 2}, {"MP4 - H.264 720p", 3}, {"WebM", -1}, {"", 1},
    };
    for (const auto& [prefix, index] : cases) {
        EXPECT_EQ(FindChooserEntry(entries, prefix), index) << prefix;
    }
    // With a single entry, the wrap back to index 0 still finds it.
    EXPECT_EQ(FindChooserEntry({"Only"}, "only"), 0);
    EXPECT_EQ(FindChooserEntry({}, "x"), -1);
}

} // namespace

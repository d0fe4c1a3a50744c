// Renaming a finished file without replacing another, on real files.

#include "platform/FilePublishing.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using platform::RenameResult;

namespace {

// Reads in binary mode, so the content compares byte for byte.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each case starts in a fresh folder, so the three runs do not affect one another.
TEST(FilePublishing, RenamingWithoutReplacing) {
    struct Case {
        const char* name;
        const char* existing; // content at the new name, or null for none
        RenameResult expected;
    };
    const Case cases[] = {
        {"free name", nullptr, RenameResult::Done},
        {"taken name", "other", RenameResult::Taken},
        {"taken by an empty file", "", RenameResult::Taken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder folder;
        // The stream is a temporary, so the file is closed and written before the rename runs.
        std::ofstream(folder.file("from")) << "mine";
        if (c.existing != nullptr) {
            std::ofstream(folder.file("to")) << c.existing;
        }
        EXPECT_EQ(platform::renameWithoutReplacing(folder.file("from"), folder.file("to")),
                  c.expected);
        const bool moved = c.expected == RenameResult::Done;
        EXPECT_EQ(fs::exists(folder.file("from")), !moved);
        // When the name was taken, both files must be left as they were; the one Done case has no
        // existing file, so there `to` must hold "mine".
        EXPECT_EQ(readFile(folder.file("to")), moved ? "mine" : c.existing);
    }
    testsupport::TempFolder folder;
    // A missing source gives Failed, which is told apart from Taken.
    EXPECT_EQ(platform::renameWithoutReplacing(folder.file("missing"), folder.file("to")),
              RenameResult::Failed);
}

// Exchange swaps the two contents; a replacing rename then moves a over b and removes a, after
// which both calls fail because a is gone.
TEST(FilePublishing, ReplacingAndExchanging) {
    testsupport::TempFolder folder;
    std::ofstream(folder.file("a")) << "A";
    std::ofstream(folder.file("b")) << "B";
    EXPECT_EQ(platform::exchangeNames(folder.file("a"), folder.file("b")), RenameResult::Done);
    EXPECT_EQ(readFile(folder.file("a")), "B");
    EXPECT_EQ(readFile(folder.file("b")), "A");
    EXPECT_EQ(platform::renameReplacing(folder.file("a"), folder.file("b")), RenameResult::Done);
    EXPECT_EQ(readFile(folder.file("b")), "B");
    EXPECT_FALSE(fs::exists(folder.file("a")));
    EXPECT_EQ(platform::exchangeNames(folder.file("a"), folder.file("b")), RenameResult::Failed);
    EXPECT_EQ(platform::renameReplacing(folder.file("a"), folder.file("b")), RenameResult::Failed);
}

} // namespace

/*
 * Tests the hidden partial file a conversion writes before it takes the target's name.
 * temporaryNameFor builds that name from the target and a number. TemporaryTarget creates the
 * file, reports whether anything was written to it, and commits it over the target only when
 * overwriting is allowed. A TemporaryTarget that goes out of scope without a commit leaves no file
 * behind.
 */
#include "TemporaryTarget.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(TemporaryTarget, NameKeepsFolderAndExtension) {
    struct Case {
        std::string target;
        std::string expected;
    };
    // The name is a dot, the stem, .partial- and the number, then the last extension. A dot in a
    // folder name or a leading dot is not taken as an extension, and the over-long extension stays
    // in the stem. The 240-letter stem is cut to 200 letters.
    const Case cases[] = {
        {"/out/clip.avi", "/out/.clip.partial-42.avi"},
        {"/out/my clip.final.mp4", "/out/.my clip.final.partial-42.mp4"},
        {"clip.flv", ".clip.partial-42.flv"},
        {"/out.d/clip", "/out.d/.clip.partial-42"},
        {"/out/.hidden", "/out/..hidden.partial-42"},
        {"/out/x.averyveryverylongextension", "/out/.x.averyveryverylongextension.partial-42"},
        {"/o/" + std::string(240, 'a') + ".mkv",
         "/o/." + std::string(200, 'a') + ".partial-42.mkv"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(temporaryNameFor(c.target, 42), c.expected) << c.target;
    }
}

TEST(TemporaryTarget, TakesTheTargetNameOnlyWhenAllowed) {
    testsupport::TempFolder folder;
    const std::string target = folder.file("out.avi");
    std::ofstream(target) << "old";
    std::string error;
    {
        TemporaryTarget partial;
        ASSERT_TRUE(partial.create(target, error)) << error;
        std::ofstream(partial.path()) << "new";
        EXPECT_TRUE(partial.hasContent());
        // With overwriting refused, the existing out.avi stops the commit and the error says it
        // exists. The same object can then commit again with overwriting allowed.
        EXPECT_FALSE(partial.commit(false, error));
        EXPECT_NE(error.find("exists"), std::string::npos) << error;
        EXPECT_TRUE(partial.commit(true, error)) << error;
    }
    std::ifstream in(target);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "new");
    {
        TemporaryTarget dropped;
        ASSERT_TRUE(dropped.create(folder.file("other.avi"), error));
        EXPECT_FALSE(dropped.hasContent());
    }
    // Only out.avi remains: the committed file took its name, and the uncommitted one for
    // other.avi was removed when it left its scope.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

} // namespace

// Listing profile files and loading one into a CProfile, on real files in a temporary folder.

#include "profiles/CProfilePanel.h"
#include "profiles/ProfileClashNote.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void writeFile(const std::string& path, const std::string& text) {
    // The binary mode keeps newlines unchanged, and the temporary stream closes at the end of the
    // statement, so the file is complete before the panel reads it.
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> chainKeys(const CProfile& profile) {
    std::vector<std::string> keys;
    // Following pNext from pFirst gives the keys in chain order, which may differ from the order
    // of the entries vector.
    for (const COptionEntry* entry = profile.pFirst; entry != nullptr; entry = entry->pNext) {
        keys.push_back(entry->szKey);
    }
    return keys;
}

// Each test gets its own TempFolder. profile() writes a file and returns its full path, and
// folder() adds the trailing slash used when listing.
class ProfileFolder : public ::testing::Test {
protected:
    std::string profile(const std::string& file, const std::string& text) {
        const std::string path = m_folder.file(file);
        writeFile(path, text);
        return path;
    }
    std::string folder() const { return m_folder.path() + "/"; }

    testsupport::TempFolder m_folder;
};

// Only regular files ending in .pf, in any letter case, with a [Main] section and a non-empty Name
// are listed. They are sorted by file name, not by the order written or by profile name. The first
// one listed becomes current and is viewed read-only.
TEST_F(ProfileFolder, ListsNamedProfilesSortedByFileName) {
    profile("b.pf", "[Main]\nName=Second\n");
    profile("a.pf", "[Main]\nName=First\n");
    profile("c.pf", "[Main]\nName=\n");               // empty Name: not listed
    profile("d.pf", "[Parameter]\nb=,,800\n");        // no Main: not listed
    profile("e.txt", "[Main]\nName=Not a profile\n"); // wrong extension
    profile("f.PF", "[Main]\nName=Upper case extension\n");
    std::filesystem::create_directory(m_folder.file("g.pf")); // a folder is not a profile
    CProfilePanel panel;
    panel.ListProfiles(folder());
    EXPECT_EQ(panel.ProfileNames(),
              (std::vector<std::string>{"First", "Second", "Upper case extension"}));
    EXPECT_EQ(panel.CurrentProfileName(), "First");
    ASSERT_NE(panel.ViewingProfile(), nullptr);
    EXPECT_EQ(panel.ViewingProfile()->szPath, m_folder.file("a.pf"));
    EXPECT_FALSE(panel.IsViewingEditable());
}

// Both files with the same name are listed, and loading by that name takes the file later in name
// order. Listing again rebuilds the clash list rather than adding to it.
TEST_F(ProfileFolder, TwoFilesWithOneNameBothListedLaterFileLoads) {
    profile("1.pf", "[Main]\nName=Same\nFormat=first\n");
    profile("2.pf", "[Main]\nName=Same\nFormat=second\n");
    CProfilePanel panel;
    panel.ListProfiles(folder());
    EXPECT_EQ(panel.ProfileNames(), (std::vector<std::string>{"Same", "Same"}));
    CProfile loaded;
    ASSERT_EQ(panel.bLoadProfile("Same", &loaded), 1);
    EXPECT_EQ(loaded.szFormat, "second");
    // It is said once which file takes the name, not left to be found out.
    ASSERT_EQ(panel.NameClashes().size(), 1u);
    EXPECT_EQ(panel.NameClashes()[0], "the profile file \"2.pf\" has the name \"Same\" of "
                                      "\"1.pf\"; the file later in name order is used for it");
    profile("3.pf", "[Main]\nName=Other\n");
    panel.ListProfiles(folder());
    EXPECT_EQ(panel.NameClashes().size(), 1u); // listed afresh, not added to
}

TEST_F(ProfileFolder, LongNamesAreCutTo299Characters) {
    const std::string longName(400, 'n');
    profile("long.pf", "[Main]\nName=" + longName + "\n");
    CProfilePanel panel;
    panel.ListProfiles(folder());
    ASSERT_EQ(panel.ProfileNames().size(), 1u);
    EXPECT_EQ(panel.ProfileNames()[0], longName.substr(0, 299));
}

// An empty folder leaves no names, no current name and no viewed profile, and a missing folder
// likewise lists nothing.
TEST_F(ProfileFolder, MissingOrEmptyFolderListsNothing) {
    CProfilePanel panel;
    panel.ListProfiles(folder());
    EXPECT_TRUE(panel.ProfileNames().empty());
    EXPECT_EQ(panel.CurrentProfileName(), "");
    EXPECT_EQ(panel.ViewingProfile(), nullptr);
    panel.ListProfiles(m_folder.file("absent/"));
    EXPECT_TRUE(panel.ProfileNames().empty());
}

TEST_F(ProfileFolder, LoadsMainFieldsOptionsAndCounts) {
    // Section and key names match regardless of case. The unknown Main key "Extra" is kept in
    // mainTable. "bad" (no commas) and "empty" (empty text) are refused, so 5 of the 7 lines
    // become options.
    profile("p.pf", "[main]\nname=Clip\nsname=CLP\nFORMAT=avi\nExtName=avi\nExtra=kept\n"
                    "[Parameter]\n"
                    "b=,,800\n"
                    "ab=READONLY,,128\n"
                    "title=,,Hello\n"
                    "crf=,,23\n"
                    "bad=800\n"
                    "empty=\n"
                    "vcodec=READONLY,,mpeg4,{mpeg4,wmv2}\n");
    CProfilePanel panel;
    panel.ListProfiles(folder());
    CProfile loaded;
    ASSERT_EQ(panel.bLoadProfile("Clip", &loaded), 1);
    EXPECT_EQ(loaded.szName, "Clip");
    EXPECT_EQ(loaded.szSName, "CLP");
    EXPECT_EQ(loaded.szFormat, "avi");
    EXPECT_EQ(loaded.szExtName, "avi");
    EXPECT_EQ(loaded.mainTable.valueOf("Extra"), "kept");
    // parameterTable keeps every raw line, and entries has a slot for each. The accepted options
    // fill the slots from the front.
    EXPECT_EQ(loaded.parameterTable.size(), 7u);
    EXPECT_EQ(loaded.entries.size(), 7u);
    EXPECT_EQ(loaded.nTotal, 5);
    EXPECT_EQ(loaded.nVideoCount, 2);
    EXPECT_EQ(loaded.nAudioCount, 1);
    EXPECT_EQ(loaded.nGeneralCount, 2);
    // Order numbers: title 3, vcodec 51, b 54, ab 102; crf (not in the catalogue) 0.
    EXPECT_EQ(chainKeys(loaded), (std::vector<std::string>{"crf", "title", "vcodec", "b", "ab"}));
    // The two free slots at the end are empty.
    EXPECT_EQ(loaded.entries[5].szKey, "");
    EXPECT_EQ(loaded.entries[6].szKey, "");

    // A copy has its own chain over its own entries.
    CProfile copy = loaded;
    EXPECT_EQ(chainKeys(copy), chainKeys(loaded));
    for (const COptionEntry* entry = copy.pFirst; entry != nullptr; entry = entry->pNext) {
        EXPECT_TRUE(entry >= copy.entries.data() &&
                    entry < copy.entries.data() + copy.entries.size());
    }
}

// The chain runs by ascending order number, and an entry goes ahead of earlier ones with an equal
// number, so equal numbers end up in reverse file order. Refused lines leave no gap, and a profile
// with nothing accepted has a null chain and zero counts.
TEST_F(ProfileFolder, ChainsByOrderNumberLaterEqualsFirst) {
    struct Case {
        const char* name;
        const char* parameters;
        std::vector<std::string> chain;
    };
    const Case cases[] = {
        {"53, 51, 54", "s=,,320x240\nvcodec=,,mpeg4\nb=,,800\n", {"vcodec", "s", "b"}},
        {"equal orders reversed",
         "crf=,,23\npreset=,,fast\nvtag=,,XVID\n",
         {"vtag", "preset", "crf"}},
        {"mixed",
         "b=,,1\ncrf=,,2\nvcodec=,,3\ns=,,4\npreset=,,5\nab=,,6\nss=,,7\nt=,,8\n",
         {"preset", "crf", "ss", "t", "vcodec", "s", "b", "ab"}},
        {"rejected keys leave no gap", "x=1\nb=,,1\ny=\nvcodec=,,2\n", {"vcodec", "b"}},
        {"nothing accepted", "b=800\nab=,8\n", {}},
    };
    for (const Case& c : cases) {
        // Every case rewrites the same p.pf and lists it with a fresh panel.
        profile("p.pf", std::string("[Main]\nName=P\n[Parameter]\n") + c.parameters);
        CProfilePanel panel;
        panel.ListProfiles(folder());
        CProfile loaded;
        ASSERT_EQ(panel.bLoadProfile("P", &loaded), 1) << c.name;
        EXPECT_EQ(chainKeys(loaded), c.chain) << c.name;
        EXPECT_EQ(loaded.nTotal, static_cast<int>(c.chain.size())) << c.name;
        if (c.chain.empty()) {
            EXPECT_EQ(loaded.pFirst, nullptr);
            EXPECT_EQ(loaded.nVideoCount + loaded.nAudioCount + loaded.nGeneralCount, 0);
        }
    }
}

// Loading a listed name whose file was removed, or a name never listed, still returns 1. The
// result is an empty profile carrying the name, and the file path only when the name was listed.
// An empty name or a null record returns 0.
TEST_F(ProfileFolder, UnknownNamesAndUnreadableFilesGiveEmptyProfiles) {
    const std::string path = profile("p.pf", "[Main]\nName=Gone\nFormat=avi\n[Parameter]\nb=,,8\n");
    CProfilePanel panel;
    panel.ListProfiles(folder());
    std::filesystem::remove(path);

    struct Case {
        const char* name;
        std::string expectedPath;
    };
    for (const Case& c : {Case{"Gone", path}, Case{"Never listed", ""}}) {
        CProfile loaded;
        ASSERT_EQ(panel.bLoadProfile(c.name, &loaded), 1) << c.name;
        EXPECT_EQ(loaded.szPath, c.expectedPath);
        EXPECT_EQ(loaded.szName, c.name);
        EXPECT_EQ(loaded.szFormat, "");
        EXPECT_EQ(loaded.szSName, "");
        EXPECT_EQ(loaded.szExtName, "");
        EXPECT_EQ(loaded.pFirst, nullptr);
        EXPECT_EQ(loaded.nTotal, 0);
    }
    CProfile loaded;
    EXPECT_EQ(panel.bLoadProfile("", &loaded), 0);
    EXPECT_EQ(panel.bLoadProfile("Gone", nullptr), 0);
}

TEST_F(ProfileFolder, SelectProfileReplacesTheGivenRecord) {
    profile("a.pf", "[Main]\nName=A\nFormat=fa\n");
    profile("b.pf", "[Main]\nName=B\nFormat=fb\n");
    CProfilePanel panel;
    panel.ListProfiles(folder());
    CProfile* rowProfile = new CProfile();
    panel.bLoadProfile("A", rowProfile);
    // The given record may be replaced, and the out pointer receives the one to use. The test
    // frees whatever it ends up holding with FreeProfile.
    panel.SelectProfile(true, "B", rowProfile, &rowProfile);
    ASSERT_NE(rowProfile, nullptr);
    EXPECT_EQ(rowProfile->szFormat, "fb");
    FreeProfile(rowProfile);

    // With no record, the selection goes to the viewed profile, which then becomes editable.
    // FreeProfile must accept null.
    panel.SelectProfile(true, "B", nullptr, nullptr);
    ASSERT_NE(panel.ViewingProfile(), nullptr);
    EXPECT_EQ(panel.ViewingProfile()->szFormat, "fb");
    EXPECT_TRUE(panel.IsViewingEditable());
    FreeProfile(nullptr);
}

} // namespace

// An empty list gives an empty note. Otherwise the note is "Note: " with the first clash, followed
// by "(and N more)" when there are others.
TEST(ProfileClashNote, TellsTheFirstClashAndCountsTheRest) {
    const struct {
        std::vector<std::string> clashes;
        const char* note;
    } cases[] = {
        {{}, ""},
        {{"a clash"}, "Note: a clash"},
        {{"a clash", "b"}, "Note: a clash (and 1 more)"},
        {{"a clash", "b", "c", "d"}, "Note: a clash (and 3 more)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProfileClashNote(c.clashes), c.note);
    }
}

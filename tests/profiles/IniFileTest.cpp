// The INI reader and writer: the private-profile rules on text (tables), then on real files.

#include "platform/IniDocument.h"
#include "platform/IniFileAccess.h"
#include "profiles/CIniFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using platform::IniDocument;

// One lookup case: the text is parsed, then the section and key are asked for. A nullopt
// expectation means the key must read as absent, which is a different result from present with an
// empty value.
struct ReadCase {
    const char* name;
    std::string text;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

// Two cases share this value. One checks that the long value comes back whole, and the other
// checks that the line after it is still found.
const std::string kLongValue(100000, 'v');

TEST(IniDocument, ReadsValuesByTheRules) {
    // Embedded zero bytes sit in the middle of this literal, so the text must not be built by
    // stopping at the first zero.
    const char binaryText[] = "[A]\nk=\x01\x02\xff\xfe\n\0\0junk\n[B]\nk=2\n";
    // Subtracting one from sizeof drops only the literal's own terminating zero. The zeros between
    // the two sections stay in the string, so the B case can show that reading goes on past them.
    const std::string binary(binaryText, sizeof binaryText - 1);
    // In the case of two equal sections, j lives only in the later [m]. Its expected absence shows
    // that only the first section of a name, matched without regard to case, is searched.
    const ReadCase cases[] = {
        {"plain", "[Main]\nName=Clip\n", "Main", "Name", "Clip"},
        {"section without regard to case", "[MAIN]\nName=Clip\n", "main", "Name", "Clip"},
        {"key without regard to case", "[Main]\nNAME=Clip\n", "Main", "name", "Clip"},
        {"blanks around names and value", "  [ Main ] \n  Name  =  Clip  \n", "Main", "Name",
         "Clip"},
        {"double quotes dropped", "[M]\nk=\"a b\"\n", "M", "k", "a b"},
        {"single quotes dropped", "[M]\nk='a b'\n", "M", "k", "a b"},
        {"only one pair dropped", "[M]\nk=\"\"x\"\"\n", "M", "k", "\"x\""},
        {"unmatched quotes kept", "[M]\nk=\"a'\n", "M", "k", "\"a'"},
        {"lone quote kept", "[M]\nk=\"\n", "M", "k", "\""},
        {"first of two equal keys", "[M]\nk=1\nK=2\n", "M", "k", "1"},
        {"first of two equal sections", "[M]\nk=1\n[m]\nk=2\nj=3\n", "M", "j", std::nullopt},
        {"empty value is present", "[Config]\nOutput=\n", "Config", "Output", ""},
        {"absent key", "[M]\nk=1\n", "M", "j", std::nullopt},
        {"absent section", "[M]\nk=1\n", "N", "k", std::nullopt},
        {"key in another section", "[M]\n[N]\nk=1\n", "M", "k", std::nullopt},
        {"keys before any section are not seen", "k=1\n", "M", "k", std::nullopt},
        {"no sections at all", "just text\nmore=text", "M", "more", std::nullopt},
        {"comment line", "[M]\n;k=1\nk=2\n", "M", "k", "2"},
        {"value keeps later equals signs", "[M]\nk=a=b\n", "M", "k", "a=b"},
        {"CR LF line ends", "[M]\r\nk=1\r\nj=2\r\n", "M", "j", "2"},
        {"no last line feed", "[M]\nk=last", "M", "k", "last"},
        {"byte order mark", "\xEF\xBB\xBF[M]\nk=1\n", "M", "k", "1"},
        {"line of 100000 characters", "[M]\nk=" + kLongValue + "\nj=1\n", "M", "k", kLongValue},
        {"after a very long line", "[M]\nk=" + kLongValue + "\nj=1\n", "M", "j", "1"},
        {"binary bytes", binary, "A", "k", "\x01\x02\xff\xfe"},
        {"after zero bytes", binary, "B", "k", "2"},
        {"header without closing bracket", "[M\nk=1\n", "M", "k", "1"},
        {"empty text", "", "M", "k", std::nullopt},
    };
    for (const ReadCase& c : cases) {
        // value returns an optional, so comparing the whole optional checks presence as well as
        // content.
        EXPECT_EQ(IniDocument::parse(c.text).value(c.section, c.key), c.expected) << c.name;
    }
}

// The second case shows that Key and key count as one name and keep their first spelling. The
// fourth case shows that keys of a later section with the same name are ignored.
TEST(IniDocument, ListsKeyNamesInFileOrderOnce) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"file order", "[P]\nvcodec=1\nb=2\nab=3\n", {"vcodec", "b", "ab"}},
        {"first spelling of a repeated key", "[P]\nKey=1\nx=2\nkey=3\n", {"Key", "x"}},
        {"lines without equals are not keys", "[P]\nnoise\n=x\n;c=1\nk=1\n", {"k"}},
        {"only the first section of a name", "[P]\na=1\n[Q]\nb=1\n[p]\nc=1\n", {"a"}},
        {"missing section", "[Q]\na=1\n", {}},
    };
    // Every case asks for section P, so the last case, which has only [Q], must give an empty list
    // rather than fail.
    for (const Case& c : cases) {
        EXPECT_EQ(IniDocument::parse(c.text).keyNames("P"), c.expected) << c.name;
    }
}

// Each case gives the text before a write and the exact text after it. Comment lines, blank lines,
// line ends, the byte order mark and the order of keys must come through untouched.
TEST(IniDocument, WritesInPlaceAndKeepsEveryOtherLine) {
    struct Case {
        const char* name;
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    const Case cases[] = {
        {"replaces in place", "; top\n[Config]\nter=5.0\nOutput=/a\n; tail\n", "Config", "Output",
         "/b", "; top\n[Config]\nter=5.0\nOutput=/b\n; tail\n"},
        {"matches without regard to case", "[config]\nOUTPUT=/a\n", "Config", "Output", "/b",
         "[config]\nOutput=/b\n"},
        {"replaces only the first of two", "[C]\nk=1\nk=2\n", "C", "k", "3", "[C]\nk=3\nk=2\n"},
        {"appends a missing key to its section", "[C]\na=1\n\n[D]\nb=2\n", "C", "k", "v",
         "[C]\na=1\nk=v\n\n[D]\nb=2\n"},
        {"appends to an empty section", "[C]\n[D]\n", "C", "k", "v", "[C]\nk=v\n[D]\n"},
        {"appends a missing section", "[D]\nb=2\n", "C", "k", "v", "[D]\nb=2\n[C]\nk=v\n"},
        {"adds a line feed first", "[D]\nb=2", "C", "k", "v", "[D]\nb=2\n[C]\nk=v\n"},
        {"adds a line feed to a last key", "[C]\na=1", "C", "k", "v", "[C]\na=1\nk=v\n"},
        {"keeps CR LF", "[C]\r\na=1\r\n", "C", "a", "2", "[C]\r\na=2\r\n"},
        {"new lines follow CR LF", "[C]\r\na=1\r\n", "D", "k", "v", "[C]\r\na=1\r\n[D]\r\nk=v\r\n"},
        {"keeps the byte order mark", "\xEF\xBB\xBF[C]\na=1\n", "C", "a", "2",
         "\xEF\xBB\xBF[C]\na=2\n"},
        {"empty value", "[C]\na=1\n", "C", "a", "", "[C]\na=\n"},
        {"into an empty text", "", "Config", "Output", "/v", "[Config]\nOutput=/v\n"},
        {"trailing blank kept by quotes", "[C]\n", "C", "k", "/a ", "[C]\nk=\"/a \"\n"},
        {"leading tab kept by quotes", "[C]\n", "C", "k", "\tx", "[C]\nk=\"\tx\"\n"},
        {"own quotes kept by quotes", "[C]\n", "C", "k", "'x'", "[C]\nk=\"'x'\"\n"},
        {"inner quotes need none", "[C]\n", "C", "k", "a \"b\" c", "[C]\nk=a \"b\" c\n"},
    };
    for (const Case& c : cases) {
        IniDocument document = IniDocument::parse(c.before);
        // ASSERT leaves the test at the first refused write, because the text checks after it
        // would mean nothing.
        ASSERT_TRUE(document.setValue(c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(document.text(), c.after) << c.name;
        // The written text must read back as the value given. This is why a value with outer
        // blanks or its own outer quote pair is wrapped in double quotes: reading drops one pair.
        // For example, 'x' is written as "'x'", and reading it strips the outer double quotes to
        // give 'x' again.
        EXPECT_EQ(IniDocument::parse(document.text()).value(c.section, c.key), c.value) << c.name;
    }
}

// Each value here would read back as something else, or split into other lines. A line feed in a
// value, for instance, would start a new [Evil] section.
TEST(IniDocument, RefusesWhatWouldNotReadBackAsWritten) {
    struct Case {
        const char* name;
        std::string section;
        std::string key;
        std::string value;
    };
    // An equals sign in a key would move the point where reading splits key from value. A bracket
    // in a section name would end the header early.
    const Case cases[] = {
        {"line feed in value", "C", "k", "a\n[Evil]\nx=1"},
        {"carriage return in value", "C", "k", "a\rb"},
        {"zero byte in value", "C", "k", std::string("a\0b", 3)},
        {"equals in key", "C", "a=b", "v"},
        {"empty key", "C", "", "v"},
        {"empty section", "", "k", "v"},
        {"bracket in section", "C]x", "k", "v"},
        {"line feed in section", "C\nk=v", "k", "v"},
    };
    for (const Case& c : cases) {
        // A fresh document per case lets each refusal be checked against the same unchanged text.
        IniDocument document = IniDocument::parse("[C]\nk=1\n");
        // A refusal must also leave the document's text byte for byte as parsed.
        EXPECT_FALSE(document.setValue(c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(document.text(), "[C]\nk=1\n") << c.name;
    }
}

// Parsing without a write keeps every byte, including CR LF, comments, noise lines, unquoted
// blanks, a lone byte order mark and zero bytes.
TEST(IniDocument, ParsesUnchangedTextBackExactly) {
    // The last text is built with an explicit length of 6 so its two leading zero bytes are kept.
    const std::string texts[] = {"", "[A]\r\nk=1\r\n\r\n; c\nnoise\n  x = \"q\"  ",
                                 "\xEF\xBB\xBF\n", std::string("\0\0[\n=\n", 6)};
    for (const std::string& text : texts) {
        EXPECT_EQ(IniDocument::parse(text).text(), text);
    }
}

// Binary mode keeps CR LF as it is on disk, so the write tests can compare line ends exactly.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// the next call reads it.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The buffer size counts the terminating zero, so at most buffer minus one characters come back.
// Size 4 gives abc, 7 fits all six characters of abcdef, and 1 or 0 give an empty string. The
// default is cut the same way: default with a buffer of 4 gives def.
TEST(IniFileAccess, CutsValuesAndDefaultsToTheBuffer) {
    testsupport::TempFolder folder;
    const std::string path = folder.file("a.ini");
    writeFile(path, "[S]\nk=abcdef\nempty=\n");
    struct Case {
        const char* key;
        const char* defaultValue;
        std::size_t buffer;
        const char* expected;
    };
    const Case cases[] = {
        {"k", "", 1000, "abcdef"},
        {"k", "", 4, "abc"},
        {"k", "", 7, "abcdef"},
        {"k", "", 1, ""},
        {"k", "", 0, ""},
        {"empty", "dflt", 100, ""},
        {"none", "dflt", 100, "dflt"},
        {"none", "default", 4, "def"},
    };
    // A present empty value wins over the default. Only an absent key gives dflt.
    for (const Case& c : cases) {
        EXPECT_EQ(platform::readIniString(path, "S", c.key, c.defaultValue, c.buffer), c.expected)
            << c.key << " buffer " << c.buffer;
    }
    // A file that does not exist, and a path that names a folder, both give the default.
    EXPECT_EQ(platform::readIniString(folder.file("missing.ini"), "S", "k", "d", 10), "d");
    EXPECT_EQ(platform::readIniString(folder.path(), "S", "k", "d", 10), "d");
}

TEST(IniFileAccess, KeyNamesBeyondTheBufferAreNotSeen) {
    // 16384 characters hold names of 7 characters (8 with their zero) 2047 times, plus the
    // final zero: the 2048th name no longer fits.
    std::string text = "[P]\n";
    // Writing 2100 keys makes sure the list really overflows the buffer rather than just filling
    // it.
    for (int i = 0; i < 2100; ++i) {
        char name[16];
        // The %06d format keeps every name at 7 characters, so the cut falls at an exact count.
        // 2047 names of 8 bytes each take 16376 bytes, and with the final zero that is 16377,
        // which fits. 2048 names would need 16385.
        std::snprintf(name, sizeof name, "k%06d", i);
        text += std::string(name) + "=,," + std::to_string(i) + "\n";
    }
    testsupport::TempFolder folder;
    const std::string path = folder.file("many.pf");
    writeFile(path, text);
    const std::vector<std::string> names = platform::readIniKeyNames(path, "P", 16384);
    ASSERT_EQ(names.size(), 2047u);
    EXPECT_EQ(names.back(), "k002046");

    std::vector<std::string> viaIniFile;
    // CIniFile must see the same 2047 names as the direct read, in the same order.
    EXPECT_TRUE(CIniFile(path).bGetKeyNames("P", viaIniFile));
    EXPECT_EQ(viaIniFile, names);
    ProfileTable table;
    EXPECT_TRUE(CIniFile(path).bReadSection("P", table));
    EXPECT_EQ(table.size(), 2047u);
    // The table held 2047 rows before this call. The test expects an absent section both to report
    // false and to leave the table empty.
    EXPECT_FALSE(CIniFile(path).bReadSection("Absent", table));
    EXPECT_TRUE(table.empty());
}

TEST(IniFileAccess, SectionValuesAreCutTo999Characters) {
    testsupport::TempFolder folder;
    const std::string path = folder.file("long.pf");
    // The long value is 5000 characters, well past the cut, and the short key after it must still
    // be read.
    writeFile(path, "[P]\nlong=" + std::string(5000, 'x') + "\nshort=1\n");
    ProfileTable table;
    ASSERT_TRUE(CIniFile(path).bReadSection("P", table));
    // Values read through the section table keep at most 999 characters.
    EXPECT_EQ(table.valueOf("long"), std::string(999, 'x'));
    // The lookup is given SHORT for a key written as short, so the table finds keys without regard
    // to case.
    EXPECT_EQ(table.valueOf("SHORT"), "1");
}

TEST(IniFileAccess, WriteCreatesAndEditsRealFiles) {
    testsupport::TempFolder folder;
    const std::string path = folder.file("config.ini");
    // When the file does not exist yet, a write creates it holding just the section header and the
    // key.
    ASSERT_TRUE(platform::writeIniString(path, "Config", "Output", "/v"));
    EXPECT_EQ(readFile(path), "[Config]\nOutput=/v\n");

    // This text has CR LF line ends and no line feed after its last line. The write below must
    // keep both, changing only the Output line.
    writeFile(path, "; mine\r\n[Config]\r\nter=6.1\r\nOutput=/old\r\n[Other]\r\nx=1");
    ASSERT_TRUE(platform::writeIniString(path, "Config", "Output", "/new"));
    EXPECT_EQ(readFile(path), "; mine\r\n[Config]\r\nter=6.1\r\nOutput=/new\r\n[Other]\r\nx=1");
    // A refused value leaves the file as it was, which the read on the next line confirms.
    EXPECT_FALSE(platform::writeIniString(path, "Config", "Output", "a\nb"));
    EXPECT_EQ(platform::readIniString(path, "Config", "Output", "", 260), "/new");
    // Nothing is left beside the file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
    // A missing folder is not created: the write fails.
    EXPECT_FALSE(platform::writeIniString(folder.file("no/such/config.ini"), "C", "k", "v"));
}

// The write must neither overwrite nor remove these neighbours, including one that is a directory.
// The folder count of 3 checks that no extra file is left behind.
TEST(IniFileAccess, WriteLeavesOtherFilesOfTheFolderAlone) {
    // Files another program or an earlier run left beside the settings, under names a
    // writer might have chosen for its new text.
    testsupport::TempFolder folder;
    const std::string path = folder.file("config.ini");
    writeFile(path, "[Config]\nOutput=/old\n");
    // This file stands beside the settings under a name a writer might use for its new text. Its
    // content must survive the write unchanged.
    writeFile(folder.file("config.ini.new"), "someone else's");
    // A directory takes the other such name.
    std::filesystem::create_directory(folder.file("config.ini.tmp"));
    ASSERT_TRUE(platform::writeIniString(path, "Config", "Output", "/new"));
    EXPECT_EQ(readFile(path), "[Config]\nOutput=/new\n");
    EXPECT_EQ(readFile(folder.file("config.ini.new")), "someone else's");
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("config.ini.tmp")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              3);
}

// Link targets are stored as relative paths, so they are read from the link's own folder. The
// write must change the file at the end of the chain and leave each link in place.
TEST(IniFileAccess, WriteGoesThroughASymlinkToItsTarget) {
    struct Case {
        const char* name;
        const char* link;   // what config.ini points to
        const char* target; // the file that must receive the value
        bool targetExists;
    } cases[] = {
        {"relative link", "shared/config.ini", "shared/config.ini", true},
        {"link to a link", "second.ini", "shared/config.ini", true},
        {"link to a file not made yet", "shared/fresh.ini", "shared/fresh.ini", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder folder;
        std::filesystem::create_directory(folder.file("shared"));
        if (c.targetExists) {
            writeFile(folder.file("shared/config.ini"), "[Config]\nter=6.1\n");
        }
        // second.ini is made in every case, but only the link-to-a-link case points config.ini at
        // it.
        std::filesystem::create_symlink("shared/config.ini", folder.file("second.ini"));
        std::filesystem::create_symlink(c.link, folder.file("config.ini"));
        ASSERT_TRUE(platform::writeIniString(folder.file("config.ini"), "Config", "Output", "/v"));
        // After the write, config.ini must still be a link with the same target text, not a
        // regular file put in its place.
        EXPECT_TRUE(std::filesystem::is_symlink(folder.file("config.ini")));
        EXPECT_EQ(std::filesystem::read_symlink(folder.file("config.ini")), c.link);
        const std::string expected =
            c.targetExists ? "[Config]\nter=6.1\nOutput=/v\n" : "[Config]\nOutput=/v\n";
        EXPECT_EQ(readFile(folder.file(c.target)), expected);
    }
}

// Four forked processes each write 25 distinct keys into one file at the same time. If any
// read-change-write used text that another process had already replaced, keys would be lost.
TEST(IniFileAccess, ProgramsSavingAtOnceLoseNothing) {
    testsupport::TempFolder folder;
    const std::string path = folder.file("config.ini");
    writeFile(path, "[Config]\nOutput=/v\n");
    constexpr int kWriters = 4;
    constexpr int kKeysEach = 25;
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        // fork returns 0 in the child, the child's id in the parent, and -1 on failure.
        const pid_t pid = ::fork();
        if (pid == 0) {
            // A separate program saving its own keys, one read-change-write at a time.
            bool ok = true;
            for (int k = 0; k < kKeysEach; ++k) {
                // The call comes before && ok, so a failed write does not short-circuit the writes
                // that follow it.
                ok = platform::writeIniString(path, "Config",
                                              "w" + std::to_string(w) + "k" + std::to_string(k),
                                              std::to_string(k)) &&
                     ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        ASSERT_GT(pid, 0);
        writers.push_back(pid);
    }
    for (const pid_t pid : writers) {
        int status = 0;
        // The parent waits for each child. Exit status 0 means all 25 writes of that child
        // reported success.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const platform::IniDocument document = platform::readIniFile(path);
    int found = 0;
    for (int w = 0; w < kWriters; ++w) {
        for (int k = 0; k < kKeysEach; ++k) {
            const auto value =
                document.value("Config", "w" + std::to_string(w) + "k" + std::to_string(k));
            // A key counts only if it is present and holds its own index. The total of 100
            // therefore proves that no write was lost.
            found += value && *value == std::to_string(k) ? 1 : 0;
        }
    }
    EXPECT_EQ(found, kWriters * kKeysEach);
    // The Output line from before the writers started must also survive.
    EXPECT_EQ(document.value("Config", "Output").value_or(""), "/v");
    // Only the settings file is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

} // namespace

// reelsmith-cli's pure parts: the argument reader, the /proc stat reader, the progress
// line, and the option settings and profile listing on the shipped profiles.

#include "COMMON/AppFolder.h"
#include "cli/CliOptions.h"
#include "cli/OptionSetting.h"
#include "cli/ProfileDescription.h"
#include "cli/ProgressBar.h"
#include "cli/TerminalText.h"
#include "profiles/CProfilePanel.h"
#include "support/ProcessSearch.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using Mode = CliOptions::Mode;

// For each argument list, either no error and the expected mode, or an error containing the given
// fragment. In the error rows the Mode column is never compared, so it records intent only.
TEST(CliArguments, ConvertListShowAndUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        Mode mode;
        // Matched with find, so any part of the message is enough, and the wording around it may
        // change freely.
        const char* errorPart; // empty: no error expected
    };
    const Case cases[] = {
        {{"--list-profiles"}, Mode::ListProfiles, ""},
        {{"--show-profile", "AVI - MPEG-4 + MP3"}, Mode::ShowProfile, ""},
        {{"--help"}, Mode::Help, ""},
        {{"-p", "X", "a.mp4", "b.mp4"}, Mode::Convert, ""},
        {{}, Mode::Convert, "-p NAME"},
        {{"-p", "X"}, Mode::Convert, "no file"},
        {{"a.mp4"}, Mode::Convert, "-p NAME"},
        {{"-p"}, Mode::Convert, "needs a profile"},
        {{"-p", "X", "-o"}, Mode::Convert, "needs a folder"},
        {{"-p", "X", "--set", "b", "a.mp4"}, Mode::Convert, "KEY=VALUE"},
        {{"-p", "X", "--set", "=800", "a.mp4"}, Mode::Convert, "KEY=VALUE"},
        {{"-p", "X", "--bogus", "a.mp4"}, Mode::Convert, "unknown option --bogus"},
        {{"--show-profile"}, Mode::Convert, "needs a profile name"},
        {{"--list-profiles", "a.mp4"}, Mode::ListProfiles, "unexpected file"},
        {{"--list-profiles", "--show-profile", "X"}, Mode::ShowProfile, "cannot be combined"},
        {{"--version"}, Mode::Version, ""},
        {{"--version", "a.mp4"}, Mode::Version, "unexpected file"},
        {{"--version", "--help"}, Mode::Help, "cannot be combined"},
        {{"--profile=X", "a.mp4"}, Mode::Convert, ""},
        {{"--show-profile=X"}, Mode::ShowProfile, ""},
        {{"-p", "X", "--output=", "a.mp4"}, Mode::Convert, "needs a folder"},
        {{"-p", "X", "--set=b", "a.mp4"}, Mode::Convert, "KEY=VALUE"},
        {{"-p", "X", "--frob=1", "a.mp4"}, Mode::Convert, "unknown option --frob=1"},
    };
    for (const auto& c : cases) {
        const CliOptions options = ParseCliArguments(c.args);
        std::string joined;
        for (const auto& a : c.args) {
            joined += a + " ";
        }
        // The joined words name the failing case in gtest's output, since the cases are otherwise
        // anonymous.
        SCOPED_TRACE(joined);
        // An empty fragment selects the success branch, which checks both error and mode.
        if (*c.errorPart == '\0') {
            EXPECT_EQ(options.error, "");
            EXPECT_EQ(options.mode, c.mode);
        } else {
            // The message itself is printed on failure, so a changed wording is visible at once.
            EXPECT_NE(options.error.find(c.errorPart), std::string::npos) << options.error;
        }
    }
}

// Options may come in any order before the files. Each --set value is split at its first '=' only,
// so "title=a=b" gives the key title and the value a=b. Settings keep the order they were given
// in. After "--", "-two.mp4" is read as a file, not an option.
TEST(CliArguments, EveryConvertOptionIsRead) {
    const CliOptions options =
        ParseCliArguments({"--overwrite", "-o", "out", "--set", "b=800", "-p", "AVI", "--set",
                           "title=a=b", "--shutdown", "one.mp4", "--", "-two.mp4"});
    EXPECT_EQ(options.error, "");
    EXPECT_EQ(options.profile, "AVI");
    EXPECT_EQ(options.outputFolder, "out");
    EXPECT_TRUE(options.overwrite);
    EXPECT_TRUE(options.shutdown);
    ASSERT_EQ(options.settings.size(), 2u);
    EXPECT_EQ(options.settings[0], std::make_pair(std::string("b"), std::string("800")));
    EXPECT_EQ(options.settings[1], std::make_pair(std::string("title"), std::string("a=b")));
    EXPECT_EQ(options.files, (std::vector<std::string>{"one.mp4", "-two.mp4"}));
}

// "--name=value" is the same as "--name value"; after "--" such a word is a file.
TEST(CliArguments, LongOptionsTakeTheirValueAfterAnEqualsSign) {
    // The value is everything after the first '=', spaces included. So "--output=/o=ut" keeps
    // "/o=ut" whole, and "--set=title=a=b" splits once more inside the value.
    const CliOptions options =
        ParseCliArguments({"--profile=AVI - MPEG-4", "--output=/o=ut", "--set=title=a=b", "one.mp4",
                           "--", "--output=two.mp4"});
    EXPECT_EQ(options.error, "");
    EXPECT_EQ(options.profile, "AVI - MPEG-4");
    EXPECT_EQ(options.outputFolder, "/o=ut");
    ASSERT_EQ(options.settings.size(), 1u);
    EXPECT_EQ(options.settings[0], std::make_pair(std::string("title"), std::string("a=b")));
    EXPECT_EQ(options.files, (std::vector<std::string>{"one.mp4", "--output=two.mp4"}));
}

// Short options cluster and take their value attached or in the next word, long ones after
// "=" or in the next word; every form reads the same. "--" ends the options.
TEST(CliArguments, EveryFormOfAnOptionReadsTheSame) {
    // Error cases give only args and errorPart. Their other fields keep these defaults and are
    // never compared, because the loop moves on once the error fragment is found.
    struct Case {
        std::vector<std::string> args;
        const char* errorPart; // empty: no error expected
        // The expected count for "-jauto" is 0, so "auto" is read as zero jobs rather than
        // rejected.
        int jobs = 1;
        // Set by the "-0" flag, alone or clustered as in "-0j4" or "-0pX".
        bool nul = false;
        std::vector<std::string> files = {};
        // Runs parallel to files, one profile per file. Files before the first -p take that first
        // profile: in {"a","-pA","b",...}, "a" gets A.
        std::vector<std::string> profiles = {};
    };
    const Case cases[] = {
        {{"-p", "X", "-j4", "a"}, "", 4, false, {"a"}, {"X"}},
        {{"-p", "X", "-j", "4", "a"}, "", 4, false, {"a"}, {"X"}},
        {{"-p", "X", "--jobs=4", "a"}, "", 4, false, {"a"}, {"X"}},
        {{"-p", "X", "--jobs", "4", "a"}, "", 4, false, {"a"}, {"X"}},
        {{"-pX", "-jauto", "a"}, "", 0, false, {"a"}, {"X"}},
        {{"-0j4", "-pX", "a"}, "", 4, true, {"a"}, {"X"}},
        {{"-0j", "2", "-pX", "a"}, "", 2, true, {"a"}, {"X"}},
        {{"-0pX", "a"}, "", 1, true, {"a"}, {"X"}},
        // -p applies to the files after it, whatever its form.
        {{"a", "-pA", "b", "--profile=B", "c", "-p", "C", "d"},
         "",
         1,
         false,
         {"a", "b", "c", "d"},
         {"A", "A", "B", "C"}},
        // After "--" every word is a file; "-" and "" are files anywhere.
        {{"-pX", "--", "-j4", "--jobs=2", "-p", "Y"},
         "",
         1,
         false,
         {"-j4", "--jobs=2", "-p", "Y"},
         {"X", "X", "X", "X"}},
        {{"-pX", "-", "", "-j2"}, "", 2, false, {"-", ""}, {"X", "X"}},
        // A value in the next word is taken whatever it looks like.
        {{"-p", "-j4", "a"}, "", 1, false, {"a"}, {"-j4"}},
        {{"-pX", "--over", "a"}, "unknown option --over"}, // whole names only
        {{"-pX", "--jobs4", "a"}, "unknown option --jobs4"},
        {{"-pX", "-x", "a"}, "unknown option -x"},
        {{"-pX", "-0x", "a"}, "unknown option -x"},
        {{"-pX", "--overwrite=yes", "a"}, "--overwrite takes no value"},
        {{"-pX", "a", "-j"}, "--jobs needs"},
        {{"-pX", "-j0", "a"}, "--jobs needs"},
        {{"-pX", "-j", "", "a"}, "--jobs needs"},
        {{"a", "-0p"}, "-p needs a profile name"},
        {{"a", "--profile"}, "--profile needs a profile name"},
        {{"-pX", "a", "--output"}, "--output needs a folder"},
        {{"-pX", "-o", "", "a"}, "-o needs a folder"},
        {{"-pX", "a", "--files-from"}, "--files-from needs a file"},
        {{"-pX", "--files-from=", "a"}, "--files-from needs a file"},
        {{"-pX", "a", "--set"}, "--set needs KEY=VALUE"},
        {{"-pX", "--progress", "jsonl"}, "--progress takes only =jsonl"},
        {{"-hp", "X"}, ""},
        {{"-h", "--list-profiles"}, "--list-profiles cannot be combined"},
    };
    // Each case is parsed on its own, so no state carries from one case to the next.
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args) {
            // The brackets make empty words visible in the trace: the file "" shows as [].
            joined += "[" + a + "] ";
        }
        SCOPED_TRACE(joined);
        const CliOptions options = ParseCliArguments(c.args);
        // Only the substring is checked for error cases. Their mode and parsed fields are left
        // unchecked.
        if (*c.errorPart != '\0') {
            EXPECT_NE(options.error.find(c.errorPart), std::string::npos) << options.error;
            continue;
        }
        EXPECT_EQ(options.error, "");
        // Modes other than Convert, such as the "-hp X" case, are checked only for having no
        // error. Their jobs, files and profiles are not compared.
        if (options.mode != Mode::Convert) {
            continue;
        }
        EXPECT_EQ(options.jobs, c.jobs);
        EXPECT_EQ(options.nulSeparated, c.nul);
        EXPECT_EQ(options.files, c.files);
        EXPECT_EQ(options.fileProfiles, c.profiles);
    }
}

// Newline, tab and carriage return become \n, \t and \r. Other C0 bytes and DEL become lowercase
// \xNN. A backslash is doubled so escaped output cannot be confused with a real escape. Valid
// UTF-8 passes through except the C1 controls U+0080..U+009F, whose two bytes are escaped. Every
// byte of an invalid sequence is escaped on its own.
TEST(TerminalText, ControlCharactersAreShownEscaped) {
    const std::pair<std::string, std::string> cases[] = {
        {"clip.mp4", "clip.mp4"},
        {"two\nlines.mp4", "two\\nlines.mp4"},
        {"tab\there", "tab\\there"},
        {"cr\r", "cr\\r"},
        {std::string("bell\x07"
                     "esc\x1b"
                     "[2J"),
         "bell\\x07esc\\x1b[2J"},
        {"back\\slash", "back\\\\slash"},
        {"del\x7f", "del\\x7f"},
        {"caf\xc3\xa9.mp4", "caf\xc3\xa9.mp4"}, // UTF-8 stays as it is
        {"\xe6\x97\xa5\xf0\x9f\x8e\xac", "\xe6\x97\xa5\xf0\x9f\x8e\xac"},
        // A terminal's title and clearing commands, as a file name may carry them.
        {"clip\x1b]0;owned\x07\x1b[2J.avi", "clip\\x1b]0;owned\\x07\\x1b[2J.avi"},
        // The C1 controls in UTF-8 (U+009B starts a command like ESC [).
        {"a\xc2\x9b"
         "2Jb",
         "a\\xc2\\x9b2Jb"},
        {"\xc2\x80\xc2\xa0", "\\xc2\\x80\xc2\xa0"}, // U+00A0 is a letter's space, kept
        // Bytes that are not UTF-8 (a name in another encoding, a lone 0x9b).
        {"caf\xe9.mp4", "caf\\xe9.mp4"},
        {"x\x9b"
         "2J",
         "x\\x9b2J"},
        {"\xe6\x97", "\\xe6\\x97"},          // cut short
        {"\xc0\xaf", "\\xc0\\xaf"},          // an overlong slash
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"}, // a surrogate
    };
    // The expected form is streamed on failure as well, so the two texts can be compared by eye.
    for (const auto& [name, shown] : cases) {
        EXPECT_EQ(EscapeControlCharacters(name), shown) << shown;
    }
    // A message of our own keeps its lines; the rest is escaped as before.
    EXPECT_EQ(EscapeControlCharacters("a\x1b[2J\nb\tc", LineBreaks::Keep), "a\\x1b[2J\nb\\tc");
}

// Percent-encoding writes uppercase hex and leaves letters, digits, '/' and '.' as they are. A
// space becomes %20, '%' becomes %25 and a newline %0A. The empty string is valid UTF-8 and
// encodes to empty.
TEST(TerminalText, Utf8CheckAndExactBytes) {
    const struct {
        std::string text;
        bool utf8;
        const char* encoded;
    } cases[] = {
        {"/in/clip.mp4", true, "/in/clip.mp4"},
        {"caf\xc3\xa9 1%.mp4", true, "caf%C3%A9%201%25.mp4"},
        {"caf\xe9", false, "caf%E9"},
        {"\xe6\x97", false, "%E6%97"},
        {"a\nb", true, "a%0Ab"},
        {"", true, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidUtf8(c.text), c.utf8) << c.encoded;
        EXPECT_EQ(PercentEncodeBytes(c.text), c.encoded);
    }
}

// A name that occurs more than once gets " (#n)", with n its 1-based row. Unique names stay plain.
// Rows outside the list, 5 or -1 here, give "".
TEST(TerminalText, RowsOfTheSameNameAreToldApartByPosition) {
    const std::vector<std::string> names = {"a.mp4", "b.mp4", "a.mp4", "c.mp4", "a.mp4"};
    const std::pair<int, const char*> cases[] = {
        {0, "a.mp4 (#1)"}, {1, "b.mp4"}, {2, "a.mp4 (#3)"}, {3, "c.mp4"},
        {4, "a.mp4 (#5)"}, {5, ""},      {-1, ""},
    };
    for (const auto& [row, label] : cases) {
        EXPECT_EQ(RowLabel(names, row), label) << row;
    }
    // All at once, as the terminal labels its rows.
    const std::vector<std::string> all = RowLabels(names);
    ASSERT_EQ(all.size(), names.size());
    for (int row = 0; row < static_cast<int>(names.size()); ++row) {
        EXPECT_EQ(all[static_cast<std::size_t>(row)], RowLabel(names, row)) << row;
    }
    // An empty list yields no labels rather than failing.
    EXPECT_TRUE(RowLabels({}).empty());
}

// The command name may itself hold spaces and parentheses. So the parent id is the field after the
// state letter that follows the last ')': for "77 (a (weird) name) R 5" that is 5.
TEST(ProcStat, ParentIdAfterTheCommandName) {
    const std::pair<const char*, int> cases[] = {
        {"1234 (convert) S 1200 1234 1200 0 -1", 1200},
        {"77 (a (weird) name) R 5 77 5", 5},
        {"88 (two words) Z 1 88", 1},
        {"99 (x)", -1},
        {"garbage", -1},
        {"", -1},
        {"12 (x) SS 3", -1},
    };
    // Missing fields, no parentheses, an empty line or a state longer than one letter ("SS") all
    // give -1.
    for (const auto& [text, parent] : cases) {
        EXPECT_EQ(testsupport::parseParentProcessId(text), parent) << text;
    }
}

// With width 10 at 50%, 5 '#' and 5 '-' are drawn, and the percent is right-aligned in three
// columns. The percent is clamped to 0..100: 150 draws a full bar at 100%, and -3 draws an empty
// bar at 0%.
TEST(ProgressLine, BarAndPercentAtFixedWidth) {
    const std::string half = FormatProgressLine("clip.mp4", 50, 10);
    EXPECT_NE(half.find("[#####-----]  50%"), std::string::npos) << half;
    // rfind with start 0 only tests for a prefix, so the name must open the line.
    EXPECT_EQ(half.rfind("clip.mp4", 0), 0u);
    EXPECT_NE(FormatProgressLine("a", 150, 4).find("[####] 100%"), std::string::npos);
    EXPECT_NE(FormatProgressLine("a", -3, 4).find("[----]   0%"), std::string::npos);
    // Every line has the same width whatever the name, so redrawing in place works.
    EXPECT_EQ(FormatProgressLine("a", 5).size(),
              FormatProgressLine(std::string(80, 'n') + ".mp4", 100).size());
    // "été" is 3 characters in 5 bytes. The 2 extra bytes in the expected offset show that padding
    // counts characters, not bytes.
    EXPECT_EQ(FormatProgressLine("\xc3\xa9t\xc3\xa9", 5).find("  ["), 32u + 2u);
}

// Names are cut between two characters, never inside a letter of several bytes.
TEST(ProgressLine, NamesAreShortenedOnCharacterBoundaries) {
    // With a limit of 6, a longer name becomes "..." plus its last 3 characters: "abcdefghij"
    // gives "...hij". The limit counts characters, so "abcdéééé"-style names keep whole multibyte
    // letters.
    const std::pair<std::string, std::string> cases[] = {
        {"abcdefghij", "...hij"},
        {"short", "short"},
        {"\xc3\xa9t\xc3\xa9.mp", "\xc3\xa9t\xc3\xa9.mp"},                // 6 characters, 8 bytes
        {"abcd\xc3\xa9\xc3\xa9\xc3\xa9", "...\xc3\xa9\xc3\xa9\xc3\xa9"}, // three letters kept whole
        {"abcdefg\xe6\x97\xa5", "...fg\xe6\x97\xa5"},
        {"abcdef\xf0\x9f\x8e\xac", "...ef\xf0\x9f\x8e\xac"},
    };
    for (const auto& [name, shown] : cases) {
        EXPECT_EQ(ShortenName(name, 6), shown) << shown;
    }
}

// Loads the shipped profiles from the app folder's outputset/ and then one named profile. A result
// of 1 marks success here. The profile's options are a linked list starting at pFirst.
class ShippedProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel.ListProfiles(GetAppFolder() + "outputset/");
        ASSERT_EQ(panel.bLoadProfile("MP4 - H.264 + AAC (same size)", &profile), 1);
        ASSERT_NE(profile.pFirst, nullptr);
    }
    // Linear search by exact key along the pNext chain. Returns null when no entry has that key.
    const COptionEntry* entry(const std::string& key) const {
        for (const COptionEntry* e = profile.pFirst; e != nullptr; e = e->pNext) {
            if (e->szKey == key) {
                return e;
            }
        }
        return nullptr;
    }
    CProfilePanel panel;
    CProfile profile;
};

// ApplyOptionSetting returns "" when it accepts a value, else a message. The cases run in order on
// one loaded profile, so accepted values stay set for later cases.
TEST_F(ShippedProfileTest, SettingsChangeOnlyWhatTheEditorWouldLet) {
    struct Case {
        const char* key;
        const char* value;
        const char* errorPart; // empty: accepted
    };
    const Case cases[] = {
        {"crf", "30", ""},
        {"s", "640x360", ""}, // a typed size is fine in an editable list
        {"ab", "96", ""},
        {"vcodec", "mpeg4", "read-only"},
        {"nosuch", "1", "has no option"},
        {"CRF", "30", "has no option"}, // keys are exact, as in the file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string error = ApplyOptionSetting(profile, c.key, c.value);
        if (*c.errorPart == '\0') {
            EXPECT_EQ(error, "");
            ASSERT_NE(entry(c.key), nullptr);
            EXPECT_EQ(entry(c.key)->szValue, c.value);
        } else {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        }
    }
    // The rejected read-only setting must leave the original value untouched.
    EXPECT_EQ(entry("vcodec")->szValue, "libx264");
}

// Category headings stand on lines of their own, so each is found between two newlines. Their
// positions give the order General, Video, Audio.
TEST_F(ShippedProfileTest, DescriptionListsCategoriesInTheEditorsOrder) {
    const std::string text = DescribeProfile(profile);
    const std::size_t general = text.find("\nGeneral\n");
    const std::size_t video = text.find("\nVideo\n");
    const std::size_t audio = text.find("\nAudio\n");
    ASSERT_NE(general, std::string::npos);
    ASSERT_NE(video, std::string::npos);
    ASSERT_NE(audio, std::string::npos);
    EXPECT_LT(general, video);
    EXPECT_LT(video, audio);
    EXPECT_NE(text.find("Video Codec (vcodec) = libx264  [read-only]"), std::string::npos);
    EXPECT_NE(text.find("choices: Auto, 320x240"), std::string::npos);
    // An option sits under its own category.
    const std::size_t bitRate = text.find("(ab) = ");
    // The bit-rate entry lies after the Audio heading, so it is listed under Audio.
    EXPECT_GT(bitRate, audio);
}

// The profile is written on the spot with one audio parameter only. The General and Video headings
// must then be absent while Audio remains. The braced values appear as the listed choices, and
// Format=mp3 shows as "Target: MP3".
TEST(ProfileDescription, CategoriesWithoutOptionsAreLeftOut) {
    testsupport::TempFolder folder;
    std::ofstream(folder.file("a.pf")) << "[Main]\nName=Only sound\nFormat=mp3\nExtName=mp3\n"
                                          "[Parameter]\nab=,,128,{96,128}\n";
    CProfilePanel panel;
    panel.ListProfiles(folder.path() + "/");
    CProfile audioOnly;
    // The load result is not asserted here; a failed load would show up as missing text in the
    // checks below.
    panel.bLoadProfile("Only sound", &audioOnly);
    const std::string text = DescribeProfile(audioOnly);
    EXPECT_EQ(text.find("\nGeneral\n"), std::string::npos);
    EXPECT_EQ(text.find("\nVideo\n"), std::string::npos);
    EXPECT_NE(text.find("\nAudio\n"), std::string::npos);
    EXPECT_NE(text.find("choices: 96, 128"), std::string::npos);
    EXPECT_NE(text.find("Target: MP3"), std::string::npos);
}

} // namespace

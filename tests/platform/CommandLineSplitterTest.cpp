/*
 * Tests splitCommandLine against a table of lines and the arguments each must give, covering
 * blanks, quotes, backslashes and unclosed quotes. Quoting is then checked by round trip: each
 * sample, quoted with and without forced quotes, must split back to itself between two other
 * words. Last, plain words are left bare, and empty or spaced ones are quoted.
 */
#include "platform/CommandLineSplitter.h"

#include <gtest/gtest.h>

using platform::quoteCommandLineArgument;
using platform::splitCommandLine;

namespace {

struct SplitCase {
    const char* line;
    std::vector<std::string> args;
};

// A run of 2n backslashes before a quote gives n backslashes and the quote groups; 2n+1 gives n
// and a literal quote. For example, three backslashes and a quote before "b" give one backslash
// and a quote, so the result is a\"b.
const SplitCase kSplitCases[] = {
    {"", {}},
    {"   \t ", {}},
    {"prog", {"prog"}},
    {"prog a b", {"prog", "a", "b"}},
    {"  prog\ta   \t b  ", {"prog", "a", "b"}},
    {"prog \"a b\" c", {"prog", "a b", "c"}},
    {"prog a\"b c\"d", {"prog", "ab cd"}},
    {"prog \"\"", {"prog", ""}},
    {"prog \"\" x", {"prog", "", "x"}},
    // Backslashes are literal unless a double quote follows them.
    {"prog a\\b c\\\\d", {"prog", "a\\b", "c\\\\d"}},
    {"prog \\\"x\\\"", {"prog", "\"x\""}},
    {"prog \"a\\\"b\"", {"prog", "a\"b"}},
    {"prog \"a\\\\\" b", {"prog", "a\\", "b"}},
    {"prog a\\\\\\\"b", {"prog", "a\\\"b"}},
    // Two quotes inside a quoted stretch give one literal quote.
    {"prog \"a\"\"b\"", {"prog", "a\"b"}},
    // An unbalanced quote runs to the end of the line.
    {"prog \"a b", {"prog", "a b"}},
    {"prog x \"unclosed  tail ", {"prog", "x", "unclosed  tail "}},
    // The program name: quotes group, backslashes are kept as they are.
    {"\"/opt/my app/convert\" -i", {"/opt/my app/convert", "-i"}},
    {"C:\\tools\\x.exe a", {"C:\\tools\\x.exe", "a"}},
    {"\"C:\\dir\\\" a", {"C:\\dir\\", "a"}},
    // Leading dashes, non-ASCII bytes and line feeds are ordinary characters.
    {"prog -y --x=1", {"prog", "-y", "--x=1"}},
    {"prog \"v\xC3\xAD\xC3\xB0"
     "eo \xE6\x97\xA5.mp4\"",
     {"prog", "v\xC3\xAD\xC3\xB0"
              "eo \xE6\x97\xA5.mp4"}},
    {"prog \"two\nlines\"", {"prog", "two\nlines"}},
};

TEST(CommandLineSplitterTest, SplitsByTheQuotingRules) {
    for (const SplitCase& c : kSplitCases) {
        EXPECT_EQ(splitCommandLine(c.line), c.args) << "line: " << c.line;
    }
}

TEST(CommandLineSplitterTest, QuotedArgumentsReadBackIntact) {
    const std::vector<std::string> samples = {
        "plain",
        "",
        "with space",
        "tab\there",
        "quote\"inside",
        "\"fully quoted\"",
        "trailing backslash\\",
        "back\\\\slashes\\\" and quote",
        "-leading dash",
        "new\nline",
        "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC",
        "\\\\server\\share\\",
    };
    for (const std::string& s : samples) {
        // The flag forces quotes even on a plain word; "next" after the argument proves the
        // quoting did not swallow the following word.
        for (bool always : {false, true}) {
            const std::string line = "prog " + quoteCommandLineArgument(s, always) + " next";
            const std::vector<std::string> back = splitCommandLine(line);
            ASSERT_EQ(back.size(), 3u) << line;
            EXPECT_EQ(back[1], s) << line;
            EXPECT_EQ(back[2], "next") << line;
        }
    }
}

TEST(CommandLineSplitterTest, PlainWordsAreLeftUnquoted) {
    EXPECT_EQ(quoteCommandLineArgument("mpeg4"), "mpeg4");
    EXPECT_EQ(quoteCommandLineArgument("a b"), "\"a b\"");
    EXPECT_EQ(quoteCommandLineArgument("/tmp/x.mp4", true), "\"/tmp/x.mp4\"");
    // An empty argument is quoted, so it still splits back as one argument.
    EXPECT_EQ(quoteCommandLineArgument(""), "\"\"");
}

} // namespace

/*
 * Feeds each table case's reads into a new LineSplitter, one add per read followed by finish, and
 * compares the lines passed to the sink with the expected list. The cases fix the two rule sets.
 * Text ends lines only at a line feed and drops a carriage return that sits just before it.
 * Console also ends lines at a carriage return and skips empty ones.
 */
#include "platform/process/LineSplitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using process::LineRules;
using process::LineSplitter;

namespace {

struct SplitCase {
    const char* name;
    LineRules rules;
    std::vector<std::string> chunks; // the reads, in order
    std::vector<std::string> lines;  // what comes out, the unfinished rest included
};

TEST(LineSplitterTest, CutsReadsIntoLines) {
    using namespace std::string_literals;
    // The s suffix keeps literals that contain zero bytes at their full length, where a plain char
    // string would stop at the first \0. The case with "ab" then "c\r\n" shows that a line carried
    // over from an earlier read still loses a carriage return that arrives together with its line
    // feed.
    const SplitCase cases[] = {
        {"text: one read", LineRules::Text, {"a\nb\n"}, {"a", "b"}},
        {"text: carriage return before line feed dropped",
         LineRules::Text,
         {"a\r\nb\r\n"},
         {"a", "b"}},
        {"text: lone carriage return stays", LineRules::Text, {"a\rb\n"}, {"a\rb"}},
        {"text: empty lines count", LineRules::Text, {"\n\r\nz\n"}, {"", "", "z"}},
        {"text: a line across three reads", LineRules::Text, {"he", "ll", "o\nx"}, {"hello", "x"}},
        // Only a carriage return of the same read goes with the line feed.
        {"text: carriage return ends one read, line feed starts the next",
         LineRules::Text,
         {"abc\r", "\ndef\n"},
         {"abc\r", "def"}},
        {"text: carriage return and line feed in one read after the line began",
         LineRules::Text,
         {"ab", "c\r\n"},
         {"abc"}},
        {"text: unfinished last line keeps its carriage return",
         LineRules::Text,
         {"end\r"},
         {"end\r"}},
        {"text: zero bytes dropped", LineRules::Text, {"a\0b\n\0"s, "\0c"s}, {"ab", "c"}},
        {"console: carriage return ends a status line",
         LineRules::Console,
         {"frame=1\rframe=2\r", "frame=3\n"},
         {"frame=1", "frame=2", "frame=3"}},
        {"console: empty lines skipped", LineRules::Console, {"\r\n\r\nx\r\n\n"}, {"x"}},
        {"console: a line across reads",
         LineRules::Console,
         {"pro", "gress=end"},
         {"progress=end"}},
        {"nothing at all", LineRules::Console, {}, {}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new splitter for each case, so no unfinished text carries over from one case into the
        // next.
        LineSplitter splitter(c.rules);
        std::vector<std::string> lines;
        const auto sink = [&lines](std::string_view line) { lines.emplace_back(line); };
        for (const std::string& chunk : c.chunks) {
            splitter.add(chunk, sink);
        }
        // finish passes on the unfinished rest, such as "x" after "hello\n" and the whole
        // "progress=end".
        splitter.finish(sink);
        EXPECT_EQ(lines, c.lines);
    }
}

} // namespace

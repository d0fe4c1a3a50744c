// The pure parts of reelsmith-cli at scale: the options for many files, the file-list
// reader, the progress figures and the JSON lines themselves.

#include "cli/CliOptions.h"
#include "cli/JsonLinesReport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>

namespace {

using nlohmann::json;

TEST(ScaleArguments, JobsListsProgressAndFailures) {
    struct Case {
        std::vector<std::string> args;
        int jobs;
        const char* errorPart; // empty: no error expected
    };
    const Case cases[] = {
        {{"-p", "X", "a.mp4"}, 1, ""},
        {{"-p", "X", "--jobs", "3", "a.mp4"}, 3, ""},
        {{"-p", "X", "-j", "2", "a.mp4"}, 2, ""},
        {{"-p", "X", "--jobs=4", "a.mp4"}, 4, ""},
        {{"-p", "X", "--jobs", "auto", "a.mp4"}, 0, ""},
        {{"-p", "X", "--jobs", "0", "a.mp4"}, 1, "--jobs needs"},
        {{"-p", "X", "--jobs", "-2", "a.mp4"}, 1, "--jobs needs"},
        {{"-p", "X", "--jobs", "two", "a.mp4"}, 1, "--jobs needs"},
        {{"-p", "X", "--jobs"}, 1, "--jobs needs"},
        {{"-p", "X", "--files-from"}, 1, "--files-from needs"},
        {{"-p", "X", "--files-from", "list"}, 1, ""}, // the list may hold every file
        {{"-p", "X", "--progress=bar", "a.mp4"}, 1, "--progress takes only"},
        {{"-p", "X", "--progress", "a.mp4"}, 1, "--progress takes only"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args) {
            joined += a + " ";
        }
        SCOPED_TRACE(joined);
        const CliOptions options = ParseCliArguments(c.args);
        if (*c.errorPart == '\0') {
            EXPECT_EQ(options.error, "");
            EXPECT_EQ(options.jobs, c.jobs);
        } else {
            EXPECT_NE(options.error.find(c.errorPart), std::string::npos) << options.error;
        }
    }
    const CliOptions all = ParseCliArguments(
        {"-p", "X", "--stop-on-failure", "-0", "--progress=jsonl", "--files-from=-"});
    EXPECT_EQ(all.error, "");
    EXPECT_TRUE(all.stopOnFailure);
    EXPECT_TRUE(all.nulSeparated);
    EXPECT_TRUE(all.jsonProgress);
    ASSERT_EQ(all.fileLists.size(), 1u);
    EXPECT_EQ(all.fileLists[0].path, "-");
}

TEST(FileList, SplitByLinesOrNulBytes) {
    struct Case {
        std::string text;
        bool nul;
        std::vector<std::string> files;
    };
    const std::string z(1, '\0');
    const Case cases[] = {
        {"a.mp4\nb c.mp4\n", false, {"a.mp4", "b c.mp4"}},
        {"a.mp4\r\n\r\n\nb.mp4", false, {"a.mp4", "b.mp4"}}, // no end of line after the last
        {"", false, {}},
        {"\n\n", false, {}},
        {" lead.mp4 \n", false, {" lead.mp4 "}}, // spaces belong to the name
        {"a\nb.mp4" + z + "c.mp4" + z, true, {"a\nb.mp4", "c.mp4"}},
        {z + z + "x.mp4", true, {"x.mp4"}},
        {"x.mp4\r" + z, true, {"x.mp4\r"}}, // NUL lists are taken byte for byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitFileList(c.text, c.nul), c.files);
    }
}

TEST(FileList, ListsTakeTheirPlaceAndTheirProfile) {
    CliOptions options = ParseCliArguments({"-p", "A", "one.mp4", "--files-from", "first", "-p",
                                            "B", "two.mp4", "--files-from", "second"});
    ASSERT_EQ(options.error, "");
    const std::string error =
        ExpandFileLists(options, [](const std::string& path, std::string& text) {
            text = path == "first" ? "f1.mp4\nf2.mp4\n" : "s1.mp4\n";
            return std::string();
        });
    EXPECT_EQ(error, "");
    EXPECT_EQ(options.files,
              (std::vector<std::string>{"one.mp4", "f1.mp4", "f2.mp4", "two.mp4", "s1.mp4"}));
    EXPECT_EQ(options.fileProfiles, (std::vector<std::string>{"A", "A", "A", "B", "B"}));
}

// A list that cannot be read, or that holds NUL bytes where lines were expected (the -0 is
// forgotten), is a usage error that says why; no file of it is taken.
TEST(FileList, UnreadableListsAndNulBytesInLinesAreRefused) {
    const std::string z(1, '\0');
    struct Case {
        std::vector<std::string> args;
        std::string text;   // what the list holds
        std::string reason; // why it cannot be read; empty when it can
        std::string error;  // part of the usage error; empty when none
    };
    const Case cases[] = {
        {{"--files-from", "gone"},
         "",
         "No such file or directory",
         "cannot read the file list \"gone\": No such file or directory"},
        {{"--files-from", "dir"},
         "",
         "it is a folder",
         "cannot read the file list \"dir\": it is a folder"},
        {{"--files-from", "-"},
         "a.mp4" + z + "b.mp4" + z,
         "",
         "holds NUL bytes; a list separated by NUL bytes needs -0"},
        {{"--files-from", "-"}, "a" + z + "b\n", "", "needs -0"},
        {{"-0", "--files-from", "-"}, "a.mp4" + z + "b.mp4" + z, "", ""},
        {{"--files-from", "-"}, "a.mp4\nb.mp4\n", "", ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-p", "A"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CliOptions options = ParseCliArguments(args);
        ASSERT_EQ(options.error, "");
        const std::string error =
            ExpandFileLists(options, [&c](const std::string&, std::string& text) {
                text = c.text;
                return c.reason;
            });
        SCOPED_TRACE(error);
        if (c.error.empty()) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(options.files, (std::vector<std::string>{"a.mp4", "b.mp4"}));
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos);
            EXPECT_TRUE(options.files.empty());
        }
    }
}

TEST(ProgressFigures, FromPercentLengthRateAndTime) {
    struct Case {
        int percent;
        double total, rate, elapsed;
        double fps, speed, left; // NaN: absent
    };
    const double none = std::nan("");
    const Case cases[] = {
        {50, 10, 25, 2, 62.5, 2.5, 2},  // 5 s of media in 2 s
        {100, 10, 25, 4, 62.5, 2.5, 0}, // done
        {25, 8, 0, 1, none, 2, 3},      // no frame rate known: no frame count either
        {0, 10, 25, 1, none, none, none}, {10, 10, 25, 0, none, none, none},
        {10, 0, 25, 1, none, none, none},
    };
    const auto same = [](const std::optional<double>& value, double expected) {
        return std::isnan(expected) ? !value.has_value()
                                    : value.has_value() && std::abs(*value - expected) < 1e-9;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.percent << "% of " << c.total << " s after " << c.elapsed << " s");
        const ProgressFigures f = ComputeProgressFigures(c.percent, c.total, c.rate, c.elapsed);
        EXPECT_TRUE(same(f.fps, c.fps));
        EXPECT_TRUE(same(f.speed, c.speed));
        EXPECT_TRUE(same(f.secondsLeft, c.left));
    }
}

TEST(JsonLines, EveryEventIsOneParsableLineAndProgressIsRationed) {
    std::ostringstream out;
    JsonLinesReport report(out);
    report.BatchStart({{"/in/a \"quoted\".mp4", "AVI"}, {"/in/b.mp4", "MP4"}}, 2, "/out");
    report.RowStart(0, "/in/a \"quoted\".mp4", "/out/a \"quoted\".avi");
    const auto t0 = JsonLinesReport::Clock::now();
    using std::chrono::milliseconds;
    // A line per quarter second at most, and only for a higher percent.
    EXPECT_TRUE(report.Progress(0, 10, 10, 25, t0));
    EXPECT_FALSE(report.Progress(0, 20, 10, 25, t0 + milliseconds(100)));
    EXPECT_TRUE(report.Progress(0, 30, 10, 25, t0 + milliseconds(260)));
    EXPECT_FALSE(report.Progress(0, 30, 10, 25, t0 + milliseconds(900)));
    EXPECT_FALSE(report.Progress(1, 50, 10, 25, t0)); // a row that has not started
    report.RowEnd(0, "Completed", "/out/a \"quoted\".avi", "", -1);
    report.RowEnd(1, "Fail", "", "Convert fail!", -1);
    JsonLinesReport::Counts counts;
    counts.completed = 1;
    counts.failed = 1;
    report.BatchEnd(counts, 1);

    std::vector<json> lines;
    std::istringstream stream(out.str());
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(json::parse(line));
    }
    ASSERT_EQ(lines.size(), 7u) << out.str();
    EXPECT_EQ(lines[0]["rows"][0]["source"], "/in/a \"quoted\".mp4");
    EXPECT_EQ(lines[0]["rows"][1]["profile"], "MP4");
    EXPECT_EQ(lines[0]["jobs"], 2);
    EXPECT_EQ(lines[1]["target"], "/out/a \"quoted\".avi");
    EXPECT_EQ(lines[2]["percent"], 10);
    EXPECT_EQ(lines[3]["percent"], 30);
    EXPECT_TRUE(lines[3]["fps"].is_number());
    EXPECT_EQ(lines[5]["status"], "Fail");
    EXPECT_TRUE(lines[5]["target"].is_null());
    EXPECT_EQ(lines[5]["message"], "Convert fail!");
    EXPECT_EQ(lines[6]["exit_status"], 1);
    EXPECT_EQ(lines[6]["failed"], 1);
}

// A progress line carries the batch's pace beside the row's, from the same figures the
// window's status line shows; null while they cannot be told.
TEST(JsonLines, ProgressLinesCarryTheBatchPace) {
    struct Case {
        double done, left, elapsed;
        json speed, secondsLeft;
    };
    const Case cases[] = {
        {6, 18, 3, 2.0, 9.0}, {0, 20, 3, nullptr, nullptr}, {1, 20, 0.2, nullptr, nullptr}};
    for (const Case& c : cases) {
        std::ostringstream out;
        JsonLinesReport report(out);
        report.RowStart(0, "/in/a.mp4", "/out/a.avi");
        ASSERT_TRUE(report.Progress(0, 10, 10, 25, JsonLinesReport::Clock::now(),
                                    ComputeBatchFigures(c.done, c.left, c.elapsed)));
        std::istringstream stream(out.str());
        std::string line;
        std::getline(stream, line);
        ASSERT_TRUE(std::getline(stream, line));
        const json progress = json::parse(line);
        EXPECT_EQ(progress["batch_speed"], c.speed) << line;
        EXPECT_EQ(progress["batch_seconds_left"], c.secondsLeft) << line;
    }
}

// A row's figures are measured on the clock the report is given, from the row's start on
// that clock: a clock that stood still while the batch was paused leaves the pause out. The
// pause and the resume are lines of their own.
TEST(JsonLines, RowFiguresFollowTheGivenClockAndPausesAreTold) {
    std::ostringstream out;
    JsonLinesReport report(out);
    const JsonLinesReport::Clock::time_point start{std::chrono::seconds(1000)};
    report.RowStart(0, "/in/a.mp4", "/out/a.avi", start);
    report.Paused(true);
    report.Paused(false);
    // Half of 20 s of media in 10 s on that clock, whatever the wall clock did meanwhile.
    ASSERT_TRUE(report.Progress(0, 50, 20, 25, start + std::chrono::seconds(10)));
    std::vector<json> lines;
    std::istringstream stream(out.str());
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(json::parse(line));
    }
    ASSERT_EQ(lines.size(), 4u) << out.str();
    EXPECT_EQ(lines[1], json({{"event", "paused"}}));
    EXPECT_EQ(lines[2], json({{"event", "resumed"}}));
    EXPECT_EQ(lines[3]["speed"], 1.0);
    EXPECT_EQ(lines[3]["seconds_left"], 10.0);
    EXPECT_EQ(lines[3]["fps"], 25.0);
}

TEST(JsonLines, ANameThatIsNotUtf8StillGivesAParsableLine) {
    std::ostringstream out;
    JsonLinesReport report(out);
    report.RowStart(0, "/in/caf\xe9.mp4", "/out/caf\xe9.avi");
    const json line = json::parse(out.str());
    EXPECT_EQ(line["event"], "row-start");
    EXPECT_NE(line["source"].get<std::string>().find("caf"), std::string::npos);
}

// The JSON texts of a name that is not UTF-8 hold replacement characters; "<key>_raw" beside
// them gives the name's exact bytes, percent-encoded, so that the file on disk can be found.
TEST(JsonLines, ANameThatIsNotUtf8ComesWithItsExactBytes) {
    std::ostringstream out;
    JsonLinesReport report(out);
    report.BatchStart({{"/in/caf\xe9 100%.mp4", "P"}, {"/in/plain.mp4", "P"}}, 1, "/out/\xff");
    report.RowStart(0, "/in/caf\xe9 100%.mp4", "/out/caf\xe9.avi");
    report.RowEnd(0, "Completed", "/out/caf\xe9.avi", "", -1);
    report.RowStart(1, "/in/plain.mp4", "/out/plain.avi");
    std::istringstream in(out.str());
    std::vector<json> lines;
    for (std::string text; std::getline(in, text);) {
        lines.push_back(json::parse(text));
    }
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["output_folder_raw"], "/out/%FF");
    EXPECT_EQ(lines[0]["rows"][0]["source_raw"], "/in/caf%E9%20100%25.mp4");
    EXPECT_FALSE(lines[0]["rows"][1].contains("source_raw"));
    EXPECT_EQ(lines[1]["source_raw"], "/in/caf%E9%20100%25.mp4");
    EXPECT_EQ(lines[1]["target_raw"], "/out/caf%E9.avi");
    EXPECT_EQ(lines[2]["target_raw"], "/out/caf%E9.avi");
    // Names in UTF-8 are told once, as they are.
    EXPECT_EQ(lines[3]["source"], "/in/plain.mp4");
    EXPECT_FALSE(lines[3].contains("source_raw"));
    EXPECT_FALSE(lines[3].contains("target_raw"));
}

} // namespace

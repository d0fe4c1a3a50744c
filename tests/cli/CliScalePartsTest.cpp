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
            return true;
        });
    EXPECT_EQ(error, "");
    EXPECT_EQ(options.files,
              (std::vector<std::string>{"one.mp4", "f1.mp4", "f2.mp4", "two.mp4", "s1.mp4"}));
    EXPECT_EQ(options.fileProfiles, (std::vector<std::string>{"A", "A", "A", "B", "B"}));

    CliOptions unreadable = ParseCliArguments({"-p", "A", "--files-from", "gone"});
    EXPECT_NE(ExpandFileLists(unreadable, [](const std::string&, std::string&) { return false; })
                  .find("cannot read the file list \"gone\""),
              std::string::npos);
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

TEST(JsonLines, ANameThatIsNotUtf8StillGivesAParsableLine) {
    std::ostringstream out;
    JsonLinesReport report(out);
    report.RowStart(0, "/in/caf\xe9.mp4", "/out/caf\xe9.avi");
    const json line = json::parse(out.str());
    EXPECT_EQ(line["event"], "row-start");
    EXPECT_NE(line["source"].get<std::string>().find("caf"), std::string::npos);
}

} // namespace

// reelsmith-cli on many files: several rows at once, JSON lines for machines, file lists,
// going on after a failed row, and many programs at once under GNU parallel. Real
// converters on generated clips.

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::runProgram;
using testsupport::TempFolder;

namespace {

const char* const CLASSIC = "AVI - MPEG-4 + MP3";

std::string cli() {
    return testsupport::appFolder() + "reelsmith-cli";
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string quoted(const std::string& arg) {
    std::string q = "'";
    for (const char c : arg) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

std::string readAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A converted file is one with a picture and a length.
bool isValidResult(const std::string& path) {
    const testsupport::MediaFacts facts = testsupport::inspectMedia(path);
    return facts.opened && !facts.videoCodec.empty() && facts.duration > 0.5;
}

using testsupport::namesIn;

// The ffmpeg the converter starts, through a wrapper that notes each run's start and end
// in a log and waits a little first, so that runs meant to overlap surely do.
class LoggedFfmpeg {
public:
    LoggedFfmpeg() {
        const std::string script = m_folder.file("ffmpeg");
        std::ofstream(script) << "#!/bin/sh\necho start >> " << quoted(log()) << "\nsleep 0.5\n"
                              << "ffmpeg \"$@\"\nstatus=$?\necho end >> " << quoted(log())
                              << "\nexit $status\n";
        fs::permissions(script, fs::perms::owner_all);
        ::setenv("REELSMITH_FFMPEG", script.c_str(), 1);
    }
    ~LoggedFfmpeg() { ::unsetenv("REELSMITH_FFMPEG"); }
    std::string log() const { return m_folder.file("runs.log"); }
    // The most runs that were going at one moment.
    int mostAtOnce() const {
        std::istringstream lines(readAll(log()));
        int now = 0, most = 0;
        for (std::string line; std::getline(lines, line);) {
            now += line == "start" ? 1 : -1;
            most = std::max(most, now);
        }
        return most;
    }

private:
    TempFolder m_folder;
};

class CliScaleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        media = new TempFolder();
        const std::vector<std::string> small = {"-s",      "160x120",   "-c:v", "libx264",
                                                "-preset", "ultrafast", "-c:a", "aac"};
        testsupport::generateClip(media->file("clip.mp4"), 1.5, true, true, small);
        // A file that reads well (its index is in front) but whose pictures are cut off:
        // it is added, and its conversion fails.
        std::vector<std::string> front = small;
        front.insert(front.end(), {"-movflags", "+faststart"});
        testsupport::generateClip(media->file("whole.mp4"), 1.5, true, true, front);
        std::string bytes = readAll(media->file("whole.mp4"));
        bytes.resize(bytes.find("mdat") + 200);
        std::ofstream(media->file("broken.mp4"), std::ios::binary) << bytes;
    }
    static void TearDownTestSuite() {
        delete media;
        media = nullptr;
    }
    // A copy of the good clip under another name (folders are made as needed).
    std::string copyOfClip(const std::string& relative) {
        const std::string path = sources.file(relative);
        fs::create_directories(fs::path(path).parent_path());
        fs::copy_file(media->file("clip.mp4"), path);
        return path;
    }
    // Runs reelsmith-cli with its standard output and error kept apart.
    struct Split {
        int exitCode = -1;
        std::string out;
        std::string err;
    };
    Split runSplit(const std::vector<std::string>& args, const std::string& input = {}) {
        std::string command = "exec " + quoted(cli());
        for (const std::string& a : args) {
            command += " " + quoted(a);
        }
        command += " >" + quoted(sources.file("stdout")) + " 2>" + quoted(sources.file("stderr"));
        Split split;
        split.exitCode = runProgram({"sh", "-c", command}, input).exitCode;
        split.out = readAll(sources.file("stdout"));
        split.err = readAll(sources.file("stderr"));
        fs::remove(sources.file("stdout"));
        fs::remove(sources.file("stderr"));
        return split;
    }

    static TempFolder* media;
    TempFolder sources;
    TempFolder out;
};

TempFolder* CliScaleTest::media = nullptr;

// Checks that the JSON lines of one batch hang together; answers the lines.
std::vector<json> checkedJsonLines(const std::string& text, std::size_t rows, int exitCode) {
    std::vector<json> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(json::parse(line)); // throws, failing the test, on a bad line
    }
    EXPECT_GE(lines.size(), 2u);
    if (lines.size() < 2) {
        return lines;
    }
    EXPECT_EQ(lines.front()["event"], "batch-start");
    EXPECT_EQ(lines.front()["rows"].size(), rows);
    EXPECT_EQ(lines.back()["event"], "batch-end");
    EXPECT_EQ(lines.back()["exit_status"], exitCode);
    std::map<int, int> lastPercent; // rows started and not ended
    std::set<int> ended;
    std::map<std::string, int> counts;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const json& line = lines[i];
        const std::string event = line["event"];
        const int row = line["row"];
        SCOPED_TRACE(line.dump());
        EXPECT_TRUE(row >= 0 && row < static_cast<int>(rows));
        if (event == "row-start") {
            EXPECT_EQ(lastPercent.count(row), 0u);
            EXPECT_EQ(ended.count(row), 0u);
            lastPercent[row] = -1;
        } else if (event == "progress") {
            EXPECT_EQ(lastPercent.count(row), 1u);
            EXPECT_GT(line["percent"].get<int>(), lastPercent[row]);
            lastPercent[row] = line["percent"];
        } else if (event == "row-end") {
            EXPECT_EQ(ended.count(row), 0u);
            ended.insert(row);
            const bool started = lastPercent.erase(row) == 1;
            // Only a row the stop reached before it began, or one the batch did not come to,
            // ends without having started.
            EXPECT_TRUE(started || line["status"] == "Abort" || line["status"] == "Ready");
            ++counts[line["status"].get<std::string>()];
            // A stopped row names the shorter file it kept.
            EXPECT_EQ(line["target"].is_string(), line["status"] == "Completed" ||
                                                      line["status"] == "Stopped" ||
                                                      line["status"] == "Incomplete");
        } else {
            ADD_FAILURE() << "unexpected event";
        }
    }
    EXPECT_TRUE(lastPercent.empty());
    // Every row of the batch's start gets exactly one end.
    EXPECT_EQ(ended.size(), rows);
    EXPECT_EQ(lines.back()["completed"], counts["Completed"]);
    EXPECT_EQ(lines.back()["failed"], counts["Fail"]);
    return lines;
}

// The most rows that had started and not ended at one moment.
int mostRowsAtOnce(const std::vector<json>& lines) {
    int now = 0, most = 0;
    for (const json& line : lines) {
        now += line["event"] == "row-start" ? 1 : line["event"] == "row-end" ? -1 : 0;
        most = std::max(most, now);
    }
    return most;
}

// A 2.3 s clip reads 00:00:02 in the rows the terminal prints, as in the window; the JSON
// lines keep its length as probed.
TEST_F(CliScaleTest, DurationsShowTheNearestSecondAndJsonKeepsTheLength) {
    const std::string clip = sources.file("two and a bit.mp4");
    ASSERT_TRUE(testsupport::generateClip(
        clip, 2.3, true, false,
        {"-s", "160x120", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"}));
    const Split r = runSplit({"-p", CLASSIC, "-o", out.path(), "--progress=jsonl", clip});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string row;
    std::istringstream err(r.err);
    for (std::string line; std::getline(err, line);) {
        if (contains(line, "two and a bit.mp4") && row.empty()) {
            row = line;
        }
    }
    EXPECT_TRUE(contains(row, " 00:00:02 ")) << r.err;
    const std::vector<json> lines = checkedJsonLines(r.out, 1, 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_NEAR(lines.front()["rows"][0]["duration"].get<double>(), 2.3, 0.1) << r.out;
}

TEST_F(CliScaleTest, TwoJobsOverFiveClipsWithOneBroken) {
    LoggedFfmpeg logged;
    // Two sources of one base name, so that two rows at once aim at one target.
    const std::vector<std::string> files = {copyOfClip("a/clip.mp4"), copyOfClip("b/clip.mp4"),
                                            media->file("broken.mp4"), copyOfClip("c.mp4"),
                                            copyOfClip("d.mp4")};
    std::vector<std::string> args = {"-p", CLASSIC,           "-o", out.path(), "--jobs",
                                     "2",  "--progress=jsonl"};
    args.insert(args.end(), files.begin(), files.end());
    const Split r = runSplit(args);
    EXPECT_EQ(r.exitCode, 1) << r.err;

    // The readable lines went to standard error, and say which row failed.
    EXPECT_TRUE(contains(r.err, "broken.mp4: Fail")) << r.err;
    EXPECT_FALSE(contains(r.out, "broken.mp4: Fail"));

    const std::vector<json> lines = checkedJsonLines(r.out, files.size(), 1);
    EXPECT_EQ(mostRowsAtOnce(lines), 2);
    EXPECT_EQ(logged.mostAtOnce(), 2);
    std::set<std::string> targets;
    for (const json& line : lines) {
        if (line["event"] == "row-end" && line["row"] == 2) {
            EXPECT_EQ(line["status"], "Fail");
            EXPECT_NE(line["message"], "");
        } else if (line["event"] == "row-end") {
            EXPECT_EQ(line["status"], "Completed");
            targets.insert(line["target"].get<std::string>());
        }
    }
    EXPECT_EQ(targets.size(), 4u);
    // No two rows got one target, nothing half-made stays behind, and every file is whole.
    const std::vector<std::string> expected = {"c.avi", "clip-0.avi", "clip.avi", "d.avi"};
    EXPECT_EQ(namesIn(out.path()), expected);
    for (const std::string& name : expected) {
        EXPECT_TRUE(isValidResult(out.file(name))) << name;
        EXPECT_EQ(targets.count(out.file(name)), 1u) << name;
    }
}

TEST_F(CliScaleTest, AFailedRowEndsTheBatchOnlyWhenAsked) {
    struct Case {
        const char* name;
        std::vector<std::string> flags;
        std::vector<std::string> made;
    };
    const Case cases[] = {
        {"going on", {}, {"after.avi"}},
        {"stopping", {"--stop-on-failure"}, {}},
        {"going on, two at once", {"-j", "2"}, {"after.avi"}},
    };
    const std::string after = copyOfClip("after.mp4");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        std::vector<std::string> args = {"-p", CLASSIC, "-o", folder.path(), "--progress=jsonl"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        args.insert(args.end(), {media->file("broken.mp4"), after});
        const Split r = runSplit(args);
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.err, "broken.mp4: Fail")) << r.err;
        EXPECT_EQ(namesIn(folder.path()), c.made);
        // The row the batch did not come to ends in the report too, as not converted.
        const std::vector<json> lines = checkedJsonLines(r.out, 2, 1);
        EXPECT_EQ(lines.back()["not_converted"], c.made.empty() ? 1 : 0);
    }
}

// A damaged source (an MP4 or a Matroska file cut in half): its row reads "Incomplete" on the
// terminal and in the JSON lines, the part that could be read is kept, and the exit status is
// 1; the same through the RealMedia library, which runs ffmpeg itself.
TEST_F(CliScaleTest, ADamagedSourceIsIncompleteEverywhereAndExitsWithOne) {
    const std::pair<const char*, std::vector<std::string>> kinds[] = {
        {"mp4", {"-movflags", "+faststart"}}, {"mkv", {}}};
    for (const auto& [extension, containerArgs] : kinds) {
        const std::string whole = sources.file(std::string("whole.") + extension);
        std::vector<std::string> args = {"-s",      "160x120",   "-c:v", "libx264",
                                         "-preset", "ultrafast", "-c:a", "aac"};
        args.insert(args.end(), containerArgs.begin(), containerArgs.end());
        ASSERT_TRUE(testsupport::generateClip(whole, 6, true, true, args));
        std::string bytes = readAll(whole);
        bytes.resize(bytes.size() / 2);
        const std::string half = std::string("half.") + extension;
        std::ofstream(sources.file(half), std::ios::binary) << bytes;
    }
    struct Case {
        const char* source;
        const char* profile;
        const char* result;
    };
    const Case cases[] = {{"half.mp4", CLASSIC, "half.avi"},
                          {"half.mp4", "RM - RealMedia", "half.rm"},
                          {"half.mkv", CLASSIC, "half.avi"},
                          {"half.mkv", "RM - RealMedia", "half.rm"}};
    for (const auto& [source, profile, result] : cases) {
        SCOPED_TRACE(std::string(source) + " with " + profile);
        TempFolder folder;
        const Split r = runSplit(
            {"-p", profile, "-o", folder.path(), "--progress=jsonl", sources.file(source)});
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_TRUE(contains(r.err, std::string(source) +
                                        ": Incomplete; what could be read is kept as " +
                                        folder.file(result)))
            << r.err;
        EXPECT_TRUE(contains(r.err, "Warning: Convert incomplete! \"" + std::string(source) +
                                        "\": the source ends at "))
            << r.err;
        EXPECT_FALSE(contains(r.err, "Mission accomplished!"));
        const std::vector<json> lines = checkedJsonLines(r.out, 1, 1);
        ASSERT_GE(lines.size(), 4u) << r.out;
        const json& end = lines[lines.size() - 2];
        ASSERT_EQ(end["event"], "row-end");
        EXPECT_EQ(end["status"], "Incomplete");
        EXPECT_NE(end["message"].get<std::string>().find("(damaged or incomplete)"),
                  std::string::npos);
        EXPECT_EQ(lines.back()["incomplete"], 1);
        EXPECT_TRUE(isValidResult(folder.file(result)));
    }
}

TEST_F(CliScaleTest, FilesComeFromAListFileOrStandardInput) {
    const std::string spaced = copyOfClip("with space.mp4");
    const std::string plain = copyOfClip("plain.mp4");
    std::ofstream(sources.file("list.txt")) << spaced << "\r\n\n" << plain << "\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input;
    };
    const Case cases[] = {
        {"lines in a file", {"--files-from", sources.file("list.txt")}, ""},
        {"NUL bytes on standard input",
         {"-0", "--files-from", "-"},
         spaced + std::string(1, '\0') + plain + std::string(1, '\0')},
        {"lines on standard input, one name given too", {"--files-from=-", plain}, spaced + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        std::vector<std::string> args = {"-p", CLASSIC, "-o", folder.path()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Split r = runSplit(args, c.input);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_EQ(namesIn(folder.path()),
                  (std::vector<std::string>{"plain.avi", "with space.avi"}));
    }
    const Split missing = runSplit({"-p", CLASSIC, "--files-from", sources.file("none.txt")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(contains(missing.err, "cannot read the file list")) << missing.err;
    const Split empty = runSplit({"-p", CLASSIC, "--files-from", "-"}, "\n\n");
    EXPECT_EQ(empty.exitCode, 2);
    EXPECT_TRUE(contains(empty.err, "no file to convert")) << empty.err;
}

// Rows at once switch their own encoders: RealMedia rows beside ffmpeg rows, in one batch.
TEST_F(CliScaleTest, TwoJobsMixRealMediaAndFfmpegRows) {
    const Split r = runSplit({"-p", CLASSIC, "-o", out.path(), "-j", "2", copyOfClip("a.mp4"), "-p",
                              "RM - RealMedia", copyOfClip("b.mp4"), copyOfClip("c.mp4"), "-p",
                              CLASSIC, copyOfClip("d.mp4")});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> expected = {"a.avi", "b.rm", "c.rm", "d.avi"};
    EXPECT_EQ(namesIn(out.path()), expected);
    for (const std::string& name : expected) {
        const testsupport::MediaFacts facts = testsupport::inspectMedia(out.file(name));
        EXPECT_TRUE(facts.opened && facts.duration > 0.5) << name;
    }
}

TEST_F(CliScaleTest, GnuParallelRunsTwoProgramsAtOnce) {
    LoggedFfmpeg logged;
    // --quote: the profile's name, with its spaces, stays one argument.
    std::vector<std::string> command = {"parallel", "--quote", "-j2", cli(), "-p", CLASSIC, "-o"};
    command.insert(command.end(), {out.path(), "{}", ":::"});
    for (int i = 0; i < 6; ++i) {
        command.push_back(copyOfClip("clip" + std::to_string(i) + ".mp4"));
    }
    const testsupport::RunResult r = runProgram(command);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(logged.mostAtOnce(), 2) << readAll(logged.log());
    const std::vector<std::string> names = namesIn(out.path());
    EXPECT_EQ(names.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const std::string name = "clip" + std::to_string(i) + ".avi";
        EXPECT_TRUE(isValidResult(out.file(name))) << name;
    }
}

} // namespace

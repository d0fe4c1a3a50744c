// reelsmith-cli over whole archives: folders as sources with their tree kept, reruns that
// skip what is already converted, and a watched folder. Real converters on generated clips.

#include "platform/process/ChildProcess.h"
#include "support/SlowedFfmpeg.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::TempFolder;

namespace {

const char* const CLASSIC = "AVI - MPEG-4 + MP3";

std::string cli() {
    return testsupport::appFolder() + "reelsmith-cli";
}

bool isValidResult(const std::string& path, double seconds) {
    const testsupport::MediaFacts facts = testsupport::inspectMedia(path);
    return facts.opened && !facts.videoCodec.empty() && facts.duration > seconds - 0.5 &&
           facts.duration < seconds + 0.5;
}

// reelsmith-cli running on its own, its JSON lines read as they come.
class RunningCli {
public:
    RunningCli(const std::vector<std::string>& args, const std::string& errorLog) {
        process::LaunchOptions options;
        options.argv = {cli()};
        options.argv.insert(options.argv.end(), args.begin(), args.end());
        options.output = process::Stream::Pipe;
        options.error = process::Stream::File;
        options.errorFile = errorLog;
        // In this program's process group, as a program started from a terminal is: a
        // signal reaches the program alone, and it is the one to stop its converters.
        options.ownProcessGroup = false;
        if (!m_child.start(options)) {
            ADD_FAILURE() << "reelsmith-cli did not start: " << std::strerror(m_child.startError());
        }
    }
    RunningCli(const RunningCli&) = delete;
    RunningCli& operator=(const RunningCli&) = delete;

    // The next JSON line, or null when none came within the time.
    json next(std::chrono::seconds limit = std::chrono::seconds(60)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const std::size_t end = m_buffer.find('\n');
            if (end != std::string::npos) {
                const std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return json::parse(line);
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{m_child.output().get(), POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
                return nullptr;
            }
            char chunk[4096];
            const ssize_t got = ::read(m_child.output().get(), chunk, sizeof chunk);
            if (got <= 0) {
                return nullptr;
            }
            m_buffer.append(chunk, static_cast<std::size_t>(got));
        }
    }
    // Reads lines until one has this event (and row end status, when given); null when the
    // output ended first.
    json until(const std::string& event) {
        for (json line = next(); !line.is_null(); line = next()) {
            m_seen.push_back(line);
            if (line["event"] == event) {
                return line;
            }
        }
        ADD_FAILURE() << "no " << event << " line came";
        return nullptr;
    }
    const std::vector<json>& seen() const { return m_seen; }

    void signal(int number) { m_child.signal(number); }
    // The exit status; -1 when it did not end within the time.
    int wait(std::chrono::seconds limit = std::chrono::seconds(60)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // The output ends when the program does.
        while (!next(limit).is_null() && std::chrono::steady_clock::now() < deadline) {
        }
        const std::optional<process::ExitStatus> status =
            m_child.wait(std::chrono::milliseconds(-1));
        return status ? status->combined() : -1;
    }

private:
    process::ChildProcess m_child; // killed and collected if a test leaves it running
    std::string m_buffer;
    std::vector<json> m_seen;
};

class CliArchiveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        media = new TempFolder();
        const std::vector<std::string> small = {"-s",      "160x120",   "-c:v", "libx264",
                                                "-preset", "ultrafast", "-c:a", "aac"};
        testsupport::generateClip(media->file("short.mp4"), 1.5, true, true, small);
        testsupport::generateClip(media->file("long.mp4"), 3.0, true, true, small);
    }
    static void TearDownTestSuite() {
        delete media;
        media = nullptr;
    }
    // A copy of a generated clip under another name (folders are made as needed).
    std::string place(const std::string& clip, const std::string& path) {
        fs::create_directories(fs::path(path).parent_path());
        fs::copy_file(media->file(clip), path);
        return path;
    }
    // Runs reelsmith-cli to its end with JSON lines; answers the exit status and the lines.
    int run(const std::vector<std::string>& args, std::vector<json>& lines) {
        RunningCli program(args, root.file("stderr.log"));
        for (json line = program.next(); !line.is_null(); line = program.next()) {
            lines.push_back(line);
        }
        return program.wait();
    }
    // The status of each source's row-end, by the source's name below "in".
    std::map<std::string, std::string> statuses(const std::vector<json>& lines) {
        std::map<std::string, std::string> byName;
        std::vector<std::string> sources;
        for (const json& line : lines) {
            if (line["event"] == "batch-start") {
                sources.clear();
                for (const json& row : line["rows"]) {
                    sources.push_back(row["source"]);
                }
            } else if (line["event"] == "row-end") {
                const std::string source = sources.at(line["row"].get<std::size_t>());
                byName[fs::path(source).lexically_relative(root.file("in")).string()] =
                    line["status"];
            }
        }
        return byName;
    }

    static TempFolder* media;
    TempFolder root;
};

TempFolder* CliArchiveTest::media = nullptr;

// Same names in different subfolders land in the same subfolders of the output folder; a
// rerun converts nothing; after a lost result, only that one is converted again.
TEST_F(CliArchiveTest, TreeKeptAndRerunsConvertOnlyWhatIsMissing) {
    const std::string in = root.file("in");
    place("short.mp4", in + "/2019/clip.mp4");
    place("short.mp4", in + "/2020/clip.mp4");
    place("long.mp4", in + "/2020/trip/clip.mp4");
    place("short.mp4", in + "/top.mp4");
    std::ofstream(in + "/2020/notes.txt") << "not a video";
    const std::string out = root.file("out");
    const std::vector<std::string> args = {
        "-p", CLASSIC, "-o", out, "--keep-tree", "--skip-existing", "--progress=jsonl", "-j2", in};

    std::vector<json> first;
    ASSERT_EQ(run(args, first), 0) << testsupport::readFile(root.file("stderr.log"));
    const std::map<std::string, std::string> converted = {{"2019/clip.mp4", "Completed"},
                                                          {"2020/clip.mp4", "Completed"},
                                                          {"2020/trip/clip.mp4", "Completed"},
                                                          {"top.mp4", "Completed"}};
    EXPECT_EQ(statuses(first), converted);
    const std::pair<const char*, double> results[] = {{"2019/clip.avi", 1.5},
                                                      {"2020/clip.avi", 1.5},
                                                      {"2020/trip/clip.avi", 3.0},
                                                      {"top.avi", 1.5}};
    for (const auto& [name, seconds] : results) {
        EXPECT_TRUE(isValidResult(out + "/" + name, seconds)) << name;
    }
    EXPECT_EQ(testsupport::namesIn(out + "/2020"), (std::vector<std::string>{"clip.avi", "trip"}));

    // Nothing to do: every row is skipped, naming the result it found, and the exit is 0.
    std::vector<json> second;
    ASSERT_EQ(run(args, second), 0) << testsupport::readFile(root.file("stderr.log"));
    std::map<std::string, std::string> skipped = converted;
    for (auto& [name, status] : skipped) {
        status = "Skipped";
    }
    EXPECT_EQ(statuses(second), skipped);
    for (const json& line : second) {
        EXPECT_NE(line["event"], "row-start") << line.dump();
        if (line["event"] == "row-end") {
            EXPECT_TRUE(line["target"].is_string()) << line.dump();
        }
    }
    EXPECT_EQ(second.back()["skipped"], 4);
    EXPECT_EQ(second.back()["completed"], 0);
    EXPECT_EQ(testsupport::namesIn(out + "/2020"), (std::vector<std::string>{"clip.avi", "trip"}));

    // An interrupted run: one result missing, one cut short.
    fs::remove(out + "/2019/clip.avi");
    place("short.mp4", out + "/2020/trip/shortened.avi");
    fs::rename(out + "/2020/trip/shortened.avi", out + "/2020/trip/clip.avi");
    std::vector<json> third;
    ASSERT_EQ(run(args, third), 0) << testsupport::readFile(root.file("stderr.log"));
    std::map<std::string, std::string> resumed = skipped;
    resumed["2019/clip.mp4"] = "Completed";
    resumed["2020/trip/clip.mp4"] = "Completed";
    EXPECT_EQ(statuses(third), resumed);
    EXPECT_TRUE(isValidResult(out + "/2019/clip.avi", 1.5));
    // The shortened file keeps its name; the whole result takes the next free one.
    EXPECT_TRUE(isValidResult(out + "/2020/trip/clip-0.avi", 3.0));
}

// Without --keep-tree, two sources of one name share the output folder; a rerun still
// tells them apart by the names the first run gave them.
TEST_F(CliArchiveTest, SameNamesInOneFolderAreSkippedOnceEach) {
    const std::string in = root.file("in");
    place("short.mp4", in + "/a/clip.mp4");
    place("long.mp4", in + "/b/clip.mp4");
    const std::string out = root.file("out");
    const std::vector<std::string> args = {
        "-p", CLASSIC, "-o", out, "--skip-existing", "--progress=jsonl", in};
    std::vector<json> first;
    ASSERT_EQ(run(args, first), 0) << testsupport::readFile(root.file("stderr.log"));
    EXPECT_EQ(testsupport::namesIn(out), (std::vector<std::string>{"clip-0.avi", "clip.avi"}));
    std::vector<json> second;
    ASSERT_EQ(run(args, second), 0) << testsupport::readFile(root.file("stderr.log"));
    const std::map<std::string, std::string> skipped = {{"a/clip.mp4", "Skipped"},
                                                        {"b/clip.mp4", "Skipped"}};
    EXPECT_EQ(statuses(second), skipped);
    EXPECT_EQ(testsupport::namesIn(out), (std::vector<std::string>{"clip-0.avi", "clip.avi"}));
}

// A file arriving in a watched subfolder while another converts is converted next; one still
// being written waits until it is closed; SIGTERM ends the watch with exit 0.
TEST_F(CliArchiveTest, WatchedFolderConvertsWhatArrives) {
    testsupport::SlowedFfmpeg slowed; // the first conversion takes as long as the clip
    ASSERT_TRUE(slowed.ready());
    const std::string in = root.file("in");
    place("long.mp4", in + "/first/long.mp4");
    fs::create_directories(in + "/sub");
    const std::string out = root.file("out");
    RunningCli program({"-p", CLASSIC, "-o", out, "--keep-tree", "--watch", "--progress=jsonl", in},
                       root.file("stderr.log"));

    const json start = program.until("row-start");
    ASSERT_FALSE(start.is_null());
    // While it converts: a file moved into the subfolder, and one still being written there.
    place("short.mp4", root.file("staging/arrived.mp4"));
    fs::rename(root.file("staging/arrived.mp4"), in + "/sub/arrived.mp4");
    const std::string whole = testsupport::readFile(media->file("short.mp4"));
    std::ofstream growing(in + "/sub/growing.mp4", std::ios::binary);
    growing << whole.substr(0, whole.size() / 2) << std::flush;
    std::ofstream(in + "/sub/.hidden.mp4") << "hidden files are left alone";
    std::ofstream(in + "/sub/notes.txt") << "so is what is no video";

    EXPECT_EQ(program.until("batch-end")["completed"], 1);
    const json second = program.until("batch-start");
    ASSERT_FALSE(second.is_null());
    ASSERT_EQ(second["rows"].size(), 1u) << second.dump();
    EXPECT_EQ(second["rows"][0]["source"], in + "/sub/arrived.mp4");
    EXPECT_EQ(program.until("row-end")["status"], "Completed");
    EXPECT_EQ(program.until("batch-end")["completed"], 1);

    growing << whole.substr(whole.size() / 2);
    growing.close();
    const json third = program.until("batch-start");
    ASSERT_FALSE(third.is_null());
    ASSERT_EQ(third["rows"].size(), 1u) << third.dump();
    EXPECT_EQ(third["rows"][0]["source"], in + "/sub/growing.mp4");
    EXPECT_EQ(program.until("batch-end")["completed"], 1);

    program.signal(SIGTERM);
    EXPECT_EQ(program.wait(), 0) << testsupport::readFile(root.file("stderr.log"));
    EXPECT_TRUE(isValidResult(out + "/first/long.avi", 3.0));
    EXPECT_TRUE(isValidResult(out + "/sub/arrived.avi", 1.5));
    EXPECT_TRUE(isValidResult(out + "/sub/growing.avi", 1.5));
    EXPECT_EQ(testsupport::namesIn(out + "/sub"),
              (std::vector<std::string>{"arrived.avi", "growing.avi"}));
}

TEST_F(CliArchiveTest, WatchNeedsAFolder) {
    const std::string clip = place("short.mp4", root.file("in/clip.mp4"));
    const testsupport::RunResult result =
        testsupport::runProgram({cli(), "-p", CLASSIC, "-o", root.file("out"), "--watch", clip});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.output.find("--watch needs a folder"), std::string::npos) << result.output;
}

} // namespace

// reelsmith-cli as a process on real generated media, the real converter and the shipped
// profiles: listing, usage errors, batches, exit codes and Ctrl-C.

#include "COMMON/AppFolder.h"
#include "COMMON/LibavMediaProbe.h"
#include "batch/AppSettings.h"
#include "batch/FormatClock.h"
#include "cli/CliApplication.h"
#include "platform/process/ChildProcess.h"
#include "platform/process/ProcessRun.h"
#include "profiles/CProfilePanel.h"
#include "support/ProcessSearch.h"
#include "support/SlowedFfmpeg.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <regex>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::runProgram;
using testsupport::TempFolder;

namespace {

const char* const FAST = "MP4 - Small Player (MPEG-4 320x240 + AAC)";
const char* const SLOW = "MP4 - H.264 720p + AAC";
const char* const CLASSIC = "AVI - MPEG-4 + MP3";
const char* const MODERN = "WebM - VP9 + Opus";
const char* const REALMEDIA = "RM - RealMedia";
const char* const MISSION = "    Mission accomplished!        ";

std::string cli() {
    return testsupport::appFolder() + "reelsmith-cli";
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

bool hasContent(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0;
}

// A running reelsmith-cli whose output is read as it comes, so that a test can send it
// signals at chosen moments.
class RunningCli {
public:
    // interruptPending: a Ctrl-C is already waiting when the program begins (it starts
    // with the signal blocked, as reelsmith-cli itself keeps it, and it is sent at once).
    // ownGroup: a process group of its own, as a shell with job control starts a command
    // (a stop from the terminal, Ctrl+Z, then reaches it alone).
    explicit RunningCli(const std::vector<std::string>& args, bool interruptPending = false,
                        bool ownGroup = false) {
        process::LaunchOptions options;
        options.argv = {cli()};
        options.argv.insert(options.argv.end(), args.begin(), args.end());
        options.input = process::Stream::Null;
        options.output = process::Stream::Pipe;
        options.error = process::Stream::Output;
        // In this program's process group, as a program started from a terminal is.
        options.ownProcessGroup = ownGroup;
        if (interruptPending) {
            options.blockedSignals = {SIGINT};
        }
        if (m_child.start(options) && interruptPending) {
            m_child.signal(SIGINT);
        }
    }
    int pid() const { return m_child.pid(); }
    const std::string& output() const { return m_text; }

    // Reads until the output holds text; false on the program's end or after the time.
    bool waitFor(const std::string& text, int seconds = 60) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!contains(m_text, text)) {
            if (std::chrono::steady_clock::now() > until || !readSome(200)) {
                return contains(m_text, text);
            }
        }
        return true;
    }
    // Reads until the converter's first progress report: then it runs. Its figure depends
    // on the clip's length (whole seconds of a few) and on how busy the machine is.
    bool waitForProgress(int seconds = 60) { return waitFor("%", seconds); }
    void signal(int sig) { m_child.signal(sig); }
    // Reads to the end and answers the exit code (128 + signal for a signal).
    int finish(int seconds = 120) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < until && readSome(200)) {
        }
        const std::optional<process::ExitStatus> status =
            m_child.wait(std::chrono::milliseconds(-1));
        return status ? status->combined() : -1;
    }

private:
    // False at the end of the output.
    bool readSome(int timeoutMs) {
        pollfd p{m_child.output().get(), POLLIN, 0};
        const int ready = ::poll(&p, 1, timeoutMs);
        if (ready <= 0) {
            return ready == 0 || errno == EINTR;
        }
        char buffer[4096];
        const ssize_t n = ::read(m_child.output().get(), buffer, sizeof buffer);
        if (n <= 0) {
            return false;
        }
        m_text.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    process::ChildProcess m_child;
    std::string m_text;
};

// True while the process exists and is not a zombie.
bool isRunning(int pid) {
    const char state = testsupport::processState(pid);
    return state != '\0' && state != 'Z';
}

class CliProcessTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        media = new TempFolder();
        testsupport::generateClip(media->file("clip.mp4"), 2, true, true,
                                  {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"});
        testsupport::generateClip(media->file("long.mp4"), 5, true, true,
                                  {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"});
        std::ofstream(media->file("notes.txt")) << "not a video\n";
    }
    static void TearDownTestSuite() {
        delete media;
        media = nullptr;
    }
    static std::string source(const std::string& name) { return media->file(name); }
    testsupport::RunResult run(std::vector<std::string> args) {
        args.insert(args.begin(), cli());
        return runProgram(args);
    }

    static TempFolder* media;
    TempFolder out;
};

TempFolder* CliProcessTest::media = nullptr;

TEST_F(CliProcessTest, ListsTheShippedProfilesInChooserOrder) {
    const auto r = run({"--list-profiles"});
    EXPECT_EQ(r.exitCode, 0);
    CProfilePanel panel;
    panel.ListProfiles(GetAppFolder() + "outputset/");
    ASSERT_FALSE(panel.ProfileNames().empty());
    std::string expected;
    for (const auto& name : panel.ProfileNames()) {
        expected += name + "\n";
    }
    EXPECT_EQ(r.output, expected);
}

TEST_F(CliProcessTest, ShowsAProfileOrRefusesAnUnknownName) {
    const auto shown = run({"--show-profile", "avi - mpeg-4 + mp3"});
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_TRUE(contains(shown.output, "AVI - MPEG-4 + MP3\n"));
    EXPECT_TRUE(contains(shown.output, "\nVideo\n"));
    EXPECT_TRUE(contains(shown.output, "(vcodec) = "));

    const auto unknown = run({"--show-profile", "No Such Profile"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(contains(unknown.output, "unknown profile \"No Such Profile\""));
}

// A value that does not fit its option is refused before any file is probed: the file
// named here does not even exist, and no message about it appears.
TEST_F(CliProcessTest, SetValuesAreCheckedBeforeAnythingIsProbed) {
    const std::pair<const char*, const char*> cases[] = {
        {"b=abc", "bit rate"},  {"s=0x0", "picture size"}, {"s=abcxdef", "picture size"},
        {"r=-5", "frame rate"}, {"r=0", "frame rate"},     {"t=abc", "time"},
    };
    for (const auto& [setting, expected] : cases) {
        SCOPED_TRACE(setting);
        const auto r = run({"-p", FAST, "-o", out.path(), "--set", setting, out.file("none.mp4")});
        EXPECT_EQ(r.exitCode, 2);
        const std::string key = std::string(setting).substr(0, std::string(setting).find('='));
        EXPECT_TRUE(contains(r.output, "reelsmith-cli: --set " + std::string(setting) +
                                           ": the option \"" + key + "\" takes "))
            << r.output;
        EXPECT_TRUE(contains(r.output, expected)) << r.output;
        EXPECT_FALSE(contains(r.output, "none.mp4")) << r.output;
    }
}

// The terminal's conventions: --version, the "=" forms, the default folder in --help, rows
// of one file told apart, and a line break in a name shown escaped on one line.
TEST_F(CliProcessTest, TerminalConventions) {
    const auto version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.output.starts_with("reelsmith-cli (")) << version.output;
    EXPECT_EQ(countOf(version.output, "\n"), 1) << version.output;

    const auto help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(contains(help.output, "Output folder without -o: /")) << help.output;

    const std::string odd = out.file("two\nlines.mp4");
    fs::copy_file(source("clip.mp4"), odd);
    TempFolder targets;
    const auto r = run({std::string("--profile=") + FAST, "--output=" + targets.path(),
                        source("clip.mp4"), source("clip.mp4"), odd});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "clip.mp4 (#1): Completed as " + targets.file("clip.mp4")))
        << r.output;
    EXPECT_TRUE(contains(r.output, "clip.mp4 (#2): Completed as " + targets.file("clip-0.mp4")))
        << r.output;
    EXPECT_TRUE(
        contains(r.output, "two\\nlines.mp4: Completed as " + targets.path() + "/two\\nlines.mp4"))
        << r.output;
    EXPECT_FALSE(contains(r.output, "two\nlines")) << r.output;
    EXPECT_TRUE(contains(r.output, MISSION));
    // The end line the window's status line shows too.
    EXPECT_TRUE(contains(r.output, "\nBatch ended: 3 of 3 files converted.\n")) << r.output;
    EXPECT_TRUE(fs::exists(targets.file("two\nlines.mp4")));
}

// Names, values and file contents reach the terminal escaped: a name that would set the
// window's title and clear the screen, a C1 control, a profile name in a usage error.
TEST_F(CliProcessTest, TerminalCommandsInNamesAndValuesReachTheTerminalEscaped) {
    // A file that reads well (its index is in front) but whose pictures are cut off: it is
    // added, and its conversion fails.
    TempFolder sources;
    const std::string whole = sources.file("whole.mp4");
    ASSERT_TRUE(testsupport::generateClip(
        whole, 1.5, true, true,
        {"-s", "160x120", "-c:v", "libx264", "-preset", "ultrafast", "-movflags", "+faststart"}));
    std::string bytes = testsupport::readFile(whole);
    bytes.resize(bytes.find("mdat") + 200);
    const std::string hostile = sources.file("clip\x1b]0;owned\x07\x1b[2J\xc2\x9b"
                                             "2J.avi");
    std::ofstream(hostile, std::ios::binary) << bytes;
    const std::string folder = out.file("o\x1b[2Jut");
    const std::vector<std::vector<std::string>> cases = {
        {"-p", FAST, "-o", folder, hostile},
        {"-p", "No\x1b]0;owned\x07Profile", source("clip.mp4")},
        {"-p", FAST, "--set", "b=\x1b[2J", source("clip.mp4")},
        {"--show-profile", "x\xc2\x9b"
                           "2J"},
        {"-p", FAST, "--files-from", out.file("no\x1b[2Jlist")},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[1]);
        const auto r = run(args);
        EXPECT_NE(r.exitCode, 0) << r.output;
        EXPECT_TRUE(contains(r.output, "reelsmith-cli: ") || contains(r.output, "Convert fail!"))
            << r.output;
        for (const char* raw : {"\x1b", "\x07", "\xc2\x9b"}) {
            EXPECT_FALSE(contains(r.output, raw)) << r.output;
        }
    }
    const auto converted = run({"-p", FAST, "-o", folder, hostile});
    EXPECT_TRUE(contains(converted.output, "Convert fail! \"clip\\x1b]0;owned\\x07\\x1b[2J"
                                           "\\xc2\\x9b2J.avi\""))
        << converted.output;
    EXPECT_TRUE(contains(converted.output, "Output folder: " + out.path() + "/o\\x1b[2Jut"))
        << converted.output;
}

TEST_F(CliProcessTest, UsageErrorsExitWithTwoAndConvertNothing) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"-p", FAST},
        {source("clip.mp4")},
        {"--frobnicate", "-p", FAST, source("clip.mp4")},
        {"-p", "No Such Profile", source("clip.mp4")},
        {"-p", FAST, "--set", "nosuch=1", source("clip.mp4")},
        {"-p", FAST, "--set", "vcodec", source("clip.mp4")},
        {"-p", FAST, "-o", out.path(), "--set", "acodec=mp3", source("clip.mp4")},
        // A list that is a folder, or that cannot be read to its end.
        {"-p", FAST, "-o", out.path(), "--files-from", media->path()},
        {"-p", FAST, "-o", out.path(), "--files-from", "/proc/self/mem"},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (const auto& a : args) {
            joined += a + " ";
        }
        SCOPED_TRACE(joined);
        const auto r = run(args);
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_TRUE(contains(r.output, "reelsmith-cli: ")) << r.output;
    }
    EXPECT_TRUE(fs::is_empty(out.path()));
}

TEST_F(CliProcessTest, ConvertsFilesAndPrintsRowsStatusesAndTheCompletion) {
    const auto r = run(
        {"-p", FAST, "-o", out.path(), source("clip.mp4"), source("long.mp4"), source("clip.mp4")});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "Name"));
    EXPECT_TRUE(contains(r.output, "Duration"));
    EXPECT_TRUE(contains(r.output, "Target"));
    // The two rows of one file are told apart by their positions.
    EXPECT_EQ(countOf(r.output, "clip.mp4 (#1): Completed"), 1) << r.output;
    EXPECT_EQ(countOf(r.output, "clip.mp4 (#3): Completed"), 1) << r.output;
    EXPECT_EQ(countOf(r.output, "long.mp4: Completed"), 1);
    EXPECT_TRUE(contains(r.output, MISSION + std::string("\n")));
    EXPECT_TRUE(contains(r.output, "Output folder: " + out.path()));
    // Plain lines when the output is not a terminal: no bar redrawn in place.
    EXPECT_FALSE(contains(r.output, "\r"));
    EXPECT_TRUE(hasContent(out.file("clip.mp4")));
    EXPECT_TRUE(hasContent(out.file("clip-0.mp4")));
    EXPECT_TRUE(hasContent(out.file("long.mp4")));
}

TEST_F(CliProcessTest, ConvertsAMixedBatchOfClassicModernAndRealMediaProfiles) {
    const auto r =
        run({"-o", out.path(), "-p", CLASSIC, source("clip.mp4"), "-p", MODERN, source("clip.mp4"),
             "-p", REALMEDIA, source("clip.mp4"), "-p", FAST, source("long.mp4")});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(countOf(r.output, ": Completed"), 4) << r.output;
    EXPECT_TRUE(hasContent(out.file("clip.avi")));
    EXPECT_TRUE(hasContent(out.file("clip.webm")));
    bool realMedia = false;
    for (const auto& entry : fs::directory_iterator(out.path())) {
        realMedia =
            realMedia || (entry.path().extension() == ".rm" || entry.path().extension() == ".rmvb");
    }
    EXPECT_TRUE(realMedia);
    EXPECT_TRUE(hasContent(out.file("long.mp4")));
}

TEST_F(CliProcessTest, OnATerminalTheBarIsRedrawnInPlace) {
    process::LaunchOptions options;
    options.argv = {cli(), "-p", SLOW, "-o", out.path(), source("clip.mp4")};
    options.output = process::Stream::Terminal;
    options.error = process::Stream::Output;
    process::ProcessRun run(options);
    std::string text;
    process::StreamHandler handler;
    handler.onChunk = [&text](std::string_view chunk) {
        text.append(chunk);
        return true;
    };
    run.onOutput(handler);
    // Only a program that hangs meets this; a working one ends in a few seconds.
    run.setDeadline(std::chrono::minutes(2));
    const process::RunOutcome outcome = run.run();
    EXPECT_FALSE(outcome.timedOut) << text;
    EXPECT_TRUE(outcome.status.exitedWith(0)) << text;
    EXPECT_TRUE(contains(text, "\rclip.mp4")) << text;
    EXPECT_TRUE(contains(text, "[#")) << text;
    // The live line ends with the batch's pace, as the window's status line tells it.
    EXPECT_TRUE(contains(text, "%   estimating...") || contains(text, " left")) << text;
    EXPECT_TRUE(contains(text, "clip.mp4: Completed"));
    EXPECT_FALSE(contains(text, "clip.mp4: converting")); // the plain-line form
}

TEST_F(CliProcessTest, ARejectedFileOrAFailedRowExitsWithOne) {
    const auto rejected =
        run({"-p", FAST, "-o", out.path(), source("notes.txt"), source("clip.mp4")});
    EXPECT_EQ(rejected.exitCode, 1);
    EXPECT_TRUE(contains(rejected.output,
                         "Error: The file \"" + source("notes.txt") + "\" can not be decoded."));
    EXPECT_TRUE(contains(rejected.output, "clip.mp4: Completed"));
    // Every row completed, but a file could not be added: no mission accomplished.
    EXPECT_FALSE(contains(rejected.output, "Mission accomplished!")) << rejected.output;

    // An output folder below a plain file cannot be made; the converter says why.
    std::ofstream(out.file("plain")) << "x";
    const auto failed =
        run({"-p", FAST, "-o", out.file("plain") + "/sub", source("clip.mp4"), source("long.mp4")});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(contains(failed.output, "clip.mp4: Fail"));
    EXPECT_TRUE(contains(failed.output, "Error: Convert fail! \"clip.mp4\": ")) << failed.output;
    EXPECT_TRUE(contains(failed.output, "Not a directory.\nChoose an output folder"))
        << failed.output;
    EXPECT_FALSE(contains(failed.output, MISSION));
    EXPECT_FALSE(contains(failed.output, "long.mp4: Completed"));
    // Both rows counted, as the window counts them.
    EXPECT_TRUE(contains(failed.output, "Batch ended: 0 of 2 converted, 2 failed.\n"))
        << failed.output;

    const auto nothing = run({"-p", FAST, "-o", out.path(), source("notes.txt")});
    EXPECT_EQ(nothing.exitCode, 1);
}

TEST_F(CliProcessTest, OverwriteNamesAfterTheSourceOtherwiseACounterIsAdded) {
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(run({"-p", FAST, "-o", out.path(), source("clip.mp4")}).exitCode, 0);
    }
    EXPECT_TRUE(fs::exists(out.file("clip-0.mp4")));
    EXPECT_EQ(run({"-p", FAST, "-o", out.path(), "--overwrite", source("clip.mp4")}).exitCode, 0);
    EXPECT_FALSE(fs::exists(out.file("clip-1.mp4")));
}

std::int32_t widthOf(const std::string& path) {
    std::int32_t width = 0;
    ProbeMediaWithLibav(path.c_str(), nullptr, nullptr, nullptr, nullptr, &width, nullptr, nullptr,
                        nullptr, nullptr, nullptr);
    return width;
}

TEST_F(CliProcessTest, TwoRunsAtOnceEachConvertTheirOwnSources) {
    // The converter's script has one name for every process; the runs must take turns.
    testsupport::generateClip(out.file("small.mp4"), 2, true, true,
                              {"-s", "160x120", "-c:v", "libx264", "-preset", "ultrafast"});
    TempFolder first, second;
    std::vector<std::string> big = {"-p", CLASSIC, "-o", first.path()};
    std::vector<std::string> small = {"-p", CLASSIC, "-o", second.path()};
    for (int i = 0; i < 4; ++i) {
        big.push_back(source("clip.mp4"));
        small.push_back(out.file("small.mp4"));
    }
    RunningCli one(big);
    RunningCli two(small);
    EXPECT_EQ(one.finish(), 0) << one.output();
    EXPECT_EQ(two.finish(), 0) << two.output();
    const std::pair<const TempFolder*, int> expected[] = {{&first, 320}, {&second, 160}};
    for (const auto& [folder, width] : expected) {
        int files = 0;
        for (const auto& entry : fs::directory_iterator(folder->path())) {
            if (entry.path().extension() == ".avi") {
                ++files;
                EXPECT_EQ(widthOf(entry.path().string()), width) << entry.path();
            }
        }
        EXPECT_EQ(files, 4);
    }
}

// A converter slowed down by a second before ffmpeg starts, so that two runs pick their
// names before either has a result.
class SlowConverter {
public:
    SlowConverter() {
        const std::string script = m_folder.file("slow-ffmpeg");
        std::ofstream(script) << "#!/bin/sh\nsleep 1\nexec ffmpeg \"$@\"\n";
        fs::permissions(script, fs::perms::owner_all);
        ::setenv("REELSMITH_FFMPEG", script.c_str(), 1);
    }
    ~SlowConverter() { ::unsetenv("REELSMITH_FFMPEG"); }

private:
    TempFolder m_folder;
};

// Two runs at once into one folder, with sources of one name: every result is kept under
// a name of its own, and each run's lines name the files it made.
TEST_F(CliProcessTest, TwoRunsAtOnceIntoOneFolderLoseNothing) {
    TempFolder a, b;
    fs::copy_file(source("clip.mp4"), a.file("clip.mp4"));
    fs::copy_file(source("long.mp4"), b.file("clip.mp4"));
    const std::vector<std::string> args = {
        "-p", CLASSIC, "-o", out.path(), a.file("clip.mp4"), b.file("clip.mp4")};
    std::vector<std::string> outputs;
    {
        SlowConverter slow;
        RunningCli one(args);
        RunningCli two(args);
        EXPECT_EQ(one.finish(), 0) << one.output();
        EXPECT_EQ(two.finish(), 0) << two.output();
        outputs = {one.output(), two.output()};
    }
    const std::vector<std::string> expected = {"clip-0.avi", "clip-1.avi", "clip-2.avi",
                                               "clip.avi"};
    std::vector<std::string> names;
    int shortOnes = 0;
    for (const auto& entry : fs::directory_iterator(out.path())) {
        names.push_back(entry.path().filename().string());
        const double length = testsupport::inspectMedia(entry.path().string()).duration;
        shortOnes += length < 3.5 ? 1 : 0;
        EXPECT_GT(length, 1.5) << entry.path();
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(shortOnes, 2); // each run's first source is the short one
    for (const std::string& name : expected) {
        EXPECT_EQ(countOf(outputs[0] + outputs[1], "Completed as " + out.file(name) + "\n"), 1)
            << name;
    }
}

// A disk that fills up while the file is written, made with a file size limit: the row
// fails and the file it was to replace is kept. (ffmpeg ends with 0 for an MP3 cut short.)
TEST_F(CliProcessTest, AFullDiskFailsTheRowAndKeepsTheOldFile) {
    std::ofstream(out.file("long.mp3")) << "an earlier result";
    std::string command = "trap '' XFSZ; ulimit -f 40; exec";
    for (const std::string& arg :
         std::vector<std::string>{cli(), "-p", "MP3 - Audio Only", "--overwrite", "-o", out.path(),
                                  source("long.mp4")}) {
        command += " '" + arg + "'";
    }
    const testsupport::RunResult r = runProgram({"sh", "-c", command});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(contains(r.output, "long.mp4: Fail")) << r.output;
    std::ifstream kept(out.file("long.mp3"));
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "an earlier result");
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), 1);
}

// The RealMedia library judges ffmpeg's end as the converter does: ffmpeg says it could not
// write the trailer yet ends with 0. The row fails with the reason and the old file stays.
TEST_F(CliProcessTest, AFullDiskFailsARealMediaRowWithItsReasonAndKeepsTheOldFile) {
    std::ofstream(out.file("long.rm")) << "an earlier result";
    std::string command = "trap '' XFSZ; ulimit -f 40; exec";
    for (const std::string& arg : std::vector<std::string>{cli(), "-p", REALMEDIA, "--overwrite",
                                                           "-o", out.path(), source("long.mp4")}) {
        command += " '" + arg + "'";
    }
    const testsupport::RunResult r = runProgram({"sh", "-c", command});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(contains(r.output, "long.mp4: Fail")) << r.output;
    // ffmpeg says "File too large", or the size limit's signal ends it (the process library
    // gives ffmpeg the default handling): either way the row names the reason.
    EXPECT_TRUE(contains(r.output, "File too large") || contains(r.output, "signal 25"))
        << r.output;
    EXPECT_FALSE(contains(r.output, "the converter gave no reason")) << r.output;
    EXPECT_EQ(testsupport::readFile(out.file("long.rm")), "an earlier result");
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), 1);
}

TEST_F(CliProcessTest, SettingsChangeTheConversion) {
    const auto r = run({"-p", CLASSIC, "-o", out.path(), "--set", "s=160x120", source("clip.mp4")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::int32_t width = 0, height = 0;
    ProbeMediaWithLibav(out.file("clip.avi").c_str(), nullptr, nullptr, nullptr, nullptr, &width,
                        &height, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(width, 160);
    EXPECT_EQ(height, 120);
}

// The clip's information set for a RealMedia profile reaches the file.
TEST_F(CliProcessTest, RealMediaTagsReachTheFile) {
    const auto r = run({"-p", REALMEDIA, "-o", out.path(), "--set", "title=My Title", "--set",
                        "author=Me, Myself", "--set", "copyright=(c) 2026", source("clip.mp4")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto tags = runProgram({"ffprobe", "-v", "error", "-show_entries", "format_tags", "-of",
                                  "default=nw=1", out.file("clip.rm")});
    EXPECT_TRUE(contains(tags.output, "TAG:title=My Title\n")) << tags.output;
    EXPECT_TRUE(contains(tags.output, "TAG:author=Me, Myself\n")) << tags.output;
    EXPECT_TRUE(contains(tags.output, "TAG:copyright=(c) 2026\n")) << tags.output;
}

TEST_F(CliProcessTest, CtrlCStopsTheRunningFileAndAbortsTheNext) {
    RunningCli running({"-p", SLOW, "-o", out.path(), source("long.mp4"), source("clip.mp4")});
    // The converter is running and has written something once it reports progress; a stop
    // before that keeps it from starting (the row is then "Abort") or leaves nothing.
    ASSERT_TRUE(running.waitForProgress()) << running.output();
    running.signal(SIGINT);
    const int code = running.finish();
    EXPECT_EQ(code, 1) << running.output();
    // Ctrl-C is its own answer: the window's question is neither asked nor printed, and a
    // batch with a stopped row is no accomplished mission.
    EXPECT_FALSE(contains(running.output(), "Stop the video convert operation?"));
    EXPECT_TRUE(contains(running.output(), "long.mp4: Stopped at 00:00:0")) << running.output();
    EXPECT_TRUE(contains(running.output(), "clip.mp4: Abort"));
    EXPECT_FALSE(contains(running.output(), "Mission accomplished!"));
    EXPECT_FALSE(fs::exists(out.file("clip.mp4")));
}

// Ctrl+Z stops the program with its converters, which run in groups of their own that the
// terminal's stop does not reach; continued (fg), the converters go on and the file is
// converted whole.
TEST_F(CliProcessTest, CtrlZPausesTheConvertersAndFgLetsThemGoOn) {
    // The JSON lines (standard output) and the lines for people (standard error) both come
    // to the test.
    RunningCli running({"--progress=jsonl", "-p", SLOW, "-o", out.path(), source("long.mp4")},
                       false, true);
    // The first percent of the lines for people: the converter runs (the JSON lines' first
    // progress comes as the row begins, before its converter).
    ASSERT_TRUE(running.waitForProgress()) << running.output();
    running.signal(SIGTSTP);
    ASSERT_TRUE(running.waitFor("reelsmith-cli: paused (fg goes on)")) << running.output();
    std::vector<int> stopped = testsupport::descendantProcesses(running.pid());
    ASSERT_FALSE(stopped.empty());
    stopped.push_back(running.pid());
    EXPECT_TRUE(testsupport::waitUntilStopped(stopped, true)) << running.output();

    running.signal(SIGCONT);
    ASSERT_TRUE(running.waitFor("reelsmith-cli: going on")) << running.output();
    EXPECT_EQ(running.finish(), 0) << running.output();
    EXPECT_TRUE(contains(running.output(), "long.mp4: Completed as ")) << running.output();
    EXPECT_EQ(countOf(running.output(), "{\"event\":\"paused\"}"), 1) << running.output();
    EXPECT_EQ(countOf(running.output(), "{\"event\":\"resumed\"}"), 1) << running.output();
    EXPECT_NEAR(testsupport::inspectMedia(out.file("long.mp4")).duration, 5.0, 0.5);
}

TEST_F(CliProcessTest, CtrlCWhileFilesAreAddedEndsTheAddingAndStartsNoRow) {
    // Many files take a while to probe; the Ctrl-C comes before the first is probed.
    std::vector<std::string> args = {"-p", FAST, "-o", out.file("converted")};
    for (int i = 0; i < 40; ++i) {
        const std::string link = out.file("c" + std::to_string(i) + ".mp4");
        fs::create_hard_link(source("clip.mp4"), link);
        args.push_back(link);
    }
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "JSON lines" : "plain");
        std::vector<std::string> given = args;
        if (json) {
            given.insert(given.begin(), "--progress=jsonl");
        }
        RunningCli running(given, true);
        EXPECT_EQ(running.finish(), 1) << running.output();
        EXPECT_TRUE(contains(running.output(), "stopped while adding files")) << running.output();
        // No row list was printed, so no file was added, and nothing was converted.
        EXPECT_FALSE(contains(running.output(), "c0.mp4")) << running.output();
        EXPECT_FALSE(fs::exists(out.file("converted/c0.mp4")));
        // A reader of the JSON lines learns that the batch ended, and how.
        EXPECT_EQ(contains(running.output(), "\"event\":\"batch-end\""), json) << running.output();
        EXPECT_EQ(contains(running.output(), "\"exit_status\":1"), json) << running.output();
    }
}

// A stopped file is kept, shorter, but the batch did not do what it was asked: its line
// says where the file ends, and the exit status is 1 even with no row after it.
TEST_F(CliProcessTest, AStoppedFileIsKeptButExitsWithOne) {
    RunningCli running({"-p", SLOW, "-o", out.path(), "--progress=jsonl", source("long.mp4")});
    ASSERT_TRUE(running.waitForProgress()) << running.output();
    running.signal(SIGINT);
    EXPECT_EQ(running.finish(), 1) << running.output();
    const double kept = testsupport::inspectMedia(out.file("long.mp4")).duration;
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 4.5);
    EXPECT_TRUE(contains(running.output(),
                         "long.mp4: Stopped at " + FormatClock(static_cast<int>(kept)) +
                             "; the shortened file is kept as " + out.file("long.mp4") + "\n"))
        << running.output();
    EXPECT_FALSE(contains(running.output(), "long.mp4: Completed"));
    // The report says the same: the row is Stopped, not Completed, and names the kept file.
    std::istringstream lines(running.output());
    std::vector<nlohmann::json> ends;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.front() == '{') {
            const nlohmann::json event = nlohmann::json::parse(line);
            if (event["event"] == "row-end" || event["event"] == "batch-end") {
                ends.push_back(event);
            }
        }
    }
    ASSERT_EQ(ends.size(), 2u) << running.output();
    EXPECT_EQ(ends[0]["status"], "Stopped");
    EXPECT_EQ(ends[0]["target"], out.file("long.mp4"));
    EXPECT_NEAR(ends[0]["stopped_at"].get<double>(), kept, 0.1);
    EXPECT_EQ(ends[1]["completed"], 0);
    EXPECT_EQ(ends[1]["stopped"], 1);
    EXPECT_EQ(ends[1]["not_converted"], 0);
    EXPECT_EQ(ends[1]["exit_status"], 1);
}

// Ending the program at once, by a second Ctrl-C or by a signal that ends it, leaves
// neither a converter running nor any file of the conversion it cut short.
struct EndCase {
    const char* name;
    const char* profile;
    std::vector<int> signals;
};

TEST_F(CliProcessTest, EndingAtOnceLeavesNoPartialFile) {
    const EndCase cases[] = {
        {"second Ctrl-C", SLOW, {SIGINT, SIGINT}},
        {"termination", SLOW, {SIGTERM}},
        {"hang-up", SLOW, {SIGHUP}},
        // The RealMedia library's ffmpeg is a child of the program itself.
        {"termination, RealMedia", REALMEDIA, {SIGTERM}},
        {"hang-up, RealMedia", REALMEDIA, {SIGHUP}},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // A RealMedia encode of the short clip would be over before the signal.
        std::optional<testsupport::SlowedFfmpeg> slowed;
        if (std::string(c.profile) == REALMEDIA) {
            slowed.emplace();
        }
        RunningCli running({"-p", c.profile, "-o", folder.path(), source("long.mp4")});
        ASSERT_TRUE(running.waitForProgress()) << running.output();
        const std::vector<int> children = testsupport::descendantProcesses(running.pid());
        for (std::size_t i = 0; i < c.signals.size(); ++i) {
            if (i > 0) {
                ASSERT_TRUE(running.waitFor("Ctrl-C again ends at once")) << running.output();
            }
            running.signal(c.signals[i]);
        }
        EXPECT_EQ(running.finish(), 128 + c.signals.back()) << running.output();
        for (const int pid : children) {
            EXPECT_FALSE(isRunning(pid)) << pid;
        }
        EXPECT_TRUE(fs::is_empty(folder.path())) << fs::directory_iterator(folder.path())->path();
    }
}

// Killed outright, the program cannot clean up; its converter notices that its caller is
// gone and keeps nothing, rather than a cut file under the target's name.
TEST_F(CliProcessTest, AKilledProgramLeavesNoCutFile) {
    RunningCli running({"-p", SLOW, "-o", out.path(), source("long.mp4")});
    ASSERT_TRUE(running.waitForProgress()) << running.output();
    const std::vector<int> children = testsupport::descendantProcesses(running.pid());
    ASSERT_FALSE(children.empty());
    running.signal(SIGKILL);
    EXPECT_EQ(running.finish(), 128 + SIGKILL);
    for (const int pid : children) {
        for (int i = 0; i < 500 && isRunning(pid); ++i) { // a guard against a hang only
            ::usleep(20000);
        }
        EXPECT_FALSE(isRunning(pid)) << pid;
    }
    EXPECT_TRUE(fs::is_empty(out.path())) << fs::directory_iterator(out.path())->path();
}

TEST_F(CliProcessTest, ASecondCtrlCEndsAtOnceWithoutLeavingAConverter) {
    RunningCli running({"-p", SLOW, "-o", out.path(), source("long.mp4"), source("clip.mp4")});
    ASSERT_TRUE(running.waitForProgress()) << running.output();
    const std::vector<int> children = testsupport::descendantProcesses(running.pid());
    ASSERT_FALSE(children.empty());
    running.signal(SIGINT);
    // Two signals sent at once arrive as one; the second Ctrl-C comes once the first was
    // taken, while the converter is still finishing its file.
    ASSERT_TRUE(running.waitFor("Ctrl-C again ends at once")) << running.output();
    running.signal(SIGINT);
    EXPECT_EQ(running.finish(), 130) << running.output();
    EXPECT_FALSE(contains(running.output(), "clip.mp4: "));
    for (const int pid : children) {
        EXPECT_FALSE(isRunning(pid)) << pid;
    }
}

// Ctrl-C while two rows convert at once stops both; the row not started yet is "Abort".
// Stopped files are kept whole, and nothing half-made (a pending file) stays behind;
// ended at once, no file and no converter stays at all.
TEST_F(CliProcessTest, CtrlCWithTwoConversionsRunningStopsBoth) {
    struct Case {
        const char* name;
        int interrupts;
    };
    const Case cases[] = {{"stop", 1}, {"stop, then end at once", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        std::vector<std::string> args = {"-p", SLOW, "-o", folder.path(), "--jobs", "2"};
        for (const char* name : {"one.mp4", "two.mp4", "three.mp4"}) {
            fs::create_hard_link(source("long.mp4"), out.file(name));
            args.push_back(out.file(name));
        }
        RunningCli running(args);
        // Both converters are running once both report progress.
        const auto progressed = [&running](const char* name) {
            return std::regex_search(running.output(),
                                     std::regex(std::string(name) + ": [1-9][0-9]*%"));
        };
        for (int i = 0; i < 120 && !(progressed("one.mp4") && progressed("two.mp4")); ++i) {
            running.waitFor("(more output)", 1);
        }
        ASSERT_TRUE(progressed("one.mp4") && progressed("two.mp4")) << running.output();
        const std::vector<int> children = testsupport::descendantProcesses(running.pid());
        running.signal(SIGINT);
        if (c.interrupts == 2) {
            ASSERT_TRUE(running.waitFor("Ctrl-C again ends at once")) << running.output();
            running.signal(SIGINT);
            EXPECT_EQ(running.finish(), 130) << running.output();
            EXPECT_TRUE(fs::is_empty(folder.path()))
                << fs::directory_iterator(folder.path())->path();
        } else {
            EXPECT_EQ(running.finish(), 1) << running.output();
            EXPECT_TRUE(contains(running.output(), "three.mp4: Abort")) << running.output();
            std::vector<std::string> names;
            for (const auto& entry : fs::directory_iterator(folder.path())) {
                names.push_back(entry.path().filename().string());
                const double kept = testsupport::inspectMedia(entry.path().string()).duration;
                EXPECT_GT(kept, 0) << entry.path();
                EXPECT_LT(kept, 4.5) << entry.path();
            }
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, (std::vector<std::string>{"one.mp4", "two.mp4"}));
            for (const char* name : {"one.mp4", "two.mp4"}) {
                EXPECT_TRUE(contains(running.output(), std::string(name) + ": Stopped at "))
                    << running.output();
            }
        }
        for (const int pid : children) {
            EXPECT_FALSE(isRunning(pid)) << pid;
        }
        for (const char* name : {"one.mp4", "two.mp4", "three.mp4"}) {
            fs::remove(out.file(name));
        }
    }
}

// Waits up to `seconds` for `done`; answers its last value.
template <typename Check> bool waitUntil(Check done, int seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return done();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Writes a 12-second clip, creating its folder: long enough to stop midway through a
// RealMedia encode. Answers whether ffmpeg wrote it.
bool makeLongSource(const std::string& clip) {
    fs::create_directories(fs::path(clip).parent_path());
    return testsupport::generateClip(clip, 12.0);
}

TEST_F(CliProcessTest, AKilledRunLeavesNoRealMediaEncoderRunning) {
    const std::string clip = out.file("source/long.mp4");
    ASSERT_TRUE(makeLongSource(clip));
    const std::string folder = out.file("rm-out");
    testsupport::SlowedFfmpeg slowed;
    ASSERT_TRUE(slowed.ready());
    RunningCli running({"-p", REALMEDIA, "-o", folder, clip});
    // The library's ffmpeg writes its part file into the output folder.
    ASSERT_TRUE(waitUntil([&] { return !testsupport::processesWithArgument(folder).empty(); }, 60))
        << running.output();
    running.signal(SIGKILL);
    EXPECT_EQ(running.finish(), 128 + SIGKILL);
    EXPECT_TRUE(waitUntil([&] { return testsupport::processesWithArgument(folder).empty(); }, 5));
    for (const int pid : testsupport::processesWithArgument(folder)) {
        ::kill(pid, SIGKILL); // not to leave it behind when the check failed
    }
}

// An interrupt that reaches the converter alone (a supervisor, a shell's job control) makes
// it end early; nobody asked this program for a stop, so the shorter file is no result.
TEST_F(CliProcessTest, AnInterruptSentToTheConverterAloneIsNoCompletedRow) {
    const std::string clip = out.file("source/long.mp4");
    ASSERT_TRUE(makeLongSource(clip));
    const std::string folder = out.file("converted");
    testsupport::SlowedFfmpeg slowed;
    ASSERT_TRUE(slowed.ready());
    RunningCli running({"-p", FAST, "-o", folder, clip});
    ASSERT_TRUE(running.waitForProgress()) << running.output();
    // The converter and its ffmpeg both name the file being written in the output folder.
    std::vector<int> converters;
    for (const int pid : testsupport::processesWithArgument(folder)) {
        if (contains(testsupport::readFile("/proc/" + std::to_string(pid) + "/cmdline"),
                     "ffmpeg-converter")) {
            converters.push_back(pid);
        }
    }
    ASSERT_EQ(converters.size(), 1u) << running.output();
    ::kill(converters.front(), SIGINT);
    EXPECT_EQ(running.finish(), 1) << running.output();
    EXPECT_TRUE(contains(running.output(), "long.mp4: Fail")) << running.output();
    EXPECT_TRUE(contains(running.output(), "interrupted by a signal")) << running.output();
    EXPECT_FALSE(contains(running.output(), "Completed")) << running.output();
    EXPECT_FALSE(contains(running.output(), "Mission accomplished!"));
    EXPECT_FALSE(fs::exists(folder + "/long.mp4"));
}

TEST_F(CliProcessTest, CtrlCStopsARealMediaFileLikeAnyOther) {
    const std::string clip = out.file("source/long.mp4");
    ASSERT_TRUE(makeLongSource(clip));
    const std::string folder = out.file("rm-out");
    testsupport::SlowedFfmpeg slowed;
    ASSERT_TRUE(slowed.ready());
    RunningCli running({"-p", REALMEDIA, "-o", folder, clip});
    ASSERT_TRUE(running.waitForProgress()) << running.output();
    running.signal(SIGINT);
    EXPECT_EQ(running.finish(), 1) << running.output();
    // The encode ended early with a whole, shorter file, and nothing else is left.
    const double kept = testsupport::inspectMedia(folder + "/long.rm").duration;
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 10.0);
    EXPECT_TRUE(contains(running.output(), "long.mp4: Stopped at")) << running.output();
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(CliProcessTest, ShutdownIsAskedForAtTheEndOfTheBatch) {
    // In-process, with the power-off replaced by a recorder: never the real request here.
    std::ostringstream text, errors;
    CliApplication app(text, errors, false);
    int requests = 0;
    app.Face().SetPowerOff([&] {
        ++requests;
        return false;
    });
    const CliOptions options =
        ParseCliArguments({"-p", FAST, "-o", out.path(), "--shutdown", source("clip.mp4")});
    ASSERT_EQ(options.error, "");
    ASSERT_EQ(app.StartConvert(options), -1) << errors.str();
    EXPECT_EQ(app.FinishConvert(), 0) << errors.str();
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(contains(text.str(), "Asking the system to power off."));
    EXPECT_TRUE(contains(errors.str(), "did not accept the power-off request"));
}

} // namespace

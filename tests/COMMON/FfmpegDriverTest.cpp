/*
 * Tests the steps that turn a conversion job into a converter command. It covers the AviSynth
 * script route chosen from the source's extension, the script text and its writing, and reading
 * progress seconds from status lines and turning them into percentages. It also covers parsing and
 * running the converter's -info answer, and composing CFfmpegEncoder's option arguments and whole
 * command line. ProfileBuilder links hand-made option entries into the list a profile holds, and
 * newJob fills the source and target names, so bPrepare can run without a loaded profile.
 * EventLogCapture checks what preparation logs: the command tail on success, an error report when
 * the job has no profile.
 */
#include "COMMON/AviSynthScript.h"
#include "COMMON/CFfmpegEncoder.h"
#include "COMMON/ConverterInfoRun.h"
#include "COMMON/EventLog.h"
#include "COMMON/ProgressLine.h"
#include "profiles/CProfile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

// One source path and the route ScriptRouteFor must choose for it.
struct RouteCase {
    const char* source;
    ScriptRoute route;
};

// The route depends only on the file name's last extension, in any letter case: the last case
// shows that a dotted folder name does not count, and a name without an extension takes
// PlainSource.
TEST(AviSynthScriptTest, ExtensionDecidesTheRoute) {
    const RouteCase cases[] = {
        {"/v/clip.FLV", ScriptRoute::Direct},      {"/v/clip.avi", ScriptRoute::Direct},
        {"/v/a.MPEG", ScriptRoute::Direct},        {"/v/a.3gp", ScriptRoute::Direct},
        {"/v/a.h264", ScriptRoute::Direct},        {"/v/a.vob", ScriptRoute::Direct},
        {"/v/clip.mkv", ScriptRoute::PlainSource}, {"/v/noextension", ScriptRoute::PlainSource},
        {"/v/x.webm", ScriptRoute::PlainSource},   {"/v/clip.WMV", ScriptRoute::ConstantRate},
        {"/v/a.rmvb", ScriptRoute::ConstantRate},  {"/v/a.Asf", ScriptRoute::ConstantRate},
        {"/v/a.ram", ScriptRoute::ConstantRate},   {"/v/a.mp4", ScriptRoute::VariableRate},
        {"/v/a.MOV", ScriptRoute::VariableRate},   {"/v.avi/clip.mkv", ScriptRoute::PlainSource},
    };
    for (const RouteCase& c : cases) {
        EXPECT_EQ(ScriptRouteFor(c.source), c.route) << c.source;
    }
}

// The script always has three lines: plugin load, a DirectShowSource call and "return last".
// ConstantRate and VariableRate both add fps=23.976 and differ only in convertfps, PlainSource
// adds no arguments, and characters such as "%" and spaces pass through unchanged inside the
// quotes.
TEST(AviSynthScriptTest, ScriptTextHasItsThreeLines) {
    EXPECT_EQ(ComposeAviSynthScript("/m/a b.wmv", ScriptRoute::ConstantRate),
              "LoadPlugin(\"plugin4/DirectShowSource.dll\")\n"
              "DirectShowSource(\"/m/a b.wmv\", fps=23.976, convertfps=true )\n"
              "return last");
    EXPECT_EQ(ComposeAviSynthScript("/m/a.mov", ScriptRoute::VariableRate),
              "LoadPlugin(\"plugin4/DirectShowSource.dll\")\n"
              "DirectShowSource(\"/m/a.mov\", fps=23.976, convertfps=false )\n"
              "return last");
    EXPECT_EQ(ComposeAviSynthScript("/m/100%.mkv", ScriptRoute::PlainSource),
              "LoadPlugin(\"plugin4/DirectShowSource.dll\")\n"
              "DirectShowSource(\"/m/100%.mkv\")\n"
              "return last");
}

// An answer of 0 means no script is used and the source goes to the converter directly; for the
// Direct route (flv) no file is even created.
TEST(AviSynthScriptTest, WriterAnswersAndWrites) {
    testsupport::TempFolder dir;
    const std::string script = dir.file("edit.avs");
    EXPECT_EQ(WriteAviSynthScript(script, "/m/clip.flv"), 0);
    EXPECT_FALSE(std::ifstream(script).good());

    // An answer of 1 means the file holds exactly the text ComposeAviSynthScript gives for the
    // PlainSource route.
    EXPECT_EQ(WriteAviSynthScript(script, "/m/clip.mkv"), 1);
    std::stringstream text;
    text << std::ifstream(script).rdbuf();
    EXPECT_EQ(text.str(), ComposeAviSynthScript("/m/clip.mkv", ScriptRoute::PlainSource));

    // A name the script line cannot carry goes to the converter directly instead.
    EXPECT_EQ(WriteAviSynthScript(script, "/m/say \"hi\".mkv"), 0);
    EXPECT_EQ(WriteAviSynthScript(script, "/m/two\nlines.mkv"), 0);
}

// A script that cannot be written in full must not send the converter to whatever file has
// that name (an older script for another source): the source then goes directly.
TEST(AviSynthScriptTest, AScriptThatCannotBeWrittenAnswersZero) {
    testsupport::TempFolder dir;
    const std::string full = dir.file("full.avs");
    std::filesystem::create_symlink("/dev/full", full); // every write fails: no space
    const std::string folder = dir.file("folder.avs");
    std::filesystem::create_directory(folder);
    // A missing folder, a path under a device file, the full device and an existing directory each
    // make opening or writing fail.
    const char* const paths[] = {"/nonexistent/dir/edit.avs", "/dev/null/edit.avs", full.c_str(),
                                 folder.c_str()};
    for (const char* path : paths) {
        EXPECT_EQ(WriteAviSynthScript(path, "/m/clip.mkv"), 0) << path;
    }
    // Failing must not replace or remove what already stands at the path: the link and the folder
    // survive.
    EXPECT_TRUE(std::filesystem::is_symlink(full));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// total is the media length in seconds; pastEnd tells whether the read seconds reached or passed
// it.
struct ProgressCase {
    const char* line;
    double total;
    bool isProgress;
    int percent;
    bool pastEnd;
};

// Traced: time=30.50 reads as 30 seconds, and 30 of 61 gives 49. Zero seconds still gives 1, so
// the percentage never shows 0. 61 or 90 of 61 give 100 with pastEnd set. With a total of 0, any
// positive time counts as past the end. One second of 1000 gives 1.
TEST(ProgressLineTest, SecondsAndPercentages) {
    const ProgressCase cases[] = {
        {"frame= 250 fps= 25 q= 2.0 time=30.50 bitrate= 1011.2kbits/s", 61.0, true, 49, false},
        {"frame=250 fps=25 q=2.0 size=1 a b time=30", 61.0, true, 49, false},
        {"frame= 1 fps= 0 q= 0.0 time=0.00 bitrate= 0", 61.0, true, 1, false},
        {"frame= 1 fps= 0 q= 0.0 time=61.00 bitrate= 0", 61.0, true, 100, true},
        {"frame= 1 fps= 0 q= 0.0 time=90.00 bitrate= 0", 61.0, true, 100, true},
        {"frame= 1 fps= 0 q= 0.0 time=5.00 bitrate= 0", 0.0, true, 1, true},
        {"frame= 1 fps= 0 q= 0.0 time=0.00 bitrate= 0", 0.0, true, 1, false},
        {"frame= 1 fps= 0 q= 0.0 time=1 x", 1000.0, true, 1, false},
        // Not status lines: too few words, no "time=", or no number after it.
        {"frame= 250 fps= 25 time=10.00", 61.0, false, 0, false},
        {"Input #0, lavfi, from 'testsrc': whatever", 61.0, false, 0, false},
        {"a b c d e f time=abc", 61.0, false, 0, false},
        {"", 61.0, false, 0, false},
    };
    for (const ProgressCase& c : cases) {
        // Starting at -1 makes a read that forgets to set the value visible.
        int seconds = -1;
        // ASSERT stops at the first misread line, since the percentage checks after it would mean
        // nothing.
        ASSERT_EQ(ReadProgressSeconds(c.line, seconds), c.isProgress) << c.line;
        if (!c.isProgress) {
            continue;
        }
        bool pastEnd = false;
        EXPECT_EQ(ProgressPercentFor(seconds, c.total, pastEnd), c.percent) << c.line;
        EXPECT_EQ(pastEnd, c.pastEnd) << c.line;
    }
}

// before and after hold Duration, Width, Height, Video and Audio, in the order ReadInfoChunk takes
// them.
struct InfoCase {
    const char* chunk;
    std::int32_t before[5];
    std::int32_t after[5];
};

// Traced: in the third case "Width:x" fails, so Width stays 7 and Height stays 8 though "Height:5"
// follows. Leading text, or a chunk cut inside "Duration", leaves all five untouched. The trailing
// newline in the first case does no harm.
TEST(ConverterInfoRunTest, ChunkReadingKeepsUnmatchedFields) {
    const InfoCase cases[] = {
        {"Duration:95 Width:176 Height:144 Video:1 Audio:1\n",
         {0, 0, 0, 0, 0},
         {95, 176, 144, 1, 1}},
        {"Duration:0 Width:320 Height:240 Video:1 Audio:0", {0, 0, 0, 0, 0}, {0, 320, 240, 1, 0}},
        // A field that does not match keeps its value, and so does every field after it.
        {"Duration:12 Width:x Height:5", {0, 7, 8, 1, 1}, {12, 7, 8, 1, 1}},
        {"garbage Duration:12", {3, 4, 5, 1, 0}, {3, 4, 5, 1, 0}},
        {"tion:44 Width:1", {0, 9, 9, 0, 0}, {0, 9, 9, 0, 0}},
        {"", {1, 2, 3, 0, 1}, {1, 2, 3, 0, 1}},
    };
    for (const InfoCase& c : cases) {
        std::int32_t f[5];
        // Fields start from "before", so any field the reader leaves alone shows its old value.
        std::memcpy(f, c.before, sizeof f);
        ReadInfoChunk(c.chunk, &f[0], &f[1], &f[2], &f[3], &f[4]);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(f[i], c.after[i]) << c.chunk << " field " << i;
        }
    }
}

// Option entries built by hand, as a loaded profile chains them.
class ProfileBuilder {
public:
    // Entries are only copied into the vector here; pointers are taken in chain, after all adds,
    // because a push_back may move the elements and leave earlier links pointing at freed storage.
    ProfileBuilder& add(const std::string& key, const std::string& value, std::uint32_t flags) {
        COptionEntry e;
        e.szKey = key;
        e.szValue = value;
        e.nFlags = flags;
        profile.entries.push_back(e);
        return *this;
    }
    // Each entry's pNext is set to the next one and pFirst to the first. The returned profile
    // lives inside the builder, so the builder must outlive every use of the job it is attached
    // to.
    CProfile* chain() {
        COptionEntry* prev = nullptr;
        for (COptionEntry& e : profile.entries) {
            if (prev != nullptr) {
                prev->pNext = &e;
            } else {
                profile.pFirst = &e;
            }
            prev = &e;
        }
        return &profile;
    }
    CProfile profile;
};

// The caller owns the returned job; strcpy needs both names to fit the job's fixed-size arrays.
ConvertJob* newJob(const char* source, const char* target) {
    auto* job = new ConvertJob{};
    std::strcpy(job->szSourceFile, source);
    std::strcpy(job->szTargetFile, target);
    return job;
}

// Each option is a key, a value and the entry's flags.
struct ArgumentCase {
    const char* name;
    std::vector<std::tuple<std::string, std::string, std::uint32_t>> options;
    std::string expected;
};

// The cases show the rules. Flags 1 give "-key value", and b and ab get a "k" appended. ac keeps
// only the first character. "Auto" in any letter case is dropped, and so are empty values with
// flags 1, "full" lengths and a zero start. With flags 2, a true or yes value gives a bare switch
// and false drops it. An empty value with flags 0 still travels. Values with spaces or quotes are
// quoted, with inner quotes backslash-escaped. The "-async 1 -vsync 1 -y" tail and the quoted
// target always end the text.
TEST(FfmpegCommandLineTest, OptionArgumentsAndTail) {
    const ArgumentCase cases[] = {
        {"no options", {}, "  -async 1 -vsync 1  -y \"/out/t.avi\""},
        {"classic set",
         {{"vcodec", "mpeg4", 1},
          {"b", "800", 1},
          {"s", "320x240", 1},
          {"ab", "64", 1},
          {"ac", "2", 1}},
         " -vcodec mpeg4 -b 800k -s 320x240 -ab 64k -ac 2  -async 1 -vsync 1  -y \"/out/t.avi\""},
        {"ac keeps its first character",
         {{"ac", "2 (Stereo)", 1}},
         " -ac 2  -async 1 -vsync 1  -y \"/out/t.avi\""},
        {"Auto in any case is never passed",
         {{"r", "auto", 1}, {"s", "AUTO", 1}, {"vcodec", "Auto", 0}},
         "  -async 1 -vsync 1  -y \"/out/t.avi\""},
        {"empty values, full length and zero start are left out",
         {{"title", "", 1}, {"t", "full", 1}, {"ss", "00:00:00", 1}, {"T", "FULL", 1}},
         "  -async 1 -vsync 1  -y \"/out/t.avi\""},
        {"a start and a length that are set travel",
         {{"ss", "00:00:05", 1}, {"t", "10", 1}},
         " -ss 00:00:05 -t 10  -async 1 -vsync 1  -y \"/out/t.avi\""},
        {"switches",
         {{"sameq", "True", 2}, {"intra", "false", 2}, {"deinterlace", "yes", 2}},
         " -sameq  -deinterlace   -async 1 -vsync 1  -y \"/out/t.avi\""},
        {"an empty value without flags still travels",
         {{"crf", "", 0}},
         " -crf   -async 1 -vsync 1  -y \"/out/t.avi\""},
        {"values with spaces and quotes stay one argument",
         {{"title", "My \"best\" clip", 1}, {"comment", "a b", 1}},
         " -title \"My \\\"best\\\" clip\" -comment \"a b\"  -async 1 -vsync 1  -y \"/out/t.avi\""},
    };
    for (const ArgumentCase& c : cases) {
        ProfileBuilder builder;
        for (const auto& [k, v, f] : c.options) {
            builder.add(k, v, f);
        }
        // Each case gets a fresh builder and job, and the builder stays alive until the job is
        // dropped at the end of the iteration.
        std::unique_ptr<ConvertJob> job(newJob("/in/s.avi", "/out/t.avi"));
        job->pProfile = builder.chain();
        EXPECT_EQ(CFfmpegEncoder::ComposeOptionArguments(*job), c.expected) << c.name;
    }
}

// No-op callback for this file; bSetup answers 0 without one (see SetupNeedsACallback).
void ignoreProgress(std::int32_t, void*) {}

TEST(FfmpegCommandLineTest, PrepareBuildsTheWholeLineAndLogsIt) {
    testsupport::EventLogCapture log;
    CFfmpegEncoder encoder;
    EncoderSetup setup{};
    setup.pfnProgress = ignoreProgress;
    ASSERT_EQ(encoder.bSetup(&setup), 1);

    ProfileBuilder builder;
    builder.add("vcodec", "mpeg4", 1);
    std::unique_ptr<ConvertJob> job(newJob("/in/clip.FLV", "/out/a b.avi"));
    job->pProfile = builder.chain();
    // The flv source takes the Direct route, so no script is written and -i names the source
    // although the job asks for a script.
    job->bUseAviSynth = 1; // a file the converter reads itself goes directly anyway
    ASSERT_EQ(encoder.bPrepare(job.get()), 1);
    const std::string expectedTail =
        "-i \"/in/clip.FLV\" -vcodec mpeg4  -async 1 -vsync 1  -y \"/out/a b.avi\"";
    // The full line is the converter program word, the fixed word ffmpeg-converter and the tail,
    // while only the tail is logged, as one information entry with id 3.
    EXPECT_EQ(encoder.CommandLine(), ConverterProgramWord() + " ffmpeg-converter " + expectedTail);
    auto entries = log.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, EVENTLOG_INFORMATION_TYPE);
    EXPECT_EQ(entries[0].id, 3u);
    EXPECT_EQ(entries[0].text, expectedTail);

    // Through the script: the line names a script of this conversion's own instead of the
    // source, and the next conversion gets another one.
    std::strcpy(job->szSourceFile, "/in/clip.mkv");
    // The mkv source takes the PlainSource route, so a script is written and -i names it. The
    // regex accepts only names of the form edit-<n>-<n>-<n>.avs, the pattern ScriptOwnerOf reads
    // an owner from.
    ASSERT_EQ(encoder.bPrepare(job.get()), 1);
    const std::regex scriptHead(".* -i \"(.*/edit-[0-9]+-[0-9]+-[0-9]+\\.avs)\" -vcodec mpeg4 .*");
    std::smatch first;
    const std::string firstLine = encoder.CommandLine();
    ASSERT_TRUE(std::regex_match(firstLine, first, scriptHead)) << firstLine;
    // A second encoder in the same process prepares a script with another name, so two conversions
    // do not overwrite each other's script.
    CFfmpegEncoder other;
    ASSERT_EQ(other.bSetup(&setup), 1);
    std::strcpy(job->szSourceFile, "/in/other.mkv");
    ASSERT_EQ(other.bPrepare(job.get()), 1);
    std::smatch second;
    const std::string secondLine = other.CommandLine();
    ASSERT_TRUE(std::regex_match(secondLine, second, scriptHead)) << secondLine;
    EXPECT_NE(first[1].str(), second[1].str());
    std::stringstream firstScript;
    // The first script still exists after the second was written and names the first source.
    firstScript << std::ifstream(first[1].str()).rdbuf();
    EXPECT_NE(firstScript.str().find("/in/clip.mkv"), std::string::npos) << firstScript.str();
    std::strcpy(job->szSourceFile, "/in/clip.mkv");
    // With bUseAviSynth cleared, the same mkv source goes to the converter directly.
    job->bUseAviSynth = 0;
    ASSERT_EQ(encoder.bPrepare(job.get()), 1);
    EXPECT_NE(encoder.CommandLine().find("-i \"/in/clip.mkv\""), std::string::npos);
}

// With no profile, bPrepare logs exactly one error; the null job also answers 0 but adds no entry,
// as the count of one shows. This encoder was never set up.
TEST(FfmpegCommandLineTest, JobWithoutProfileFailsWithReport) {
    testsupport::EventLogCapture log;
    CFfmpegEncoder encoder;
    std::unique_ptr<ConvertJob> job(newJob("/in/s.avi", "/out/t.avi"));
    EXPECT_EQ(encoder.bPrepare(job.get()), 0);
    EXPECT_EQ(encoder.bPrepare(nullptr), 0);
    auto entries = log.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, EVENTLOG_ERROR_TYPE);
    EXPECT_EQ(entries[0].text,
              "Module:COMMON/CFfmpegEncoder,Line:460,Unable to get output video convert interface");
}

// Both a null setup and a setup whose callback is null are refused; only a non-null callback makes
// bSetup answer 1.
TEST(FfmpegCommandLineTest, SetupNeedsACallback) {
    CFfmpegEncoder encoder;
    EncoderSetup setup{};
    EXPECT_EQ(encoder.bSetup(nullptr), 0);
    EXPECT_EQ(encoder.bSetup(&setup), 0);
    setup.pfnProgress = ignoreProgress;
    EXPECT_EQ(encoder.bSetup(&setup), 1);
}

} // namespace

#include <cerrno>
#include <cstdlib>
#include <sys/wait.h>

namespace {

// mode is handed to the child program through TEST_CHILD_INFO and chooses how it answers -info.
struct InfoRunCase {
    const char* mode;
    std::int32_t answer;
    std::int32_t length;
};

// A stand-in converter answers -info in awkward ways; the run reads, bounds and reaps it.
TEST(ConverterInfoRunTest, ReadsSplitLateAndSilentAnswers) {
    const InfoRunCase cases[] = {
        {"late", 1, 42},
        // Cut inside a field across two reads: not recognised, read on to the end.
        {"split", 0, 0},
        // Never answers: the run gives up after its time and ends the program.
        {"silent", 0, 0},
    };
    for (const InfoRunCase& c : cases) {
        SCOPED_TRACE(c.mode);
        ::setenv("TEST_CHILD_INFO", c.mode, 1);
        std::int32_t length = 0, width = 0, height = 0, video = 0, audio = 0;
        // The last argument bounds how long the run waits for the child's answer.
        const std::int32_t answer =
            RunConverterInfoWith(testsupport::testChildPath(), "/any/file.mp4", &length, &width,
                                 &height, &video, &audio, 1500);
        ::unsetenv("TEST_CHILD_INFO");
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(length, c.length);
        // No child is left behind, running or as a zombie.
        errno = 0;
        // waitpid on any child with WNOHANG failing with ECHILD proves this process has no
        // children at all: the run collected its child even when it had to end it.
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }
}

// A converter that cannot start reports nothing, so the answer rests on the values already in the
// outputs: video 1 with a size of 7x8 and no length gives 1 and the still-picture length, and
// video 0 gives 0.
TEST(ConverterInfoRunTest, MissingConverterAnswersZero) {
    std::int32_t length = 0, width = 7, height = 8, video = 1, audio = 0;
    EXPECT_EQ(RunConverterInfoWith("/nonexistent/convert", "/any/file.mp4", &length, &width,
                                   &height, &video, &audio, 1500),
              1); // the picture flag and size left by the first probe stand for 300 seconds
    EXPECT_EQ(length, STILL_PICTURE_SECONDS);
    video = 0;
    length = 0;
    EXPECT_EQ(RunConverterInfoWith("/nonexistent/convert", "/any/file.mp4", &length, &width,
                                   &height, &video, &audio, 1500),
              0);
}

} // namespace

// The built converter as the engine runs it, on media made here with ffmpeg.
#include "ConverterProcess.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using testsupport::TempFolder;

// The built converter program, taken from the application folder.
std::string convertProgram() {
    return testsupport::appFolder() + "convert";
}

// Every run names the converter dialect as its first argument, as the engine does, and then the
// given arguments.
std::vector<std::string> converterArgs(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {convertProgram(), "ffmpeg-converter"};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// ffprobe's flat listing: "format.duration", "streams.stream.0.codec_name", ...
std::map<std::string, std::string> probe(const std::string& path) {
    // Runs ffprobe on the file and reads its flat output, one key=value per line; a value wrapped
    // in double quotes loses them, so format.format_name="avi" becomes format.format_name mapped
    // to avi, and lines without = are skipped.
    const testsupport::RunResult r = testsupport::runProgram(
        {"ffprobe", "-v", "error", "-show_format", "-show_streams", "-of", "flat", path});
    std::map<std::string, std::string> fields;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        std::string value = line.substr(eq + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        fields[line.substr(0, eq)] = value;
    }
    return fields;
}

// The stream fields of the first stream of a kind ("video", "audio"), without the prefix.
std::map<std::string, std::string> streamOf(const std::map<std::string, std::string>& fields,
                                            const std::string& kind) {
    // Only streams 0 to 3 are looked at; the first whose codec_type matches gives all its fields
    // with the prefix cut, so streams.stream.1.width becomes width, and an empty map means no such
    // stream.
    for (int i = 0; i < 4; ++i) {
        const std::string prefix = "streams.stream." + std::to_string(i) + ".";
        const auto type = fields.find(prefix + "codec_type");
        if (type == fields.end() || type->second != kind) {
            continue;
        }
        std::map<std::string, std::string> stream;
        for (const auto& [key, value] : fields) {
            if (key.rfind(prefix, 0) == 0) {
                stream[key.substr(prefix.size())] = value;
            }
        }
        return stream;
    }
    return {};
}

// -1 when ffprobe gives no format.duration, as for an unreadable or missing file.
double durationOf(const std::string& path) {
    const auto fields = probe(path);
    const auto it = fields.find("format.duration");
    return it == fields.end() ? -1.0 : std::atof(it->second.c_str());
}

// The seconds of every status line, read as the engine reads them.
std::vector<int> statusSeconds(const std::string& output) {
    // Each line is copied into a 512-byte buffer, keeping at most 511 characters; six words are
    // skipped and the seventh must start with time=, whose whole seconds are kept, so time=2.40
    // gives 2.
    std::vector<int> seconds;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        char buffer[512] = {};
        line.copy(buffer, 511);
        int s = 0;
        if (std::sscanf(buffer, "%*s %*s %*s %*s %*s %*s time=%d", &s) == 1) {
            seconds.push_back(s);
        }
    }
    return seconds;
}

// Lists the processes whose parent is the given id by reading each numeric /proc entry's stat; the
// parent's id is found after the last closing parenthesis and the state letter, as the command
// name may contain spaces.
std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        std::getline(stat, text);
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        char state = 0;
        int ppid = 0;
        if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent) {
            children.push_back(std::stoi(name));
        }
    }
    return children;
}

// Whether the process is gone (or only a zombie left for its new parent to collect).
bool processGone(pid_t pid) {
    // Checks up to 250 times, 20 milliseconds apart, so at most about five seconds; a missing stat
    // file or the zombie state Z after the name both count as gone.
    for (int i = 0; i < 250; ++i) { // a guard against a hang, not a time limit
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        if (!std::getline(stat, text)) {
            return true;
        }
        const std::size_t close = text.rfind(')');
        if (close != std::string::npos && text.size() > close + 2 && text[close + 2] == 'Z') {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Nothing but the listed names in the folder: no partial file left behind.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Sorted so the result can be compared with a sorted list of expected names.
    std::sort(names.begin(), names.end());
    return names;
}

// Counts newlines, so a single line that ends with a newline counts as one.
std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Each of these command lines lacks the dialect or a file for -info, and each must end with exit
// code 2 and the usage text.
TEST(ConvertProgram, WantsItsDialectFirst) {
    for (const std::vector<std::string>& argv :
         {std::vector<std::string>{convertProgram()},
          std::vector<std::string>{convertProgram(), "-i", "a.mp4", "b.avi"},
          std::vector<std::string>{convertProgram(), "ffmpeg-converter", "-info"}}) {
        const testsupport::RunResult r = testsupport::runProgram(argv, {}, 30);
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_NE(r.output.find("usage: convert ffmpeg-converter"), std::string::npos) << r.output;
    }
}

// One -info case: how the file is made and the first line the converter must answer.
struct InfoCase {
    const char* name;
    const char* file;
    std::vector<std::string> generator; // ffmpeg arguments; empty for hand-made files
    const char* expected;               // the line, or nullptr when the file is refused
};

// gtest prints a parameter with this, so a failing case shows its name and not its bytes.
void PrintTo(const InfoCase& c, std::ostream* os) {
    *os << c.name;
}

class InfoTable : public testing::TestWithParam<InfoCase> {};

TEST_P(InfoTable, AnswersTheFirstLine) {
    const InfoCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.file(c.file);
    // With no ffmpeg arguments the file is made by hand below, chosen by the case's name; Missing
    // matches none, so no file is made.
    if (!c.generator.empty()) {
        ASSERT_TRUE(testsupport::generateMedia(path, c.generator));
    } else if (std::string(c.name) == "RandomBytes") {
        // A fixed seed gives the same 64 KiB of noise on every run.
        std::mt19937 random(7);
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 65536; ++i) {
            out.put(static_cast<char>(random()));
        }
    } else if (std::string(c.name) == "Truncated") {
        // A whole 2-second clip cut to its first 2000 bytes.
        ASSERT_TRUE(testsupport::generateClip(folder.file("whole.mp4"), 2));
        fs::copy_file(folder.file("whole.mp4"), path);
        fs::resize_file(path, 2000);
    } else if (std::string(c.name) == "ZeroBytes") {
        std::ofstream(path).flush();
    }
    const testsupport::RunResult r =
        testsupport::runProgram(converterArgs({"-info", path}), {}, 60);
    // A readable file must exit 0 with the expected first line; a refused one must exit non-zero
    // with exactly one line that contains "convert: cannot".
    if (c.expected != nullptr) {
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.output.substr(0, r.output.find('\n')), c.expected);
    } else {
        EXPECT_NE(r.exitCode, 0) << r.output;
        EXPECT_EQ(lineCount(r.output), 1u) << r.output;
        EXPECT_NE(r.output.find("convert: cannot"), std::string::npos) << r.output;
    }
}

// Three seconds of 320 by 240 test picture, and below three seconds of a 440 Hz tone, as lavfi
// inputs for ffmpeg.
const std::vector<std::string> VIDEO = {"-f", "lavfi", "-i",
                                        "testsrc=size=320x240:rate=25:duration=3"};
const std::vector<std::string> SOUND = {"-f", "lavfi", "-i", "sine=frequency=440:duration=3"};

// Appends b's arguments after a's, for a source with both picture and sound.
std::vector<std::string> both(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A single PNG frame answers with Duration:0, while the four hand-made or missing files are all
// refused.
const InfoCase INFOS[] = {
    {"Mp4", "clip.mp4", both(VIDEO, SOUND), "Duration:3 Width:320 Height:240 Video:1 Audio:1"},
    {"FlvWithoutSound", "clip.flv", VIDEO, "Duration:3 Width:320 Height:240 Video:1 Audio:0"},
    {"Mp3", "tone.mp3", SOUND, "Duration:3 Width:0 Height:0 Video:0 Audio:1"},
    {"StillPicture",
     "still.png",
     {"-f", "lavfi", "-i", "testsrc=size=176x144", "-frames:v", "1"},
     "Duration:0 Width:176 Height:144 Video:1 Audio:0"},
    {"ZeroBytes", "empty.mp4", {}, nullptr},
    {"RandomBytes", "noise.avi", {}, nullptr},
    {"Truncated", "cut.mp4", {}, nullptr},
    {"Missing", "missing.mp4", {}, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Converter, InfoTable, testing::ValuesIn(INFOS),
                         [](const auto& info) { return std::string(info.param.name); });

// Converts with the classic option names the engine passes and checks each one's effect in the avi
// output.
TEST(ConvertProgram, ConvertsWithClassicOptions) {
    TempFolder folder;
    const std::string source = folder.file("source clip.mp4");
    ASSERT_TRUE(testsupport::generateClip(source, 3));
    const std::string target = folder.file("it's \"done\".avi");
    ConverterProcess convert(
        converterArgs({"-i",       source,    "-vcodec",   "mpeg4", "-b",          "400k",
                       "-s",       "176x144", "-acodec",   "mp3",   "-ab",         "64k",
                       "-ac",      "1",       "-ar",       "22050", "-title",      "Test clip",
                       "-author",  "Ann",     "-croptop",  "8",     "-cropbottom", "8",
                       "-padleft", "8",       "-padright", "8",     "-vol",        "512",
                       "-async",   "1",       "-vsync",    "1",     "-y",          target}));
    ASSERT_EQ(convert.wait(120), 0) << convert.output();

    const auto fields = probe(target);
    const auto video = streamOf(fields, "video");
    const auto audio = streamOf(fields, "audio");
    EXPECT_EQ(fields.at("format.format_name"), "avi");
    EXPECT_EQ(video.at("codec_name"), "mpeg4");
    // The width is 176 plus the two 8-pixel side bands from padleft and padright.
    EXPECT_EQ(video.at("width"), "192"); // 176 and the two side bands
    EXPECT_EQ(video.at("height"), "144");
    EXPECT_EQ(audio.at("codec_name"), "mp3");
    EXPECT_EQ(audio.at("channels"), "1");
    EXPECT_EQ(audio.at("sample_rate"), "22050");
    EXPECT_EQ(fields.at("format.tags.title"), "Test clip");
    // The converter is expected to store -author as the artist tag.
    EXPECT_EQ(fields.at("format.tags.artist"), "Ann");
    EXPECT_NEAR(durationOf(target), 3.0, 0.5);

    // The status lines must report rising seconds, reaching at least 2 of the 3-second clip.
    const std::vector<int> seconds = statusSeconds(convert.output());
    ASSERT_FALSE(seconds.empty()) << convert.output();
    EXPECT_TRUE(std::is_sorted(seconds.begin(), seconds.end()));
    EXPECT_GE(seconds.back(), 2);
    // Only the source and target may remain: no working file is left, and the quoted target name
    // is kept as given.
    EXPECT_EQ(namesIn(folder.path()),
              (std::vector<std::string>{"it's \"done\".avi", "source clip.mp4"}));
}

TEST(ConvertProgram, TakesAnyCharacterInFileNames) {
    TempFolder folder;
    // A leading dash, non-ASCII bytes, a newline and both quote kinds in the source, and a percent
    // sign, semicolon and $( ) in the target, must all pass through as plain file names.
    const std::string source = folder.file("-dash ünï\ncode 'it' \"x\".mp4");
    ASSERT_TRUE(testsupport::generateClip(source, 1));
    const std::string target = folder.file("-résumé\n%d ; $(x).avi");
    ConverterProcess convert(
        converterArgs({"-i", source, "-async", "1", "-vsync", "1", "-y", target}));
    ASSERT_EQ(convert.wait(120), 0) << convert.output();
    EXPECT_NEAR(durationOf(target), 1.0, 0.5);
    EXPECT_EQ(namesIn(folder.path()).size(), 2u);
}

// Converts with options the classic set lacks: CRF, preset and movflags for the mp4 target.
TEST(ConvertProgram, ConvertsWithModernEncoderSettings) {
    TempFolder folder;
    const std::string source = folder.file("clip.flv");
    ASSERT_TRUE(testsupport::generateClip(source, 2));
    const std::string target = folder.file("clip.mp4");
    ConverterProcess convert(converterArgs(
        {"-i",        source,       "-vcodec", "libx264", "-crf", "30",  "-preset", "ultrafast",
         "-movflags", "+faststart", "-acodec", "aac",     "-ab",  "96k", "-r",      "23.97",
         "-async",    "1",          "-vsync",  "1",       "-y",   target}));
    ASSERT_EQ(convert.wait(120), 0) << convert.output();
    const auto fields = probe(target);
    EXPECT_EQ(streamOf(fields, "video").at("codec_name"), "h264");
    // -r 23.97 is expected to come out as the exact rate 24000/1001.
    EXPECT_EQ(streamOf(fields, "video").at("r_frame_rate"), "24000/1001");
    EXPECT_EQ(streamOf(fields, "audio").at("codec_name"), "aac");
    EXPECT_NEAR(durationOf(target), 2.0, 0.5);
}

// Runs the kind of script file the engine writes: CRLF line ends, a plugin line and a source line
// naming the wmv by a path with quotes and a comma.
TEST(ConvertProgram, ReadsTheEnginesScript) {
    TempFolder folder;
    const std::string source = folder.file("a \"quoted\", odd name.wmv");
    ASSERT_TRUE(
        testsupport::generateClip(source, 2, true, true, {"-c:v", "wmv2", "-c:a", "wmav2"}));
    const std::string script = folder.file("edit.avs");
    std::ofstream(script, std::ios::binary)
        << "LoadPlugin(\"plugin4/DirectShowSource.dll\")\r\nDirectShowSource(\"" << source
        << "\", fps=23.976, convertfps=true )\r\nreturn last";
    const std::string target = folder.file("out.avi");
    ConverterProcess convert(converterArgs(
        {"-i", script, "-vcodec", "mpeg4", "-async", "1", "-vsync", "1", "-y", target}));
    ASSERT_EQ(convert.wait(120), 0) << convert.output();
    // The fps=23.976 in the script must become the output's frame rate, 24000/1001.
    EXPECT_EQ(streamOf(probe(target), "video").at("r_frame_rate"), "24000/1001");
    EXPECT_NEAR(durationOf(target), 2.0, 0.5);

    // -info on the script must describe the wmv the script names.
    const testsupport::RunResult info = testsupport::runProgram(converterArgs({"-info", script}));
    EXPECT_EQ(info.output.substr(0, info.output.find('\n')),
              "Duration:2 Width:320 Height:240 Video:1 Audio:1");
}

TEST(ConvertProgram, RefusesAScriptItCannotRun) {
    TempFolder folder;
    const std::string script = folder.file("edit.avs");
    // Trim is not among what the converter can run, so the script is refused.
    std::ofstream(script) << "DirectShowSource(\"/v/a.mkv\")\nTrim(0, 100)\nreturn last\n";
    const testsupport::RunResult r = testsupport::runProgram(
        converterArgs({"-i", script, "-y", folder.file("out.avi")}), {}, 60);
    // The refusal gives exit 1, names the unsupported line, and leaves no target.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("unsupported script content: Trim(0, 100)"), std::string::npos)
        << r.output;
    EXPECT_FALSE(fs::exists(folder.file("out.avi")));
}

// A conversion that lasts: -re reads the source at its own pace.
struct LongRun {
    // The folder is declared first, so it exists when source and target are built from it; moving
    // it below them would use it before it is made.
    TempFolder folder;
    std::string source = folder.file("long.mp4");
    std::string target = folder.file("stopped.mp4");
    pid_t ffmpeg = -1;

    // Starts a paced conversion of a 5-second clip and waits until a status line shows one second
    // done; by then the converter must have exactly one child, taken as its ffmpeg.
    std::unique_ptr<ConverterProcess> start() {
        EXPECT_TRUE(testsupport::generateClip(source, 5));
        auto convert = std::make_unique<ConverterProcess>(
            converterArgs({"-i", source, "-re", "-vcodec", "mpeg4", "-acodec", "aac", "-async", "1",
                           "-vsync", "1", "-y", target}));
        EXPECT_TRUE(convert->waitForOutput("time=1.", 60)) << convert->output();
        const std::vector<pid_t> children = childrenOf(convert->pid());
        EXPECT_EQ(children.size(), 1u);
        if (!children.empty()) {
            ffmpeg = children.front();
        }
        return convert;
    }
};

// The ways a conversion is asked to end early and keep what it made: the engine's "q" (and
// nine zero bytes) and an interrupt, as from a terminal.
enum class StopWay { Quit, Interrupt, CloseInput, Terminate, HangUp };

// One way of ending a conversion early, with the exit code expected after it.
struct StopCase {
    const char* name;
    StopWay way;
    // A stop that only an interrupt asked for keeps the shorter file but says by its exit
    // code that it is not the conversion the caller asked for.
    int exitCode = 0;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

void askToEnd(ConverterProcess& convert, StopWay way) {
    switch (way) {
    case StopWay::Quit:
        // Mirrors the engine's stop request: the letter q followed by nine zero bytes on the
        // converter's input.
        convert.writeInput(std::string("q") + std::string(9, '\0'));
        break;
    case StopWay::Interrupt:
        ::kill(convert.pid(), SIGINT);
        break;
    case StopWay::CloseInput:
        convert.closeInput();
        break;
    case StopWay::Terminate:
        ::kill(convert.pid(), SIGTERM);
        break;
    case StopWay::HangUp:
        ::kill(convert.pid(), SIGHUP);
        break;
    }
}

class GracefulStop : public testing::TestWithParam<StopCase> {};

// Stops a running conversion with the case's way; the target must be a valid file shorter than the
// 5-second source, and ffmpeg must be gone.
TEST_P(GracefulStop, KeepsAValidShorterFileAndLeavesNothingRunning) {
    LongRun run;
    auto convert = run.start();
    ASSERT_GT(run.ffmpeg, 0);
    // At least two status lines before the stop, so there is some output to keep.
    EXPECT_GE(statusSeconds(convert->output()).size(), 2u);
    askToEnd(*convert, GetParam().way);
    EXPECT_EQ(convert->wait(60), GetParam().exitCode) << convert->output();
    // The interrupted-by-a-signal message must appear exactly when the expected exit code is
    // non-zero.
    EXPECT_EQ(convert->output().find("convert: failed: interrupted by a signal") !=
                  std::string::npos,
              GetParam().exitCode != 0)
        << convert->output();
    EXPECT_TRUE(processGone(run.ffmpeg));
    const double duration = durationOf(run.target);
    EXPECT_GT(duration, 0.5);
    EXPECT_LT(duration, 4.5);
    // Only the source and the shorter target may remain.
    EXPECT_EQ(namesIn(run.folder.path()), (std::vector<std::string>{"long.mp4", "stopped.mp4"}));
}

// q ends with exit 0; an interrupt keeps the file but ends with exit 3.
const StopCase STOPS[] = {
    {"Q", StopWay::Quit},
    {"Interrupt", StopWay::Interrupt, 3},
};

INSTANTIATE_TEST_SUITE_P(Converter, GracefulStop, testing::ValuesIn(STOPS),
                         [](const auto& info) { return std::string(info.param.name); });

// The ways a conversion is abandoned: its caller is gone (the input closes without a "q"),
// or it is told to end. Nothing of it may be left, neither under the target's name nor as
// a partial file, and nothing may run on.
class Abandon : public testing::TestWithParam<StopCase> {};

// Abandoning must end with exit 1, stop ffmpeg, say abandoned, and leave only the source.
TEST_P(Abandon, LeavesNoFileAndNothingRunning) {
    LongRun run;
    auto convert = run.start();
    ASSERT_GT(run.ffmpeg, 0);
    askToEnd(*convert, GetParam().way);
    EXPECT_EQ(convert->wait(60), 1) << convert->output();
    EXPECT_TRUE(processGone(run.ffmpeg));
    EXPECT_NE(convert->output().find("abandoned"), std::string::npos) << convert->output();
    EXPECT_EQ(namesIn(run.folder.path()), (std::vector<std::string>{"long.mp4"}));
}

// Closing the input without a q, SIGTERM and SIGHUP all count as abandoning.
const StopCase ABANDONS[] = {
    {"InputClosed", StopWay::CloseInput},
    {"TerminationSignal", StopWay::Terminate},
    {"HangUp", StopWay::HangUp},
};

INSTANTIATE_TEST_SUITE_P(Converter, Abandon, testing::ValuesIn(ABANDONS),
                         [](const auto& info) { return std::string(info.param.name); });

// A q sent before the input closes makes it a stop, not an abandon: exit 0 and the file is kept.
TEST(ConvertProgram, InputClosedAfterAQuitKeepsTheStoppedFile) {
    LongRun run;
    auto convert = run.start();
    ASSERT_GT(run.ffmpeg, 0);
    askToEnd(*convert, StopWay::Quit);
    askToEnd(*convert, StopWay::CloseInput);
    EXPECT_EQ(convert->wait(60), 0) << convert->output();
    EXPECT_GT(durationOf(run.target), 0.5);
}

// SIGKILL gives the converter no chance to stop its child, yet ffmpeg must still end; a zombie
// left for its new parent counts as gone.
TEST(ConvertProgram, FfmpegDiesWithTheConverter) {
    LongRun run;
    auto convert = run.start();
    ASSERT_GT(run.ffmpeg, 0);
    ::kill(convert->pid(), SIGKILL);
    convert->wait(30);
    EXPECT_TRUE(processGone(run.ffmpeg));
}

// Reads the whole file as bytes.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An unknown codec makes ffmpeg fail; the converter must exit 1 and leave the earlier target as it
// was.
TEST(ConvertProgram, FailureKeepsTheOldTargetAndLeavesNoPartialFile) {
    TempFolder folder;
    const std::string source = folder.file("clip.mp4");
    ASSERT_TRUE(testsupport::generateClip(source, 2));
    // The old result that -y was to replace stays: the exit code says this run failed.
    const std::string target = folder.file("clip.avi");
    std::ofstream(target) << "an earlier result";
    ConverterProcess convert(converterArgs({"-i", source, "-vcodec", "nosuchcodec", "-y", target}));
    EXPECT_EQ(convert.wait(60), 1);
    EXPECT_NE(convert.output().find("nosuchcodec"), std::string::npos) << convert.output();
    EXPECT_NE(convert.output().find("convert: ffmpeg failed"), std::string::npos);
    // The last line gives ffmpeg's own reason, for the engine to show.
    EXPECT_NE(convert.output().find("convert: failed: Unknown encoder 'nosuchcodec'\n"),
              std::string::npos)
        << convert.output();
    // Only the source and the unchanged old target: no partial file beside them.
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"clip.avi", "clip.mp4"}));
    EXPECT_EQ(readFile(target), "an earlier result");
}

// A disk that fills up while ffmpeg writes, made with a file size limit. Some formats make
// ffmpeg end with 0 even so, having only said that it could not finish the file; others
// end it with an error. Either way the converter fails and keeps the old target.
TEST(ConvertProgram, AFullDiskIsAFailureWhateverFfmpegsExitCode) {
    TempFolder folder;
    const std::string source = folder.file("clip.mp4");
    ASSERT_TRUE(testsupport::generateClip(source, 6));
    const char* const extensions[] = {"mp3", "avi"};
    for (const char* extension : extensions) {
        SCOPED_TRACE(extension);
        const std::string target = folder.file(std::string("clip.") + extension);
        std::ofstream(target) << "an earlier result";
        // trap '' XFSZ makes the shell, and through exec the converter and ffmpeg, ignore the
        // signal for writing past the limit, so writes fail instead of killing the process; ulimit
        // -f 60 caps files at 60 blocks, below what 6 seconds need.
        std::string command = "trap '' XFSZ; ulimit -f 60; exec";
        // Each argument is wrapped in single quotes for the shell; the paths in this test contain
        // none.
        for (const std::string& arg : converterArgs({"-i", source, "-y", target})) {
            command += " '" + arg + "'";
        }
        const testsupport::RunResult r = testsupport::runProgram({"sh", "-c", command}, {}, 60);
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_EQ(readFile(target), "an earlier result");
        // Removed so the next extension's pass starts with only the source in the folder.
        fs::remove(target);
        EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"clip.mp4"}));
    }
}

// A source with two sound tracks keeps both in a target that holds several, and gives its
// first to one that holds one.
TEST(ConvertProgram, EverySoundTrackReachesATargetThatHoldsSeveral) {
    TempFolder folder;
    const std::string source = folder.file("two.mkv");
    // Maps the picture and two separate tones into one mkv, giving a source with two audio
    // streams.
    const testsupport::RunResult made = testsupport::runProgram({"ffmpeg",
                                                                 "-v",
                                                                 "error",
                                                                 "-f",
                                                                 "lavfi",
                                                                 "-i",
                                                                 "testsrc=d=1:s=160x120:r=10",
                                                                 "-f",
                                                                 "lavfi",
                                                                 "-i",
                                                                 "sine=d=1:f=440",
                                                                 "-f",
                                                                 "lavfi",
                                                                 "-i",
                                                                 "sine=d=1:f=880",
                                                                 "-map",
                                                                 "0",
                                                                 "-map",
                                                                 "1",
                                                                 "-map",
                                                                 "2",
                                                                 "-c:v",
                                                                 "mpeg4",
                                                                 "-c:a",
                                                                 "mp2",
                                                                 "-y",
                                                                 source},
                                                                {}, 60);
    ASSERT_EQ(made.exitCode, 0) << made.output;
    // mkv and avi are expected to keep both audio streams, mp3 only one; ffprobe lists one
    // codec_type per line.
    const std::pair<const char*, const char*> cases[] = {
        {"out.mkv", "audio\naudio\n"}, {"out.avi", "audio\naudio\n"}, {"out.mp3", "audio\n"}};
    for (const auto& [name, streams] : cases) {
        SCOPED_TRACE(name);
        const std::string target = folder.file(name);
        ConverterProcess convert(converterArgs({"-i", source, "-y", target}));
        ASSERT_EQ(convert.wait(60), 0) << convert.output();
        const testsupport::RunResult probed = testsupport::runProgram(
            {"ffprobe", "-v", "error", "-select_streams", "a", "-show_entries", "stream=codec_type",
             "-of", "csv=p=0", target},
            {}, 60);
        EXPECT_EQ(probed.output, streams);
    }
}

// Subtitle tracks reach a target whose container holds them, converted to a text format
// it holds where needed; a container without subtitles gets none, and no error.
TEST(ConvertProgram, SubtitleTracksReachTargetsThatHoldThem) {
    TempFolder folder;
    const std::string lines = folder.file("lines.srt");
    std::ofstream(lines) << "1\n00:00:00,000 --> 00:00:00,800\nHello\n\n"
                            "2\n00:00:01,000 --> 00:00:01,800\nWorld\n";
    const std::string source = folder.file("source.mkv");
    // The source has a video stream, two audio streams and the srt lines stored as ass subtitles.
    const testsupport::RunResult made = testsupport::runProgram(
        {"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=d=2:s=160x120:r=10", "-f", "lavfi",
         "-i", "sine=d=2:f=440", "-f", "lavfi", "-i", "sine=d=2:f=880", "-i", lines, "-map", "0",
         "-map", "1", "-map", "2", "-map", "3", "-c:v", "mpeg4", "-c:a", "mp2", "-c:s", "ass",
         "-y", source},
        {}, 60);
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const auto streamsOf = [](const std::string& file) {
        return testsupport::runProgram({"ffprobe", "-v", "error", "-show_entries",
                                        "stream=codec_type,codec_name", "-of", "csv=p=0", file},
                                       {}, 60)
            .output;
    };
    // The ffprobe lines come as codec_name,codec_type, so a subtitle line reads like ass,subtitle.
    const struct {
        const char* from; // "" for the generated source
        const char* target;
        const char* subtitles; // the target's subtitle streams, as ffprobe lists them
    } cases[] = {
        {"", "kept.mkv", "ass,subtitle\n"},
        {"", "timed.mp4", "mov_text,subtitle\n"},
        {"timed.mp4", "back.mkv", "subrip,subtitle\n"},
        {"", "none.avi", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // An empty from names the generated source; otherwise a target made by an earlier case is
        // the input, which is why the cases run in this order.
        const std::string from = *c.from == '\0' ? source : folder.file(c.from);
        const std::string target = folder.file(c.target);
        ConverterProcess convert(converterArgs({"-i", from, "-y", target}));
        ASSERT_EQ(convert.wait(60), 0) << convert.output();
        const std::string streams = streamsOf(target);
        std::string subtitles;
        int soundTracks = 0;
        std::istringstream in(streams);
        for (std::string line; std::getline(in, line);) {
            if (line.ends_with(",subtitle")) {
                subtitles += line + "\n";
            }
            soundTracks += line.ends_with(",audio") ? 1 : 0;
        }
        EXPECT_EQ(subtitles, c.subtitles) << streams;
        // Every target, including the avi without subtitles, must keep both audio streams.
        EXPECT_EQ(soundTracks, 2) << streams; // both sound tracks travel alongside
    }
    // The text itself arrives.
    const testsupport::RunResult text = testsupport::runProgram(
        {"ffmpeg", "-v", "error", "-i", folder.file("back.mkv"), "-map", "0:s", "-f", "srt", "-"},
        {}, 60);
    // back.mkv has gone through mp4 and back, and its subtitles written as srt to standard output
    // must still hold both texts.
    EXPECT_NE(text.output.find("Hello"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("World"), std::string::npos) << text.output;
}

TEST(ConvertProgram, UnreadableSourceLeavesNoTarget) {
    TempFolder folder;
    const std::string source = folder.file("noise.avi");
    // 50000 bytes of x are no media ffmpeg can read: exit 1 and no target.
    std::ofstream(source) << std::string(50000, 'x');
    ConverterProcess convert(converterArgs({"-i", source, "-y", folder.file("out.mp4")}));
    EXPECT_EQ(convert.wait(60), 1) << convert.output();
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"noise.avi"}));
}

TEST(ConvertProgram, MissingFfmpegIsAFailure) {
    TempFolder folder;
    const std::string source = folder.file("clip.mp4");
    // The environment variable set below names the ffmpeg program the converter starts, and the
    // child inherits it.
    ASSERT_TRUE(testsupport::generateClip(source, 1));
    ::setenv("REELSMITH_FFMPEG", "/nonexistent/ffmpeg", 1);
    ConverterProcess convert(converterArgs({"-i", source, "-y", folder.file("out.avi")}));
    // The variable is removed only after the wait, so the converter keeps it for the whole run and
    // later tests do not get it.
    const int code = convert.wait(60);
    ::unsetenv("REELSMITH_FFMPEG");
    EXPECT_EQ(code, 1);
    EXPECT_NE(convert.output().find("cannot start /nonexistent/ffmpeg"), std::string::npos)
        << convert.output();
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"clip.mp4"}));
}

TEST(ConvertProgram, RefusedOptionGivesOneLineAndNoTarget) {
    TempFolder folder;
    const std::string source = folder.file("clip.mp4");
    ASSERT_TRUE(testsupport::generateClip(source, 1));
    // -vhook is refused before ffmpeg runs: exit 2, one line and no target.
    const testsupport::RunResult r =
        testsupport::runProgram(converterArgs({"-i", source, "-vhook", "/usr/lib/vhook/fish.so",
                                               "-y", folder.file("o.avi")}),
                                {}, 60);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(lineCount(r.output), 1u) << r.output;
    EXPECT_NE(r.output.find("convert: failed: option -vhook refused"), std::string::npos)
        << r.output;
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"clip.mp4"}));
}

TEST(ConvertProgram, NeverReplacesTheSource) {
    TempFolder folder;
    const std::string source = folder.file("clip.avi");
    ASSERT_TRUE(testsupport::generateClip(source, 1));
    const auto size = fs::file_size(source);
    fs::create_directory(folder.file("sub"));
    // The same file under another path; sub is created first because the path only resolves when
    // sub exists.
    const std::string sameFile = folder.path() + "/sub/../clip.avi";
    const testsupport::RunResult r =
        testsupport::runProgram(converterArgs({"-i", source, "-y", sameFile}), {}, 60);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("is the source itself"), std::string::npos) << r.output;
    EXPECT_EQ(fs::file_size(source), size);
    // The source must keep its size and still read as media.
    EXPECT_GT(durationOf(source), 0.5);
}

TEST(ConvertProgram, KeepsAnExistingTargetWithoutOverwrite) {
    TempFolder folder;
    const std::string source = folder.file("clip.mp4");
    ASSERT_TRUE(testsupport::generateClip(source, 1));
    std::ofstream(folder.file("out.avi")) << "keep me";
    // Without -y an existing target must not be replaced: exit 2, and the file keeps its 7 bytes
    // of "keep me".
    const testsupport::RunResult r =
        testsupport::runProgram(converterArgs({"-i", source, folder.file("out.avi")}), {}, 60);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("-y was not given"), std::string::npos) << r.output;
    EXPECT_EQ(fs::file_size(folder.file("out.avi")), 7u);
}

} // namespace

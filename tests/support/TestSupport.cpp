/*
 * Implements the shared test helpers. Each test program, as it loads, gets decimal-comma support
 * and its own runtime folder through REELSMITH_RUNTIME_DIR. runProgram drives a ProcessRun with
 * standard error merged into the captured output. The clip helpers build ffmpeg command lines on
 * top of runProgram, and inspectMedia reads the result back through libavformat. EventLogCapture
 * points REELSMITH_EVENT_LOG at its own file and parses its lines.
 */
#include "support/TestSupport.h"

#include "COMMON/AppFolder.h"
#include "platform/process/ProcessRun.h"
#include "support/CommaLocale.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Every test program that uses these helpers can be run with decimal-comma numbers.
const bool g_commaNumbersHooked = (RunWithCommaNumbersWhenAsked(), true);

} // namespace

namespace {

// Every test program keeps its runtime files (edit.avs, config.ini, trace.log) in a folder
// of its own, so that suites running side by side never share a script or a setting.
struct OwnRuntimeFolder {
    // A value already set is kept and no folder is made; folder then stays null.
    OwnRuntimeFolder() {
        if (std::getenv("REELSMITH_RUNTIME_DIR") != nullptr) {
            return;
        }
        // The folder lives as long as this static object, so it is removed when the program exits.
        folder = std::make_unique<TempFolder>();
        ::setenv("REELSMITH_RUNTIME_DIR", folder->path().c_str(), 1);
    }
    std::unique_ptr<TempFolder> folder;
};

} // namespace

TempFolder::TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "reelsmith-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX inside the string's own buffer, so pattern then holds the
    // created path.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ec);
}

// After TempFolder's members exist: one per test program.
static OwnRuntimeFolder g_ownRuntimeFolder;

std::string TempFolder::file(const std::string& name) const {
    return m_path + "/" + name;
}

RunResult runProgram(const std::vector<std::string>& argv, const std::string& input,
                     int timeoutSeconds) {
    RunResult result;
    process::LaunchOptions options;
    options.argv = argv;
    options.input = process::Stream::Pipe;
    options.error = process::Stream::Output;
    process::ProcessRun run(std::move(options));
    run.setDeadline(std::chrono::seconds(timeoutSeconds));
    // The stop policy gives no grace period once the deadline passes.
    run.setStopPolicy(process::StopPolicy::killAfterGrace(std::chrono::milliseconds(0)));
    // Feed the input, then close it; a child that does not read it is no failure.
    run.onStarted([&input](process::ChildProcess& child) {
        if (!input.empty()) {
            child.writeInput(input);
        }
        child.input().reset();
    });
    process::StreamHandler capture;
    // Chunks are appended in arrival order, so output interleaves both streams as the child wrote
    // them.
    capture.onChunk = [&result](std::string_view chunk) {
        result.output.append(chunk);
        return true;
    };
    run.onOutput(std::move(capture));
    const process::RunOutcome outcome = run.run();
    // A spawn failure reports 127 and the errno text, so it reads like a shell's
    // command-not-found.
    if (!outcome.started) {
        result.exitCode = 127;
        result.output = "spawn failed: " + std::string(std::strerror(outcome.startError));
        return result;
    }
    result.timedOut = outcome.timedOut;
    result.exitCode = outcome.status.combined();
    return result;
}

std::string appFolder() {
    return GetAppFolder();
}

std::string testChildPath() {
    return appFolder() + "test-child";
}

bool generateMedia(const std::string& path, const std::vector<std::string>& args) {
    // -nostdin keeps ffmpeg off standard input, and the path comes last so ffmpeg takes it as the
    // output.
    std::vector<std::string> argv = {"ffmpeg",       "-nostdin",  "-y",
                                     "-hide_banner", "-loglevel", "error"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(path);
    const RunResult r = runProgram(argv);
    // EXPECT rather than ASSERT: the test goes on, and callers decide from the returned value.
    EXPECT_EQ(r.exitCode, 0) << "ffmpeg failed for " << path << ":\n" << r.output;
    return r.exitCode == 0;
}

bool generateClip(const std::string& path, double seconds, bool video, bool audio,
                  const std::vector<std::string>& extraArgs) {
    // With a decimal point whatever the locale of the test run.
    char number[32];
    // Shortest form that reads back exactly: 1 gives "1", 0.5 gives "0.5".
    const auto written = std::to_chars(number, number + sizeof number, seconds);
    const std::string duration(number, written.ptr);
    std::vector<std::string> args;
    // Each enabled source is its own lavfi input, and extraArgs land after the inputs, before the
    // output path.
    if (video) {
        args.insert(args.end(),
                    {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=" + duration});
    }
    if (audio) {
        args.insert(args.end(), {"-f", "lavfi", "-i",
                                 "sine=frequency=440:sample_rate=44100:duration=" + duration});
    }
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    return generateMedia(path, args);
}

MediaFacts inspectMedia(const std::string& path) {
    MediaFacts facts;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) {
        return facts;
    }
    // A file that opens but whose streams cannot be read still has opened false and is closed
    // below.
    if (avformat_find_stream_info(fmt, nullptr) >= 0) {
        facts.opened = true;
        facts.container = fmt->iformat->name;
        // Duration is in AV_TIME_BASE units (microseconds): 2500000 gives 2.5. Unknown or
        // non-positive values give 0.
        facts.duration = fmt->duration > 0 ? static_cast<double>(fmt->duration) / AV_TIME_BASE : 0;
        // With several streams of one kind, the last one decides the facts.
        for (unsigned i = 0; i < fmt->nb_streams; ++i) {
            const AVStream* st = fmt->streams[i];
            const AVCodecParameters* par = st->codecpar;
            if (par->codec_type == AVMEDIA_TYPE_VIDEO &&
                (st->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0) {
                facts.videoCodec = avcodec_get_name(par->codec_id);
                facts.width = par->width;
                facts.height = par->height;
            } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
                facts.audioCodec = avcodec_get_name(par->codec_id);
                facts.channels = par->ch_layout.nb_channels;
                facts.sampleRate = par->sample_rate;
            }
        }
    }
    avformat_close_input(&fmt);
    return facts;
}

EventLogCapture::EventLogCapture() {
    m_file = m_folder.file("events.log");
    // The previous value is saved so the destructor can restore it exactly.
    if (const char* prev = std::getenv("REELSMITH_EVENT_LOG")) {
        m_hadPrevious = true;
        m_previous = prev;
    }
    ::setenv("REELSMITH_EVENT_LOG", m_file.c_str(), 1);
}

EventLogCapture::~EventLogCapture() {
    if (m_hadPrevious) {
        ::setenv("REELSMITH_EVENT_LOG", m_previous.c_str(), 1);
    } else {
        ::unsetenv("REELSMITH_EVENT_LOG");
    }
}

// A line is type, tab, id, and optionally a tab and the escaped text. "3\t7\ta\\nb" gives type 3,
// id 7 and text "a", newline, "b". A backslash before any other character keeps that character, a
// lone trailing backslash stays, and a line with no tab gives all defaults.
EventEntry parseEventLine(const std::string& line) {
    EventEntry e;
    const std::size_t tab1 = line.find('\t');
    if (tab1 == std::string::npos) {
        return e;
    }
    e.type = std::atoi(line.substr(0, tab1).c_str());
    const std::size_t tab2 = line.find('\t', tab1 + 1);
    // When there is no second tab, the length wraps around and substr takes the rest of the line
    // as the id.
    e.id = static_cast<std::uint32_t>(
        std::strtoul(line.substr(tab1 + 1, tab2 - tab1 - 1).c_str(), nullptr, 10));
    if (tab2 == std::string::npos) {
        return e;
    }
    e.hasText = true;
    for (std::size_t i = tab2 + 1; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            const char n = line[++i];
            e.text += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            e.text += line[i];
        }
    }
    return e;
}

std::vector<EventEntry> EventLogCapture::entries() const {
    std::vector<EventEntry> out;
    // A missing file reads as no entries.
    std::ifstream in(m_file);
    std::string line;
    while (std::getline(in, line)) {
        out.push_back(parseEventLine(line));
    }
    return out;
}

std::string readFile(const std::string& path) {
    // Binary mode keeps the bytes as stored; an unreadable file gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    // This overload throws filesystem_error when the folder cannot be listed. Iteration order is
    // unspecified, hence the sort.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace testsupport

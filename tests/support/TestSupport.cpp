#include "support/TestSupport.h"

#include "COMMON/AppFolder.h"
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
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

// Every test program that uses these helpers can be run with decimal-comma numbers.
const bool g_commaNumbersHooked = (RunWithCommaNumbersWhenAsked(), true);

} // namespace

namespace {

// Every test program keeps its runtime files (edit.avs, config.ini, trace.log) in a folder
// of its own, so that suites running side by side never share a script or a setting.
struct OwnRuntimeFolder {
    OwnRuntimeFolder() {
        if (std::getenv("REELSMITH_RUNTIME_DIR") != nullptr) {
            return;
        }
        folder = std::make_unique<TempFolder>();
        ::setenv("REELSMITH_RUNTIME_DIR", folder->path().c_str(), 1);
    }
    std::unique_ptr<TempFolder> folder;
};

} // namespace

TempFolder::TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "reelsmith-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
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
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    std::vector<char*> args;
    for (const auto& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (rc != 0) {
        ::close(in[1]);
        ::close(out[0]);
        result.exitCode = 127;
        result.output = "spawn failed: " + std::string(std::strerror(rc));
        return result;
    }
    // Feed the input, then close it; ignore a child that does not read it.
    std::signal(SIGPIPE, SIG_IGN);
    if (!input.empty()) {
        [[maybe_unused]] ssize_t w = ::write(in[1], input.data(), input.size());
    }
    ::close(in[1]);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    char buf[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            result.timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        const int pr = ::poll(&p, 1, static_cast<int>(left));
        if (pr < 0 && errno == EINTR) {
            continue;
        }
        if (pr <= 0) {
            continue;
        }
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) {
            break;
        }
        result.output.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string appFolder() {
    return GetAppFolder();
}

std::string testChildPath() {
    return appFolder() + "test-child";
}

bool generateMedia(const std::string& path, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"ffmpeg",       "-nostdin",  "-y",
                                     "-hide_banner", "-loglevel", "error"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(path);
    const RunResult r = runProgram(argv);
    EXPECT_EQ(r.exitCode, 0) << "ffmpeg failed for " << path << ":\n" << r.output;
    return r.exitCode == 0;
}

bool generateClip(const std::string& path, double seconds, bool video, bool audio,
                  const std::vector<std::string>& extraArgs) {
    // With a decimal point whatever the locale of the test run.
    char number[32];
    const auto written = std::to_chars(number, number + sizeof number, seconds);
    const std::string duration(number, written.ptr);
    std::vector<std::string> args;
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
    if (avformat_find_stream_info(fmt, nullptr) >= 0) {
        facts.opened = true;
        facts.container = fmt->iformat->name;
        facts.duration = fmt->duration > 0 ? static_cast<double>(fmt->duration) / AV_TIME_BASE : 0;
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

EventEntry parseEventLine(const std::string& line) {
    EventEntry e;
    const std::size_t tab1 = line.find('\t');
    if (tab1 == std::string::npos) {
        return e;
    }
    e.type = std::atoi(line.substr(0, tab1).c_str());
    const std::size_t tab2 = line.find('\t', tab1 + 1);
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
    std::ifstream in(m_file);
    std::string line;
    while (std::getline(in, line)) {
        out.push_back(parseEventLine(line));
    }
    return out;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace testsupport

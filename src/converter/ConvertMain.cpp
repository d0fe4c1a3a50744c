// convert: the converter program that the engine runs for every conversion that is not
// RealMedia. It speaks the classic converter's dialect and encodes with the system's ffmpeg.
//
//   convert ffmpeg-converter -info <file>
//       first line "Duration:%d Width:%d Height:%d Video:%d Audio:%d", exit 0
//   convert ffmpeg-converter -i <source or script.avs> <classic options> [-y] <target>
//       status lines while encoding; "q" on the input (or SIGINT) finishes early and keeps
//       the shorter file (exit 3 after SIGINT alone); the input closing without "q", SIGTERM or
//       SIGHUP abandon the conversion and keep nothing
//
// A conversion that fails says why on its last line: "convert: failed: <reason>".
//
// Exit codes: 0 converted or stopped on request ("q"), 1 the conversion failed or was
// abandoned (an existing target stays as it was), 2 the command line was not accepted, 3 an
// interrupt without a "q" made it finish early: the shorter file is kept but is no result.

#include "FfmpegSession.h"
#include "LegacyOptionTranslator.h"
#include "ScriptSource.h"
#include "SubtitleTracks.h"
#include "TemporaryTarget.h"
#include "platform/process/ProcessRun.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int EXIT_FAILED = 1;
constexpr int EXIT_REFUSED = 2;
constexpr int EXIT_INTERRUPTED = 3;

void say(const std::string& text) {
    std::string line = "convert: " + text + "\n";
    [[maybe_unused]] const ssize_t n = ::write(2, line.data(), line.size());
}

// Why the conversion failed, in ffmpeg's words, said on the last line after "failed: " so
// that the engine can name the reason to the user.
std::string g_failure;

// The converter's own reasons are one line, "failed: " and the reason; when ffmpeg said
// why, the converter's line is followed by ffmpeg's reason at the end.
void sayFailure(const std::string& text, const std::string& ffmpegReason = {}) {
    if (ffmpegReason.empty()) {
        say("failed: " + text);
        return;
    }
    say(text);
    g_failure = ffmpegReason;
}

int usage() {
    say("usage: convert ffmpeg-converter -info <file> | -i <source> [options] [-y] <target>");
    return EXIT_REFUSED;
}

// A program started with a standard stream closed would hand that number to the next pipe.
void keepStandardStreamsOpen() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) < 0) {
            ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        }
    }
}

std::string infoHelper() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return (self.parent_path() / "convert-info").string();
}

// The answer to -info comes from a small program of its own that reads media with FFmpeg's
// libraries; the converter itself does not load them, so that it starts at once for every
// conversion. It replaces this process, keeping its standard streams.
int runInfo(const std::string& path) {
    const std::string helper = infoHelper();
    std::vector<char*> argv = {const_cast<char*>("convert-info"), const_cast<char*>(path.c_str()),
                               nullptr};
    ::execv(helper.c_str(), argv.data());
    say("cannot run \"" + helper + "\": " + std::strerror(errno));
    return EXIT_FAILED;
}

// The source's subtitle tracks, from convert-info. A source it cannot read has none here:
// ffmpeg itself says what is wrong with it.
std::vector<SubtitleTrack> sourceSubtitles(const std::string& source) {
    process::LaunchOptions options;
    options.argv = {infoHelper(), "-subtitles", source};
    options.error = process::Stream::Null;
    // In the converter's group, as ffmpeg is: a pause or a stop of the batch reaches it too.
    options.ownProcessGroup = false;
    process::ProcessRun run(std::move(options));
    std::string lines;
    run.onOutput(
        process::StreamHandler::lines(process::LineRules::Text, [&lines](std::string_view line) {
            lines.append(line);
            lines += '\n';
        }));
    run.setDeadline(std::chrono::seconds(30));
    const process::RunOutcome outcome = run.run();
    if (!outcome.started || outcome.timedOut || !outcome.status.exitedWith(0)) {
        return {};
    }
    return parseSubtitleTracks(lines);
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

std::string ffmpegProgram() {
    const char* chosen = std::getenv("REELSMITH_FFMPEG");
    return chosen != nullptr && *chosen != '\0' ? chosen : "ffmpeg";
}

int runConversion(const std::vector<std::string>& args) {
    ConversionPlan plan = translateLegacyOptions(args);
    if (!plan.error.empty()) {
        sayFailure(plan.error);
        return EXIT_REFUSED;
    }
    for (const std::string& notice : plan.notices) {
        say(notice);
    }
    const ResolvedSource source = resolveSource(plan.inputPath);
    if (!source.error.empty()) {
        sayFailure(source.error);
        return EXIT_FAILED;
    }
    std::error_code ec;
    if (!fs::exists(source.path, ec)) {
        sayFailure("cannot open the source \"" + source.path + "\": no such file");
        return EXIT_FAILED;
    }
    const std::string& target = plan.targetPath;
    const bool targetExists = fs::exists(fs::symlink_status(target, ec));
    if (targetExists) {
        if (sameFile(target, source.path) || sameFile(target, plan.inputPath)) {
            sayFailure("the target \"" + target + "\" is the source itself; it is not replaced");
            return EXIT_REFUSED;
        }
        if (fs::is_directory(target, ec)) {
            sayFailure("the target \"" + target + "\" is a folder");
            return EXIT_REFUSED;
        }
        if (!plan.overwrite) {
            sayFailure("the target \"" + target + "\" exists and -y was not given");
            return EXIT_REFUSED;
        }
    }

    if (!plan.streamsMapped && holdsSubtitles(target)) {
        plan.subtitleOptions = subtitleArguments(target, sourceSubtitles(source.path));
    }

    TemporaryTarget partial;
    std::string error;
    if (!partial.create(target, error)) {
        sayFailure(error);
        return EXIT_FAILED;
    }
    std::vector<std::string> argv = {ffmpegProgram()};
    const std::vector<std::string> rest =
        ffmpegArguments(plan, source.path, source.frameRate, partial.path());
    argv.insert(argv.end(), rest.begin(), rest.end());
    if (const char* show = std::getenv("REELSMITH_FFMPEG_COMMAND_FILE");
        show != nullptr && *show == '/') {
        // For comparing against plain ffmpeg: the command, quoted for a POSIX shell.
        std::string shown;
        for (const std::string& a : argv) {
            shown += shown.empty() ? "'" : " '";
            for (const char c : a) {
                shown += c == '\'' ? std::string("'\\''") : std::string(1, c);
            }
            shown += '\'';
        }
        std::ofstream(show) << shown << '\n';
    }
    const SessionOutcome outcome = FfmpegSession(argv).run();

    if (outcome.end == SessionEnd::Abandoned) {
        sayFailure("the conversion was abandoned; nothing of it is kept");
        return EXIT_FAILED;
    }
    const FfmpegVerdict verdict =
        judgeFfmpegEnd(outcome.ffmpegExit, outcome.end == SessionEnd::Stopped, outcome.killed,
                       outcome.writeFailed, outcome.reason);
    if (verdict.result == FfmpegResult::NotKept) {
        sayFailure(verdict.what + "; no target written", verdict.ffmpegReason);
        return EXIT_FAILED;
    }
    if (!partial.hasContent()) {
        if (verdict.result == FfmpegResult::Shortened) {
            return EXIT_SUCCESS; // stopped before anything was written: nothing to keep
        }
        sayFailure("ffmpeg wrote nothing for \"" + target + "\"", outcome.reason);
        return EXIT_FAILED;
    }
    if (!partial.commit(plan.overwrite, error)) {
        sayFailure(error);
        return EXIT_FAILED;
    }
    if (outcome.stopBySignal) {
        // Nobody who reads the result asked for the stop (an interrupt sent to this program
        // alone): the shorter file is kept, but it is not the conversion that was asked for.
        sayFailure("interrupted by a signal before the end; the file written is shorter than "
                   "the source");
        return EXIT_INTERRUPTED;
    }
    return EXIT_SUCCESS;
}
} // namespace

int main(int argc, char** argv) {
    keepStandardStreamsOpen();
    if (argc < 2 || std::strcmp(argv[1], "ffmpeg-converter") != 0) {
        return usage();
    }
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (!args.empty() && args[0] == "-info") {
        return args.size() == 2 ? runInfo(args[1]) : usage();
    }
    const int code = runConversion(args);
    if (code != EXIT_SUCCESS && !g_failure.empty()) {
        say(std::string("failed: ") + g_failure);
    }
    return code;
}

#include "FfmpegSession.h"

#include "platform/process/ProcessRun.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return; // the reader has gone; the input closing will stop the conversion
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// One line, line feed included, in a single write so that lines from the two streams
// never interleave within a line.
void writeLine(int fd, std::string_view text) {
    std::string line(text);
    line += '\n';
    writeAll(fd, line.data(), line.size());
}

// Only a real connection to a caller can close: a pipe, a socket or a terminal. A converter
// started with /dev/null or a file as input does not take its end as a stop request.
bool inputCanAskToStop() {
    struct stat info {};
    if (::fstat(0, &info) != 0) {
        return false;
    }
    return S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || ::isatty(0) != 0;
}

sigset_t sessionSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&set, sig);
    }
    return set;
}

} // namespace

FfmpegSession::FfmpegSession(std::vector<std::string> argv) : m_argv(std::move(argv)) {}

void FfmpegSession::onMessage(std::string_view line) {
    m_outcome.writeFailed = m_outcome.writeFailed || isOutputWriteFailure(line);
    m_why.addLine(std::string(line));
    writeLine(2, line);
}

void FfmpegSession::onProgress(std::string_view line) {
    if (const auto status = m_progress.addLine(line)) {
        writeLine(1, *status);
    }
}

// Nothing of an abandoned conversion is kept, so ffmpeg need not finish anything.
void FfmpegSession::abandon() {
    m_abandoned = true;
    m_run->abandon();
}

bool FfmpegSession::onSignal() {
    signalfd_siginfo info{};
    while (::read(m_signals.get(), &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        if (info.ssi_signo == SIGINT) {
            // Nobody who reads the result asked for this stop unless a "q" came first.
            m_outcome.stopBySignal = m_outcome.stopBySignal || !m_run->stopping();
            m_run->stop();
        } else {
            abandon();
        }
    }
    return true;
}

bool FfmpegSession::onCallerInput() {
    char buffer[256];
    const ssize_t n = ::read(0, buffer, sizeof buffer);
    if (n > 0) {
        if (std::memchr(buffer, 'q', static_cast<std::size_t>(n)) != nullptr ||
            std::memchr(buffer, 'Q', static_cast<std::size_t>(n)) != nullptr) {
            m_run->stop();
        }
        return true;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        return true;
    }
    // The caller's end closed without a "q": it is gone, and nobody is left to judge what
    // ffmpeg wrote. After a "q" the caller merely stopped listening.
    if (!m_run->stopping()) {
        abandon();
    }
    return false;
}

SessionOutcome FfmpegSession::run() {
    m_outcome = SessionOutcome{};
    // The signals that end a session are read in the loop rather than caught; ffmpeg gets the
    // usual handling back.
    const sigset_t signals = sessionSignals();
    sigset_t previous;
    ::sigprocmask(SIG_BLOCK, &signals, &previous);
    m_signals.reset(::signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK));
    std::signal(SIGPIPE, SIG_IGN);

    process::LaunchOptions options;
    options.argv = m_argv;
    options.input = process::Stream::Pipe;
    options.output = process::Stream::Pipe; // its messages, with standard error
    options.error = process::Stream::Output;
    options.progressPipe = true; // -progress pipe:3
    // It stays in the converter's group: whatever ends the converter's group ends it too.
    options.ownProcessGroup = false;
    process::ProcessRun run(std::move(options));
    m_run = &run;
    process::StopPolicy policy;
    // ffmpeg's own key for "finish the file and end"; SIGTERM (still finishing the file) and
    // SIGKILL follow when it takes too long.
    policy.ask = [](process::ChildProcess& child) {
        child.writeInput("q");
        child.input().reset();
    };
    run.setStopPolicy(std::move(policy));
    run.onOutput(process::StreamHandler::lines(process::LineRules::Console,
                                               [this](std::string_view l) { onMessage(l); }));
    run.onProgress(process::StreamHandler::lines(process::LineRules::Console,
                                                 [this](std::string_view l) { onProgress(l); }));
    if (m_signals.isOpen()) {
        run.watch(m_signals.get(), [this] { return onSignal(); });
    }
    if (inputCanAskToStop()) {
        run.watch(0, [this] { return onCallerInput(); });
    }
    const process::RunOutcome outcome = run.run();
    m_run = nullptr;
    m_signals.reset();
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);

    if (!outcome.started) {
        writeLine(2, "convert: cannot start " + (m_argv.empty() ? std::string() : m_argv[0]) +
                         ": " + std::strerror(outcome.startError));
        m_outcome.end = SessionEnd::Failed;
        return m_outcome;
    }
    m_outcome.reason = m_why.reason();
    m_outcome.ffmpegExit = outcome.status.combined();
    m_outcome.killed = outcome.killed;
    if (m_abandoned) {
        m_outcome.end = SessionEnd::Abandoned;
    } else if (outcome.stopped) {
        m_outcome.end = SessionEnd::Stopped;
    } else {
        m_outcome.end = m_outcome.ffmpegExit == 0 ? SessionEnd::Finished : SessionEnd::Failed;
    }
    return m_outcome;
}

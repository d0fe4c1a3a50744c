#include "FfmpegSession.h"

#include "FailureReason.h"
#include "ProgressReader.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// How long ffmpeg may take to finish its file after "q" before it is told again by a
// signal, and then before it is killed.
constexpr auto TERMINATE_AFTER = std::chrono::seconds(3);
constexpr auto KILL_AFTER = std::chrono::seconds(10);

int g_signalPipe = -1;

void onSignal(int sig) {
    const char mark = static_cast<char>(sig);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe, &mark, 1);
}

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

// Cuts what arrived into lines (LF, CR LF or a lone CR end one); the rest waits in
// `pending` for the next chunk.
template <typename Emit> void splitLines(std::string& pending, std::string_view chunk, Emit emit) {
    for (const char c : chunk) {
        if (c == '\n' || c == '\r') {
            if (!pending.empty()) {
                emit(pending);
            }
            pending.clear();
        } else {
            pending += c;
        }
    }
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

bool makePipe(int fds[2], int flags = 0) {
    return ::pipe2(fds, O_CLOEXEC | flags) == 0;
}

void closeIfOpen(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

} // namespace

FfmpegSession::FfmpegSession(std::vector<std::string> argv) : m_argv(std::move(argv)) {}

SessionOutcome FfmpegSession::run() {
    SessionOutcome outcome;
    int input[2] = {-1, -1};
    int messages[2] = {-1, -1};
    int progress[2] = {-1, -1};
    int signals[2] = {-1, -1};
    if (!makePipe(input) || !makePipe(messages) || !makePipe(progress) ||
        !makePipe(signals, O_NONBLOCK)) {
        writeLine(2, std::string("convert: cannot create pipes: ") + std::strerror(errno));
        return outcome;
    }
    g_signalPipe = signals[1];
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        ::sigaction(sig, &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);

    std::vector<char*> argv;
    for (std::string& arg : m_argv) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // ffmpeg must not outlive the converter, whatever ends it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) {
            ::_exit(127);
        }
        // Lift the ends above 3 first, so that no dup2 below lands on one of them.
        const int in = ::fcntl(input[0], F_DUPFD_CLOEXEC, 10);
        const int out = ::fcntl(messages[1], F_DUPFD_CLOEXEC, 10);
        const int prog = ::fcntl(progress[1], F_DUPFD_CLOEXEC, 10);
        if (in < 0 || out < 0 || prog < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
            ::dup2(out, 2) < 0 || ::dup2(prog, 3) < 0) {
            ::_exit(127);
        }
        std::signal(SIGPIPE, SIG_DFL);
        ::execvp(argv[0], argv.data());
        char text[512];
        const int n = std::snprintf(text, sizeof text, "convert: cannot start %s: %s\n", argv[0],
                                    std::strerror(errno));
        writeAll(2, text, static_cast<std::size_t>(n > 0 ? n : 0));
        ::_exit(127);
    }
    closeIfOpen(input[0]);
    closeIfOpen(messages[1]);
    closeIfOpen(progress[1]);
    if (pid < 0) {
        writeLine(2, std::string("convert: cannot start ffmpeg: ") + std::strerror(errno));
        closeIfOpen(input[1]);
        closeIfOpen(messages[0]);
        closeIfOpen(progress[0]);
        return outcome;
    }

    bool stopRequested = false;
    Clock::time_point stopTime;
    int escalation = 0;
    auto requestStop = [&] {
        if (stopRequested) {
            return;
        }
        stopRequested = true;
        stopTime = Clock::now();
        // ffmpeg's own key for "finish the file and end".
        writeAll(input[1], "q", 1);
        closeIfOpen(input[1]);
    };
    auto escalate = [&] {
        if (!stopRequested) {
            return;
        }
        const auto waited = Clock::now() - stopTime;
        if (escalation == 0 && waited >= TERMINATE_AFTER) {
            ::kill(pid, SIGTERM); // ffmpeg still finishes its file on this
            escalation = 1;
        } else if (escalation == 1 && waited >= KILL_AFTER) {
            ::kill(pid, SIGKILL);
            escalation = 2;
            outcome.killed = true;
        }
    };
    // Nothing of an abandoned conversion is kept, so ffmpeg need not finish anything.
    bool abandoned = false;
    auto abandon = [&] {
        if (abandoned) {
            return;
        }
        abandoned = true;
        ::kill(pid, SIGKILL);
        outcome.killed = true;
        closeIfOpen(input[1]);
    };
    auto drainSignals = [&] {
        char marks[16];
        const ssize_t n = ::read(signals[0], marks, sizeof marks);
        for (ssize_t i = 0; i < n; ++i) {
            if (marks[i] == SIGINT) {
                outcome.stopBySignal = outcome.stopBySignal || !stopRequested;
                requestStop();
            } else {
                abandon();
            }
        }
    };

    bool watchInput = inputCanAskToStop();
    ProgressReader reader;
    std::string pendingMessage;
    std::string pendingProgress;
    FailureReason why;
    auto emitMessage = [&outcome, &why](const std::string& line) {
        outcome.writeFailed = outcome.writeFailed || isOutputWriteFailure(line);
        why.addLine(line);
        writeLine(2, line);
    };
    auto emitProgress = [&reader](const std::string& line) {
        if (const auto status = reader.addLine(line)) {
            writeLine(1, *status);
        }
    };

    char buffer[4096];
    // One read from one of ffmpeg's streams; its end closes the descriptor.
    auto readStream = [&](short revents, int& fd, std::string& pending, bool isProgress) {
        if (revents == 0) {
            return;
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            return;
        }
        if (n > 0) {
            const std::string_view chunk(buffer, static_cast<std::size_t>(n));
            if (isProgress) {
                splitLines(pending, chunk, emitProgress);
            } else {
                splitLines(pending, chunk, emitMessage);
            }
            return;
        }
        if (!pending.empty()) {
            if (isProgress) {
                emitProgress(pending);
            } else {
                emitMessage(pending);
            }
            pending.clear();
        }
        closeIfOpen(fd);
    };
    while (messages[0] >= 0 || progress[0] >= 0) {
        pollfd fds[4];
        int count = 0;
        const int signalSlot = count;
        fds[count++] = {signals[0], POLLIN, 0};
        const int messageSlot = messages[0] >= 0 ? count : -1;
        if (messageSlot >= 0) {
            fds[count++] = {messages[0], POLLIN, 0};
        }
        const int progressSlot = progress[0] >= 0 ? count : -1;
        if (progressSlot >= 0) {
            fds[count++] = {progress[0], POLLIN, 0};
        }
        const int inputSlot = watchInput ? count : -1;
        if (inputSlot >= 0) {
            fds[count++] = {0, POLLIN, 0};
        }
        const int ready = ::poll(fds, static_cast<nfds_t>(count), stopRequested ? 200 : -1);
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (ready > 0 && fds[signalSlot].revents != 0) {
            drainSignals();
        }
        if (inputSlot >= 0 && fds[inputSlot].revents != 0) {
            const ssize_t n = ::read(0, buffer, sizeof buffer);
            if (n > 0) {
                if (std::memchr(buffer, 'q', static_cast<std::size_t>(n)) != nullptr ||
                    std::memchr(buffer, 'Q', static_cast<std::size_t>(n)) != nullptr) {
                    requestStop();
                }
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                // The caller's end closed without a "q": it is gone, and nobody is left to
                // judge what ffmpeg wrote. After a "q" the caller merely stopped listening.
                watchInput = false;
                if (!stopRequested) {
                    abandon();
                }
            }
        }
        readStream(messageSlot >= 0 ? fds[messageSlot].revents : 0, messages[0], pendingMessage,
                   false);
        readStream(progressSlot >= 0 ? fds[progressSlot].revents : 0, progress[0], pendingProgress,
                   true);
        escalate();
    }
    closeIfOpen(messages[0]);
    closeIfOpen(progress[0]);

    // ffmpeg closes its pipes a moment before it can be collected. Its exit is waited for
    // on a pidfd, so that the converter ends as soon as ffmpeg has; signals and the stop's
    // escalation are still looked at every 20 ms.
    int status = 0;
    long exitHandle = -1;
#ifdef SYS_pidfd_open
    exitHandle = ::syscall(SYS_pidfd_open, pid, 0);
#endif
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            break;
        }
        if (done < 0 && errno != EINTR) {
            status = 0x7f00; // not ours to wait for: count it as a failure
            break;
        }
        drainSignals();
        escalate();
        if (exitHandle >= 0) {
            pollfd waits[2] = {{static_cast<int>(exitHandle), POLLIN, 0}, {signals[0], POLLIN, 0}};
            ::poll(waits, 2, 20);
        } else {
            ::usleep(1000);
        }
    }
    if (exitHandle >= 0) {
        ::close(static_cast<int>(exitHandle));
    }
    closeIfOpen(input[1]);
    closeIfOpen(signals[0]);
    closeIfOpen(signals[1]);
    g_signalPipe = -1;

    outcome.reason = why.reason();
    outcome.ffmpegExit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (abandoned) {
        outcome.end = SessionEnd::Abandoned;
    } else if (stopRequested) {
        outcome.end = SessionEnd::Stopped;
    } else {
        outcome.end = outcome.ffmpegExit == 0 ? SessionEnd::Finished : SessionEnd::Failed;
    }
    return outcome;
}

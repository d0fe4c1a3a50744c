#include "EncoderProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// After a stop, ffmpeg finishes its file on the interrupt; one that has not ended by these
// times is told again, then killed.
constexpr auto TERMINATE_AFTER = std::chrono::seconds(3);
constexpr auto KILL_AFTER = std::chrono::seconds(10);

// Splits what arrived into lines and keeps the unfinished rest.
void takeLines(std::string& pending, const char* data, std::size_t size,
               const std::function<void(const std::string&)>& sink) {
    pending.append(data, size);
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = pending.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            break;
        }
        if (end > start && sink) {
            sink(pending.substr(start, end - start));
        }
        start = end + 1;
    }
    pending.erase(0, start);
}

void closeFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// The program's path as the shell would find it on PATH. Looked up before the fork: the
// child of a threaded process may only make the simplest system calls.
std::string findProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return name;
    }
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr && *path != '\0' ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = folders.find(':', start);
        std::string folder = folders.substr(start, end == std::string::npos ? end : end - start);
        if (folder.empty()) {
            folder = ".";
        }
        const std::string candidate = folder + "/" + name;
        if (isExecutableFile(candidate)) {
            return candidate;
        }
        if (end == std::string::npos) {
            return {};
        }
        start = end + 1;
    }
}

// Runs in the child between fork and exec: async-signal-safe calls only.
[[noreturn]] void execChild(const char* program, char* const* argv, pid_t parent, int out,
                            int err) {
    // ffmpeg must not outlive the program it encodes for, whatever ends that program.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) {
        ::_exit(127);
    }
    // Its own process group: a terminal's Ctrl-C reaches the program, which decides.
    ::setpgid(0, 0);
    // The host program may block or ignore signals; ffmpeg gets the usual handling.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT}) {
        ::sigaction(sig, &defaults, nullptr);
    }
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Lift the ends above the standard numbers first, so that no dup2 below lands on one.
    const int liftedIn = in < 0 ? -1 : ::fcntl(in, F_DUPFD_CLOEXEC, 10);
    const int liftedOut = ::fcntl(out, F_DUPFD_CLOEXEC, 10);
    const int liftedErr = ::fcntl(err, F_DUPFD_CLOEXEC, 10);
    if (liftedIn < 0 || liftedOut < 0 || liftedErr < 0 || ::dup2(liftedIn, 0) < 0 ||
        ::dup2(liftedOut, 1) < 0 || ::dup2(liftedErr, 2) < 0) {
        ::_exit(127);
    }
    // Nothing else of the host program reaches ffmpeg.
    ::close_range(3, ~0U, 0);
    ::execve(program, argv, environ);
    ::_exit(127);
}

} // namespace

EncoderExit runEncoderProcess(const std::vector<std::string>& args,
                              const EncoderListener& listener) {
    EncoderExit result;
    if (args.empty()) {
        result.error = "no command";
        return result;
    }
    if (listener.stopRequested && listener.stopRequested()) {
        result.stopped = true;
        return result;
    }
    const std::string program = findProgram(args[0]);
    if (program.empty()) {
        result.error = "cannot start " + args[0] + ": " + std::strerror(ENOENT);
        return result;
    }
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        result.error = std::string("pipe: ") + std::strerror(errno);
        closeFd(out[0]);
        closeFd(out[1]);
        return result;
    }
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        execChild(program.c_str(), argv.data(), parent, out[1], err[1]);
    }
    const int forkError = errno;
    closeFd(out[1]);
    closeFd(err[1]);
    if (pid < 0) {
        result.error = "cannot start " + args[0] + ": " + std::strerror(forkError);
        closeFd(out[0]);
        closeFd(err[0]);
        return result;
    }
    result.started = true;

    std::string pendingOut, pendingErr;
    auto lastTick = Clock::now();
    Clock::time_point stopTime;
    int escalation = 0;
    auto checkStop = [&] {
        if (!result.stopped) {
            if (!listener.stopRequested || !listener.stopRequested()) {
                return;
            }
            result.stopped = true;
            stopTime = Clock::now();
            // ffmpeg finishes the file it writes on an interrupt, as on its "q" key. The
            // child is not collected before the loop ends, so its number is still its own.
            ::kill(pid, SIGINT);
            return;
        }
        const auto waited = Clock::now() - stopTime;
        if (escalation == 0 && waited >= TERMINATE_AFTER) {
            ::kill(pid, SIGTERM);
            escalation = 1;
        } else if (escalation == 1 && waited >= KILL_AFTER) {
            ::kill(pid, SIGKILL);
            escalation = 2;
            result.killed = true;
        }
    };
    char buffer[4096];
    while (out[0] >= 0 || err[0] >= 0) {
        checkStop();
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        const int ready = ::poll(fds, 2, listener.tickMs);
        if (ready < 0 && errno != EINTR) {
            break;
        }
        for (int i = 0; i < 2 && ready > 0; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            int& fd = i == 0 ? out[0] : err[0];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                takeLines(i == 0 ? pendingOut : pendingErr, buffer, static_cast<std::size_t>(n),
                          i == 0 ? listener.onProgressLine : listener.onMessageLine);
            } else if (n == 0 || errno != EINTR) {
                closeFd(fd);
            }
        }
        const auto now = Clock::now();
        if (now - lastTick >= std::chrono::milliseconds(listener.tickMs)) {
            lastTick = now;
            if (listener.onTick) {
                listener.onTick();
            }
        }
    }
    closeFd(out[0]);
    closeFd(err[0]);
    if (!pendingOut.empty() && listener.onProgressLine) {
        listener.onProgressLine(pendingOut);
    }
    if (!pendingErr.empty() && listener.onMessageLine) {
        listener.onMessageLine(pendingErr);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            result.status = -1;
            return result;
        }
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

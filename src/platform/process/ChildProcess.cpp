#include "platform/process/ChildProcess.h"

#include "platform/process/ChildRegistry.h"
#include "platform/process/PauseSwitch.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace process {

namespace {

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// The program's path as PATH finds it. Looked up before the fork: between fork and exec the
// child of a threaded program may make only the simplest system calls. Empty with `error`
// set when there is none (EACCES when one was found that cannot be run).
std::string findProgram(const std::string& name, int& error) {
    if (name.find('/') != std::string::npos) {
        if (isExecutableFile(name)) {
            return name;
        }
        error = ::access(name.c_str(), F_OK) == 0 ? EACCES : ENOENT;
        return {};
    }
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr && *path != '\0' ? path : "/usr/bin:/bin";
    error = ENOENT;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = folders.find(':', start);
        std::string folder = folders.substr(start, end == std::string::npos ? end : end - start);
        if (folder.empty()) {
            folder = ".";
        }
        std::string candidate = folder + "/" + name;
        if (isExecutableFile(candidate)) {
            return candidate;
        }
        if (::access(candidate.c_str(), F_OK) == 0) {
            error = EACCES;
        }
        if (end == std::string::npos) {
            return {};
        }
        start = end + 1;
    }
}

bool makePipe(Descriptor& readEnd, Descriptor& writeEnd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    readEnd.reset(fds[0]);
    writeEnd.reset(fds[1]);
    return true;
}

bool openNull(Descriptor& fd, int flags) {
    fd.reset(::open("/dev/null", flags | O_CLOEXEC));
    return fd.isOpen();
}

// A log the child writes: what an earlier run left there goes.
bool openFile(Descriptor& fd, const std::string& path) {
    fd.reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    return fd.isOpen();
}

// A pseudo-terminal: `ours` reads what the child writes on `childs`.
bool openTerminal(Descriptor& ours, Descriptor& childs) {
    ours.reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!ours.isOpen() || ::grantpt(ours.get()) != 0 || ::unlockpt(ours.get()) != 0) {
        return false;
    }
    char name[128];
    if (const int error = ::ptsname_r(ours.get(), name, sizeof name); error != 0) {
        errno = error;
        return false;
    }
    childs.reset(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    return childs.isOpen();
}

// What the child is given, prepared before the fork.
struct ChildSetup {
    const char* program = nullptr;
    char* const* argv = nullptr;
    int streams[4] = {-1, -1, -1, -1}; // the child's 0..3; -1 keeps (0..2) or closes (3)
    bool errorLikeOutput = false;      // standard error joins an inherited standard output
    bool ownGroup = true;
    int deathSignal = 0;
    sigset_t blocked{};
    bool leaveIdlePolicy = false;
    pid_t parent = 0;
    int report = -1; // exec's failure goes here as an errno value
};

// Runs in the child between fork and exec: async-signal-safe calls only.
[[noreturn]] void execChild(const ChildSetup& s) {
    if (s.deathSignal != 0) {
        ::prctl(PR_SET_PDEATHSIG, s.deathSignal);
        if (::getppid() != s.parent) {
            ::_exit(127); // the parent is already gone
        }
    }
    if (s.ownGroup) {
        ::setpgid(0, 0);
    }
    // The caller may block, ignore or catch signals; the child gets the usual handling,
    // and blocked only what it was asked to start with.
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) {
        ::sigaction(sig, &defaults, nullptr);
    }
    ::sigprocmask(SIG_SETMASK, &s.blocked, nullptr);
    // An idle-priority caller (the batch worker) does not hand its policy on; without the
    // right to leave it the child keeps it rather than not run.
    if (s.leaveIdlePolicy) {
        sched_param param{};
        ::sched_setscheduler(0, SCHED_OTHER, &param);
    }
    // Lift the ends above the standard numbers first, so that no dup2 lands on one of them.
    int lifted[4] = {-1, -1, -1, -1};
    for (int i = 0; i < 4; ++i) {
        if (s.streams[i] >= 0 && (lifted[i] = ::fcntl(s.streams[i], F_DUPFD_CLOEXEC, 10)) < 0) {
            ::_exit(127);
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (lifted[i] >= 0 && ::dup2(lifted[i], i) < 0) {
            ::_exit(127);
        }
    }
    if (s.errorLikeOutput && ::dup2(1, 2) < 0) {
        ::_exit(127);
    }
    // Nothing else of ours reaches the child: every other descriptor closes on exec.
    const unsigned first = s.streams[3] >= 0 ? 4 : 3;
    if (::syscall(SYS_close_range, first, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        for (int fd = static_cast<int>(first); fd < 65536; ++fd) {
            if (fd != s.report) {
                ::close(fd);
            }
        }
    }
    ::execve(s.program, s.argv, environ);
    const int error = errno;
    [[maybe_unused]] const ssize_t n = ::write(s.report, &error, sizeof error);
    ::_exit(127);
}

} // namespace

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : m_pid(std::exchange(other.m_pid, 0)), m_group(std::exchange(other.m_group, 0)),
      m_startError(other.m_startError), m_pause(std::exchange(other.m_pause, nullptr)),
      m_input(std::move(other.m_input)), m_output(std::move(other.m_output)),
      m_error(std::move(other.m_error)), m_progress(std::move(other.m_progress)),
      m_exitHandle(std::move(other.m_exitHandle)),
      m_status(std::exchange(other.m_status, std::nullopt)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        endAfterGrace(std::chrono::milliseconds(0));
        m_pid = std::exchange(other.m_pid, 0);
        m_group = std::exchange(other.m_group, 0);
        m_startError = other.m_startError;
        m_pause = std::exchange(other.m_pause, nullptr);
        m_input = std::move(other.m_input);
        m_output = std::move(other.m_output);
        m_error = std::move(other.m_error);
        m_progress = std::move(other.m_progress);
        m_exitHandle = std::move(other.m_exitHandle);
        m_status = std::exchange(other.m_status, std::nullopt);
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    endAfterGrace(std::chrono::milliseconds(0));
}

bool ChildProcess::start(const LaunchOptions& options) {
    endAfterGrace(std::chrono::milliseconds(0));
    *this = ChildProcess();
    if (options.argv.empty() || options.argv[0].empty()) {
        m_startError = ENOENT;
        return false;
    }
    // A file or a terminal is only written to, and only standard output gets a terminal.
    if (options.input == Stream::File || options.input == Stream::Terminal ||
        options.error == Stream::Terminal) {
        m_startError = EINVAL;
        return false;
    }
    const std::string program = findProgram(options.argv[0], m_startError);
    if (program.empty()) {
        return false;
    }
    std::vector<std::string> args = options.argv;
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    // The child's ends; they close here once it has its copies.
    Descriptor childIn, childOut, childErr, childProgress;
    bool ok = true;
    if (options.input == Stream::Pipe) {
        ok = makePipe(childIn, m_input);
    } else if (options.input == Stream::Null) {
        ok = openNull(childIn, O_RDONLY);
    }
    if (ok && options.output == Stream::Pipe) {
        ok = makePipe(m_output, childOut);
    } else if (ok && options.output == Stream::Null) {
        ok = openNull(childOut, O_WRONLY);
    } else if (ok && options.output == Stream::File) {
        ok = openFile(childOut, options.outputFile);
    } else if (ok && options.output == Stream::Terminal) {
        ok = openTerminal(m_output, childOut);
    }
    if (ok && options.error == Stream::Pipe) {
        ok = makePipe(m_error, childErr);
    } else if (ok && options.error == Stream::Null) {
        ok = openNull(childErr, O_WRONLY);
    } else if (ok && options.error == Stream::File) {
        ok = openFile(childErr, options.errorFile);
    }
    if (ok && options.progressPipe) {
        ok = makePipe(m_progress, childProgress);
    }
    Descriptor reportRead, reportWrite;
    if (!ok || !makePipe(reportRead, reportWrite)) {
        m_startError = errno;
        closeStreams();
        return false;
    }

    ChildSetup setup;
    setup.program = program.c_str();
    setup.argv = argv.data();
    setup.streams[0] = childIn.get();
    setup.streams[1] = childOut.get();
    setup.streams[2] = options.error == Stream::Output ? childOut.get() : childErr.get();
    setup.streams[3] = childProgress.get();
    setup.errorLikeOutput = options.error == Stream::Output && options.output == Stream::Inherit;
    setup.ownGroup = options.ownProcessGroup;
    setup.deathSignal = options.deathSignal;
    sigemptyset(&setup.blocked);
    for (const int sig : options.blockedSignals) {
        sigaddset(&setup.blocked, sig);
    }
    setup.leaveIdlePolicy = ::sched_getscheduler(0) == SCHED_IDLE;
    setup.parent = ::getpid();
    setup.report = reportWrite.get();

    const pid_t pid = ::fork();
    if (pid == 0) {
        execChild(setup);
    }
    const int forkError = errno;
    childIn.reset();
    childOut.reset();
    childErr.reset();
    childProgress.reset();
    reportWrite.reset();
    if (pid < 0) {
        m_startError = forkError;
        closeStreams();
        return false;
    }
    // The report pipe closes on a successful exec and carries the error of a failed one.
    int execError = 0;
    ssize_t got;
    while ((got = ::read(reportRead.get(), &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    if (got == static_cast<ssize_t>(sizeof execError)) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_startError = execError;
        closeStreams();
        return false;
    }
    if (options.ownProcessGroup) {
        // Set from both sides, so that the group exists whichever runs first.
        ::setpgid(pid, pid);
    }
    m_pid = pid;
    m_group = options.ownProcessGroup ? pid : 0;
#ifdef SYS_pidfd_open
    m_exitHandle.reset(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
#endif
    detail::addChild(m_pid, m_group);
    m_pause = options.pauseSwitch;
    if (m_pause != nullptr) {
        m_pause->attach(m_pid, m_group);
    }
    return true;
}

bool ChildProcess::writeInput(std::string_view data) {
    if (!m_input.isOpen()) {
        errno = EBADF;
        return false;
    }
    // SIGPIPE is blocked for this thread while writing, and the one a broken pipe raises is
    // taken, so that a child that has gone never takes the whole program down.
    sigset_t pipeOnly, previous, pending;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    sigemptyset(&pending);
    sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
    ::pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
    bool ok = true;
    while (!data.empty()) {
        const ssize_t n = ::write(m_input.get(), data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ok = false;
            break;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    const int saved = errno;
    if (!ok && saved == EPIPE && !alreadyPending) {
        const timespec zero{0, 0};
        while (::sigtimedwait(&pipeOnly, nullptr, &zero) < 0 && errno == EINTR) {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = saved;
    return ok;
}

void ChildProcess::signal(int sig) {
    if (running()) {
        ::kill(m_group != 0 ? -m_group : m_pid, sig);
    }
}

std::optional<ExitStatus> ChildProcess::wait(std::chrono::milliseconds timeout) {
    if (!running()) {
        return m_status;
    }
    const bool forEver = timeout.count() < 0;
    if (!forEver && timeout.count() > 0) {
        if (m_exitHandle.isOpen()) {
            pollfd p{m_exitHandle.get(), POLLIN, 0};
            const auto until = std::chrono::steady_clock::now() + timeout;
            for (;;) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                    until - std::chrono::steady_clock::now());
                const int rc =
                    ::poll(&p, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
                if (rc >= 0 || errno != EINTR) {
                    break;
                }
            }
        } else {
            // Without a pidfd: look every few milliseconds until the time is up.
            const auto until = std::chrono::steady_clock::now() + timeout;
            int status = 0;
            for (;;) {
                const pid_t r = reap(status, false);
                if (r == m_pid) {
                    collected(status);
                    return m_status;
                }
                if (std::chrono::steady_clock::now() >= until) {
                    return std::nullopt;
                }
                ::usleep(5000);
            }
        }
    }
    int status = 0;
    pid_t r;
    while ((r = reap(status, forEver)) < 0 && errno == EINTR) {
    }
    if (r == m_pid) {
        collected(status);
    } else if (r < 0) {
        // Someone else collected it (a waitpid(-1) elsewhere): its end is unknown.
        collected(-1);
    }
    return m_status;
}

int ChildProcess::reap(int& status, bool block) {
    if (m_pause == nullptr) {
        return ::waitpid(m_pid, &status, block ? 0 : WNOHANG);
    }
    if (block) {
        // Waits for the end without collecting it, so that the switch's lock is held only
        // for the moment of collecting.
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOWAIT) < 0) {
            return -1;
        }
    }
    return m_pause->collect(m_pid, [&] { return ::waitpid(m_pid, &status, WNOHANG); });
}

void ChildProcess::collected(int waitStatus) {
    ExitStatus status;
    if (waitStatus != -1 && WIFEXITED(waitStatus)) {
        status.code = WEXITSTATUS(waitStatus);
    } else if (waitStatus != -1 && WIFSIGNALED(waitStatus)) {
        status.signal = WTERMSIG(waitStatus);
    }
    m_status = status;
    m_exitHandle.reset();
    if (m_pause != nullptr) {
        // Already forgotten when it was collected here; not when someone else did.
        m_pause->detach(m_pid);
    }
    detail::removeChild(m_pid);
}

void ChildProcess::closeStreams() {
    m_input.reset();
    m_output.reset();
    m_error.reset();
    m_progress.reset();
}

void ChildProcess::endAfterGrace(std::chrono::milliseconds grace) {
    closeStreams();
    if (!running()) {
        return;
    }
    if (!wait(grace)) {
        signal(SIGKILL);
        wait(std::chrono::milliseconds(-1));
    }
}

} // namespace process

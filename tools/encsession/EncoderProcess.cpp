/*
 * Implements runEncoderProcess. It spawns the command by PATH lookup, with standard input from
 * /dev/null and standard output and error on two pipes. It then polls both pipes, splits the
 * incoming bytes into lines for the listener's two callbacks and calls onTick between reads. When
 * both pipes reach end of file it hands over any unterminated rest, reaps the child and maps its
 * wait status to an exit code.
 */
#include "EncoderProcess.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Splits what arrived into lines and keeps the unfinished rest.
void takeLines(std::string& pending, const char* data, std::size_t size,
               const std::function<void(const std::string&)>& sink) {
    // Either \r or \n ends a line, and empty pieces are dropped. For example, "a\r\nb" yields "a",
    // skips the empty piece between \r and \n, and keeps "b" for the next read. With no sink,
    // lines are still consumed.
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
    // Setting fd to -1 makes repeat calls do nothing, and poll ignores negative descriptors.
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

} // namespace

EncoderExit runEncoderProcess(const std::vector<std::string>& args,
                              const EncoderListener& listener) {
    EncoderExit result;
    if (args.empty()) {
        result.error = "no command";
        return result;
    }
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    // O_CLOEXEC keeps the pipe ends out of other children. If the second pipe fails, only the
    // first pair needs closing.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        result.error = std::string("pipe: ") + std::strerror(errno);
        closeFd(out[0]);
        closeFd(out[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // Nothing else of the host program reaches ffmpeg.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp returns an error number rather than setting errno, which is why rc goes to
    // strerror.
    const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write ends, or reads would never see end of file after the child
    // exits.
    closeFd(out[1]);
    closeFd(err[1]);
    if (rc != 0) {
        result.error = "cannot start " + args[0] + ": " + std::strerror(rc);
        closeFd(out[0]);
        closeFd(err[0]);
        return result;
    }
    result.started = true;

    std::string pendingOut, pendingErr;
    auto lastTick = std::chrono::steady_clock::now();
    char buffer[4096];
    while (out[0] >= 0 || err[0] >= 0) {
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        // The timeout is tickMs, so quiet periods still reach the tick check; on a timeout, ready
        // is 0 and no read is tried.
        const int ready = ::poll(fds, 2, listener.tickMs);
        // A poll interrupted by a signal goes round again; any other poll error leaves the loop.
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
        const auto now = std::chrono::steady_clock::now();
        // onTick fires at most once per tickMs, timed from the last tick.
        if (now - lastTick >= std::chrono::milliseconds(listener.tickMs)) {
            lastTick = now;
            if (listener.onTick) {
                listener.onTick();
            }
        }
    }
    closeFd(out[0]);
    closeFd(err[0]);
    // Output that ended without a line break is delivered last.
    if (!pendingOut.empty() && listener.onProgressLine) {
        listener.onProgressLine(pendingOut);
    }
    if (!pendingErr.empty() && listener.onMessageLine) {
        listener.onMessageLine(pendingErr);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            // started is still true here; only status shows that the child could not be reaped.
            result.status = -1;
            return result;
        }
    }
    // A child killed by signal 9 gives 128 + 9 = 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

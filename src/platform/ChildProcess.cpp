/*
 * Starts a program from a command line with no shell, then waits for it or kills it.
 * startChildProcess cuts the line into an argv and spawnOnce spawns it, a second time without the
 * scheduler change when an idle caller is refused it. The caller keeps the process id and the
 * pidfd from openProcessForWait; waitForProcessExit and killProcess take both and use the pidfd
 * first.
 */
#include "platform/ChildProcess.h"

#include "platform/CommandLineSplitter.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace platform {

namespace {

// Answers the id, or 0 with errno set from the code that posix_spawnp returns, since that call
// does not set errno itself.
int spawnOnce(const std::vector<char*>& argv, const ChildStreams& streams, bool setScheduler) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (streams.input >= 0) {
        // Actions run in order: these dup2 come before the closing from 3, so a source descriptor
        // of 3 or above is copied before it is closed.
        posix_spawn_file_actions_adddup2(&actions, streams.input, 0);
    }
    if (streams.output >= 0) {
        posix_spawn_file_actions_adddup2(&actions, streams.output, 1);
    }
    if (streams.error >= 0) {
        posix_spawn_file_actions_adddup2(&actions, streams.error, 2);
    }
    // Descriptors opened elsewhere without close-on-exec must not leak into the child.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The child blocks no signal, the listed signals go back to default handling, and process
    // group 0 gives the child a new group of its own id.
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP;
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGCHLD}) {
        sigaddset(&defaults, s);
    }
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setpgroup(&attr, 0);
    if (setScheduler) {
        flags |= POSIX_SPAWN_SETSCHEDULER;
        posix_spawnattr_setschedpolicy(&attr, SCHED_OTHER);
        sched_param param{};
        param.sched_priority = 0;
        posix_spawnattr_setschedparam(&attr, &param);
    }
    posix_spawnattr_setflags(&attr, flags);

    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        errno = rc;
        return 0;
    }
    return pid;
}

} // namespace

int startChildProcess(std::string_view commandLine, const ChildStreams& streams) {
    std::vector<std::string> args = splitCommandLine(commandLine);
    if (args.empty() || args[0].empty()) {
        errno = ENOENT;
        return 0;
    }
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    // The pointers point into args, which lives until the spawn is done; the null entry ends argv.
    argv.push_back(nullptr);

    // An idle-priority caller (the batch worker) must not hand its policy to the converter.
    const bool callerIsIdle = sched_getscheduler(0) == SCHED_IDLE;
    int pid = spawnOnce(argv, streams, callerIsIdle);
    if (pid == 0 && callerIsIdle && errno == EPERM) {
        // Without the right to leave the idle policy the child keeps it rather than not run.
        pid = spawnOnce(argv, streams, false);
    }
    return pid;
}

NativeHandle openProcessForWait(int processId) {
#ifdef SYS_pidfd_open
    const long fd = syscall(SYS_pidfd_open, processId, 0);
    if (fd >= 0) {
        return static_cast<NativeHandle>(fd);
    }
#endif
    (void)processId;
    return kInvalidHandle;
}

bool waitForProcessExit(int processId, NativeHandle waitHandle, int timeoutMs, int* exitStatus) {
    if (processId <= 0) {
        return true;
    }
    if (timeoutMs >= 0) {
        if (waitHandle >= 0) {
            pollfd p{waitHandle, POLLIN, 0};
            int rc;
            // Retried after a signal; once the pidfd is ready, the blocking reap below returns at
            // once.
            while ((rc = poll(&p, 1, timeoutMs)) < 0 && errno == EINTR) {
            }
            if (rc == 0) {
                return false;
            }
        } else {
            // No pidfd: look every few milliseconds until the time is up.
            int waited = 0;
            for (;;) {
                int status = 0;
                const pid_t r = waitpid(processId, &status, WNOHANG);
                // A waitpid failure other than EINTR also ends the wait with true, and exitStatus
                // is left unset then.
                if (r == processId || (r < 0 && errno != EINTR)) {
                    if (exitStatus != nullptr && r == processId) {
                        *exitStatus =
                            WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                    }
                    return true;
                }
                // Counted in 5 ms steps: with timeoutMs 12 the child is looked at after 0, 5, 10
                // and 15 counted ms, and then false is answered.
                if (waited >= timeoutMs) {
                    return false;
                }
                usleep(5000);
                waited += 5;
            }
        }
    }
    int status = 0;
    pid_t r;
    while ((r = waitpid(processId, &status, 0)) < 0 && errno == EINTR) {
    }
    // Reached at once for a negative timeout. A child ended by SIGKILL gives 128 + 9 = 137; -1
    // when waitpid failed.
    if (exitStatus != nullptr) {
        *exitStatus = r == processId
                          ? (WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status))
                          : -1;
    }
    return true;
}

void killProcess(int processId, NativeHandle waitHandle) {
#ifdef SYS_pidfd_send_signal
    if (waitHandle >= 0) {
        syscall(SYS_pidfd_send_signal, waitHandle, SIGKILL, nullptr, 0);
        return;
    }
#endif
    (void)waitHandle;
    // Only positive ids, since kill with 0 or less targets a process group or more than one
    // process.
    if (processId > 0) {
        ::kill(processId, SIGKILL);
    }
}

} // namespace platform

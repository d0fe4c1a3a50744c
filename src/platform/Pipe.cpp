/*
 * Thin wrappers over POSIX descriptors. pipe2 and F_DUPFD_CLOEXEC create descriptors that are
 * close-on-exec, reads and polls retry after EINTR, and a write loops until every byte is out.
 * Failures are reported through errno, which closeHandle leaves as it found it.
 */
#include "platform/Pipe.h"

#include "platform/SystemError.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace platform {

bool createPipe(NativeHandle& readEnd, NativeHandle& writeEnd) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    readEnd = fds[0];
    writeEnd = fds[1];
    return true;
}

NativeHandle duplicateHandle(NativeHandle handle) {
    if (handle < 0) {
        errno = EBADF;
        return kInvalidHandle;
    }
    // F_DUPFD_CLOEXEC returns the lowest free descriptor from 0 up, or -1 with errno set.
    return fcntl(handle, F_DUPFD_CLOEXEC, 0);
}

void closeHandle(NativeHandle& handle) {
    if (handle >= 0) {
        const int saved = errno;
        ::close(handle);
        // Restoring errno lets a caller close handles while cleaning up after a failure and still
        // report that failure's error.
        errno = saved;
    }
    handle = kInvalidHandle;
}

bool readFromHandle(NativeHandle handle, void* buffer, std::size_t size, std::size_t& got) {
    got = 0;
    for (;;) {
        // A single successful read is returned as it is, so got may be less than size.
        const ssize_t n = ::read(handle, buffer, size);
        if (n > 0) {
            got = static_cast<std::size_t>(n);
            return true;
        }
        if (n == 0) {
            // A read of zero bytes means every writer has closed its end.
            errno = kErrorBrokenPipe;
            return false;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

bool waitForReadable(NativeHandle handle, int timeoutMs) {
    pollfd p{handle, POLLIN, 0};
    for (;;) {
        const int rc = ::poll(&p, 1, timeoutMs);
        if (rc < 0 && errno == EINTR) {
            continue;
        }
        return rc != 0;
    }
}

bool writeToHandle(NativeHandle handle, const void* data, std::size_t size) {
    if (handle < 0) {
        errno = EBADF;
        return false;
    }
    // Block SIGPIPE for this thread while writing, and swallow the one a broken pipe
    // raises, so that a child that has gone never takes the whole program down.
    sigset_t pipeOnly, previous;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    // A SIGPIPE that was pending before this write belongs to someone else, so it is left alone
    // later.
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
    // Blocked, the SIGPIPE from a broken pipe stays pending instead of acting, and write fails
    // with EPIPE.
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);

    const char* p = static_cast<const char*>(data);
    std::size_t left = size;
    bool ok = true;
    while (left > 0) {
        const ssize_t n = ::write(handle, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ok = false;
            break;
        }
        // A partial write advances the pointer and writes the rest on the next pass.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    const int saved = errno;
    if (!ok && saved == EPIPE && !alreadyPending) {
        const timespec zero{0, 0};
        // A zero timeout takes the pending SIGPIPE without waiting, so restoring the old mask
        // cannot deliver it.
        while (sigtimedwait(&pipeOnly, nullptr, &zero) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = saved;
    return ok;
}

} // namespace platform

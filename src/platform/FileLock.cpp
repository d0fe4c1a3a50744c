/*
 * Takes exclusive flock locks on a named file through one open descriptor that the object owns.
 * tryLock and lock share take, and unlock or the destructor releases the lock.
 */
#include "platform/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FileLock::Result FileLock::tryLock(const std::string& path) {
    return take(path, false);
}

FileLock::Result FileLock::lock(const std::string& path) {
    return take(path, true);
}

// The same device and inode means the same file.
bool FileLock::holdsFileAt(const std::string& path) const {
    struct stat held {};
    struct stat named {};
    return m_fd >= 0 && ::fstat(m_fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

FileLock::Result FileLock::take(const std::string& path, bool wait) {
    // Releases any lock held before, so an object holds at most one.
    unlock();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return Result::Failed;
    }
    int rc;
    while ((rc = ::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        // EWOULDBLOCK comes only from the non-waiting form, when another descriptor holds the
        // lock.
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? Result::Busy : Result::Failed;
    }
    m_fd = fd;
    return Result::Taken;
}

void FileLock::unlock() {
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace platform

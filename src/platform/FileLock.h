#pragma once

#include <string>

namespace platform {

// An exclusive lock on a file, shared by every process (and every FileLock object) that
// locks the same path; the system drops it when its holder ends, however it ends.
class FileLock {
public:
    enum class Result { Taken, Busy, Failed };

    FileLock() = default;
    ~FileLock() { unlock(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock without waiting; the file is created when missing. Failed: the file
    // cannot be opened (a read-only folder).
    Result tryLock(const std::string& path);
    void unlock();
    bool isHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace platform

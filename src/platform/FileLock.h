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
    // The same, waiting while another holder has it (Busy is never answered).
    Result lock(const std::string& path);
    // Whether the locked file is still the one at `path` (a file replaced by a rename is
    // another file: its lock protects nothing any more).
    bool holdsFileAt(const std::string& path) const;
    void unlock();
    bool isHeld() const { return m_fd >= 0; }

private:
    Result take(const std::string& path, bool wait);

    int m_fd = -1;
};

} // namespace platform

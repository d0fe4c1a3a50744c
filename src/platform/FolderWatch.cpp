#include "platform/FolderWatch.h"

#include "platform/FolderEntries.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/inotify.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr std::uint32_t kFolderEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

std::string Resolved(const std::string& path) {
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? fs::path(path).lexically_normal().string() : resolved.string();
}

// True when some process has the file open for writing: the system refuses a read lease
// then. A file whose lease cannot be asked for (another owner, a network file system) is
// taken as complete.
bool IsBeingWritten(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    const bool refused = ::fcntl(fd, F_SETLEASE, F_RDLCK) != 0 && errno == EAGAIN;
    if (!refused) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
    }
    ::close(fd);
    return refused;
}

} // namespace

FolderWatch::FolderWatch() : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FolderWatch::~FolderWatch() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void FolderWatch::SetSkipFolder(const std::string& folder) {
    m_skip = folder.empty() ? std::string() : Resolved(folder);
}

bool FolderWatch::IsSkipped(const std::string& folder) const {
    return !m_skip.empty() && Resolved(folder) == m_skip;
}

bool FolderWatch::Add(const std::string& folder, std::string& error) {
    if (m_fd < 0) {
        error = std::string("cannot watch folders: ") + std::strerror(errno);
        return false;
    }
    std::vector<Arrival> ignored;
    if (!AddTree(folder, folder, false, ignored)) {
        error = "cannot watch \"" + folder + "\": " + std::strerror(errno);
        return false;
    }
    m_roots.push_back(folder);
    return true;
}

bool FolderWatch::AddTree(const std::string& folder, const std::string& root, bool reportFiles,
                          std::vector<Arrival>& found) {
    if (IsSkipped(folder)) {
        return true;
    }
    // The watch comes first, so that a file made while the folder is read is not missed.
    const int watch = ::inotify_add_watch(m_fd, folder.c_str(), kFolderEvents);
    if (watch < 0) {
        return false; // gone already, or no access: there is nothing to convert from it
    }
    m_folders[watch] = {folder, root};
    for (const fs::directory_entry& entry : platform::sortedFolderEntries(folder)) {
        std::error_code kind;
        if (entry.is_symlink(kind)) {
            continue;
        }
        if (entry.is_directory(kind)) {
            AddTree(entry.path().string(), root, reportFiles, found);
        } else if (reportFiles && entry.is_regular_file(kind) &&
                   !IsBeingWritten(entry.path().string())) {
            // A file still being written is told when it is closed: the watch is in place.
            found.push_back({entry.path().string(), root});
        }
    }
    return true;
}

std::vector<FolderWatch::Arrival> FolderWatch::Wait(int timeoutMs) {
    std::vector<Arrival> found;
    if (m_fd < 0) {
        return found;
    }
    pollfd ready{m_fd, POLLIN, 0};
    if (::poll(&ready, 1, timeoutMs) <= 0) {
        return found;
    }
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if ((event->mask & IN_Q_OVERFLOW) != 0) {
                // Events were lost: every folder is read again, and the caller drops what
                // it has already seen.
                m_folders.clear();
                for (const std::string& root : m_roots) {
                    AddTree(root, root, true, found);
                }
                continue;
            }
            const auto folder = m_folders.find(event->wd);
            if ((event->mask & IN_IGNORED) != 0) {
                if (folder != m_folders.end()) {
                    m_folders.erase(folder);
                }
                continue;
            }
            if (folder == m_folders.end() || event->len == 0) {
                continue;
            }
            const std::string path = folder->second.first + "/" + event->name;
            const std::string root = folder->second.second;
            if ((event->mask & IN_ISDIR) != 0) {
                if ((event->mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
                    AddTree(path, root, true, found);
                }
            } else if ((event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) != 0) {
                found.push_back({path, root});
            }
        }
    }
    return found;
}

} // namespace platform

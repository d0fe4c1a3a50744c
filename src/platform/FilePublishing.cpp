#include "platform/FilePublishing.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// File systems without the flag answer one of these; the fallback takes over then.
bool flagUnsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

} // namespace

RenameResult renameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return RenameResult::Done;
    }
    if (errno == EEXIST) {
        return RenameResult::Taken;
    }
    if (!flagUnsupported(errno)) {
        return RenameResult::Failed;
    }
    // A link fails when the name is taken, like the flag would.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return errno == EEXIST ? RenameResult::Taken : RenameResult::Failed;
    }
    ::unlink(from.c_str());
    return RenameResult::Done;
}

RenameResult renameReplacing(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? RenameResult::Done : RenameResult::Failed;
}

RenameResult exchangeNames(const std::string& a, const std::string& b) {
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0
               ? RenameResult::Done
               : RenameResult::Failed;
}

long currentProcessId() {
    return static_cast<long>(::getpid());
}

} // namespace platform

#pragma once
// Giving a finished file its final name without ever losing a file that stands there.

#include <string>

namespace platform {

enum class RenameResult {
    Done,   // the file has the new name
    Taken,  // something already has that name; nothing was changed
    Failed, // the system refused (see lastSystemError)
};

// Renames `from` to `to` only when nothing has the name `to`, atomically: two processes
// that give files the same name at once never replace each other's. Where the file
// system cannot do that in one step, a hard link is made and the old name removed.
RenameResult renameWithoutReplacing(const std::string& from, const std::string& to);

// Renames `from` to `to`, replacing what stands there in one step.
RenameResult renameReplacing(const std::string& from, const std::string& to);

// Swaps the two names in one step. Failed where the file system cannot.
RenameResult exchangeNames(const std::string& a, const std::string& b);

// This process's id.
long currentProcessId();

} // namespace platform

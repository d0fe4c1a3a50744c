#pragma once

#include <filesystem>
#include <string>

namespace platform {

// True when this process may create files in the folder.
bool isWritableFolder(const std::string& folder);

// True when this process can open the file for reading (with its effective rights).
bool canOpenForReading(const std::string& path);

// The user's home folder, with no trailing '/'; "/" when none is known.
std::string homeFolder();

// The permissions a new file gets from this process (read and write for all, less the
// process's file mode mask).
std::filesystem::perms defaultFilePermissions();

// Replaces the file's content in one step: the text goes into a new file of a unique name
// beside it, which then takes the file's place. False, with nothing changed, on failure.
bool replaceFileContent(const std::string& path, const std::string& text,
                        std::filesystem::perms permissions);

} // namespace platform

#pragma once

#include <filesystem>
#include <vector>

namespace platform {

// The entries of a folder sorted by name, so that walks over it go in the same order on every
// file system. What could be read before an error is kept; a folder that cannot be opened has
// none.
std::vector<std::filesystem::directory_entry>
sortedFolderEntries(const std::filesystem::path& folder);

} // namespace platform

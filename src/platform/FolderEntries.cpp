/*
 * Lists a folder's entries into a vector and sorts them by file name.
 */
#include "platform/FolderEntries.h"

#include <algorithm>
#include <system_error>

namespace platform {

std::vector<std::filesystem::directory_entry>
sortedFolderEntries(const std::filesystem::path& folder) {
    std::error_code ec;
    std::vector<std::filesystem::directory_entry> entries;
    // The error_code forms never throw; the walk stops at the first error, keeping what it has
    // read so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        entries.push_back(*it);
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.path().filename() < b.path().filename();
    });
    return entries;
}

} // namespace platform

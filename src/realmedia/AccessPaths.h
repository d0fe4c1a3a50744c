#pragma once
// The access path list handed to "SetDLLAccessPath": "name=folder" texts, each ending in a
// zero, the list ending in an empty text.

#include <optional>
#include <string>
#include <utility>
#include <vector>

using AccessPathList = std::vector<std::pair<std::string, std::string>>;

// Reads at most `limit` bytes. Answers nothing when the list does not end within them or a
// text has no '=' or no name.
std::optional<AccessPathList> parseAccessPaths(const char* list, std::size_t limit);

namespace accesspaths {
// The list the host set last (the library keeps it for its trace).
void remember(AccessPathList list);
AccessPathList current();
} // namespace accesspaths

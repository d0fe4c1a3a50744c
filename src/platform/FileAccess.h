#pragma once

#include <string>

namespace platform {

// True when this process may create files in the folder.
bool isWritableFolder(const std::string& folder);

// The user's home folder, with no trailing '/'; "/" when none is known.
std::string homeFolder();

} // namespace platform

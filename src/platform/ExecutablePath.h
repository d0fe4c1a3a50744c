#pragma once

#include <string>

namespace platform {

// Full path of the running program file, links resolved; empty when it cannot be read.
std::string executablePath();

} // namespace platform

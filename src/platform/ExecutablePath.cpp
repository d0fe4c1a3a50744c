/*
 * Reads the /proc/self/exe link; readlink ends its text with no null, so its count gives the
 * length.
 */
#include "platform/ExecutablePath.h"

#include <climits>
#include <unistd.h>

namespace platform {

std::string executablePath() {
    char buffer[PATH_MAX + 1];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
    if (n <= 0) {
        return {};
    }
    return std::string(buffer, static_cast<std::size_t>(n));
}

} // namespace platform

/*
 * Keeps the executable path up to its last '/': /opt/x/run gives /opt/x/, and a path with no '/'
 * gives empty.
 */
#include "COMMON/AppFolder.h"

#include "platform/ExecutablePath.h"

std::string GetAppFolder() {
    const std::string path = platform::executablePath();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    return path.substr(0, slash + 1);
}

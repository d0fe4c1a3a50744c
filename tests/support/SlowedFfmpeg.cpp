/*
 * Puts a shell script named ffmpeg in a temporary folder and puts that folder first on PATH, so
 * any program started afterwards by name runs the real ffmpeg with -re ahead of its own arguments.
 * The destructor puts PATH back as it found it, or unsets it if it was unset.
 */
#include "support/SlowedFfmpeg.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace testsupport {

namespace {

// Splits PATH at ':' and skips empty pieces (end == start). The loop runs while start <= size so
// the piece after the last colon is also checked: "a::b" tries a, skips the empty piece, then
// tries b. The answer is empty when no piece holds an executable name.
std::string findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return {};
}

} // namespace

SlowedFfmpeg::SlowedFfmpeg() {
    // Looked up before PATH changes, so the script can never find itself.
    const std::string real = findOnPath("ffmpeg");
    if (real.empty()) {
        return;
    }
    const std::string script = m_folder.file("ffmpeg");
    {
        std::ofstream out(script);
        // -re is an input option: first, it applies to the one input that follows.
        out << "#!/bin/sh\nexec '" << real << "' -re \"$@\"\n";
    }
    // Replaces the mode with read, write and execute for the owner only, which the script needs to
    // run by name.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    m_hadPath = path != nullptr;
    m_savedPath = m_hadPath ? path : "";
    // With no earlier PATH, the folder alone becomes PATH.
    const std::string slowed = m_folder.path() + (m_hadPath ? ":" + m_savedPath : "");
    ::setenv("PATH", slowed.c_str(), 1);
    m_ready = true;
}

SlowedFfmpeg::~SlowedFfmpeg() {
    // Only a finished constructor changed PATH, so there is nothing to restore otherwise.
    if (!m_ready) {
        return;
    }
    if (m_hadPath) {
        ::setenv("PATH", m_savedPath.c_str(), 1);
    } else {
        ::unsetenv("PATH");
    }
}

} // namespace testsupport

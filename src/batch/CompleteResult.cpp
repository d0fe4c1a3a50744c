/*
 * Decides whether a file already holds a finished conversion, by probing its media and comparing
 * its length with the source's.
 */
#include "batch/CompleteResult.h"

#include "COMMON/LibavMediaProbe.h"
#include "batch/SourceFolders.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>

bool IsCompleteResult(const std::string& path, double sourceSeconds) {
    if (sourceSeconds <= 0 || IsHiddenName(path)) {
        return false;
    }
    std::error_code ec;
    // The error code is checked after the size as well, so a file whose size cannot be read counts
    // as not complete.
    if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) == 0 ||
        ec) {
        return false;
    }
    double length = 0;
    std::int32_t hasVideo = 0;
    std::int32_t hasAudio = 0;
    if (ProbeMediaWithLibav(path.c_str(), &length, &hasVideo, &hasAudio, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr) != PROBE_OK) {
        return false;
    }
    // For a 600 s source, a result of 599.4 s counts as complete and one of 598.5 s does not.
    return (hasVideo != 0 || hasAudio != 0) &&
           std::fabs(length - sourceSeconds) <= kCompleteLengthTolerance;
}

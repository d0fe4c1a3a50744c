#include "batch/TargetNaming.h"

#include <filesystem>
#include <system_error>

namespace {

// True when a file of that name exists with content, or something other than a file (a
// folder) stands there: the name is taken.
bool IsTaken(const std::string& candidate) {
    std::error_code ec;
    const auto status = std::filesystem::status(candidate, ec);
    if (ec || !std::filesystem::exists(status)) {
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        return true;
    }
    // The whole size counts: a 4 GiB file is not empty.
    const auto size = std::filesystem::file_size(candidate, ec);
    return ec || size != 0;
}

} // namespace

std::string MakeTargetStem(const std::string& source, const std::string& folder) {
    const std::size_t slash = source.rfind('/');
    const std::string name = slash == std::string::npos ? source : source.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return {};
    }
    std::string stem = folder;
    if (stem.empty() || stem.back() != '/') {
        stem += '/';
    }
    return stem + name.substr(0, dot);
}

std::string MakeTargetPath(const std::string& source, const std::string& folder,
                           const std::string& extension) {
    const std::string stem = MakeTargetStem(source, folder);
    return stem.empty() ? stem : stem + "." + extension;
}

std::string FindFreeTargetPath(const std::string& source, const std::string& folder,
                               const std::string& extension) {
    std::string candidate = MakeTargetPath(source, folder, extension);
    if (candidate.empty()) {
        return candidate;
    }
    const std::string stem = MakeTargetStem(source, folder);
    for (long n = 0; IsTaken(candidate); ++n) {
        candidate = stem + "-" + std::to_string(n) + "." + extension;
    }
    return candidate;
}

#include "batch/TargetNaming.h"

#include "platform/FilePublishing.h"
#include "platform/SystemError.h"

#include <atomic>
#include <filesystem>
#include <random>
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

bool IsEmptyFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)) &&
           std::filesystem::file_size(path, ec) == 0 && !ec;
}

// An empty file at the name is reused, as the free-name search promises. The names are
// swapped in one step and what came out is looked at: when another program's result landed
// there meanwhile, it is swapped back and the name counts as taken.
platform::RenameResult ReplaceEmptyFile(const std::string& finished, const std::string& name) {
    if (!IsEmptyFile(name) ||
        platform::exchangeNames(finished, name) != platform::RenameResult::Done) {
        return platform::RenameResult::Taken;
    }
    if (IsEmptyFile(finished)) {
        std::error_code ec;
        std::filesystem::remove(finished, ec);
        return platform::RenameResult::Done;
    }
    platform::exchangeNames(finished, name);
    return platform::RenameResult::Taken;
}

platform::RenameResult PublishWithoutReplacing(const std::string& finished,
                                               const std::string& name) {
    const platform::RenameResult result = platform::renameWithoutReplacing(finished, name);
    return result == platform::RenameResult::Taken ? ReplaceEmptyFile(finished, name) : result;
}

std::string RenameFailure(const std::string& name) {
    const std::error_code why(platform::lastSystemError(), std::generic_category());
    return "cannot give the result the name \"" + name + "\": " + why.message();
}

// Enough to find a free name in any folder a person fills; a loop that never ends otherwise.
constexpr long kMostCandidates = 1000000;

// The name a file has without its folder.
std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string MakeTargetStem(const std::string& source, const std::string& folder) {
    const std::size_t slash = source.rfind('/');
    const std::string name = slash == std::string::npos ? source : source.substr(slash + 1);
    // A name without an extension ("noext", ".hidden") keeps the whole name as its base.
    const std::size_t dot = name.rfind('.');
    const std::size_t baseLength = dot == std::string::npos || dot == 0 ? name.size() : dot;
    if (baseLength == 0) {
        return {};
    }
    std::string stem = folder;
    if (stem.empty() || stem.back() != '/') {
        stem += '/';
    }
    return stem + name.substr(0, baseLength);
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

std::string PlannedTargetPath(const std::string& source, const std::string& folder,
                              const std::string& extension, bool replaceExisting) {
    return replaceExisting ? MakeTargetPath(source, folder, extension)
                           : FindFreeTargetPath(source, folder, extension);
}

PendingTarget MakePendingTarget(const std::string& target) {
    static std::atomic<unsigned long> counter{0};
    static const unsigned long salt = std::random_device{}();
    const std::size_t slash = target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = NameOf(target);
    const std::size_t dot = name.rfind('.');
    std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    // Room for the token and a converter's own marks within a file name's 255 bytes.
    if (base.size() > 100) {
        base.resize(100);
    }
    PendingTarget pending;
    pending.token = "reelsmith-" + std::to_string(platform::currentProcessId()) + "-" +
                    std::to_string(counter++) + "-" + std::to_string(salt % 100000);
    pending.path = folder + "." + base + "." + pending.token + extension;
    return pending;
}

void RemovePendingFiles(const PendingTarget& pending) {
    if (pending.token.empty()) {
        return;
    }
    const std::filesystem::path folder = std::filesystem::path(pending.path).parent_path();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().filename().string().find(pending.token) != std::string::npos) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

std::string PublishTarget(const std::string& finished, const std::string& wanted,
                          const std::string& source, const std::string& folder,
                          const std::string& extension, bool replace, std::string& error) {
    if (replace) {
        if (platform::renameReplacing(finished, wanted) == platform::RenameResult::Done) {
            return wanted;
        }
        error = RenameFailure(wanted);
        return {};
    }
    const platform::RenameResult first = PublishWithoutReplacing(finished, wanted);
    if (first != platform::RenameResult::Taken) {
        error = first == platform::RenameResult::Done ? std::string() : RenameFailure(wanted);
        return first == platform::RenameResult::Done ? wanted : std::string();
    }
    const std::string stem = MakeTargetStem(source, folder);
    for (long n = -1; n < kMostCandidates; ++n) {
        std::string candidate = n < 0 ? MakeTargetPath(source, folder, extension)
                                      : stem + "-" + std::to_string(n) + "." + extension;
        if (candidate == wanted) {
            continue;
        }
        const platform::RenameResult result = PublishWithoutReplacing(finished, candidate);
        if (result == platform::RenameResult::Done) {
            return candidate;
        }
        if (result == platform::RenameResult::Failed) {
            error = RenameFailure(candidate);
            return {};
        }
    }
    error = "no free name is left for \"" + NameOf(wanted) + "\"";
    return {};
}

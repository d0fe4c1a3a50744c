/*
 * Expands the given paths into video source files, walking folders recursively in sorted order.
 * Each file found carries its folder path relative to the given folder. A plain path passes
 * through unchecked, with an empty relative part. One skip folder, compared after resolving, is
 * left out wherever it appears.
 */
#include "batch/SourceFolders.h"

#include "platform/FolderEntries.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// These are compared against the lowercased text after the last dot, so the case of an extension
// does not matter.
constexpr const char* kVideoExtensions[] = {"mov", "mp4",  "3gp",  "mpg",  "mpeg", "avi", "wmv",
                                            "asf", "mkv",  "webm", "flv",  "ts",   "m4v", "ogv",
                                            "rm",  "rmvb", "vob",  "m2ts", "mts",  "3g2", "divx"};

bool IsVideoExtension(const std::string& lower) {
    return std::any_of(std::begin(kVideoExtensions), std::end(kVideoExtensions),
                       [&](const char* e) { return lower == e; });
}

std::string LowerExtension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.rfind('/');
    // A dot before the last slash belongs to a folder name, so "dir.d/file" has no extension; a
    // trailing dot gives an empty one.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// The same folder however it is written, so that an output folder given with "./" or a
// trailing slash is still found inside a source folder.
fs::path Resolved(const fs::path& path) {
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(fs::absolute(path, ec), ec);
    // If making the path absolute or canonical fails, the lexically cleaned path is compared
    // instead.
    return ec ? path.lexically_normal() : resolved;
}

void CollectFolder(const fs::path& folder, const fs::path& relative, const fs::path& skip,
                   std::vector<SourceFile>& out) {
    for (const fs::directory_entry& entry : platform::sortedFolderEntries(folder)) {
        std::error_code kind;
        // Links to folders are not followed, while links to regular files are still collected
        // below.
        if (entry.is_symlink(kind) && entry.is_directory(kind)) {
            continue;
        }
        if (entry.is_directory(kind)) {
            // The skip folder is left out together with everything inside it.
            if (!skip.empty() && Resolved(entry.path()) == skip) {
                continue;
            }
            CollectFolder(entry.path(), relative / entry.path().filename(), skip, out);
        } else if (entry.is_regular_file(kind) && IsVideoFileName(entry.path().string()) &&
                   !IsHiddenName(entry.path().string())) {
            // relative is empty for a file directly in the given folder; a file in sub/deeper gets
            // "sub/deeper".
            out.push_back({entry.path().string(), relative.string()});
        }
    }
}

} // namespace

std::vector<std::string> VideoExtensions() {
    return {std::begin(kVideoExtensions), std::end(kVideoExtensions)};
}

bool IsVideoFileName(const std::string& name) {
    return IsVideoExtension(LowerExtension(name));
}

bool IsHiddenName(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    // An empty name, or one that ends in a slash, is not hidden.
    return start < name.size() && name[start] == '.';
}

std::vector<SourceFile> ExpandSourcePaths(const std::vector<std::string>& paths,
                                          const std::string& skipFolder) {
    const fs::path skip = skipFolder.empty() ? fs::path() : Resolved(skipFolder);
    std::vector<SourceFile> files;
    for (const std::string& path : paths) {
        std::error_code ec;
        if (fs::is_directory(path, ec)) {
            if (skip.empty() || Resolved(path) != skip) {
                CollectFolder(path, {}, skip, files);
            }
        } else {
            // Anything that is not a folder, a missing path included, passes through without the
            // video or hidden test.
            files.push_back({path, {}});
        }
    }
    return files;
}

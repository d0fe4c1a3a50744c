#include "ui/MediaFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

struct FilterEntry {
    const char* name;
    std::vector<const char*> extensions;
};

// The classic containers first, then those the converter reads through ffmpeg today.
const std::vector<FilterEntry>& FilterEntries() {
    static const std::vector<FilterEntry> entries = {
        {"QuickTime", {"mov"}},   {"MP4", {"mp4"}},      {"3GP", {"3gp"}},
        {"mpg", {"mpg", "mpeg"}}, {"avi", {"avi"}},      {"wmv", {"wmv"}},
        {"asf", {"asf"}},         {"JPEG", {"jpg"}},     {"Bitmap", {"bmp"}},
        {"Gif", {"gif"}},         {"Matroska", {"mkv"}}, {"WebM", {"webm"}},
        {"Flash video", {"flv"}}, {"MPEG-TS", {"ts"}},   {"M4V", {"m4v"}},
        {"Ogg video", {"ogv"}},
    };
    return entries;
}

// The video containers above (pictures are left out: a folder of photos is not a batch of
// videos) and a few more the probe reads: what a dropped folder contributes and what the
// file dialog's first filter shows.
constexpr const char* kVideoExtensions[] = {"mov", "mp4",  "3gp",  "mpg",  "mpeg", "avi", "wmv",
                                            "asf", "mkv",  "webm", "flv",  "ts",   "m4v", "ogv",
                                            "rm",  "rmvb", "vob",  "m2ts", "mts",  "3g2", "divx"};

bool IsVideoExtension(const std::string& lower) {
    const auto& extensions = kVideoExtensions;
    return std::any_of(std::begin(extensions), std::end(extensions),
                       [&](const char* e) { return lower == e; });
}

std::string LowerExtension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

void CollectFolder(const fs::path& folder, std::vector<std::string>& out) {
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        entries.push_back(*it);
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.path().filename() < b.path().filename();
    });
    for (const fs::directory_entry& entry : entries) {
        std::error_code kind;
        if (entry.is_symlink(kind) && entry.is_directory(kind)) {
            continue;
        }
        if (entry.is_directory(kind)) {
            CollectFolder(entry.path(), out);
        } else if (entry.is_regular_file(kind) && IsMediaFileName(entry.path().string())) {
            out.push_back(entry.path().string());
        }
    }
}

} // namespace

std::string OpenFileDialogFilter() {
    // Every video type first, so that the dialog opens showing the videos of a folder.
    std::string videos;
    for (const char* ext : kVideoExtensions) {
        videos += std::string(videos.empty() ? "" : " ") + "*." + ext;
    }
    std::string filter = "Video files (" + videos + ");;All Files (*)";
    for (const FilterEntry& entry : FilterEntries()) {
        std::string patterns;
        for (const char* ext : entry.extensions) {
            patterns += std::string(patterns.empty() ? "" : " ") + "*." + ext;
        }
        filter += ";;" + std::string(entry.name) + " (" + patterns + ")";
    }
    return filter;
}

bool IsMediaFileName(const std::string& name) {
    return IsVideoExtension(LowerExtension(name));
}

std::vector<std::string> ExpandDroppedPaths(const std::vector<std::string>& paths) {
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        std::error_code ec;
        if (fs::is_directory(path, ec)) {
            CollectFolder(path, files);
        } else {
            files.push_back(path);
        }
    }
    return files;
}

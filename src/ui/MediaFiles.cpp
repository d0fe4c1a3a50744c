/*
 * Builds the open dialog's filter string from the shared video extension list and a fixed table of
 * named types. It also reduces dropped paths to plain file paths through the shared source-path
 * expansion. The media-name test hands its work straight to IsVideoFileName.
 */
#include "ui/MediaFiles.h"

#include "batch/SourceFolders.h"

#include <utility>

namespace {

struct FilterEntry {
    const char* name;
    std::vector<const char*> extensions;
};

// The classic containers first, then those the converter reads through ffmpeg today.
const std::vector<FilterEntry>& FilterEntries() {
    // A function-local static is built once, on the first call, and the same table is returned to
    // every later call.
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

} // namespace

std::string OpenFileDialogFilter() {
    // Every video type first, so that the dialog opens showing the videos of a folder.
    std::string videos;
    for (const std::string& ext : VideoExtensions()) {
        // Patterns are joined by single spaces: extensions "mp4" and "mkv" give "*.mp4 *.mkv".
        videos += std::string(videos.empty() ? "" : " ") + "*." + ext;
    }
    std::string filter = "Video files (" + videos + ");;All Files (*)";
    for (const FilterEntry& entry : FilterEntries()) {
        std::string patterns;
        for (const char* ext : entry.extensions) {
            patterns += std::string(patterns.empty() ? "" : " ") + "*." + ext;
        }
        // Each entry appends ";;Name (patterns)"; the mpg entry, for example, adds ";;mpg (*.mpg
        // *.mpeg)".
        filter += ";;" + std::string(entry.name) + " (" + patterns + ")";
    }
    return filter;
}

bool IsMediaFileName(const std::string& name) {
    return IsVideoFileName(name);
}

std::vector<std::string> ExpandDroppedPaths(const std::vector<std::string>& paths) {
    std::vector<std::string> files;
    // Only each file's path is kept; the subfolder that ExpandSourcePaths reports with it is
    // discarded here.
    for (SourceFile& file : ExpandSourcePaths(paths)) {
        files.push_back(std::move(file.path));
    }
    return files;
}

#pragma once
// Which files a folder given as a source contributes, for every face alike: the videos in it
// and in its subfolders, in name order.

#include <string>
#include <vector>

// True when the name's extension is one of the video containers the converter reads (any
// case). Pictures are left out: a folder of photos is not a batch of videos.
bool IsVideoFileName(const std::string& name);
// Those extensions, lower case, without the dot (for a file dialog's filter).
std::vector<std::string> VideoExtensions();

// True for a name that starts with a dot: hidden files, and the partial results that a
// conversion writes before they take their real name.
bool IsHiddenName(const std::string& name);

// One file to add, and the folder below the output folder it goes into when the folder's
// structure is kept: the folder it was found in, relative to the folder that was given
// ("" for a file named on its own or found at the given folder's top).
struct SourceFile {
    std::string path;
    std::string subfolder;

    bool operator==(const SourceFile&) const = default;
};

// Given paths made into files to add, in order: a file stays as it is (whatever its
// extension); a folder becomes the video files inside it and its subfolders, walked in name
// order (subfolders where their names fall), hidden files left out. Folder links are not followed,
// so a link loop adds nothing twice. Paths that do not exist are kept, so that adding reports them.
// Anything under `skipFolder` (when not empty), such as an output folder inside a source
// folder, is left out.
std::vector<SourceFile> ExpandSourcePaths(const std::vector<std::string>& paths,
                                          const std::string& skipFolder = {});

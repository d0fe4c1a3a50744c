#pragma once
// The source a conversion reads: the input itself, or the media file a script names.

#include <string>

struct ResolvedSource {
    std::string path;
    std::string frameRate; // constant rate to convert to, empty for none
    std::string error;
};

// A script input names the real source; its relative paths count from the script's folder.
ResolvedSource resolveSource(const std::string& input);

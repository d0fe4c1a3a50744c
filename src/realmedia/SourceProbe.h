#pragma once
// What the file input needs to know about its source, read with libavformat.

#include <string>

struct SourceInfo {
    bool readable = false;
    std::string error; // why the source could not be read
    bool hasVideo = false;
    bool hasAudio = false;
    double duration = 0; // seconds, 0 when unknown
    int width = 0;
    int height = 0;
    double frameRate = 0; // 0 when unknown
    int channels = 0;
    int sampleRate = 0;
};

SourceInfo probeSource(const std::string& path);

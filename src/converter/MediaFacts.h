#pragma once
// What the converter's -info answer tells about a media file, and how it reads it.

#include "SubtitleTracks.h"

#include <string>
#include <vector>

struct MediaFacts {
    long long durationSeconds = 0; // whole seconds; 0 for a still picture
    int width = 0;
    int height = 0;
    bool video = false;
    bool audio = false;
};

// "Duration:%d Width:%d Height:%d Video:%d Audio:%d"
std::string formatInfoLine(const MediaFacts& facts);

// Reads the file with libavformat. Answers false with a one-line reason when the file
// cannot be read or holds neither pictures nor sound.
bool probeMediaFile(const std::string& path, MediaFacts& facts, std::string& error);

// The source's subtitle tracks in their order, read from its header alone (quick: no
// decoding). Answers false with a one-line reason when the file cannot be read.
bool readSubtitleTracks(const std::string& path, std::vector<SubtitleTrack>& tracks,
                        std::string& error);

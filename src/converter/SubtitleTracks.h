#pragma once
// Which subtitle tracks of a source go into a target, and in what form. The tracks are
// read by convert-info (the converter itself loads no FFmpeg library) and handed over as
// one line per track: "<codec name> text" or "<codec name> picture".

#include <string>
#include <string_view>
#include <vector>

struct SubtitleTrack {
    std::string codec; // FFmpeg's codec name, e.g. "subrip", "ass", "dvd_subtitle"
    bool text = false; // lines of text, as opposed to pictures of them
};

// The line convert-info writes for one track.
std::string formatSubtitleTrack(const SubtitleTrack& track);

// Reads convert-info's lines; a line that is not a track is passed over.
std::vector<SubtitleTrack> parseSubtitleTracks(std::string_view lines);

// Whether the file type its extension names holds subtitles at all (MKV, WebM, MP4 and
// its kin); only for these are the source's tracks read.
bool holdsSubtitles(const std::string& targetPath);

// The -map and per-track codec options that carry the source's subtitle tracks into the
// target: kept as they are where the container holds them, converted to a text format it
// holds where they are text, and left out otherwise (pictures into MP4, any into AVI).
std::vector<std::string> subtitleArguments(const std::string& targetPath,
                                           const std::vector<SubtitleTrack>& tracks);

/*
 * Decides which subtitle tracks go into a target and writes the ffmpeg options for them. It uses a
 * fixed table of container families, found by the target's extension. It also writes and reads the
 * one-line-per-track form in which track lists are handed over.
 */
#include "SubtitleTracks.h"

#include "LegacyOptionTranslator.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace {

// How a container family takes subtitles: the codecs it keeps as they are, and the text
// format that other text tracks are converted to ("" when it holds no text but its own).
struct SubtitleHome {
    std::vector<std::string_view> extensions;
    std::vector<std::string_view> kept;
    std::string_view textFormat;
};

// Built once on first use. The MKV family keeps picture codecs too, while WebM and the MP4 family
// keep only their own text format.
const std::array<SubtitleHome, 3>& subtitleHomes() {
    static const std::array<SubtitleHome, 3> homes = {{
        {{"mkv"},
         {"subrip", "ass", "ssa", "webvtt", "dvd_subtitle", "hdmv_pgs_subtitle", "dvb_subtitle"},
         "subrip"},
        {{"webm"}, {"webvtt"}, "webvtt"},
        {{"mp4", "m4v", "mov", "3gp", "3g2"}, {"mov_text"}, "mov_text"},
    }};
    return homes;
}

// Null when the extension belongs to no family, which holdsSubtitles and subtitleArguments take to
// mean no subtitles.
const SubtitleHome* homeFor(const std::string& targetPath) {
    const std::string extension = lowerExtension(targetPath);
    for (const SubtitleHome& home : subtitleHomes()) {
        if (std::find(home.extensions.begin(), home.extensions.end(), extension) !=
            home.extensions.end()) {
            return &home;
        }
    }
    return nullptr;
}

} // namespace

std::string formatSubtitleTrack(const SubtitleTrack& track) {
    return track.codec + (track.text ? " text" : " picture");
}

std::vector<SubtitleTrack> parseSubtitleTracks(std::string_view lines) {
    std::vector<SubtitleTrack> tracks;
    std::istringstream in{std::string(lines)};
    std::string codec;
    std::string kind;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string extra;
        // A line is read only when it has exactly two words and the second is text or picture;
        // other lines are passed over.
        if (!(words >> codec >> kind) || (words >> extra) ||
            (kind != "text" && kind != "picture")) {
            continue;
        }
        tracks.push_back({codec, kind == "text"});
    }
    return tracks;
}

bool holdsSubtitles(const std::string& targetPath) {
    return homeFor(targetPath) != nullptr;
}

std::vector<std::string> subtitleArguments(const std::string& targetPath,
                                           const std::vector<SubtitleTrack>& tracks) {
    const SubtitleHome* home = homeFor(targetPath);
    std::vector<std::string> args;
    if (home == nullptr) {
        return args;
    }
    // i numbers the source's subtitle tracks for -map 0:s:i, and written numbers the target's for
    // -c:s:n. Example into MP4 with subrip text, dvd_subtitle picture and ass text: -map 0:s:0
    // -c:s:0 mov_text, then -map 0:s:2 -c:s:1 mov_text.
    int written = 0;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const SubtitleTrack& track = tracks[i];
        std::string codec;
        if (std::find(home->kept.begin(), home->kept.end(), track.codec) != home->kept.end()) {
            codec = "copy";
        } else if (track.text) {
            codec = std::string(home->textFormat);
        } else {
            continue; // pictures of text cannot become text
        }
        args.insert(args.end(),
                    {"-map", "0:s:" + std::to_string(i), "-c:s:" + std::to_string(written), codec});
        ++written;
    }
    return args;
}

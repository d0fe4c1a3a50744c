#pragma once
// The converter speaks the classic option set that profiles are written in (-b 800k, -ab,
// -vol 256, crop and pad bands, -async 1 -vsync 1, ...) and encodes with the system's
// ffmpeg, whose options differ. translateLegacyOptions reads the converter's arguments
// (everything after "ffmpeg-converter") and answers what ffmpeg has to be told, or why the
// command line is refused. ffmpegArguments puts the pieces together once the real source
// and the temporary output name are known. Both are pure: no file is touched.

#include <string>
#include <string_view>
#include <vector>

struct ConversionPlan {
    std::string error; // empty when the command line is accepted

    std::string inputPath;  // the value of -i, as given (a media file or a script)
    std::string targetPath; // the one file name that is not an option's value
    bool overwrite = false; // -y

    std::vector<std::string> inputOptions;  // go before ffmpeg's -i
    std::vector<std::string> outputOptions; // go after it, before the output
    std::vector<std::string> videoFilters;  // joined into one -vf chain
    std::vector<std::string> audioFilters;  // joined into one -af chain
    bool videoDisabled = false;             // -vn: no video filter chain then
    bool audioDisabled = false;             // -an: no audio filter chain then
    bool videoCopied = false;               // -vcodec copy: no video filter chain either
    bool audioCopied = false;               // -acodec copy: no audio filter chain either
    bool streamsMapped = false;             // -map given: no streams chosen for it
    // The source's subtitle tracks that go into the target, with their codecs (filled in
    // once the source has been read; see subtitleArguments).
    std::vector<std::string> subtitleOptions;

    // Lines that say which settings had no effect; the converter writes them as messages.
    std::vector<std::string> notices;
};

// The scale that gives encoders needing even sides a picture they take: odd sides rounded
// down, and never below two pixels.
inline constexpr const char* EVEN_SIDES_FILTER =
    "scale=max(2\\,trunc(iw/2)*2):max(2\\,trunc(ih/2)*2)";

ConversionPlan translateLegacyOptions(const std::vector<std::string>& args);

// The extension of the file a path names, in lower case; "" when it has none.
std::string lowerExtension(const std::string& path);

// Whether the file type its extension names holds several sound tracks (MP3, WAV, FLV and
// the like hold one).
bool holdsSeveralSoundTracks(const std::string& path);

// The whole ffmpeg argument list (without the program name). `frameRateFilter` is the
// constant rate a source script asks for ("" for none); it goes first in the video chain.
// Paths are handed over with the "file:" prefix so that no name is taken for a protocol.
std::vector<std::string> ffmpegArguments(const ConversionPlan& plan, const std::string& source,
                                         const std::string& frameRateFilter,
                                         const std::string& output);

// A frame rate as ffmpeg should read it: the rounded NTSC rates (23.97, 23.976, 29.97,
// 59.94) become their exact fractions; other rates stay as written. Empty when the text
// is no frame rate at all.
std::string normalizeFrameRate(std::string_view value);

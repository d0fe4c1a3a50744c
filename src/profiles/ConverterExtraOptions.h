#pragma once
// Encoder settings beyond the classic option catalogue that a profile may set and that
// the converter passes on to the encoder unchanged (as -<name> <value>). Anything that is
// neither in the catalogue nor in this list is refused by the converter.

#include <array>
#include <string_view>
#include <utility>

constexpr std::array<std::string_view, 18> CONVERTER_EXTRA_OPTIONS = {
    "crf",      "preset", "tune",     "profile:v", "level",   "movflags",
    "g",        "bf",     "maxrate",  "minrate",   "bufsize", "pix_fmt",
    "qscale:v", "row-mt", "deadline", "cpu-used",  "vbr",     "compression_level",
};

constexpr bool IsConverterExtraOption(std::string_view name) {
    for (const std::string_view option : CONVERTER_EXTRA_OPTIONS) {
        if (option == name) {
            return true;
        }
    }
    return false;
}

// What each extra setting does, in a line the option editor's information pane shows: the
// classic catalogue explains its own options, and a user editing a profile meets these too.
// Answers an empty text for a name that is not an extra setting.
constexpr const char* ConverterExtraOptionHelp(std::string_view name) {
    constexpr std::array<std::pair<std::string_view, const char*>, 18> kHelp = {{
        {"crf", "constant quality: lower values give better pictures and larger files "
                "(about 18 to 28 with x264 and x265, 15 to 35 with VP9)"},
        {"preset", "encoder speed against file size: slower presets make smaller files of "
                   "the same quality"},
        {"tune", "tunes the encoder for a kind of picture, such as film or animation"},
        {"profile:v", "the codec profile a player must support (baseline, main or high)"},
        {"level", "the codec level a player must support; it limits picture size and bit rate"},
        {"movflags", "MP4 and MOV container flags; +faststart puts the index first so that "
                     "playback can start while the file downloads"},
        {"g", "the longest distance between two key frames, in frames"},
        {"bf", "the number of B-frames between reference frames"},
        {"maxrate", "the highest bit rate the encoder may reach, measured over bufsize"},
        {"minrate", "the lowest bit rate the encoder keeps, measured over bufsize"},
        {"bufsize", "the rate-control buffer over which maxrate and minrate are measured"},
        {"pix_fmt", "the picture's pixel format; yuv420p plays everywhere"},
        {"qscale:v", "a fixed quality scale for encoders that use one: lower is better"},
        {"row-mt", "VP9: encode rows of the picture in parallel (1 on, 0 off)"},
        {"deadline", "VP9 speed: good, best or realtime"},
        {"cpu-used", "VP9 and AV1 speed against quality: higher values are faster"},
        {"vbr", "Opus variable bit rate: on, off or constrained"},
        {"compression_level", "how hard the encoder works for a smaller file"},
    }};
    for (const auto& [option, help] : kHelp) {
        if (option == name) {
            return help;
        }
    }
    return "";
}

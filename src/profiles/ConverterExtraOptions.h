#pragma once
// Encoder settings beyond the classic option catalogue that a profile may set and that
// the converter passes on to the encoder unchanged (as -<name> <value>). Anything that is
// neither in the catalogue nor in this list is refused by the converter.

#include <array>
#include <string_view>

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

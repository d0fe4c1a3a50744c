#include "DamagedInput.h"

#include <array>

bool IsDamagedInputMessage(std::string_view line) {
    // The demuxers' and decoders' own words; a line of ours or a status line holds none.
    constexpr std::array<std::string_view, 10> kMarks = {
        "partial file",
        "Packet corrupt",
        "Invalid NAL unit size",
        "Error splitting the input into NAL units",
        "error while decoding",
        "Error while decoding",
        "corrupt decoded frame",
        "Truncating packet",
        "Invalid data found when processing input",
        // Matroska and WebM cut short: the clusters stop before the length the header gives.
        "File ended prematurely",
    };
    for (const std::string_view mark : kMarks) {
        if (line.find(mark) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

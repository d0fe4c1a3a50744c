#include "cli/ProgressBar.h"

#include <algorithm>
#include <cstdio>

std::string ShortenName(const std::string& name, std::size_t width) {
    // Counted in characters, and cut only between two: a letter of several bytes is kept
    // whole or left out.
    const auto isStart = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
    const std::size_t characters =
        static_cast<std::size_t>(std::count_if(name.begin(), name.end(), isStart));
    if (characters <= width) {
        return name;
    }
    const std::size_t kept = width <= 3 ? width : width - 3;
    std::size_t cut = name.size();
    for (std::size_t found = 0; cut > 0 && found < kept;) {
        --cut;
        found += isStart(name[cut]) ? 1 : 0;
    }
    return (width <= 3 ? "" : "...") + name.substr(cut);
}

std::string FormatProgressLine(const std::string& name, int percent, int width) {
    percent = std::clamp(percent, 0, 100);
    width = std::max(width, 1);
    const int filled = percent * width / 100;
    std::string line = ShortenName(name, 32);
    // Padded in characters, so that the bar starts at one column whatever the name.
    const auto characters =
        static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    line.append(characters < 32 ? 32 - characters : 0, ' ');
    line += "  [";
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(width - filled), '-');
    char tail[16];
    std::snprintf(tail, sizeof tail, "] %3d%%", percent);
    return line + tail;
}

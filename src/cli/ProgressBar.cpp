#include "cli/ProgressBar.h"

#include <algorithm>
#include <cstdio>

std::string ShortenName(const std::string& name, std::size_t width) {
    if (name.size() <= width) {
        return name;
    }
    if (width <= 3) {
        return name.substr(name.size() - width);
    }
    return "..." + name.substr(name.size() - (width - 3));
}

std::string FormatProgressLine(const std::string& name, int percent, int width) {
    percent = std::clamp(percent, 0, 100);
    width = std::max(width, 1);
    const int filled = percent * width / 100;
    std::string line = ShortenName(name, 32);
    line.resize(std::max<std::size_t>(line.size(), 32), ' ');
    line += "  [";
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(width - filled), '-');
    char tail[16];
    std::snprintf(tail, sizeof tail, "] %3d%%", percent);
    return line + tail;
}

#pragma once

#include <string>

// One line of the live progress display: the file name (shortened to fit), a bar of
// `width` cells and the percent, e.g. "clip.mp4  [##########----------]  50%".
std::string FormatProgressLine(const std::string& name, int percent, int width = 30);

// The file name cut to at most `width` characters, its end kept, "..." in front.
std::string ShortenName(const std::string& name, std::size_t width);

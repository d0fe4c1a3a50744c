#include "FailureReason.h"

#include <array>

namespace {

// Lines that only say that the run failed, not why; a line before them knows better.
constexpr std::array<std::string_view, 10> kGenericStarts = {
    "Could not write header",
    "Conversion failed",
    "Error initializing output stream",
    "Error while opening encoder",
    "Error while filtering",
    "Error opening output files",
    "Error opening output file",
    "Failed to set value",
    "Error setting option",
    "Error marking filters as finished",
};

// Warnings that may come after the error and say nothing about it.
constexpr std::array<std::string_view, 4> kNoise = {
    "detected only with low score",
    "Output file is empty",
    "deprecated pixel format",
    "frames left in the queue on closing",
};

bool startsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

} // namespace

std::string FailureReason::withoutComponent(std::string_view line) {
    for (;;) {
        while (!line.empty() && line.front() == ' ') {
            line.remove_prefix(1);
        }
        if (line.empty() || line.front() != '[') {
            break;
        }
        const std::size_t close = line.find(']');
        if (close == std::string_view::npos || !contains(line.substr(0, close), " @ ")) {
            break;
        }
        line.remove_prefix(close + 1);
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == '.')) {
        line.remove_suffix(1);
    }
    return std::string(line);
}

void FailureReason::addLine(std::string_view line) {
    std::string text = withoutComponent(line);
    // "Error writing trailer of file:/out/.x.mp4: No space left on device": the system's
    // word is the reason; the file is the converter's own unfinished one.
    const std::size_t file = text.find("file:");
    const std::size_t last = text.rfind(": ");
    bool aboutTheFile = false;
    if (file != std::string::npos && last != std::string::npos && last > file) {
        text = text.substr(last + 2);
        aboutTheFile = true;
    }
    if (text.empty()) {
        return;
    }
    for (const std::string_view noise : kNoise) {
        if (contains(text, noise)) {
            return;
        }
    }
    bool generic = false;
    for (const std::string_view start : kGenericStarts) {
        generic = generic || startsWith(text, start);
    }
    // "out.mp4: Invalid argument" follows the line that says which argument.
    generic = generic || (text.size() > 18 && text.ends_with(": Invalid argument"));
    // "file:/out/.x.foo: Invalid argument" only follows the line that says what was wrong.
    generic = generic || (aboutTheFile && text == "Invalid argument");
    if (generic) {
        if (!m_haveSpecific) {
            m_reason = text;
        }
        return;
    }
    m_reason = text;
    m_haveSpecific = true;
}

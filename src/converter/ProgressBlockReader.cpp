/*
 * Turns ffmpeg's -progress key=value blocks into the status line the engine reads. addLine stores
 * each recognised key in a ProgressSnapshot that is kept across blocks. When a progress= line
 * closes a block, it answers formatStatusLine of that snapshot. A value that does not parse leaves
 * the earlier value in place.
 */
#include "ProgressBlockReader.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) {
        text.remove_suffix(1);
    }
    return text;
}

// The whole text must be the number: "25.0" parses, while "N/A" or "25x" fails and leaves value
// untouched.
template <typename T> bool readNumber(std::string_view text, T& value) {
    T parsed{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size()) {
        return false;
    }
    value = parsed;
    return true;
}

// One word for the status line: never empty, never with a blank inside.
std::string word(std::string_view text) {
    // Every blank is dropped, inside ones too: "1011.2 kbits/s" gives "1011.2kbits/s", and an
    // empty value gives "N/A".
    std::string out;
    for (const char c : trim(text)) {
        if (std::isspace(static_cast<unsigned char>(c)) == 0) {
            out += c;
        }
    }
    return out.empty() ? "N/A" : out;
}

} // namespace

std::string formatStatusLine(const ProgressSnapshot& snapshot) {
    // Negative times read as 0. Example: 10234567 µs prints time=10.23, the seconds from the
    // division and the hundredths from the remainder divided by 10000.
    const long long micro = snapshot.outTimeMicroseconds < 0 ? 0 : snapshot.outTimeMicroseconds;
    char line[256];
    std::snprintf(
        line, sizeof line, "frame= %lld fps= %.1f q= %.1f time=%lld.%02lld bitrate= %s speed=%s",
        snapshot.frame < 0 ? 0 : snapshot.frame, snapshot.fps, snapshot.quantizer, micro / 1000000,
        (micro % 1000000) / 10000, word(snapshot.bitrate).c_str(), word(snapshot.speed).c_str());
    return line;
}

std::optional<std::string> ProgressBlockReader::addLine(std::string_view line) {
    line = trim(line);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = trim(line.substr(equals + 1));
    if (key == "progress") {
        // A new block starts, so its first stream quantizer is taken again; the other fields keep
        // their values until a later block overwrites them.
        m_quantizerSeen = false;
        return formatStatusLine(m_snapshot);
    }
    if (key == "frame") {
        readNumber(value, m_snapshot.frame);
    } else if (key == "fps") {
        readNumber(value, m_snapshot.fps);
    } else if (key == "out_time_us") {
        readNumber(value, m_snapshot.outTimeMicroseconds);
    } else if (key == "bitrate") {
        m_snapshot.bitrate = value;
    } else if (key == "speed") {
        m_snapshot.speed = value;
    } else if (key.starts_with("stream_") && key.ends_with("_q")) {
        // One quantizer per encoded picture stream (stream_<file>_<stream>_q): the first
        // of the block stands for the file.
        if (!m_quantizerSeen) {
            // Set only when the number parsed, so an unreadable first quantizer lets the next
            // stream's quantizer be tried.
            m_quantizerSeen = readNumber(value, m_snapshot.quantizer);
        }
    }
    return std::nullopt;
}

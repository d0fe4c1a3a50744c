/*
 * Turns ffmpeg's progress lines into a percent. takeLine keeps the largest output time seen and
 * notes the end marker, and percent divides that time by the duration given at construction.
 */
#include "ProgressPercentReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>

void ProgressPercentReader::takeLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
        return;
    }
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    if (key == "out_time_us" || key == "out_time_ms") {
        // Both carry microseconds; "N/A" before the first frame is skipped.
        std::int64_t us = 0;
        const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), us);
        if (ec == std::errc() && ptr == value.data() + value.size() && us >= 0) {
            // Keeping the maximum stops the percent from going backwards if a later block reports
            // less.
            m_outTimeUs = std::max(m_outTimeUs, us);
        }
    } else if (key == "progress" && value == "end") {
        m_ended = true;
    }
}

std::int32_t ProgressPercentReader::percent() const {
    if (m_ended) {
        return 100;
    }
    if (m_duration <= 0) {
        return 0;
    }
    const double done = static_cast<double>(m_outTimeUs) / 1e6 / m_duration * 100.0;
    // Capped at 99 until "progress=end" arrives. Example: 45,500,000 µs of a 60 s source gives
    // 75.83, floored to 75.
    return static_cast<std::int32_t>(std::clamp(std::floor(done), 0.0, 99.0));
}

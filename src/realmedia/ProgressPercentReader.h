#pragma once
// Reading ffmpeg's "-progress" report: blocks of "key=value" lines, each block ending with
// "progress=continue" or "progress=end".

#include <cstdint>
#include <string_view>

class ProgressPercentReader {
public:
    explicit ProgressPercentReader(double durationSeconds) : m_duration(durationSeconds) {}

    // Takes one line of the report (without its line feed).
    void takeLine(std::string_view line);
    // Percent done, 0..100; 100 only once the report has ended.
    std::int32_t percent() const;
    bool ended() const { return m_ended; }

private:
    double m_duration;
    std::int64_t m_outTimeUs = 0;
    bool m_ended = false;
};

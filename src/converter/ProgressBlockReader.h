#pragma once
// ffmpeg reports its progress (-progress) as blocks of key=value lines, each block closed
// by a "progress=continue" or "progress=end" line. The engine reads one status line per
// update instead, whose seventh word is "time=<seconds>":
//
//   frame= 250 fps= 25.0 q= 2.0 time=10.00 bitrate= 1011.2kbits/s speed=1.00x
//
// ProgressBlockReader collects the keys of one block and answers that line when the block
// closes. Values ffmpeg does not know yet ("N/A") keep the line's shape: every word is
// always there, so the six words before time= never change in number.

#include <optional>
#include <string>
#include <string_view>

struct ProgressSnapshot {
    long long frame = 0;
    double fps = 0.0;
    double quantizer = 0.0;
    long long outTimeMicroseconds = 0;
    std::string bitrate = "N/A";
    std::string speed = "N/A";
};

std::string formatStatusLine(const ProgressSnapshot& snapshot);

class ProgressBlockReader {
public:
    // One line of the progress output, without its line feed. Answers the status line when
    // the line closes a block.
    std::optional<std::string> addLine(std::string_view line);

private:
    ProgressSnapshot m_snapshot;
    bool m_quantizerSeen = false; // within the current block
};

#pragma once
// What ffmpeg's messages and its exit say about the file it wrote. ffmpeg may end with 0
// after it failed to write a file to its end (a full disk while it writes the trailer), so
// its exit status alone never tells that a file is complete. Both programs that run ffmpeg
// (the converter and the RealMedia library) judge its end here.

#include "FailureReason.h"

#include <string>
#include <string_view>

// Whether one of ffmpeg's message lines says that the output could not be written to its
// end, which it reports without failing for some formats.
bool isOutputWriteFailure(std::string_view line);

enum class FfmpegResult {
    Whole,     // ffmpeg finished the file it was asked for
    Shortened, // a stop made it finish early: the file is whole, only shorter
    NotKept,   // no usable file: ffmpeg failed, could not finish writing, or was killed
};

struct FfmpegVerdict {
    FfmpegResult result = FfmpegResult::NotKept;
    // For NotKept: what went wrong, in the runner's words ("ffmpeg failed (exit code 1)").
    std::string what;
    // ffmpeg's own word on why, when it gave one ("No space left on device").
    std::string ffmpegReason;
    // The one reason to show a user: ffmpeg's own when it gave one.
    const std::string& reason() const { return ffmpegReason.empty() ? what : ffmpegReason; }
};

// The one judgement of how ffmpeg ended. exitStatus: its exit code, or 128 + the signal that
// ended it. stopAsked: a stop was sent to it (it then ends with 0 or 255 once its file is
// finished). killed: it did not end on the stop and was killed. writeFailed: a message said
// the file could not be written to its end. ffmpegReason: its own word, may be empty.
FfmpegVerdict judgeFfmpegEnd(int exitStatus, bool stopAsked, bool killed, bool writeFailed,
                             const std::string& ffmpegReason);

// Collects ffmpeg's message lines as they come and judges its end.
class FfmpegEnd {
public:
    void addLine(std::string_view line);

    bool writeFailed() const { return m_writeFailed; }
    // A message said the input was damaged or cut short where it was read.
    bool metDamagedInput() const { return m_damagedInput; }
    // ffmpeg's own word on why it failed; empty when it said nothing.
    const std::string& ffmpegReason() const { return m_reason.reason(); }

    FfmpegVerdict judge(int exitStatus, bool stopAsked, bool killed) const;

private:
    FailureReason m_reason;
    bool m_writeFailed = false;
    bool m_damagedInput = false;
};

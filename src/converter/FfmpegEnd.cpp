/*
 * Turns ffmpeg's message lines and its exit into one verdict on the file it wrote.
 * FfmpegEnd::addLine is fed every line in order: it latches a write failure and damaged input, and
 * passes the line to FailureReason. judge then hands those findings and the exit status to
 * judgeFfmpegEnd. That function checks a kill first, then a write failure, and only after both
 * does the exit status get to count a file as whole.
 */
#include "FfmpegEnd.h"

#include "DamagedInput.h"

bool isOutputWriteFailure(std::string_view line) {
    constexpr std::string_view kMarks[] = {"Error writing trailer", "Error closing file"};
    for (const std::string_view mark : kMarks) {
        if (line.find(mark) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

void FfmpegEnd::addLine(std::string_view line) {
    m_writeFailed = m_writeFailed || isOutputWriteFailure(line);
    m_damagedInput = m_damagedInput || IsDamagedInputMessage(line);
    m_reason.addLine(line);
}

FfmpegVerdict judgeFfmpegEnd(int exitStatus, bool stopAsked, bool killed, bool writeFailed,
                             const std::string& ffmpegReason) {
    auto notKept = [&ffmpegReason](std::string what) {
        return FfmpegVerdict{FfmpegResult::NotKept, std::move(what), ffmpegReason};
    };
    if (killed) {
        return notKept("ffmpeg did not end on the stop and was killed");
    }
    if (writeFailed) {
        return notKept("ffmpeg could not write the file to its end");
    }
    // These two checks come after the kill and the write failure, so a stopped run that also lost
    // its trailer is NotKept, never Shortened.
    if (stopAsked && (exitStatus == 0 || exitStatus == 255)) {
        return {FfmpegResult::Shortened, {}, {}};
    }
    if (exitStatus == 0) {
        return {FfmpegResult::Whole, {}, {}};
    }
    // 255 is ffmpeg's own answer to an interrupt nobody here asked for.
    if (exitStatus == 255) {
        return notKept("ffmpeg was interrupted before the end");
    }
    constexpr int kLastSignal = 64;
    // Codes 129 to 192 are read as 128 plus a signal: 137 gives "signal 9". Codes such as 1, 2 or
    // 200 fall through to the exit-code message.
    if (exitStatus > 128 && exitStatus <= 128 + kLastSignal) {
        return notKept("ffmpeg was ended by signal " + std::to_string(exitStatus - 128));
    }
    return notKept("ffmpeg failed (exit code " + std::to_string(exitStatus) + ")");
}

FfmpegVerdict FfmpegEnd::judge(int exitStatus, bool stopAsked, bool killed) const {
    return judgeFfmpegEnd(exitStatus, stopAsked, killed, m_writeFailed, ffmpegReason());
}

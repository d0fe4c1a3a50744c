#pragma once
// Runs the system's ffmpeg for one conversion and stands between it and the engine:
//  - ffmpeg's progress (descriptor 3) becomes one status line per update on standard output;
//  - its messages become whole lines on standard error (never cut by a status line);
//  - a "q" on the converter's input or SIGINT make ffmpeg finish the file it writes: "q" is
//    passed on to it, and a signal follows if it does not end within a few seconds;
//  - the input closing without a "q" (the caller is gone), SIGTERM or SIGHUP abandon the
//    conversion: ffmpeg is ended at once and what it wrote is not to be kept;
//  - ffmpeg dies with the converter (parent-death signal), so nothing is left running.

#include "FfmpegEnd.h"
#include "ProgressBlockReader.h"
#include "platform/process/Descriptor.h"

#include <string>
#include <string_view>
#include <vector>

namespace process {
class ProcessRun;
}

enum class SessionEnd {
    Finished,  // ffmpeg ended on its own with exit code 0
    Stopped,   // a stop was asked for; `ffmpegExit` tells how ffmpeg then ended
    Failed,    // ffmpeg ended with an error, or could not be started
    Abandoned, // the caller went away or the converter was told to end: keep nothing
};

struct SessionOutcome {
    SessionEnd end = SessionEnd::Failed;
    int ffmpegExit = -1; // exit code, or 128 + signal number
    bool killed = false; // it had to be killed: what it wrote is not complete
    // ffmpeg said it could not finish writing the file (a full disk) yet may end with 0.
    bool writeFailed = false;
    // ffmpeg's own word on why it failed, from its messages; empty when it said nothing.
    std::string reason;
    // The stop came from SIGINT, not from a "q" of the caller: nobody who reads the result
    // asked for it.
    bool stopBySignal = false;
};

class FfmpegSession {
public:
    // argv[0] is the program, looked up on PATH when it has no slash.
    explicit FfmpegSession(std::vector<std::string> argv);
    SessionOutcome run();

private:
    void onMessage(std::string_view line);
    void onProgress(std::string_view line);
    bool onSignal();
    bool onCallerInput();
    void abandon();

    std::vector<std::string> m_argv;
    process::ProcessRun* m_run = nullptr;
    // SIGINT, SIGTERM and SIGHUP, read in the loop (a signalfd).
    process::Descriptor m_signals;
    SessionOutcome m_outcome;
    bool m_abandoned = false;
    ProgressBlockReader m_progress;
    FailureReason m_why;
};

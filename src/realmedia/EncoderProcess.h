#pragma once
// Runs ffmpeg as a child process (never through a shell) and hands its output back line
// by line: standard output carries the progress report, standard error the messages. The
// child dies with the thread that started it, and a stop asks it to finish its file and end.

#include <functional>
#include <string>
#include <vector>

namespace process {
class PauseSwitch;
}

struct EncoderListener {
    std::function<void(const std::string&)> onProgressLine;
    std::function<void(const std::string&)> onMessageLine;
    // Called at least every tickMs while the child runs.
    std::function<void()> onTick;
    int tickMs = 200;
    // Looked at while the child runs (and once before it starts): true asks it to end.
    std::function<bool()> stopRequested;
};

struct EncoderExit {
    bool started = false;
    bool stopped = false; // a stop was asked for (the child may not have started)
    bool killed = false;  // it did not end on the stop and was killed
    int status = -1;      // exit code, or 128 + signal
    std::string error;    // why it could not start
};

EncoderExit runEncoderProcess(const std::vector<std::string>& args,
                              const EncoderListener& listener);

// Pauses and continues every encoder the library runs; one that starts while paused starts
// paused. The host reaches it through the library's export.
process::PauseSwitch& encoderPauseSwitch();

#pragma once
// Runs ffmpeg as a child process (never through a shell) and hands its output back line
// by line: standard output carries the progress report, standard error the messages.

#include <functional>
#include <string>
#include <vector>

struct EncoderListener {
    std::function<void(const std::string&)> onProgressLine;
    std::function<void(const std::string&)> onMessageLine;
    // Called at least every tickMs while the child runs.
    std::function<void()> onTick;
    int tickMs = 200;
};

struct EncoderExit {
    bool started = false;
    int status = -1;   // exit code, or 128 + signal
    std::string error; // why it could not start
};

EncoderExit runEncoderProcess(const std::vector<std::string>& args,
                              const EncoderListener& listener);

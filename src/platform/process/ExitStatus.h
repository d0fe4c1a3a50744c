#pragma once
// How a child process ended.

namespace process {

struct ExitStatus {
    int code = -1;  // its exit code; -1 when a signal ended it or it was never collected
    int signal = 0; // the signal that ended it, or 0

    bool exitedWith(int wanted) const { return signal == 0 && code == wanted; }
    // One number as a shell gives it: the exit code, or 128 plus the signal number.
    int combined() const { return signal != 0 ? 128 + signal : code; }

    friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};

} // namespace process

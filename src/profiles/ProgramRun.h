#pragma once
// Running a helper program (ffmpeg asked what it offers, the desktop's URL opener) and
// learning how it ended. No shell is involved: the command line is cut into arguments and
// the first one names the program, looked up on PATH when it has no slash.

#include <string>

struct ProgramRunResult {
    bool started = false; // false: the program could not be started (see startError)
    int startError = 0;   // the system error of a failed start (2: no such program)
    bool exited = false;  // false: still running when the wait ended
    int exitStatus = -1;  // its exit code, or 128 plus the signal number
    std::string output;   // standard output and error together (captured runs only)
};

// Runs the command line with its output and error on one pipe and its input at its end,
// reading everything until the program ends. A program still running after timeoutMs is
// ended; none is left behind.
ProgramRunResult RunProgramCapturingOutput(const std::string& commandLine, int timeoutMs);

// Starts the command line with this process's own standard streams and waits at most
// waitMs for it to end. A program still running then (an opener that stays with the page
// it opened) is left to run and collected in the background when it ends.
ProgramRunResult RunProgramWaitingAtMost(const std::string& commandLine, int waitMs);

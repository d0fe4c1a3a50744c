#pragma once
// What a child process is started with. No shell is ever involved: argv[0] names the
// program, looked up on PATH when it has no slash, and every argument arrives as it is.

#include <csignal>
#include <string>
#include <vector>

namespace process {

class PauseSwitch;

// Where one of the child's standard streams goes.
enum class Stream {
    Null,    // /dev/null: input at its end at once, output thrown away
    Pipe,    // a pipe whose other end the caller holds
    Inherit, // the caller's own stream
    Output,  // (standard error only) the same pipe, file or terminal as standard output
    File,    // (output streams) a file, created or emptied, named in outputFile or errorFile
    // (standard output only) a new pseudo-terminal; the caller holds its other side and
    // reads what the child writes as a terminal shows it ("\r\n" line ends). It is not
    // the child's controlling terminal, so no terminal signal comes through it.
    Terminal,
};

struct LaunchOptions {
    std::vector<std::string> argv;
    Stream input = Stream::Null;
    Stream output = Stream::Pipe;
    Stream error = Stream::Output;
    // The files for Stream::File, made with their owner's rights only when new.
    std::string outputFile;
    std::string errorFile;
    // A pipe on the child's descriptor 3 as well, for a second report (ffmpeg's -progress).
    bool progressPipe = false;
    // Its own process group: a terminal's Ctrl-C reaches only the program that drives it,
    // and a stop reaches whatever the child itself started.
    bool ownProcessGroup = true;
    // Sent to the child when the thread that started it ends (the program ending, a crash
    // included); 0 lets the child outlive it.
    int deathSignal = SIGKILL;
    // Signals the child starts with blocked (every other one unblocked and at its default),
    // for a program that takes them itself once it is ready: one sent at once then waits.
    std::vector<int> blockedSignals;
    // Pauses and continues the child with its process group; it starts paused while the
    // switch is on. Null: nothing pauses it.
    PauseSwitch* pauseSwitch = nullptr;
};

} // namespace process

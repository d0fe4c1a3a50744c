#pragma once
// One child process: started from an argument vector (never through a shell), in its own
// process group, with the parent-death signal set, and given only the descriptors it is
// meant to have. The owner holds the parent's ends of its pipes and collects it; a child
// still running when its owner goes is killed and collected, so no zombie stays.

#include "platform/process/Descriptor.h"
#include "platform/process/ExitStatus.h"
#include "platform/process/LaunchOptions.h"

#include <chrono>
#include <optional>
#include <string_view>

namespace process {

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ~ChildProcess();

    // Starts the program. False when it could not be started; startError() then holds the
    // system's error number (ENOENT for a program that is not there).
    bool start(const LaunchOptions& options);
    int startError() const { return m_startError; }

    int pid() const { return m_pid; }
    bool running() const { return m_pid > 0 && !m_status; }

    // The parent's ends of the pipes asked for; closed ones are not open.
    Descriptor& input() { return m_input; }
    Descriptor& output() { return m_output; }
    Descriptor& error() { return m_error; }
    Descriptor& progress() { return m_progress; }

    // Writes the whole block to the child's input. False when the child no longer reads it
    // (never a SIGPIPE for this program) or there is no input pipe.
    bool writeInput(std::string_view data);

    // Sends the signal to the child's process group (or the child alone when it shares
    // ours). Nothing is sent once it has been collected: its number may be someone else's.
    void signal(int sig);

    // Readable once the child has ended (a pidfd); -1 on a system without them.
    int exitHandle() const { return m_exitHandle.get(); }

    // Collects the child when it has ended, waiting up to `timeout` (negative: for ever).
    // Answers its status, or nothing while it still runs.
    std::optional<ExitStatus> wait(std::chrono::milliseconds timeout);
    std::optional<ExitStatus> tryCollect() { return wait(std::chrono::milliseconds(0)); }
    const std::optional<ExitStatus>& exitStatus() const { return m_status; }

    // Closes the parent's ends, so that the child sees its caller gone, gives it `grace` to
    // end, then kills it; either way it is collected.
    void endAfterGrace(std::chrono::milliseconds grace);

private:
    void collected(int waitStatus);
    void closeStreams();
    // waitpid on the child, blocking or not; a child with a pause switch is collected under
    // the switch's lock.
    int reap(int& status, bool block);

    int m_pid = 0;
    int m_group = 0; // its process group when it has its own, else 0
    int m_startError = 0;
    PauseSwitch* m_pause = nullptr;
    Descriptor m_input, m_output, m_error, m_progress;
    Descriptor m_exitHandle;
    std::optional<ExitStatus> m_status;
};

} // namespace process

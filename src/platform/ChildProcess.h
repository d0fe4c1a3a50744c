#pragma once
// Starting and waiting for a child program. No shell is ever involved: the command line
// is cut into arguments (see CommandLineSplitter.h) and the first one names the program,
// looked up on PATH when it has no slash.

#include "platform/Pipe.h"

#include <string_view>

namespace platform {

struct ChildStreams {
    NativeHandle input = kInvalidHandle;
    NativeHandle output = kInvalidHandle;
    NativeHandle error = kInvalidHandle;
};

// Starts the child with the given standard streams; it gets nothing else of ours. The
// child runs at the normal scheduling policy even when the calling thread is idle, in its
// own process group so that a terminal's Ctrl-C reaches only the program that drives it.
// Answers the process id, or 0 with the system error set (file-not-found for a missing
// program).
int startChildProcess(std::string_view commandLine, const ChildStreams& streams);

// A handle that becomes ready when the child exits (a pidfd), or kInvalidHandle where the
// system has none; waiting then falls back to the process id.
NativeHandle openProcessForWait(int processId);

// Waits for the child's exit and collects it, so that no zombie is left. A negative
// timeout waits for ever. Answers true when the child has exited; `exitStatus` receives
// its exit code, or 128 plus the signal number when a signal ended it.
bool waitForProcessExit(int processId, NativeHandle waitHandle, int timeoutMs,
                        int* exitStatus = nullptr);

// Ends the child at once (SIGKILL). Through the wait handle when there is one, so that a
// reused process id is never hit.
void killProcess(int processId, NativeHandle waitHandle);

} // namespace platform

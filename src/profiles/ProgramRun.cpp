#include "profiles/ProgramRun.h"

#include "platform/ChildProcess.h"
#include "platform/Pipe.h"
#include "platform/SystemError.h"

#include <chrono>
#include <thread>

namespace {

constexpr std::size_t kReadChunk = 4096;

// Waits for the child's end without a limit, so that no zombie stays, then lets its
// handle go.
void CollectInBackground(int processId, platform::NativeHandle waitHandle) {
    std::thread([processId, waitHandle] {
        platform::waitForProcessExit(processId, waitHandle, -1);
        platform::NativeHandle handle = waitHandle;
        platform::closeHandle(handle);
    }).detach();
}

} // namespace

ProgramRunResult RunProgramCapturingOutput(const std::string& commandLine, int timeoutMs) {
    using namespace platform;
    ProgramRunResult result;
    NativeHandle readEnd = kInvalidHandle, writeEnd = kInvalidHandle;
    if (!createPipe(readEnd, writeEnd)) {
        result.startError = lastSystemError();
        return result;
    }
    // The program reads nothing: its input is a pipe that is already at its end.
    NativeHandle inputRead = kInvalidHandle, inputWrite = kInvalidHandle;
    if (!createPipe(inputRead, inputWrite)) {
        result.startError = lastSystemError();
        closeHandle(readEnd);
        closeHandle(writeEnd);
        return result;
    }
    closeHandle(inputWrite);
    ChildStreams streams;
    streams.input = inputRead;
    streams.output = writeEnd;
    streams.error = writeEnd;
    const int pid = startChildProcess(commandLine, streams);
    const int startError = pid == 0 ? lastSystemError() : 0;
    closeHandle(writeEnd);
    closeHandle(inputRead);
    if (pid == 0) {
        closeHandle(readEnd);
        result.startError = startError;
        return result;
    }
    result.started = true;
    NativeHandle waitHandle = openProcessForWait(pid);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0 || !waitForReadable(readEnd, static_cast<int>(left))) {
            timedOut = true;
            break;
        }
        char chunk[kReadChunk];
        std::size_t got = 0;
        const bool ok = readFromHandle(readEnd, chunk, sizeof(chunk), got);
        result.output.append(chunk, got);
        if (!ok || got == 0) {
            break;
        }
    }
    closeHandle(readEnd);
    if (timedOut) {
        killProcess(pid, waitHandle);
        waitForProcessExit(pid, waitHandle, -1);
    } else {
        int status = -1;
        result.exited = waitForProcessExit(pid, waitHandle, -1, &status);
        result.exitStatus = status;
    }
    closeHandle(waitHandle);
    return result;
}

ProgramRunResult RunProgramWaitingAtMost(const std::string& commandLine, int waitMs) {
    using namespace platform;
    ProgramRunResult result;
    const int pid = startChildProcess(commandLine, ChildStreams{});
    if (pid == 0) {
        result.startError = lastSystemError();
        return result;
    }
    result.started = true;
    NativeHandle waitHandle = openProcessForWait(pid);
    int status = -1;
    if (waitForProcessExit(pid, waitHandle, waitMs, &status)) {
        result.exited = true;
        result.exitStatus = status;
        closeHandle(waitHandle);
    } else {
        CollectInBackground(pid, waitHandle);
    }
    return result;
}

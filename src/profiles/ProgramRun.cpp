#include "profiles/ProgramRun.h"

#include "platform/CommandLineSplitter.h"
#include "platform/process/ProcessRun.h"

#include <chrono>
#include <thread>

ProgramRunResult RunProgramCapturingOutput(const std::string& commandLine, int timeoutMs) {
    ProgramRunResult result;
    process::LaunchOptions options;
    options.argv = platform::splitCommandLine(commandLine);
    // The program reads nothing: its input is already at its end.
    options.input = process::Stream::Null;
    options.error = process::Stream::Output;
    process::ProcessRun run(std::move(options));
    run.setDeadline(std::chrono::milliseconds(timeoutMs));
    run.setStopPolicy(process::StopPolicy::killAfterGrace(std::chrono::milliseconds(0)));
    process::StreamHandler capture;
    capture.onChunk = [&result](std::string_view chunk) {
        result.output.append(chunk);
        return true;
    };
    run.onOutput(std::move(capture));
    const process::RunOutcome outcome = run.run();
    result.started = outcome.started;
    result.startError = outcome.startError;
    if (outcome.started && !outcome.timedOut) {
        result.exited = true;
        result.exitStatus = outcome.status.combined();
    }
    return result;
}

ProgramRunResult RunProgramWaitingAtMost(const std::string& commandLine, int waitMs) {
    ProgramRunResult result;
    process::LaunchOptions options;
    options.argv = platform::splitCommandLine(commandLine);
    options.input = process::Stream::Inherit;
    options.output = process::Stream::Inherit;
    options.error = process::Stream::Inherit;
    // An opener may stay with the page it opened: it outlives the thread that started it.
    options.deathSignal = 0;
    process::ChildProcess child;
    if (!child.start(options)) {
        result.startError = child.startError();
        return result;
    }
    result.started = true;
    if (const auto status = child.wait(std::chrono::milliseconds(waitMs))) {
        result.exited = true;
        result.exitStatus = status->combined();
    } else {
        // Left to run; collected in the background when it ends, so that no zombie stays.
        std::thread([child = std::move(child)]() mutable {
            child.wait(std::chrono::milliseconds(-1));
        }).detach();
    }
    return result;
}

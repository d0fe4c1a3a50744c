/*
 * Runs an argument list as a child through process::ProcessRun and feeds its standard output and
 * standard error, line by line, to the listener's callbacks. On each tick it checks for a stop.
 * One shared pause switch, created on first use, is handed to every run. What the run reports is
 * copied into an EncoderExit.
 */
#include "EncoderProcess.h"

#include "platform/process/PauseSwitch.h"
#include "platform/process/ProcessRun.h"

#include <cstring>

process::PauseSwitch& encoderPauseSwitch() {
    static process::PauseSwitch pauseSwitch;
    return pauseSwitch;
}

EncoderExit runEncoderProcess(const std::vector<std::string>& args,
                              const EncoderListener& listener) {
    EncoderExit result;
    if (args.empty()) {
        result.error = "no command";
        return result;
    }
    // A stop asked for before the launch returns with started left false and stopped set.
    if (listener.stopRequested && listener.stopRequested()) {
        result.stopped = true;
        return result;
    }
    process::LaunchOptions options;
    options.argv = args;
    options.input = process::Stream::Null;
    options.output = process::Stream::Pipe;
    options.error = process::Stream::Pipe;
    options.pauseSwitch = &encoderPauseSwitch();
    process::ProcessRun run(std::move(options));
    // ffmpeg finishes the file it writes on an interrupt, as on its "q" key; the policy's
    // SIGTERM and SIGKILL follow when it takes too long.
    const auto forward = [](const std::function<void(const std::string&)>& sink) {
        // The line handler holds a reference to the listener's callback, which the caller keeps
        // alive until run() returns. Empty callbacks are skipped.
        return [&sink](std::string_view line) {
            if (sink) {
                sink(std::string(line));
            }
        };
    };
    run.onOutput(process::StreamHandler::lines(process::LineRules::Console,
                                               forward(listener.onProgressLine)));
    run.onError(process::StreamHandler::lines(process::LineRules::Console,
                                              forward(listener.onMessageLine)));
    run.onTick(std::chrono::milliseconds(listener.tickMs), [&] {
        // stopping() keeps a stop that is already under way from being asked for again on each
        // later tick.
        if (!run.stopping() && listener.stopRequested && listener.stopRequested()) {
            run.stop();
        }
        if (listener.onTick) {
            listener.onTick();
        }
    });
    const process::RunOutcome outcome = run.run();
    if (!outcome.started) {
        // startError is an errno value, so strerror gives the reason the launch failed.
        result.error = "cannot start " + args[0] + ": " + std::strerror(outcome.startError);
        return result;
    }
    result.started = true;
    result.stopped = outcome.stopped;
    result.killed = outcome.killed;
    // combined() gives the exit code or 128 plus the signal, as EncoderExit::status documents.
    result.status = outcome.status.combined();
    return result;
}

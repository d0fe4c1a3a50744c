#include "platform/PowerOff.h"

#include "platform/CommandLineSplitter.h"
#include "platform/process/ChildProcess.h"

#include <iterator>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// Fixed programs only: what runs must not depend on PATH.
constexpr const char* kPowerOffCommands[] = {
    "/usr/bin/busctl call org.freedesktop.login1 /org/freedesktop/login1 "
    "org.freedesktop.login1.Manager PowerOff b false",
    "/usr/bin/dbus-send --system --print-reply --dest=org.freedesktop.login1 "
    "/org/freedesktop/login1 org.freedesktop.login1.Manager.PowerOff boolean:false",
};
constexpr const char* kPrograms[] = {"/usr/bin/busctl", "/usr/bin/dbus-send"};
constexpr std::chrono::milliseconds kAnswerWait{10000};

bool runOnce(const char* commandLine) {
    process::LaunchOptions options;
    options.argv = splitCommandLine(commandLine);
    options.input = process::Stream::Null;
    options.output = process::Stream::Null;
    options.error = process::Stream::Null;
    // The request stands even when the asking thread has gone.
    options.deathSignal = 0;
    process::ChildProcess child;
    if (!child.start(options)) {
        return false;
    }
    const std::optional<process::ExitStatus> status = child.wait(kAnswerWait);
    if (!status) {
        // The bus is slow to answer: collect the child later rather than leave a zombie.
        std::thread([child = std::move(child)]() mutable {
            child.wait(std::chrono::milliseconds(-1));
        }).detach();
        return true;
    }
    return status->exitedWith(0);
}

} // namespace

bool requestPowerOff() {
    for (std::size_t i = 0; i < std::size(kPrograms); ++i) {
        if (::access(kPrograms[i], X_OK) == 0) {
            return runOnce(kPowerOffCommands[i]);
        }
    }
    return false;
}

} // namespace platform

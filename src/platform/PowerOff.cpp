#include "platform/PowerOff.h"

#include "platform/ChildProcess.h"

#include <fcntl.h>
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
constexpr int kAnswerWaitMs = 10000;

bool runOnce(const char* commandLine) {
    const int nullFd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    ChildStreams streams;
    streams.input = nullFd;
    streams.output = nullFd;
    streams.error = nullFd;
    const int pid = startChildProcess(commandLine, streams);
    if (nullFd >= 0) {
        ::close(nullFd);
    }
    if (pid == 0) {
        return false;
    }
    NativeHandle waitHandle = openProcessForWait(pid);
    int status = -1;
    if (!waitForProcessExit(pid, waitHandle, kAnswerWaitMs, &status)) {
        // The bus is slow to answer: collect the child later rather than leave a zombie.
        std::thread([pid, waitHandle]() mutable {
            waitForProcessExit(pid, waitHandle, -1);
            closeHandle(waitHandle);
        }).detach();
        return true;
    }
    closeHandle(waitHandle);
    return status == 0;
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

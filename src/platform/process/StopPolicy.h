#pragma once
// How a running child is stopped: asked first, then told, then ended.

#include <chrono>
#include <functional>

namespace process {

class ChildProcess;

// A child asked to stop gets this long to finish its work before SIGTERM...
inline constexpr std::chrono::milliseconds kTerminateAfter{3000};
// ...and this long (from the request) before SIGKILL.
inline constexpr std::chrono::milliseconds kKillAfter{10000};
// A child whose owner failed while it ran gets this long to go after its pipes close.
inline constexpr std::chrono::milliseconds kAbandonGrace{5000};

struct StopPolicy {
    // The request itself (typing a converter's "q", say); empty sends SIGINT.
    std::function<void(ChildProcess&)> ask;
    std::chrono::milliseconds terminateAfter = kTerminateAfter;
    std::chrono::milliseconds killAfter = kKillAfter;

    // For a child with nothing to finish: no request, SIGKILL once `grace` has passed.
    static StopPolicy killAfterGrace(std::chrono::milliseconds grace) {
        return StopPolicy{[](ChildProcess&) {}, grace, grace};
    }
};

} // namespace process

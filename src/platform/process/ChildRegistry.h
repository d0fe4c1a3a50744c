#pragma once
// The children this program has running, by process group, so that a program that must end
// at once can reach every one of them (and what they started) without looking for them.

#include <chrono>

namespace process {

// Sends the signal to the process group (or the process) of every running child, those of
// loaded libraries that carry a copy of their own (see REELSMITH_EXPORT_CHILD_REGISTRY)
// included.
void signalEveryChild(int sig);

// Waits until every child, those of such libraries included, has been collected by its
// owner, at most `timeout`. Answers whether none is left.
bool waitForEveryChild(std::chrono::milliseconds timeout);

// A shared library linking its own copy of this library (the RealMedia library, whose
// copy stays hidden) puts this at file scope once, so that its host reaches its children.
#define REELSMITH_EXPORT_CHILD_REGISTRY                                                            \
    extern "C" __attribute__((visibility("default"))) void ReelsmithSignalEveryChild(int sig) {    \
        process::detail::signalOwnChildren(sig);                                                   \
    }                                                                                              \
    extern "C" __attribute__((visibility("default"))) int ReelsmithWaitForEveryChild(int ms) {     \
        return process::detail::waitForOwnChildren(std::chrono::milliseconds(ms)) ? 1 : 0;         \
    }

// How many children run now.
int runningChildCount();

namespace detail {
void addChild(int pid, int group);
void removeChild(int pid);
void signalOwnChildren(int sig);
bool waitForOwnChildren(std::chrono::milliseconds timeout);
} // namespace detail

} // namespace process

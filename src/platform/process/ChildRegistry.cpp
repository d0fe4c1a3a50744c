/*
 * Keeps a process-wide list of started children, each with its pid and process group, so that all
 * can be signalled or awaited at once. Entries are added and removed under a mutex, and each
 * removal wakes waiters on a condition variable. signalEveryChild and waitForEveryChild also reach
 * loaded libraries exporting both ReelsmithSignalEveryChild and ReelsmithWaitForEveryChild, so
 * children listed in those libraries' registries are included.
 */
#include "platform/process/ChildRegistry.h"

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <dlfcn.h>
#include <link.h>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace process {

namespace {

struct Registry {
    std::mutex lock;
    std::condition_variable changed;
    // (pid, process group or 0). A child is listed until it is collected, so its numbers
    // are still its own while it is here.
    std::vector<std::pair<int, int>> children;
};

Registry& registry() {
    // A function-local static, built once and thread-safely on first use.
    static Registry instance;
    return instance;
}

} // namespace

namespace detail {

void addChild(int pid, int group) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    r.children.emplace_back(pid, group);
}

void removeChild(int pid) {
    Registry& r = registry();
    {
        std::lock_guard guard(r.lock);
        // Removes every entry with that pid; waiters are woken after the lock is released.
        std::erase_if(r.children, [pid](const auto& entry) { return entry.first == pid; });
    }
    r.changed.notify_all();
}

} // namespace detail

void detail::signalOwnChildren(int sig) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    // A negative number signals the whole group; a child sharing our group gets only its own pid.
    for (const auto& [pid, group] : r.children) {
        ::kill(group != 0 ? -group : pid, sig);
    }
}

bool detail::waitForOwnChildren(std::chrono::milliseconds timeout) {
    Registry& r = registry();
    std::unique_lock guard(r.lock);
    // True when the list empties within the timeout; an already empty list answers at once, and
    // the predicate absorbs spurious wakeups.
    return r.changed.wait_for(guard, timeout, [&r] { return r.children.empty(); });
}

namespace {

using SignalExport = void (*)(int);
using WaitExport = int (*)(int);

struct LibraryExports {
    std::vector<SignalExport> signal;
    std::vector<WaitExport> wait;
};

// The registries of the loaded libraries that export theirs.
LibraryExports libraryRegistries() {
    std::vector<std::string> names;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            // The main program reports an empty name and is skipped; its own registry is reached
            // through detail.
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
                static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name);
            }
            return 0;
        },
        &names);
    LibraryExports found;
    for (const std::string& name : names) {
        // RTLD_NOLOAD answers a handle only for an object already loaded and never loads one.
        void* library = ::dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (library == nullptr) {
            continue;
        }
        auto* signal =
            reinterpret_cast<SignalExport>(::dlsym(library, "ReelsmithSignalEveryChild"));
        auto* wait = reinterpret_cast<WaitExport>(::dlsym(library, "ReelsmithWaitForEveryChild"));
        // A library is used only when it exports both functions, so the two vectors stay the same
        // length.
        if (signal != nullptr && wait != nullptr) {
            found.signal.push_back(signal);
            found.wait.push_back(wait);
        }
        // The library stays loaded: its owner holds it, and this only took a second handle.
        ::dlclose(library);
    }
    return found;
}

} // namespace

void signalEveryChild(int sig) {
    detail::signalOwnChildren(sig);
    for (const SignalExport signal : libraryRegistries().signal) {
        signal(sig);
    }
}

bool waitForEveryChild(std::chrono::milliseconds timeout) {
    // One deadline for the whole call: with a 500 ms timeout and 300 ms spent on our own list, the
    // next library gets about 200 ms, and never less than 0.
    const auto until = std::chrono::steady_clock::now() + timeout;
    bool none = detail::waitForOwnChildren(timeout);
    for (const WaitExport wait : libraryRegistries().wait) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        // Each library's wait runs even when an earlier one failed; the answer is true only if
        // every registry, counting a nonzero library answer as empty, emptied in time.
        none = wait(static_cast<int>(std::max<long long>(left.count(), 0))) != 0 && none;
    }
    return none;
}

int runningChildCount() {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    // Counts only this registry's children, not those of other libraries.
    return static_cast<int>(r.children.size());
}

} // namespace process

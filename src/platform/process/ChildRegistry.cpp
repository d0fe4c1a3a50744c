#include "platform/process/ChildRegistry.h"

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <mutex>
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
        std::erase_if(r.children, [pid](const auto& entry) { return entry.first == pid; });
    }
    r.changed.notify_all();
}

} // namespace detail

void signalEveryChild(int sig) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    for (const auto& [pid, group] : r.children) {
        ::kill(group != 0 ? -group : pid, sig);
    }
}

bool waitForEveryChild(std::chrono::milliseconds timeout) {
    Registry& r = registry();
    std::unique_lock guard(r.lock);
    return r.changed.wait_for(guard, timeout, [&r] { return r.children.empty(); });
}

int runningChildCount() {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    return static_cast<int>(r.children.size());
}

} // namespace process

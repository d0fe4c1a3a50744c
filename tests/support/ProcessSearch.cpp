/*
 * Reads Linux's /proc to find and watch processes for tests. Parents come from each
 * /proc/<pid>/stat; descendants are found by building a parent-to-children map over all processes
 * and walking it from a root; processes are matched by a piece of their command line; and
 * waitUntilStopped polls each stat's state letter until a set of processes is all stopped or all
 * running. A process may vanish at any moment, so every read tolerates an empty or unreadable
 * file.
 */
#include "support/ProcessSearch.h"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

namespace testsupport {

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool isZombie(const std::string& folder) {
    const std::string stat = readAll(folder + "/stat");
    const std::size_t close = stat.rfind(')');
    // The state letter sits two characters past the last ')': in "42 (sh) Z 1" the ')' is at index
    // 6 and 'Z' at 8. Text that is missing or too short counts as a zombie, so a process already
    // gone is dropped as well.
    return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z';
}

// A process may end between the open and the read; the read then fails with ESRCH, which
// the stream's buffer reports by throwing. A process that is gone has no text.
std::string readStat(int pid) {
    try {
        return readAll("/proc/" + std::to_string(pid) + "/stat");
    } catch (const std::ios_base::failure&) {
        return {};
    }
}

} // namespace

int parseParentProcessId(std::string_view statText) {
    // "pid (comm) state ppid ...": the name ends at the last ')'.
    const std::size_t close = statText.rfind(')');
    if (close == std::string_view::npos || close + 1 >= statText.size()) {
        return -1;
    }
    std::istringstream rest(std::string(statText.substr(close + 1)));
    std::string state;
    long parent = -1;
    // A one-letter state and a non-negative parent are required, so cut-off or odd text gives -1
    // instead of a wrong parent.
    if (!(rest >> state >> parent) || state.size() != 1 || parent < 0) {
        return -1;
    }
    return static_cast<int>(parent);
}

std::vector<int> descendantProcesses(int root) {
    std::multimap<int, int> childrenOf;
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Only all-digit names are processes; entries such as "self" are skipped.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const int pid = std::stoi(name);
        const int parent = parseParentProcessId(readStat(pid));
        // A process that ended since the listing gives empty text and so -1; the > 0 test also
        // drops the parent 0 that top-level processes report.
        if (parent > 0) {
            childrenOf.emplace(parent, pid);
        }
    }
    std::vector<int> found;
    // Depth-first with a stack; each pid is read once and so has one parent, so no process is
    // reached twice, and the root itself is not in the result.
    std::vector<int> pending{root};
    while (!pending.empty()) {
        const int parent = pending.back();
        pending.pop_back();
        const auto [first, last] = childrenOf.equal_range(parent);
        for (auto it = first; it != last; ++it) {
            found.push_back(it->second);
            pending.push_back(it->second);
        }
    }
    return found;
}

std::vector<int> processesWithArgument(const std::string& part) {
    std::vector<int> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) {
            continue;
        }
        const std::string folder = entry.path().string();
        const std::string arguments = readAll(folder + "/cmdline");
        // cmdline holds the arguments separated by NUL bytes, so a part containing a space matches
        // only when a single argument contains that space.
        if (arguments.find(part) != std::string::npos && !isZombie(folder)) {
            found.push_back(std::stoi(name));
        }
    }
    return found;
}

char processState(int pid) {
    const std::string stat = readStat(pid);
    const std::size_t close = stat.rfind(')');
    // Gives '\0' for a process that is gone or unreadable, which waitUntilStopped treats as not
    // stopped.
    return close == std::string::npos || close + 2 >= stat.size() ? '\0' : stat[close + 2];
}

bool waitUntilStopped(const std::vector<int>& pids, bool stopped, int timeoutMs) {
    // The deadline uses the steady clock, so changes to the wall clock neither shorten nor stretch
    // the wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        bool all = true;
        for (const int pid : pids) {
            const char state = processState(pid);
            // 't' is a stop under a tracer, which counts as stopped too; so does a process
            // that has ended and waits for its stopped parent to collect it.
            const bool still = state == 'T' || state == 't' || (stopped && state == 'Z');
            // With stopped=true a 'Z' counts as stopped; with stopped=false the same 'Z' gives
            // still=false and counts as running. An empty pids list returns true at once.
            all = all && still == stopped;
        }
        if (all) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        // Polls every 2 ms; a timeoutMs of 0 still checks once before giving up.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace testsupport

#include "cli/DescendantProcesses.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

int ParseParentProcessId(std::string_view statText) {
    // "pid (comm) state ppid ...": the name ends at the last ')'.
    const std::size_t close = statText.rfind(')');
    if (close == std::string_view::npos || close + 1 >= statText.size()) {
        return -1;
    }
    std::istringstream rest(std::string(statText.substr(close + 1)));
    std::string state;
    long parent = -1;
    if (!(rest >> state >> parent) || state.size() != 1 || parent < 0) {
        return -1;
    }
    return static_cast<int>(parent);
}

namespace {

std::string ReadStat(int pid) {
    // A process may end between the open and the read; the read then fails with ESRCH,
    // which the stream's buffer reports by throwing. A process that is gone has no text.
    try {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        return std::string((std::istreambuf_iterator<char>(stat)),
                           std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return {};
    }
}

// True while the process exists and has not ended (a zombie has ended).
bool IsAlive(int pid) {
    const std::string text = ReadStat(pid);
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z' &&
           text[close + 2] != 'X';
}

} // namespace

std::vector<int> ListDescendantProcesses(int root) {
    std::multimap<int, int> childrenOf;
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const int parent = ParseParentProcessId(ReadStat(std::atoi(name.c_str())));
        if (parent > 0) {
            childrenOf.emplace(parent, std::atoi(name.c_str()));
        }
    }
    std::vector<int> found;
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

void KillDescendantProcesses() {
    const int self = static_cast<int>(::getpid());
    // Stopped processes start nothing new; a second look finds any started meanwhile.
    std::vector<int> all;
    for (int round = 0; round < 3; ++round) {
        const std::vector<int> found = ListDescendantProcesses(self);
        bool fresh = false;
        for (const int pid : found) {
            if (std::find(all.begin(), all.end(), pid) == all.end()) {
                all.push_back(pid);
                ::kill(pid, SIGSTOP);
                fresh = true;
            }
        }
        if (!fresh) {
            break;
        }
    }
    for (const int pid : all) {
        ::kill(pid, SIGKILL);
    }
    // A killed process takes a moment to go; we leave only once none of them runs.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (const int pid : all) {
        while (IsAlive(pid) && std::chrono::steady_clock::now() < until) {
            ::waitpid(pid, nullptr, WNOHANG); // our own children are collected here
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}

bool AskChildProcessesToEnd(int graceMs) {
    const int self = static_cast<int>(::getpid());
    std::vector<int> children;
    for (const int pid : ListDescendantProcesses(self)) {
        if (ParseParentProcessId(ReadStat(pid)) == self) {
            children.push_back(pid);
            ::kill(pid, SIGTERM);
        }
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
    for (const int pid : children) {
        while (IsAlive(pid)) {
            if (std::chrono::steady_clock::now() >= until) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return true;
}

#include "cli/DescendantProcesses.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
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

std::vector<int> ListDescendantProcesses(int root) {
    std::multimap<int, int> childrenOf;
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat(it->path() / "stat");
        const std::string text((std::istreambuf_iterator<char>(stat)),
                               std::istreambuf_iterator<char>());
        const int parent = ParseParentProcessId(text);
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
}

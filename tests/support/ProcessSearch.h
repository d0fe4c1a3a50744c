#pragma once
// Finds running processes by what their command line holds: how a test sees an encoder
// that a program started (and must not leave behind).

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// Process ids of live processes (zombies excluded) one of whose arguments contains `part`.
std::vector<int> processesWithArgument(const std::string& part);

// The parent process id in the text of /proc/<pid>/stat, or -1 when the text is not of
// that form. The command name in brackets may itself hold spaces and brackets.
int parseParentProcessId(std::string_view statText);

// Every live process below root (children, their children...), parents before children.
std::vector<int> descendantProcesses(int root);

// The state letter of /proc/<pid>/stat ('R', 'S', 'T' for stopped, 'Z'...), or 0 when the
// process is gone.
char processState(int pid);

// Waits until every one of pids is stopped (stopped: true; one that has ended and is not yet
// collected counts as stopped) or none is (false), at most
// `timeoutMs`. A signal's stop or continue is carried out by the kernel once the process is
// next scheduled, which nothing tells another process of: its state is looked at again
// and again. Answers whether it came to that.
bool waitUntilStopped(const std::vector<int>& pids, bool stopped, int timeoutMs = 20000);

} // namespace testsupport

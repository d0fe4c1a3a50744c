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

} // namespace testsupport

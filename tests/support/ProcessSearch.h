#pragma once
// Finds running processes by what their command line holds: how a test sees an encoder
// that a program started (and must not leave behind).

#include <string>
#include <vector>

namespace testsupport {

// Process ids of live processes (zombies excluded) one of whose arguments contains `part`.
std::vector<int> processesWithArgument(const std::string& part);

} // namespace testsupport

#pragma once

#include <string>
#include <vector>

// One line that tells of profile files sharing a name (a user's profile named as a shipped
// one): the first clash in full, and how many more there are. Empty when there are none.
std::string ProfileClashNote(const std::vector<std::string>& clashes);

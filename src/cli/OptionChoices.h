#pragma once

#include "profiles/COptionEntry.h"

#include <string>
#include <vector>

// The choices an option offers: its own list when the profile gives one, otherwise the
// option catalogue's; none for a text option.
std::vector<std::string> OptionChoices(const COptionEntry& entry);

// True when the option editor would let the user change the option.
bool IsOptionEditable(const COptionEntry& entry);

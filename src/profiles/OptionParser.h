#pragma once

#include "profiles/COptionEntry.h"

#include <string_view>

// Parses one key of a profile's Parameter section, "access,spare,value[,{choices}]", into
// entry with the catalogue's description of the key. Answers 1 when accepted, 0 when the
// key or value text is empty, no entry is given or the text has fewer than two commas.
int bParseOption(std::string_view key, std::string_view valueText, COptionEntry* entry);

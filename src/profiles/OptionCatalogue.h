#pragma once

#include "profiles/OptionInfo.h"

#include <cstddef>
#include <string_view>

// The converter options a profile may name, in table order, followed by the end row
// (null key, everything else zero).
constexpr std::size_t OPTION_CATALOGUE_ROWS = 101;
extern const OptionInfo OptionCatalogue[OPTION_CATALOGUE_ROWS + 1];

// The first row whose key equals `key` exactly (case included), or the end row. Never null.
const OptionInfo* FindOptionInfo(std::string_view key);

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One accepted option of a loaded profile, chained in display order.
struct COptionEntry {
    std::string szKey;
    std::string szAccess;
    std::string szSpare;
    std::string szValue;
    std::string szChoicesText;
    std::vector<std::string> choices;
    std::int32_t nKind = 0;
    std::int32_t nOrder = 0;
    std::int32_t nGroup = 0;
    std::string szLabel;
    std::string szHelp;
    std::uint32_t nFlags = 0;
    COptionEntry* pNext = nullptr;
};

#pragma once

#include "profiles/COptionEntry.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// One loaded profile: its Main and Parameter sections and the accepted options, chained
// from pFirst in display order. Entries live in `entries`, sized once, so the chain's
// pointers stay valid.
class CProfile {
public:
    std::string szPath;
    std::vector<std::pair<std::string, std::string>> mainTable;
    std::vector<std::pair<std::string, std::string>> parameterTable;
    std::vector<COptionEntry> entries;
    COptionEntry* pFirst = nullptr;
    std::int32_t nVideoCount = 0;
    std::int32_t nAudioCount = 0;
    std::int32_t nGeneralCount = 0;
    std::int32_t nTotal = 0;
    std::string szName;
    std::string szSName;
    std::string szFormat;
    std::string szExtName;
};

#pragma once

#include "profiles/COptionEntry.h"
#include "profiles/ProfileTable.h"

#include <cstdint>
#include <string>
#include <vector>

// One loaded profile: its Main and Parameter sections and the accepted options, chained
// from pFirst in display order. Entries live in `entries`, sized once, so the chain's
// pointers stay valid; a copy gets its own chain over its own entries.
class CProfile {
public:
    CProfile() = default;
    CProfile(const CProfile& other);
    CProfile& operator=(const CProfile& other);

    std::string szPath;
    ProfileTable mainTable;
    ProfileTable parameterTable;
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

/*
 * Copies a profile so that its option chain points into its own entries and not into the source's.
 */
#include "profiles/CProfile.h"

#include <cstddef>

namespace {

// Index of an entry of `from`, or -1 for null.
std::ptrdiff_t slotOf(const std::vector<COptionEntry>& from, const COptionEntry* entry) {
    // The pointer difference is meaningful only when entry points into from's storage.
    return entry == nullptr ? -1 : entry - from.data();
}

COptionEntry* entryAt(std::vector<COptionEntry>& in, std::ptrdiff_t slot) {
    return slot < 0 ? nullptr : &in[static_cast<std::size_t>(slot)];
}

} // namespace

CProfile::CProfile(const CProfile& other) {
    *this = other;
}

CProfile& CProfile::operator=(const CProfile& other) {
    if (this == &other) {
        return *this;
    }
    szPath = other.szPath;
    mainTable = other.mainTable;
    parameterTable = other.parameterTable;
    // The copy holds each entry at the same slot as in other, which makes relinking by slot
    // possible.
    entries = other.entries;
    // The copied next pointers still point into `other`: relink them by slot.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].pNext = entryAt(entries, slotOf(other.entries, other.entries[i].pNext));
    }
    // pFirst is relinked the same way; a null pointer gives slot -1 and stays null.
    pFirst = entryAt(entries, slotOf(other.entries, other.pFirst));
    nVideoCount = other.nVideoCount;
    nAudioCount = other.nAudioCount;
    nGeneralCount = other.nGeneralCount;
    nTotal = other.nTotal;
    szName = other.szName;
    szSName = other.szSName;
    szFormat = other.szFormat;
    szExtName = other.szExtName;
    return *this;
}

// Fuzzes SplitText and bSplitFirst with every combination of switches the first byte picks.

#include "profiles/SplitText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    // The first byte picks every switch. Bit 0x80 makes data[1] the single delimiter instead of a
    // comma, bits 0x1, 0x2 and 0x4 feed the three flags, bit 0x8 keeps empty items, and bits 4 to
    // 6 give maxCount from 0 to 7. For example, 0x38 keeps empty items with maxCount 3.
    const unsigned switches = data[0];
    const std::string delimiters = (switches & 0x80) != 0 ? std::string(1, char(data[1])) : ",";
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    const bool keepEmpty = (switches & 0x8) != 0;
    const int maxCount = static_cast<int>((switches >> 4) & 0x7);
    std::vector<std::string> list;
    const int count = SplitText(text, delimiters, list, maxCount, (switches & 0x1) != 0,
                                (switches & 0x2) != 0, (switches & 0x4) != 0, keepEmpty);
    // The returned count must match the list, and the list can never hold more than one item per
    // character plus one.
    if (count != static_cast<int>(list.size()) || list.size() > text.size() + 1) {
        std::abort();
    }
    // The cap is only checked when empty items are dropped.
    if (maxCount > 0 && !keepEmpty && count > maxCount) {
        std::abort();
    }
    for (const std::string& item : list) {
        if (item.empty() && !keepEmpty) {
            std::abort();
        }
    }
    std::string rest = text;
    std::string field;
    // bSplitFirst must report a split exactly when the delimiter occurs in the text, and the field
    // it returns must contain no quote.
    const int found = bSplitFirst(rest, delimiters, field);
    if ((found == 1) != (text.find(delimiters) != std::string::npos) ||
        field.find('"') != std::string::npos) {
        std::abort();
    }
    return 0;
}

/*
 * Finds the chooser entry for a profile by case-blind prefix, searching in a cycle.
 */
#include "batch/ChooserSearch.h"

#include "profiles/TextCompare.h"

#include <string_view>

int FindChooserEntry(const std::vector<std::string>& entries, const std::string& prefix) {
    const int count = static_cast<int>(entries.size());
    for (int step = 1; step <= count; ++step) {
        // For three entries the order is 1, 2, 0; an empty list returns -1.
        const int index = step % count;
        const std::string& entry = entries[static_cast<std::size_t>(index)];
        if (entry.size() >= prefix.size() &&
            EqualsIgnoringCase(std::string_view(entry).substr(0, prefix.size()), prefix)) {
            return index;
        }
    }
    return -1;
}

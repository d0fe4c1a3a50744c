/*
 * Keeps a section's pairs in a vector searched front to back, comparing keys with
 * EqualsIgnoringCase, so every lookup is linear and a key's first-stored spelling is the one that
 * stays.
 */
#include "profiles/ProfileTable.h"

#include "profiles/TextCompare.h"

void ProfileTable::set(std::string key, std::string value) {
    for (Item& item : m_items) {
        if (EqualsIgnoringCase(item.first, key)) {
            item.second = std::move(value);
            return;
        }
    }
    m_items.emplace_back(std::move(key), std::move(value));
}

const std::string* ProfileTable::find(std::string_view key) const {
    for (const Item& item : m_items) {
        if (EqualsIgnoringCase(item.first, key)) {
            return &item.second;
        }
    }
    return nullptr;
}

std::string ProfileTable::valueOf(std::string_view key) const {
    const std::string* value = find(key);
    // Returns a copy; an absent key and a key stored with an empty value give the same answer
    // here, so callers that must tell them apart use find.
    return value != nullptr ? *value : std::string();
}

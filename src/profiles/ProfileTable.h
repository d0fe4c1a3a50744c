#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A profile section as a table: keys in the order they were first stored, looked up without
// regard to case as INI names are.
class ProfileTable {
public:
    using Item = std::pair<std::string, std::string>;

    // Replaces the value of a key already present (keeping its place and spelling), else
    // appends the pair.
    void set(std::string key, std::string value);
    // The key's value, or null when absent.
    const std::string* find(std::string_view key) const;
    // The key's value, or empty when absent.
    std::string valueOf(std::string_view key) const;

    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    void clear() { m_items.clear(); }
    std::vector<Item>::const_iterator begin() const { return m_items.begin(); }
    std::vector<Item>::const_iterator end() const { return m_items.end(); }

private:
    std::vector<Item> m_items;
};

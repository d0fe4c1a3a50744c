#pragma once

#include <algorithm>
#include <string_view>

// Compares ASCII letters without regard to case; every other byte exactly, as the
// converter's option names and the words "Auto" and "False" are plain ASCII.
inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

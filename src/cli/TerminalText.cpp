#include "cli/TerminalText.h"

#include <algorithm>
#include <cstdio>

std::string EscapeControlCharacters(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            shown += "\\\\";
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (byte < 0x20 || byte == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            shown += hex;
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string RowLabel(const std::vector<std::string>& names, int row) {
    if (row < 0 || row >= static_cast<int>(names.size())) {
        return {};
    }
    const std::string& name = names[static_cast<std::size_t>(row)];
    if (std::count(names.begin(), names.end(), name) > 1) {
        return name + " (#" + std::to_string(row + 1) + ")";
    }
    return name;
}

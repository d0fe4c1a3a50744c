/*
 * Makes names and byte strings fit for a terminal or an ASCII report. SequenceLength is the one
 * UTF-8 check: EscapeControlCharacters copies each well-formed multibyte sequence whole and
 * escapes the rest byte by byte, and IsValidUtf8 walks the same sequences. RowLabels counts every
 * name once before labelling; RowLabel counts again on each call.
 */
#include "cli/TerminalText.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at `at` (no overlong forms, no surrogates),
// or 0 when the byte there does not start one.
std::size_t SequenceLength(const std::string& text, std::size_t at) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    // The bounds for the second byte only. E0 needs A0..BF and F0 needs 90..BF, which refuses
    // overlong forms; ED stops at 9F (no surrogates); F4 stops at 8F (nothing past U+10FFFF).
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 are left out because they could only start overlong two-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The size check comes first, so the second byte is read only when the whole sequence fits.
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) {
        return 0;
    }
    // Bytes after the second only need the 10xxxxxx pattern; their range is already fixed by the
    // lead and second byte.
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(byte(at + i))) {
            return 0;
        }
    }
    return length;
}

void AppendHex(std::string& shown, unsigned char byte) {
    // "\xHH" is four characters plus the terminator, so eight bytes is enough.
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02x", byte);
    shown += hex;
}

} // namespace

std::string EscapeControlCharacters(const std::string& text, LineBreaks breaks) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        const std::size_t length = SequenceLength(text, at);
        if (length == 0) {
            // Not UTF-8: a lone byte that some terminals take for a control (0x9b starts
            // a command in their 8-bit mode).
            AppendHex(shown, byte);
            ++at;
            continue;
        }
        // Passes as UTF-8 but encodes U+0080..U+009F, so both bytes are escaped: "\xC2\x9B" shows
        // as \xc2\x9b.
        if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) <= 0x9F) {
            // The C1 controls U+0080 to U+009F, as a UTF-8 terminal reads them.
            AppendHex(shown, byte);
            AppendHex(shown, static_cast<unsigned char>(text[at + 1]));
            at += 2;
            continue;
        }
        if (length > 1) {
            shown.append(text, at, length);
            at += length;
            continue;
        }
        if (c == '\\') {
            shown += "\\\\";
        } else if (c == '\n') {
            // Keep spares only the line feed; a carriage return is still escaped.
            shown += breaks == LineBreaks::Keep ? "\n" : "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (byte < 0x20 || byte == 0x7f) {
            AppendHex(shown, byte);
        } else {
            shown += c;
        }
        ++at;
    }
    return shown;
}

bool IsValidUtf8(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = SequenceLength(text, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

std::string PercentEncodeBytes(const std::string& text) {
    std::string encoded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A space becomes %20, '%' becomes %25, and the byte 0xC3 becomes %C3; "%XX" plus its
        // terminator fits hex[4].
        if (byte > 0x20 && byte < 0x7f && c != '%') {
            encoded += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            encoded += hex;
        }
    }
    return encoded;
}

std::vector<std::string> RowLabels(const std::vector<std::string>& names) {
    std::unordered_map<std::string, int> counts;
    for (const std::string& name : names) {
        ++counts[name];
    }
    std::vector<std::string> labels;
    labels.reserve(names.size());
    for (std::size_t row = 0; row < names.size(); ++row) {
        const std::string& name = names[row];
        // Names {a, b, a} give "a (#1)", "b", "a (#3)".
        labels.push_back(counts[name] > 1 ? name + " (#" + std::to_string(row + 1) + ")" : name);
    }
    return labels;
}

std::string RowLabel(const std::vector<std::string>& names, int row) {
    // A row outside the names gives an empty label.
    if (row < 0 || row >= static_cast<int>(names.size())) {
        return {};
    }
    const std::string& name = names[static_cast<std::size_t>(row)];
    if (std::count(names.begin(), names.end(), name) > 1) {
        return name + " (#" + std::to_string(row + 1) + ")";
    }
    return name;
}

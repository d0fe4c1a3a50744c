/*
 * Keeps an INI text as a vector of lines, each holding its raw text and line ending and classified
 * as blank, comment, section header, key or other. Lookups scan that vector from the start, and a
 * section runs from its header to the next header. An edit replaces or inserts one Line built by
 * classify. text() joins the byte order mark and each raw line with its ending, so all lines an
 * edit did not touch come back byte for byte. Names match with only the ASCII letters A to Z
 * folded.
 */
#include "platform/IniDocument.h"

#include <algorithm>

namespace platform {

namespace {

constexpr std::string_view kBlanks = " \t\r\v\f";
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// An all-blank text gives an empty view, since find_last_not_of would have nothing to find. For
// example, "  a b \t" becomes "a b".
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Only A to Z are folded, so other bytes, including non-ASCII letters, must match exactly. Names
// of different lengths never match.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// What a caller of the C-string interface would see: everything up to the first zero byte.
std::string upToZero(const std::string& text) {
    // When there is no zero byte, find gives npos and substr keeps the whole string.
    return text.substr(0, text.find('\0'));
}

// A quote must be at both ends and be the same character. "'x\"" stays as it is, "\"\"" becomes
// empty, and "''a''" loses one pair only, giving "'a'".
std::string withoutEnclosingQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

bool holdsLineBreakOrZero(std::string_view text) {
    // The length 3 is given explicitly because a plain literal would end at its zero byte, and the
    // zero would not be searched for.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

} // namespace

// The order of the tests decides the kind. ";x=1" is a comment and "[a=b]" is a section, not a
// key. A line with no '=' stays Other by default.
IniDocument::Line IniDocument::classify(std::string raw, std::string ending) {
    Line line;
    line.ending = std::move(ending);
    // A zero byte ends the line for reading, as it ends the text of a C reader.
    const std::string_view body = trimmed(std::string_view(raw).substr(0, raw.find('\0')));
    if (body.empty()) {
        line.kind = LineKind::Blank;
    } else if (body.front() == ';') {
        line.kind = LineKind::Comment;
    } else if (body.front() == '[') {
        line.kind = LineKind::Section;
        const std::size_t close = body.find(']');
        // The name is the text between '[' and the first ']', or the rest of the line when there
        // is no ']'. "[ Main ] x" gives "Main" and "[abc" gives "abc".
        line.name = std::string(trimmed(
            body.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
    } else if (const std::size_t equals = body.find('='); equals != std::string_view::npos) {
        line.name = std::string(trimmed(body.substr(0, equals)));
        line.value = withoutEnclosingQuotes(trimmed(body.substr(equals + 1)));
        line.kind = line.name.empty() ? LineKind::Other : LineKind::Key;
    }
    // This move comes last because body is a view into raw, and moving the string can leave that
    // view dangling.
    line.raw = std::move(raw);
    return line;
}

IniDocument IniDocument::parse(std::string_view text) {
    IniDocument document;
    // The mark is held apart from the lines so that it never becomes part of the first line's
    // name. text() writes it back first.
    if (text.starts_with(kUtf8ByteOrderMark)) {
        document.m_byteOrderMark = std::string(kUtf8ByteOrderMark);
        text.remove_prefix(kUtf8ByteOrderMark.size());
    }
    // Each pass consumes one line and its feed. "a\n" gives a single line with ending "\n" and no
    // empty line after it, and empty text gives no lines at all.
    while (!text.empty()) {
        const std::size_t feed = text.find('\n');
        std::string_view raw = text.substr(0, feed);
        const bool hasFeed = feed != std::string_view::npos;
        // A carriage return is part of the ending only when a line feed follows it. A lone "\r" at
        // the end of an unterminated last line stays in raw.
        const bool hasReturn = hasFeed && raw.ends_with('\r');
        if (hasReturn) {
            raw.remove_suffix(1);
        }
        text.remove_prefix(hasFeed ? feed + 1 : text.size());
        document.m_lines.push_back(
            classify(std::string(raw), hasReturn ? "\r\n" : (hasFeed ? "\n" : "")));
    }
    return document;
}

// Only the first matching header is found. Keys under a later header with the same name are seen
// by no lookup and changed by no write.
std::size_t IniDocument::findSection(std::string_view section) const {
    // Names are stored without surrounding blanks, so they are asked for that way too.
    section = trimmed(section);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == LineKind::Section && sameName(m_lines[i].name, section)) {
            return i;
        }
    }
    return std::string::npos;
}

// The result includes any comments and blank lines up to the next header.
std::size_t IniDocument::sectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < m_lines.size() && m_lines[i].kind != LineKind::Section) {
        ++i;
    }
    return i;
}

std::optional<std::string> IniDocument::value(std::string_view section,
                                              std::string_view key) const {
    const std::size_t header = findSection(section);
    if (header == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t end = sectionEnd(header);
    key = trimmed(key);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (m_lines[i].kind == LineKind::Key && sameName(m_lines[i].name, key)) {
            // The first matching key wins, and its value is cut at a zero byte.
            return upToZero(m_lines[i].value);
        }
    }
    return std::nullopt;
}

std::vector<std::string> IniDocument::keyNames(std::string_view section) const {
    std::vector<std::string> names;
    const std::size_t header = findSection(section);
    if (header == std::string::npos) {
        return names;
    }
    const std::size_t end = sectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (m_lines[i].kind != LineKind::Key) {
            continue;
        }
        // Spellings that differ only in case count once, and the first one is kept. For example,
        // "Key", "KEY" and "b" give "Key" and "b". A name that is empty after the cut is dropped.
        std::string name = upToZero(m_lines[i].name);
        const bool seen = std::any_of(names.begin(), names.end(),
                                      [&](const std::string& n) { return sameName(n, name); });
        if (!name.empty() && !seen) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

// Additions reuse the ending of the first terminated line, so "a\r\nb" gives "\r\n". A document
// with no terminated line falls back to "\n".
std::string IniDocument::newLineEnding() const {
    for (const Line& line : m_lines) {
        if (!line.ending.empty()) {
            return line.ending;
        }
    }
    return "\n";
}

bool IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view sectionName = trimmed(section);
    const std::string_view keyName = trimmed(key);
    // A key starting with '[' or ';' would read back as a header or a comment. The line-break
    // checks look at the untrimmed arguments, because trimming would strip a '\r' at either end.
    if (sectionName.empty() || keyName.empty() || keyName.find('=') != std::string_view::npos ||
        sectionName.find(']') != std::string_view::npos || keyName.front() == '[' ||
        keyName.front() == ';' || holdsLineBreakOrZero(section) || holdsLineBreakOrZero(key) ||
        holdsLineBreakOrZero(value)) {
        return false;
    }
    const std::string ending = newLineEnding();
    // A value that reading would change (blanks at its ends, or enclosing quotes of its own)
    // is written inside one more pair of double quotes, which reading drops again.
    const bool quote = !value.empty() && (trimmed(value).size() != value.size() ||
                                          withoutEnclosingQuotes(value).size() != value.size());
    std::string keyLine(keyName);
    keyLine += '=';
    if (quote) {
        keyLine.append(1, '"').append(value).append(1, '"');
    } else {
        keyLine.append(value);
    }

    const std::size_t header = findSection(sectionName);
    if (header == std::string::npos) {
        // Without an ending on the last line, the new header would join that line.
        if (!m_lines.empty() && m_lines.back().ending.empty()) {
            m_lines.back().ending = ending;
        }
        std::string headerLine(1, '[');
        headerLine.append(sectionName).push_back(']');
        m_lines.push_back(classify(std::move(headerLine), ending));
        m_lines.push_back(classify(keyLine, ending));
        return true;
    }
    const std::size_t end = sectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (m_lines[i].kind == LineKind::Key && sameName(m_lines[i].name, keyName)) {
            std::string keep = m_lines[i].ending;
            // The replaced line keeps its old ending, so an unterminated last line stays
            // unterminated.
            m_lines[i] = classify(keyLine, std::move(keep));
            return true;
        }
    }
    // After the section's last non-blank line, so blank lines before the next header stay.
    std::size_t at = end;
    // Take a header at 0, a key at 1, blanks at 2 and 3, and the next header at 4. Then end is 4,
    // at stops at 2, and the new key goes before both blanks. at never drops below header + 1, so
    // at - 1 always indexes a valid line.
    while (at > header + 1 && m_lines[at - 1].kind == LineKind::Blank) {
        --at;
    }
    // This happens only when the section ends the file without a final line feed.
    if (m_lines[at - 1].ending.empty()) {
        m_lines[at - 1].ending = ending;
    }
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), classify(keyLine, ending));
    return true;
}

std::string IniDocument::text() const {
    std::string out = m_byteOrderMark;
    for (const Line& line : m_lines) {
        out += line.raw;
        out += line.ending;
    }
    return out;
}

} // namespace platform

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One INI file's text, read and edited by the private-profile rules: section and key names
// match without regard to case, the first of two equal sections or keys counts, one pair of
// enclosing single or double quotes is dropped from a value, blanks around names and values
// are ignored. Every line the file had is kept as it was, so a write changes one line only.
class IniDocument {
public:
    // Never fails: lines that are neither a section, a key nor a comment are kept and ignored.
    // A UTF-8 byte order mark, CR LF line ends and a missing last line feed are understood.
    static IniDocument parse(std::string_view text);

    // The value of the key in the section; nothing when the section or key is absent.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    // The section's key names in file order, each spelling once (the first one written).
    std::vector<std::string> keyNames(std::string_view section) const;

    // Replaces the key's line in place, or adds the key at the end of its section, or adds
    // the section at the end. False (nothing changed) when a name is empty, the key holds
    // '=', the section ']', or any of them a line break or a zero byte: such a line would
    // not read back as written. A value with blanks at its ends or in quotes of its own is
    // written in double quotes, so that it reads back unchanged.
    bool setValue(std::string_view section, std::string_view key, std::string_view value);

    // The whole text, as parsed plus the edits.
    std::string text() const;

private:
    enum class LineKind { Blank, Comment, Section, Key, Other };
    struct Line {
        std::string raw;    // the line without its line end
        std::string ending; // "\n", "\r\n" or empty for a last line without one
        LineKind kind = LineKind::Other;
        std::string name;  // section or key name, blanks removed
        std::string value; // key value, blanks and one pair of quotes removed
    };

    static Line classify(std::string raw, std::string ending);
    // Index of the first header of the section, or npos.
    std::size_t findSection(std::string_view section) const;
    // One past the section's last line (the next header or the end).
    std::size_t sectionEnd(std::size_t header) const;
    std::string newLineEnding() const;

    std::string m_byteOrderMark;
    std::vector<Line> m_lines;
};

} // namespace platform

#pragma once
// How the terminal names rows: a name that could be mistaken for another row's gets its
// position, and characters that would break a line or move the cursor are shown escaped.
// Every text that comes from a name, a value or a file passes EscapeControlCharacters before
// it reaches a terminal.

#include <string>
#include <vector>

enum class LineBreaks {
    Escape, // a line break shown as \n: the text stays on one line
    Keep,   // for a message of several lines of our own
};

// Control characters as \n, \t, \r or \xHH, a backslash as two, the C1 controls (U+0080 to
// U+009F) and bytes that are not UTF-8 as \xHH each; the rest unchanged.
std::string EscapeControlCharacters(const std::string& text,
                                    LineBreaks breaks = LineBreaks::Escape);

// Whether the text is well-formed UTF-8.
bool IsValidUtf8(const std::string& text);

// The bytes of a text as ASCII: every byte outside '!' to '~', and '%' itself, as %HH. A
// name that is not UTF-8 is told exactly this way (unquote_to_bytes and the like read it).
std::string PercentEncodeBytes(const std::string& text);

// The label of row `row` (0-based) among rows named `names`: the name, with " (#N)" and the
// row's 1-based position when another row has the same name.
std::string RowLabel(const std::vector<std::string>& names, int row);
// Every row's label at once, in one pass over the names.
std::vector<std::string> RowLabels(const std::vector<std::string>& names);

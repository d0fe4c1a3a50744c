#pragma once
// How the terminal names rows: a name that could be mistaken for another row's gets its
// position, and characters that would break a line or move the cursor are shown escaped.

#include <string>
#include <vector>

// Control characters as \n, \t, \r or \xHH, and a backslash as two; the rest unchanged.
std::string EscapeControlCharacters(const std::string& text);

// The label of row `row` (0-based) among rows named `names`: the name, with " (#N)" and the
// row's 1-based position when another row has the same name.
std::string RowLabel(const std::vector<std::string>& names, int row);

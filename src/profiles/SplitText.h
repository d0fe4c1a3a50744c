#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits text at any of the delimiter characters into list (cleared first) and answers the
// number of items. maxCount above 0 stops the list at that many items; trim removes white
// space around each item; escapes makes a backslash take the next character literally;
// quotes lets a double-quoted part hold delimiters; keepEmpty keeps empty items.
int SplitText(std::string_view text, std::string_view delimiters, std::vector<std::string>& list,
              int maxCount, bool trim, bool escapes, bool quotes, bool keepEmpty);

// Cuts the first field off text at the first occurrence of delimiter. Found: field is what
// came before, text what follows (white space trimmed), answer 1. Not found: field is the
// whole text, text stays, answer 0. Either way the field's double quotes become spaces and
// its white space is trimmed.
int bSplitFirst(std::string& text, std::string_view delimiter, std::string& field);

// Text without white space at either end.
std::string TrimWhiteSpace(std::string_view text);

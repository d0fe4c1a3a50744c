#pragma once
// A command line is one text, as the converter's callers compose it. It is cut into
// arguments by the usual rules of such lines:
//  - arguments are separated by spaces and tabs outside double quotes;
//  - a double quote opens or closes a quoted stretch, and is not part of the argument;
//  - inside a quoted stretch, two double quotes in a row give one literal double quote;
//  - 2n backslashes before a double quote give n backslashes and the quote acts as above;
//    2n+1 backslashes before it give n backslashes and a literal double quote;
//  - backslashes anywhere else are literal;
//  - the program name (first argument) is special: a double quote only toggles quoting and
//    backslashes are always literal;
//  - an unbalanced quote runs to the end of the line.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::vector<std::string> splitCommandLine(std::string_view commandLine);

// The inverse for one argument: a text that splitCommandLine reads back as exactly this
// one argument. Plain words stay as they are unless `alwaysQuote` asks for the quotes.
std::string quoteCommandLineArgument(std::string_view argument, bool alwaysQuote = false);

} // namespace platform

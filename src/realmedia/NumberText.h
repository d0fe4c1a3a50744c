#pragma once
// Numbers as text the same way whatever the program's locale: the window sets the user's,
// where a decimal comma would turn "7.5" into 7 when read and 7.5 into "7,5" when written.

#include <string>
#include <string_view>

// The whole text as a finite number (leading spaces and one '+' allowed); false otherwise.
bool readNumber(std::string_view text, double& value);

// The shortest text that reads back as the same number, with a decimal point.
std::string writeNumber(double value);

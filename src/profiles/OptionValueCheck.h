#pragma once
// Whether a value fits its option's kind (a bit rate, a picture size, a frame rate, a time, a
// number), so that a mistake is refused where it is typed (the terminal's --set, the option
// editor) instead of failing every conversion.

#include <string>

// Empty when the value fits the option, otherwise what the option expects, in words.
// "Auto" and an empty value (the option left out) fit every option; options of no known
// kind take any value.
std::string CheckOptionValue(const std::string& key, const std::string& value);

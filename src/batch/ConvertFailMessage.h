#pragma once
// The message a failed conversion shows, the same in the window and on the terminal: the
// file, the converter's reason and one line on what to do about it.

#include <string>

// "Convert fail! "<file name>": <reason>." and, on a second line, the advice for it.
std::string ComposeConvertFailMessage(const std::string& sourcePath, const std::string& reason);

// The line on what to do for a reason, from a table of what the reason says.
std::string AdviceForFailure(const std::string& reason);

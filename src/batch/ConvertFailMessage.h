#pragma once
// The message a failed conversion shows, the same in the window and on the terminal: the
// file, the converter's reason and one line on what to do about it.

#include <string>

// "Convert fail! "<file name>": <reason>." and, on a second line, the advice for it.
std::string ComposeConvertFailMessage(const std::string& sourcePath, const std::string& reason);

// The line on what to do for a reason, from a table of what the reason says.
std::string AdviceForFailure(const std::string& reason);

// Whether a result of `resultSeconds` falls clearly short of the `expectedSeconds` the
// source claims: by more than a second and more than a twentieth.
bool IsClearlyShorter(double resultSeconds, double expectedSeconds);

// The warning for a source that is damaged or cut short: "Convert incomplete! "<file>": the
// source ends at 00:00:14 of 00:00:30 (damaged or incomplete)." and, on a second line, where
// the part that could be read is kept.
std::string ComposeIncompleteMessage(const std::string& sourcePath, double resultSeconds,
                                     double expectedSeconds, const std::string& target);

#pragma once
// The words a user reads when an address could not be opened.

#include <string>

// Text of the hyperlink's warning box: this prefix and the reason for the code.
constexpr const char* HYPERLINK_FAILURE_PREFIX = "Unable to open hyperlink:\n\n";

// The reason for a failure code of the URL opener; "Unknown Error (%d) occurred." with the
// code for one that has no reason of its own.
std::string HyperlinkFailureReason(int code);

// HYPERLINK_FAILURE_PREFIX followed by the reason.
std::string HyperlinkFailureText(int code);

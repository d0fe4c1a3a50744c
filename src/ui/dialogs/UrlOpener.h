#pragma once
// Opening an address (a web page or a local file) in the user's own program for it, through
// the desktop's `xdg-open`. The answer follows the classic shell convention that the About
// dialog's hyperlink relies on: a code above 32 is success, a smaller one names the reason
// (see HyperlinkFailureText.h).
//
//   int code = OpenUrl(HomePageAddress());
//   if (code <= URL_OPEN_LIMIT) { ... HyperlinkFailureText(code) ... }

#include "profiles/ProgramRun.h"

#include <string>

// Codes at or below this one are failures.
constexpr int URL_OPEN_LIMIT = 32;
// The code of a successful open.
constexpr int URL_OPEN_SUCCESS = 33;
// Failure codes the opener's outcomes are mapped onto.
constexpr int URL_OPEN_FILE_NOT_FOUND = 2;
constexpr int URL_OPEN_ACCESS_DENIED = 5;
constexpr int URL_OPEN_OUT_OF_MEMORY = 8;
constexpr int URL_OPEN_NO_ASSOCIATION = 31;

// The program that opens addresses on a freedesktop system.
constexpr const char* URL_OPENER_PROGRAM = "xdg-open";
// How long the opener may take to say how it went. One still running then is showing the
// page and counts as a success.
constexpr int URL_OPENER_WAIT_MS = 5000;

// Maps how the opener's run went onto the result codes: it ran and ended with 0, or is
// still running: success; it said the file does not exist (2): 2; it found no program
// for the address (3), or is not installed itself: 31; it could not be started for lack
// of rights or memory: 5 or 8; any other ending: its own exit code or system error, made
// negative when that number would read as success.
int UrlOpenResultCode(const ProgramRunResult& run);

// Runs the opener program (looked up on PATH; no shell) with the address and answers the
// result code. Blocks for at most waitMs: call it off the user-interface thread.
int OpenUrl(const std::string& address, const std::string& program = URL_OPENER_PROGRAM,
            int waitMs = URL_OPENER_WAIT_MS);

#pragma once
// One entry in the system log, opened and closed for every entry.
//
// Sinks, in order: the file named by REELSMITH_EVENT_LOG when that variable is set (one
// line per entry: type, a tab, identifier, and when there is a text a tab and the text,
// with backslash, carriage return and line feed written as \\, \r and \n); otherwise the
// systemd journal (sd_journal_send: MESSAGE, PRIORITY, SYSLOG_IDENTIFIER, and the
// identifier in the field REELSMITH_EVENT_ID); otherwise syslog(3).

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Answers false when the file sink could not be opened. The journal and syslog take what
// they get (syslog(3) tells nothing of its delivery).
bool writeSystemLogEntry(std::string_view source, int type, std::uint32_t identifier,
                         const char* text);

// The file sink's line for one entry (without its line feed). Pure, for the tests and
// for anyone reading the file back.
std::string formatEventLogFileLine(int type, std::uint32_t identifier, const char* text);

} // namespace platform

#pragma once
// The library's trace file ("trace.log"): the commands it ran and the encoder's messages.
// One file for the whole library, opened by the trace-log object.

#include <cstdint>
#include <string>

namespace trace {

// Opens `path` for appending; answers a token for closeFile, 0 when it cannot be opened.
std::uint64_t openFile(const std::string& path);
// Closes the file when it is still the one opened under `token`.
void closeFile(std::uint64_t token);
// Appends one line with a time stamp; nothing happens when no file is open.
void write(const std::string& line);

} // namespace trace

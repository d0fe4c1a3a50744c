#pragma once
// System error codes as the engine sees them: errno values. End of a pipe's data is
// reported as a broken pipe, and a missing program as file-not-found (2).

namespace platform {

constexpr int kErrorFileNotFound = 2; // ENOENT
constexpr int kErrorBrokenPipe = 32;  // EPIPE

int lastSystemError();
void setLastSystemError(int code);

} // namespace platform

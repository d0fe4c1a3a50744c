#pragma once
// Anonymous pipes and plain handle I/O. Every descriptor made here is close-on-exec:
// a child receives only the ends that are explicitly given to it as its standard streams.

#include <cstddef>

namespace platform {

using NativeHandle = int;
constexpr NativeHandle kInvalidHandle = -1;

// Creates a pipe. On failure answers false and leaves the system error in place.
bool createPipe(NativeHandle& readEnd, NativeHandle& writeEnd);

// A second handle to the same pipe end; kInvalidHandle on failure.
NativeHandle duplicateHandle(NativeHandle handle);

// Closes the handle (when valid) and sets it to kInvalidHandle. Keeps the system error.
void closeHandle(NativeHandle& handle);

// Reads up to size bytes. Answers false when the read failed or the writer has gone
// (end of data, reported as kErrorBrokenPipe); `got` is the number of bytes read.
bool readFromHandle(NativeHandle handle, void* buffer, std::size_t size, std::size_t& got);

// Waits until the handle has data or its writer has gone. Answers false when the time ran
// out first (a negative timeout waits for ever).
bool waitForReadable(NativeHandle handle, int timeoutMs);

// Writes the whole block. A reader that has gone fails with kErrorBrokenPipe instead of
// raising a signal in this process.
bool writeToHandle(NativeHandle handle, const void* data, std::size_t size);

} // namespace platform

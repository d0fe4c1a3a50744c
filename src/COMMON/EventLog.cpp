/*
 * Writes engine reports to the system log under one source name, and composes printf-style texts
 * in zero-filled buffers; with 256 bytes, a longer text keeps 255 characters.
 */
#include "COMMON/EventLog.h"

#include "platform/SystemLog.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

std::int32_t WriteEventLog(int nType, std::uint32_t nEventId, const char* pszText) {
    return platform::writeSystemLogEntry(EVENT_SOURCE_NAME, nType, nEventId, pszText) ? 1 : 0;
}

std::string ComposeReport(std::size_t bufferSize, const char* pszFormat, ...) {
    std::vector<char> buffer(bufferSize, '\0');
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(buffer.data(), bufferSize, pszFormat, args);
    va_end(args);
    return std::string(buffer.data());
}

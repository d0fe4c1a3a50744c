#pragma once
// The second logging object: opens "trace.log" for the library's trace; the file stays
// open while the object lives.

#include "RefCountedObject.h"

#include <cstdint>

class TraceLog final : public RefCountedObject<ProducerTraceLog> {
public:
    TraceLog() : RefCountedObject(IID_TRACE_LOG) {}
    ~TraceLog() override;

    // E_FAIL when the file cannot be opened for appending.
    std::int32_t OpenTraceFile(const char* pszPath) override;
    std::int32_t SetTraceLevel(std::uint32_t nLevel) override;

private:
    std::uint64_t m_token = 0;
    std::uint32_t m_level = 0;
};

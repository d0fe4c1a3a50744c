#pragma once
// The first logging object: names the folder the library's logging belongs to.

#include "RefCountedObject.h"

#include <string>

class TraceSetup final : public RefCountedObject<ProducerTraceSetup> {
public:
    TraceSetup() : RefCountedObject(IID_TRACE_SETUP) {}

    std::int32_t SetTraceFolder(const char* pszFolder) override;
    const std::string& folder() const { return m_folder; }

private:
    std::string m_folder;
};

/*
 * Ties the shared trace file to this object's lifetime through the token from trace::openFile, so
 * opening again or destroying the object closes only the file it opened itself.
 */
#include "TraceLog.h"

#include "Trace.h"

TraceLog::~TraceLog() {
    trace::closeFile(m_token);
}

std::int32_t TraceLog::OpenTraceFile(const char* pszPath) {
    if (pszPath == nullptr) {
        return E_POINTER;
    }
    try {
        trace::closeFile(m_token);
        m_token = trace::openFile(pszPath);
        if (m_token == 0) {
            return E_FAIL;
        }
        trace::write("trace opened, level " + std::to_string(m_level));
        return PRODUCER_OK;
    } catch (...) {
        return E_FAIL;
    }
}

std::int32_t TraceLog::SetTraceLevel(std::uint32_t nLevel) {
    m_level = nLevel;
    return PRODUCER_OK;
}

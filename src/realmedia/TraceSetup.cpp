/*
 * Stores the folder text as given, with no check that it exists.
 */
#include "TraceSetup.h"

std::int32_t TraceSetup::SetTraceFolder(const char* pszFolder) {
    if (pszFolder == nullptr) {
        return E_POINTER;
    }
    try {
        m_folder = pszFolder;
        return PRODUCER_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

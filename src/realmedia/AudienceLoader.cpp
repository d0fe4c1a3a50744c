/*
 * Keeps the folder that SetAudienceFolder sets and, on each LoadAudience, reads every audience
 * file in it again, then hands the caller a new Audience built from the description at the asked
 * index.
 */
#include "AudienceLoader.h"

#include "Audience.h"
#include "AudienceFile.h"
#include "Trace.h"

std::int32_t AudienceLoader::SetAudienceFolder(const char* pszFolder) {
    if (pszFolder == nullptr) {
        return E_POINTER;
    }
    // An empty name is refused here, so the empty m_folder that LoadAudience checks can only mean
    // that no folder was set.
    if (*pszFolder == '\0') {
        return E_INVALIDARG;
    }
    try {
        m_folder = pszFolder;
        return PRODUCER_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

std::int32_t AudienceLoader::LoadAudience(std::uint32_t nIndex, ProducerAudience** ppAudience,
                                          std::uint32_t /*nFlags*/) {
    if (ppAudience == nullptr) {
        return E_POINTER;
    }
    if (m_folder.empty()) {
        return E_UNEXPECTED;
    }
    try {
        std::string error;
        // The folder is read again on every call, so files added or removed between two calls
        // shift which audience an index reaches.
        const auto audiences = readAudienceFolder(m_folder, error);
        if (!audiences) {
            trace::write("audience loader: " + error);
            return E_FAIL;
        }
        // With three audiences, indices 0 to 2 load and 3 gives E_INVALIDARG.
        if (nIndex >= audiences->size()) {
            trace::write("audience loader: no audience " + std::to_string(nIndex) + " in " +
                         m_folder);
            return E_INVALIDARG;
        }
        return handOutTyped<ProducerAudience>(new Audience((*audiences)[nIndex]), ppAudience);
    } catch (...) {
        return E_FAIL;
    }
}

/*
 * Holds audiences by reference in the order they were added and hands them out by index, adding a
 * reference for each one handed out.
 */
#include "AudienceCollection.h"

std::int32_t AudienceCollection::AddAudience(ProducerAudience* pAudience) {
    // Null pointers and audiences of any type other than this program's Audience are refused with
    // E_INVALIDARG.
    auto* audience = dynamic_cast<Audience*>(pAudience);
    if (audience == nullptr) {
        return E_INVALIDARG;
    }
    try {
        m_audiences.push_back(ProducerRef<Audience>::retain(audience));
        return PRODUCER_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

std::int32_t AudienceCollection::GetAudience(std::uint32_t nIndex, ProducerAudience** ppAudience) {
    if (ppAudience == nullptr) {
        return E_POINTER;
    }
    if (nIndex >= m_audiences.size()) {
        return E_INVALIDARG;
    }
    m_audiences[nIndex]->AddRef();
    *ppAudience = m_audiences[nIndex].get();
    return PRODUCER_OK;
}

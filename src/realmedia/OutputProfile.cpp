/*
 * Collects what one output needs. Destinations and media settings are taken only when the factory
 * made them for those kinds, and the audience collection is created with the profile and shared
 * out by reference.
 */
#include "OutputProfile.h"

OutputProfile::OutputProfile()
    : RefCountedObject(IID_OUTPUT_PROFILE),
      m_audiences(ProducerRef<AudienceCollection>::retain(new AudienceCollection())) {}

std::int32_t OutputProfile::AddDestination(ProducerPropertyBag* pDestination) {
    auto* destination = dynamic_cast<BagObject*>(pDestination);
    if (destination == nullptr || !(destination->kind() == IID_FILE_DESTINATION)) {
        return E_INVALIDARG;
    }
    try {
        m_destinations.push_back(ProducerRef<BagObject>::retain(destination));
        return PRODUCER_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

std::int32_t OutputProfile::GetAudienceCollection(ProducerAudienceCollection** ppCollection) {
    if (ppCollection == nullptr) {
        return E_POINTER;
    }
    // The caller gets its own reference while the profile keeps its own, so either may release
    // first.
    m_audiences->AddRef();
    *ppCollection = m_audiences.get();
    return PRODUCER_OK;
}

std::int32_t OutputProfile::SetMediaSettings(ProducerPropertyBag* pSettings) {
    auto* settings = dynamic_cast<BagObject*>(pSettings);
    if (settings == nullptr || !(settings->kind() == IID_MEDIA_SETTINGS)) {
        return E_INVALIDARG;
    }
    // Setting again replaces the previous settings and drops the profile's reference to them.
    m_settings = ProducerRef<BagObject>::retain(settings);
    return PRODUCER_OK;
}

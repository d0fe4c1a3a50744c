/*
 * Declares the reference-counted collection that AudienceCollection.cpp fills through AddAudience;
 * audiences() gives read access to the same list in the same order.
 */
#pragma once
// The audiences of one output profile.

#include "Audience.h"
#include "RefCountedObject.h"

#include <vector>

class AudienceCollection final : public RefCountedObject<ProducerAudienceCollection> {
public:
    // The collection is made with the generic identifier only.
    AudienceCollection() : RefCountedObject(IID_UNKNOWN) {}

    std::int32_t AddAudience(ProducerAudience* pAudience) override;
    std::int32_t GetAudience(std::uint32_t nIndex, ProducerAudience** ppAudience) override;
    std::int32_t GetAudienceCount() override {
        return static_cast<std::int32_t>(m_audiences.size());
    }

    const std::vector<ProducerRef<Audience>>& audiences() const { return m_audiences; }

private:
    std::vector<ProducerRef<Audience>> m_audiences;
};

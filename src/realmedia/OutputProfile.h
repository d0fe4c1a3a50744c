/*
 * The accessors give read access to what was set through the three interface methods;
 * mediaSettings is null until SetMediaSettings succeeds.
 */
#pragma once
// One output of the job: its file destinations, media settings and audiences.

#include "AudienceCollection.h"
#include "PropertyObject.h"
#include "RefCountedObject.h"

#include <vector>

class OutputProfile final : public RefCountedObject<ProducerOutputProfile> {
public:
    OutputProfile();

    std::int32_t AddDestination(ProducerPropertyBag* pDestination) override;
    std::int32_t GetAudienceCollection(ProducerAudienceCollection** ppCollection) override;
    std::int32_t SetMediaSettings(ProducerPropertyBag* pSettings) override;

    const std::vector<ProducerRef<BagObject>>& destinations() const { return m_destinations; }
    const BagObject* mediaSettings() const { return m_settings.get(); }
    const AudienceCollection& audiences() const { return *m_audiences.get(); }

private:
    std::vector<ProducerRef<BagObject>> m_destinations;
    ProducerRef<BagObject> m_settings;
    // Created in the constructor and never reassigned, so audiences() dereferences it without a
    // check.
    ProducerRef<AudienceCollection> m_audiences;
};

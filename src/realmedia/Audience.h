#pragma once
// One target audience: its own properties ("name") and its streams, each a property object
// whose "pluginType" is "videoStream" or "audioStream".

#include "AudienceFile.h"
#include "PropertyObject.h"

#include <vector>

class Audience final : public PropertyObject<ProducerAudience> {
public:
    explicit Audience(const AudienceDescription& description);

    std::int32_t AddStream(ProducerPropertyBag* pStream) override;
    std::int32_t GetStream(std::uint32_t nIndex, ProducerPropertyBag** ppStream) override;
    std::int32_t GetStreamCount() override;

    // The first stream of the given type, or nullptr.
    const BagObject* findStream(const std::string& pluginType) const;
    const std::vector<ProducerRef<BagObject>>& streams() const { return m_streams; }

private:
    std::vector<ProducerRef<BagObject>> m_streams;
};

// The identifier audience streams are made for; they answer it as property objects.
constexpr ProducerGuid IID_AUDIENCE_STREAM = {
    0x5E1A0C37, 0x2B4D, 0x4F0E, {0x9A, 0x61, 0x3C, 0x55, 0x0E, 0x8B, 0x71, 0x24}};

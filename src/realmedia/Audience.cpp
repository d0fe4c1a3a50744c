/*
 * Builds an audience from a parsed description, copying its properties and making one stream
 * object per stream list, and gives the streams to callers by index. Streams are held through
 * ProducerRef in the order they were added; GetStream adds a reference before handing one out, and
 * findStream picks the first stream by its "pluginType" text.
 */
#include "Audience.h"

namespace {
// The identifier an audience object answers besides the generic one.
constexpr ProducerGuid IID_AUDIENCE = {
    0x5E1A0C38, 0x2B4D, 0x4F0E, {0x9A, 0x61, 0x3C, 0x55, 0x0E, 0x8B, 0x71, 0x24}};
} // namespace

Audience::Audience(const AudienceDescription& description) : PropertyObject(IID_AUDIENCE) {
    for (const auto& [name, value] : description.properties) {
        properties().setText(name, value);
    }
    for (const PropertyList& list : description.streams) {
        auto* stream = new BagObject(IID_AUDIENCE_STREAM);
        ProducerRef<BagObject> ref = ProducerRef<BagObject>::retain(stream);
        for (const auto& [name, value] : list) {
            stream->properties().setText(name, value);
        }
        m_streams.push_back(std::move(ref));
    }
}

std::int32_t Audience::AddStream(ProducerPropertyBag* pStream) {
    // Only streams of this program's own BagObject type are accepted; a null pointer or any other
    // implementation of the interface gets E_INVALIDARG.
    auto* stream = dynamic_cast<BagObject*>(pStream);
    if (stream == nullptr) {
        return E_INVALIDARG;
    }
    // A failed push_back, the vector growing without memory, becomes E_OUTOFMEMORY.
    try {
        m_streams.push_back(ProducerRef<BagObject>::retain(stream));
        return PRODUCER_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

std::int32_t Audience::GetStream(std::uint32_t nIndex, ProducerPropertyBag** ppStream) {
    if (ppStream == nullptr) {
        return E_POINTER;
    }
    if (nIndex >= m_streams.size()) {
        return E_INVALIDARG;
    }
    // The caller receives a reference of its own, which is why one is added before the pointer is
    // handed out.
    m_streams[nIndex]->AddRef();
    *ppStream = m_streams[nIndex].get();
    return PRODUCER_OK;
}

std::int32_t Audience::GetStreamCount() {
    return static_cast<std::int32_t>(m_streams.size());
}

const BagObject* Audience::findStream(const std::string& pluginType) const {
    for (const auto& stream : m_streams) {
        // A stream with no "pluginType" reads as empty, so it is matched only when an empty type
        // is asked for.
        if (stream->properties().textOr("pluginType", "") == pluginType) {
            return stream.get();
        }
    }
    return nullptr;
}

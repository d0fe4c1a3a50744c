/*
 * Keeps a locked list of retained sinks. AttachSink adds a reference and DetachSink removes one,
 * dropping it after unlocking. send takes an extra reference on each sink while locked, then calls
 * the sinks with the lock released, so a sink can attach or detach during its own callback.
 */
#include "EventSource.h"

#include <algorithm>

std::int32_t EventSource::AttachSink(ProducerEventSink* pSink) {
    if (pSink == nullptr) {
        return E_POINTER;
    }
    try {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The same sink attached twice is held twice and gets each event twice; one DetachSink
        // call removes only the first of them.
        m_sinks.push_back(ProducerRef<ProducerEventSink>::retain(pSink));
        return PRODUCER_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

std::int32_t EventSource::DetachSink(ProducerEventSink* pSink) {
    ProducerRef<ProducerEventSink> detached;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = std::find_if(m_sinks.begin(), m_sinks.end(),
                                     [pSink](const auto& sink) { return sink.get() == pSink; });
        if (pSink == nullptr || it == m_sinks.end()) {
            return E_INVALIDARG;
        }
        detached = std::move(*it);
        m_sinks.erase(it);
    }
    // Released outside the lock: the sink may end here.
    return PRODUCER_OK;
}

void EventSource::send(std::int32_t type, const std::int32_t* value, const char* text) {
    std::vector<ProducerEventSink*> sinks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& sink : m_sinks) {
            sink->AddRef();
            sinks.push_back(sink.get());
        }
    }
    for (ProducerEventSink* sink : sinks) {
        sink->OnEncodeEvent(type, value, const_cast<char*>(text), nullptr);
        sink->Release();
    }
}

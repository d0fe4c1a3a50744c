#pragma once
// The job's event source: the sinks attached to it receive the job's events.

#include "RefCountedObject.h"

#include <mutex>
#include <vector>

class EventSource final : public RefCountedObject<ProducerEventSource> {
public:
    EventSource() : RefCountedObject(IID_UNKNOWN) {}

    std::int32_t AttachSink(ProducerEventSink* pSink) override;
    // E_INVALIDARG for a sink that is not attached.
    std::int32_t DetachSink(ProducerEventSink* pSink) override;

    // Sends one event to every attached sink; `value` may be null. `text` goes in the first
    // reserved place (a failure's reason).
    void send(std::int32_t type, const std::int32_t* value, const char* text = nullptr);

private:
    std::mutex m_mutex;
    std::vector<ProducerRef<ProducerEventSink>> m_sinks;
};

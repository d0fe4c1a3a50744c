#pragma once
// The RealMedia encoder's listener on the producer library's job: turns the job's start,
// end and progress events into the progress callback of the set-up record.

#include "COMMON/EncoderSetup.h"
#include "COMMON/ProducerInterfaces.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class CEncodeEventSink final : public ProducerEventSink {
public:
    // Starts with no reference; the creator takes the first one.
    CEncodeEventSink(ProgressCallback pfnProgress, void* pUser);

    CEncodeEventSink(const CEncodeEventSink&) = delete;
    CEncodeEventSink& operator=(const CEncodeEventSink&) = delete;

    // Answers itself only for the sink identifier; a null place is E_POINTER, any other
    // identifier (the generic one included) E_FAIL with the place untouched.
    std::int32_t QueryInterface(const ProducerGuid& iid, void** ppObject) override;
    std::uint32_t AddRef() override;
    // Deletes the sink when the count reaches 0.
    std::uint32_t Release() override;
    // 0 reports 1 %, 1 reports 100 %, 6 reports the value pointed to; 2 keeps the reason the
    // first reserved place may carry; 7 notes damaged input; always answers 0.
    std::int32_t OnEncodeEvent(std::int32_t nType, const std::int32_t* pnValue, void* pReserved1,
                               void* pReserved2) override;

    // The reason the last failure event gave; empty when none came or it gave none.
    std::string FailureReason() const;
    // Whether the library said the source was damaged or cut short where it was read.
    bool MetDamagedInput() const { return m_bDamagedInput; }

private:
    ~CEncodeEventSink() = default;

    std::atomic<std::int32_t> m_nRefCount{0};
    ProgressCallback m_pfnProgress;
    void* m_pUser;
    mutable std::mutex m_reasonLock;
    std::string m_szFailureReason; // under m_reasonLock
    std::atomic<bool> m_bDamagedInput{false};
};

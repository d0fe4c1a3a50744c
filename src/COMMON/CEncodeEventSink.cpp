/*
 * Implements the reference-counted event sink the producer library calls during a job.
 * OnEncodeEvent turns start, finish and progress events into the set-up callback, and also records
 * the failure reason under a lock and the damaged-input flag atomically, so FailureReason and
 * MetDamagedInput can be read while events still arrive.
 */
#include "COMMON/CEncodeEventSink.h"

CEncodeEventSink::CEncodeEventSink(ProgressCallback pfnProgress, void* pUser)
    : m_pfnProgress(pfnProgress), m_pUser(pUser) {}

std::int32_t CEncodeEventSink::QueryInterface(const ProducerGuid& iid, void** ppObject) {
    if (ppObject == nullptr) {
        return E_POINTER;
    }
    if (iid == IID_ENCODE_EVENT_SINK) {
        AddRef();
        *ppObject = static_cast<ProducerEventSink*>(this);
        return PRODUCER_OK;
    }
    return E_FAIL;
}

std::uint32_t CEncodeEventSink::AddRef() {
    // Relaxed order is enough for taking a reference; only the decrement has to order earlier
    // writes before the delete.
    return static_cast<std::uint32_t>(m_nRefCount.fetch_add(1, std::memory_order_relaxed) + 1);
}

std::uint32_t CEncodeEventSink::Release() {
    // acq_rel makes every other holder's writes visible to whichever thread brings the count to 0
    // and deletes.
    const std::int32_t nCount = m_nRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (nCount == 0) {
        delete this;
        return 0;
    }
    return static_cast<std::uint32_t>(nCount);
}

std::int32_t CEncodeEventSink::OnEncodeEvent(std::int32_t nType, const std::int32_t* pnValue,
                                             void* pReserved1, void* /*pReserved2*/) {
    // The reason and the damaged flag are kept before the callback check, so they are recorded
    // even when no progress callback was given.
    if (nType == PRODUCER_EVENT_FAILED) {
        std::lock_guard lock(m_reasonLock);
        m_szFailureReason = pReserved1 != nullptr ? static_cast<const char*>(pReserved1) : "";
    }
    if (nType == PRODUCER_EVENT_DAMAGED_INPUT) {
        m_bDamagedInput = true;
    }
    if (m_pfnProgress == nullptr) {
        return 0;
    }
    switch (nType) {
    case PRODUCER_EVENT_STARTED:
        m_pfnProgress(1, m_pUser);
        break;
    case PRODUCER_EVENT_FINISHED:
        m_pfnProgress(100, m_pUser);
        break;
    case PRODUCER_EVENT_PROGRESS:
        // A progress event without a value reports nothing rather than a made-up percentage.
        if (pnValue != nullptr) {
            m_pfnProgress(*pnValue, m_pUser);
        }
        break;
    default:
        break;
    }
    return 0;
}

std::string CEncodeEventSink::FailureReason() const {
    std::lock_guard lock(m_reasonLock);
    return m_szFailureReason;
}

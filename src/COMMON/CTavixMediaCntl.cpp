/*
 * Keeps the current encoder in an atomic pointer that converting and probing read without a lock,
 * and at most one encoder set aside by bSwitchEncoder until bRestoreEncoder brings it back. Stop,
 * pause and clear-stop take m_encoderLock, which also guards every swap, so an encoder is never
 * swapped or deleted while one of them is calling it. A stop or pause that is pending is handed by
 * PassOnStop to each encoder that becomes current. ClaimBatch and ReleaseBatch keep two batches
 * off one facade, and off the program's one runner.
 */
#include "COMMON/CTavixMediaCntl.h"

#include "COMMON/CFfmpegEncoder.h"
#include "COMMON/CPipedProcess.h"
#include "COMMON/CRealMediaEncoder.h"
#include "COMMON/EventLog.h"

#include <cstring>
#include <new>
#include <string>

namespace {

// The buffer is zeroed first and at most size-1 bytes are copied, so the text always ends in a
// zero; a 2000-character reason in 1025 bytes keeps its first 1024.
void SetFailReason(ConvertJob& job, const std::string& reason) {
    std::memset(job.szFailReason, 0, sizeof job.szFailReason);
    reason.copy(job.szFailReason, sizeof job.szFailReason - 1);
}

// Null for an unknown kind or a failed allocation; ownRunner matters only to the ffmpeg encoder.
CVideoEncoder* CreateEncoder(std::int32_t kind, bool ownRunner) {
    if (kind == ENCODER_KIND_FFMPEG) {
        auto* encoder = new (std::nothrow) CFfmpegEncoder();
        if (encoder != nullptr && ownRunner) {
            encoder->UseOwnRunner();
        }
        return encoder;
    }
    if (kind == ENCODER_KIND_REALMEDIA) {
        return new (std::nothrow) CRealMediaEncoder();
    }
    return nullptr;
}

} // namespace

CTavixMediaCntl::~CTavixMediaCntl() {
    // The encoders are ours; nothing outlives the facade that would still use them.
    delete m_pEncoder.load();
    delete m_pSetAside;
}

std::int32_t CTavixMediaCntl::bInitEncoder(const EncoderSetup* pSetup) {
    if (pSetup == nullptr) {
        return 0;
    }
    // The kind is stored before the check, so a RealMedia kind is remembered while 0 is answered
    // and no encoder is installed.
    m_nKind = pSetup->nEncoderKind;
    if (m_nKind != ENCODER_KIND_FFMPEG) {
        return 0;
    }
    return InstallEncoder(ENCODER_KIND_FFMPEG, pSetup);
}

std::int32_t CTavixMediaCntl::bSwitchEncoder(const EncoderSetup* pSetup) {
    if (pSetup == nullptr || m_pEncoder == nullptr) {
        return 0;
    }
    const std::int32_t kind = pSetup->nEncoderKind;
    if (kind != ENCODER_KIND_FFMPEG && kind != ENCODER_KIND_REALMEDIA) {
        return 0;
    }
    {
        std::lock_guard lock(m_encoderLock);
        // Taken under the lock, so a stop that is calling this encoder finishes first; until
        // InstallEncoder returns, the slot is null and bDoConvert and bGetMediaFileContent answer
        // 0.
        m_pSetAside = m_pEncoder.exchange(nullptr);
    }
    m_nSetAsideKind = m_nKind;
    m_nKind = kind;
    return InstallEncoder(kind, pSetup);
}

std::int32_t CTavixMediaCntl::InstallEncoder(std::int32_t kind, const EncoderSetup* pSetup) {
    try {
        // The new encoder is published before bSetup runs, so one whose setup answers 0 still
        // stays current.
        CVideoEncoder* encoder = CreateEncoder(kind, m_bOwnRunners);
        SwapCurrent(encoder);
        if (encoder == nullptr) {
            return 0;
        }
        return encoder->bSetup(pSetup);
    } catch (...) {
        return 0;
    }
}

CVideoEncoder* CTavixMediaCntl::SwapCurrent(CVideoEncoder* encoder) {
    std::lock_guard lock(m_encoderLock);
    // The pending stop and pause reach the encoder before it is published, under the lock
    // StopConvert takes, so a stop cannot fall between the two.
    PassOnStop(encoder);
    return m_pEncoder.exchange(encoder);
}

void CTavixMediaCntl::PassOnStop(CVideoEncoder* encoder) {
    if (encoder == nullptr) {
        return;
    }
    // A stop or a pause that came while the encoders changed places reaches the one that
    // converts.
    try {
        if (m_bPaused) {
            encoder->SetPaused(true);
        }
        if (m_bStopPending) {
            encoder->bStop();
        }
    } catch (...) {
    }
}

// Answers 0 when nothing was set aside, and the current slot is then left empty.
std::int32_t CTavixMediaCntl::bRestoreEncoder() {
    // Taken out under the lock: a stop that holds it finishes with the encoder first.
    delete SwapCurrent(nullptr);
    std::lock_guard lock(m_encoderLock);
    if (m_pSetAside == nullptr) {
        return 0;
    }
    m_nKind = m_nSetAsideKind;
    PassOnStop(m_pSetAside);
    m_pEncoder = m_pSetAside;
    m_pSetAside = nullptr;
    return 1;
}

std::int32_t CTavixMediaCntl::bGetMediaFileContent(const char* pszFile, ConvertJob* pJob) {
    // Read once, so the check and the call use the same encoder even if a switch runs meanwhile.
    CVideoEncoder* encoder = m_pEncoder;
    if (pszFile == nullptr || *pszFile == '\0' || pJob == nullptr || encoder == nullptr) {
        return 0;
    }
    try {
        return encoder->bGetMediaFileContent(pszFile, pJob);
    } catch (...) {
        return 0;
    }
}

std::int32_t CTavixMediaCntl::bDoConvert(ConvertJob* pJob) {
    if (pJob == nullptr) {
        const std::string report =
            ComposeReport(REPORT_BUFFER_SIZE, EventReport::NULL_JOB_FORMAT,
                          EventReport::FACADE_MODULE, EventReport::NULL_JOB_LINE);
        WriteEventLog(EVENTLOG_ERROR_TYPE, EVENT_ID_ERROR, report.c_str());
        return 0;
    }
    CVideoEncoder* encoder = m_pEncoder;
    if ((m_nKind != ENCODER_KIND_FFMPEG && m_nKind != ENCODER_KIND_REALMEDIA) ||
        encoder == nullptr) {
        return 0;
    }
    // Both results are reset before each run, so nothing from an earlier run of this job is left
    // behind.
    std::memset(pJob->szFailReason, 0, sizeof pJob->szFailReason);
    pJob->bDamagedInput = 0;
    try {
        if (encoder->bPrepare(pJob) != 1) {
            SetFailReason(*pJob, "the conversion could not be prepared");
            return 0;
        }
        const std::int32_t result = encoder->bRun(pJob->szTargetFile);
        // Set whether the run succeeded or not.
        pJob->bDamagedInput = encoder->MetDamagedInput() ? 1 : 0;
        if (result != 1) {
            SetFailReason(*pJob, encoder->FailureReason());
        }
        return result;
    } catch (...) {
        SetFailReason(*pJob, "the conversion engine raised an exception");
        const std::string report =
            ComposeReport(REPORT_BUFFER_SIZE, EventReport::CONVERT_RAISED_FORMAT,
                          EventReport::FACADE_MODULE, EventReport::CONVERT_RAISED_LINE);
        WriteEventLog(EVENTLOG_ERROR_TYPE, EVENT_ID_ERROR, report.c_str());
        WriteEventLog(EVENTLOG_ERROR_TYPE, EVENT_ID_ERROR, "");
        return 0;
    }
}

void CTavixMediaCntl::StopConvert() {
    std::lock_guard lock(m_encoderLock);
    // Recorded even with no encoder, so the next one installed is stopped too, until ClearStop.
    m_bStopPending = true;
    CVideoEncoder* encoder = m_pEncoder;
    if (encoder == nullptr) {
        return;
    }
    try {
        encoder->bStop();
    } catch (...) {
    }
}

void CTavixMediaCntl::PauseConvert(bool bPaused) {
    std::lock_guard lock(m_encoderLock);
    m_bPaused = bPaused;
    // The one set aside too: a switch while paused leaves it paused until it comes back.
    for (CVideoEncoder* encoder : {m_pEncoder.load(), m_pSetAside}) {
        if (encoder != nullptr) {
            try {
                encoder->SetPaused(bPaused);
            } catch (...) {
            }
        }
    }
}

void CTavixMediaCntl::ClearStop() {
    std::lock_guard lock(m_encoderLock);
    m_bStopPending = false;
    // The set-aside encoder is cleared too, so it does not come back stopped.
    for (CVideoEncoder* encoder : {m_pEncoder.load(), m_pSetAside}) {
        if (encoder != nullptr) {
            try {
                encoder->ClearStop();
            } catch (...) {
            }
        }
    }
}

bool CTavixMediaCntl::ClaimBatch() {
    bool expected = false;
    // Only one caller can turn the flag from false to true; every other one gets false.
    if (!m_bBatchClaimed.compare_exchange_strong(expected, true)) {
        return false;
    }
    // A facade whose encoders have their own runners leaves the shared runner alone; a failed
    // runner claim also undoes the facade claim.
    m_bClaimedRunner = !m_bOwnRunners;
    if (m_bClaimedRunner && !ThePipedProcess().ClaimForBatch()) {
        m_bClaimedRunner = false;
        m_bBatchClaimed = false;
        return false;
    }
    return true;
}

void CTavixMediaCntl::ReleaseBatch() {
    // The shared runner is released only when this claim took it.
    if (m_bClaimedRunner) {
        ThePipedProcess().ReleaseBatchClaim();
        m_bClaimedRunner = false;
    }
    m_bBatchClaimed = false;
}

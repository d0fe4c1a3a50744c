#pragma once
// The one object through which the program uses the conversion engine: it holds the
// current encoder, sets it aside for a RealMedia job, converts, describes files and stops.

#include "COMMON/CVideoEncoder.h"
#include "COMMON/EncoderSetup.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class CTavixMediaCntl {
public:
    CTavixMediaCntl() = default;
    CTavixMediaCntl(const CTavixMediaCntl&) = delete;
    CTavixMediaCntl& operator=(const CTavixMediaCntl&) = delete;
    virtual ~CTavixMediaCntl();

    std::int32_t bInitEncoder(const EncoderSetup* pSetup);
    std::int32_t bSwitchEncoder(const EncoderSetup* pSetup);
    std::int32_t bRestoreEncoder();
    std::int32_t bGetMediaFileContent(const char* pszFile, ConvertJob* pJob);
    std::int32_t bDoConvert(ConvertJob* pJob);
    void StopConvert();
    // Forgets a stop that no conversion has taken yet; a batch calls it before it begins.
    void ClearStop();
    // Pauses the running conversion with everything its converter started, or lets it go
    // on. The pause holds for a conversion that starts meanwhile, whichever encoder makes
    // it, until it is lifted. Safe from another thread while bDoConvert runs.
    void PauseConvert(bool bPaused);

    // The ffmpeg encoders this facade makes from here on run their converters through
    // runners of their own, so that several facades convert at once in one program. The
    // window's facade keeps the program's one runner.
    void GiveEncodersOwnRunners() { m_bOwnRunners = true; }

    // A batch holds its facade while it runs; a facade that uses the program's one runner
    // also holds that runner, so that no two batches share it. False when it is held.
    bool ClaimBatch();
    void ReleaseBatch();

    // For the tests and the window: which encoder is current, and its kind.
    CVideoEncoder* CurrentEncoder() const { return m_pEncoder; }
    std::int32_t CurrentKind() const { return m_nKind; }

private:
    // Makes an encoder of the kind current and sets it up; 0 when either fails.
    std::int32_t InstallEncoder(std::int32_t kind, const EncoderSetup* pSetup);

    // Replaces the current encoder; the one it replaces is handed back.
    CVideoEncoder* SwapCurrent(CVideoEncoder* encoder);
    // Under the lock: hands a stop asked for since the last ClearStop, and a pause, to an
    // encoder that becomes current.
    void PassOnStop(CVideoEncoder* encoder);

    // The stop request uses the current encoder from another thread while a batch runs:
    // the encoder is swapped and deleted only under this lock, which the stop holds while
    // it calls the encoder.
    std::mutex m_encoderLock;
    std::atomic<CVideoEncoder*> m_pEncoder{nullptr};
    bool m_bStopPending = false; // under m_encoderLock
    bool m_bPaused = false;      // under m_encoderLock
    CVideoEncoder* m_pSetAside = nullptr;
    std::int32_t m_nKind = 0;
    std::int32_t m_nSetAsideKind = 0;
    bool m_bOwnRunners = false;
    std::atomic<bool> m_bBatchClaimed{false};
    // Whether the claim holds the program's one runner too.
    bool m_bClaimedRunner = false;
};

#pragma once

#include "COMMON/ConvertJob.h"
#include "COMMON/EncoderSetup.h"

#include <cstdint>
#include <string>

// The encoder interface behind the media control facade. The slot order is fixed:
// destructor, three unused slots, bPrepare, an unused slot, bStop, bRun, bSetup, an
// unused slot, bGetMediaFileContent, OnProcessEvent, SetProcessHandle, SetMode; our own
// slots follow after them.
// clang-format off
class CVideoEncoder {
public:
    virtual ~CVideoEncoder() = default;                                          // 0
    virtual std::int32_t Unused1() { return 1; }                                 // 1
    virtual std::int32_t Unused2() { return 1; }                                 // 2
    virtual void Unused3() {}                                                    // 3
    virtual std::int32_t bPrepare(ConvertJob* pJob) = 0;                         // 4
    virtual std::int32_t Unused5() { return 1; }                                 // 5
    virtual std::int32_t bStop() = 0;                                            // 6
    virtual std::int32_t bRun(const char* pszTarget) = 0;                        // 7
    virtual std::int32_t bSetup(const EncoderSetup* pSetup) = 0;                 // 8
    virtual std::int32_t Unused9() { return 1; }                                 // 9
    virtual std::int32_t bGetMediaFileContent(const char* pszFile, ConvertJob* pJob) = 0; // 10
    virtual std::int32_t OnProcessEvent(std::int32_t nCode, std::intptr_t nValue,
                                        std::int32_t nUser) = 0;                 // 11
    virtual void SetProcessHandle(std::intptr_t hProcess) = 0;                   // 12
    virtual void SetMode(std::int32_t nMode) = 0;                                // 13
    // A stop reaches an encoder also before its converter exists and then keeps it from
    // starting; this forgets such a stop when a new batch begins.
    virtual void ClearStop() {}                                                  // 14
    // Why the last bRun failed, as the converter said it; empty when it did not say.
    virtual std::string FailureReason() const { return {}; }                     // 15
    // Whether the last run read damaged input (ffmpeg said so while converting).
    virtual bool MetDamagedInput() const { return false; }                       // 16
    // Pauses the running conversion with every process it started, or lets it go on; a
    // conversion that starts while paused starts paused. Safe from another thread.
    virtual void SetPaused(bool /*bPaused*/) {}                                  // 17
};
// clang-format on
